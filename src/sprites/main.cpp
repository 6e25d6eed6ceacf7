/*
 * Starts kestrow-sprites by handing the arguments and RunSprites to RunProgramMain.
 */
#include "base/Platform.hpp"
#include "sprites/RunSprites.hpp"

int main(int argc, char** argv) {
    return kestrow::RunProgramMain(argc, argv, kestrow::RunSprites);
}
