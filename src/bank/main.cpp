#include "bank/RunBank.hpp"

int main(int argc, char** argv) {
    return kestrow::RunBank(argc, argv);
}
