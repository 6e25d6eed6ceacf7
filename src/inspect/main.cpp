/*
 * Runs kestrow-inspect by passing its arguments and RunInspect to RunProgramMain.
 */
#include "base/Platform.hpp"
#include "inspect/RunInspect.hpp"

int main(int argc, char** argv) {
    return kestrow::RunProgramMain(argc, argv, kestrow::RunInspect);
}
