#include "inspect/RunInspect.hpp"

int main(int argc, char** argv) {
    return kestrow::RunInspect(argc, argv);
}
