/*
 * Entry point: passes the arguments and RunCli to RunProgramMain and returns its status.
 */
#include "base/Platform.hpp"
#include "cli/RunCli.hpp"

int main(int argc, char** argv) {
    return kestrow::RunProgramMain(argc, argv, kestrow::RunCli);
}
