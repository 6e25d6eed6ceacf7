#include "prepare/RunPrepare.hpp"

int main(int argc, char** argv) {
    return kestrow::RunPrepare(argc, argv);
}
