#pragma once

namespace kestrow {

// The kestrow-prepare program: reads a picture, gives it at most 16 console colours and writes
// it as a 4-bit BMP that kestrow reads with the palette kept. Returns the exit status.
int RunPrepare(int argc, char** argv);

} // namespace kestrow
