/*
 * Starts kestrow-bank by handing its arguments and RunBank to RunProgramMain.
 */
#include "bank/RunBank.hpp"
#include "base/Platform.hpp"

int main(int argc, char** argv) {
    return kestrow::RunProgramMain(argc, argv, kestrow::RunBank);
}
