#pragma once

// What the image decoder keeps between calls, reached through the one file that compiles it.

namespace kestrow {

// Forgets what earlier calls of the decoder left behind: the reason of its last failure (a probe
// of the header sets one for every format the file is not) and any allocation that failed.
void ResetDecoderState();

// Whether one of the decoder's allocations has failed since the last reset. The decoder then gives
// up with a reason of its own or with none, never with one that says memory ran out.
bool DecoderRanOutOfMemory();

} // namespace kestrow
