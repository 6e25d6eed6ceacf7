/*
 * Hands the arguments and RunPrepare to RunProgramMain, returning its status.
 */
#include "base/Platform.hpp"
#include "prepare/RunPrepare.hpp"

int main(int argc, char** argv) {
    return kestrow::RunProgramMain(argc, argv, kestrow::RunPrepare);
}
