#include "cli/RunCli.hpp"

int main(int argc, char** argv) {
    return kestrow::RunCli(argc, argv);
}
