#include "sprites/RunSprites.hpp"

int main(int argc, char** argv) {
    return kestrow::RunSprites(argc, argv);
}
