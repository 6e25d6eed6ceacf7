#pragma once

namespace kestrow {

// The kestrow-inspect program: "render" draws tile, tilemap and palette files as the console
// shows them into a PNG; "sizes" lists what an image's data costs in every format. Prints
// results on standard output and one error line on standard error; returns the exit status.
int RunInspect(int argc, char** argv);

} // namespace kestrow
