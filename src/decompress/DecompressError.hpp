#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace kestrow {

// A stream that a decoder cannot read: truncated, malformed, or expanding past its limit.
// The message names the format, what is wrong and the byte offset where it was found.
class DecompressError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decoders refuse to produce more than this many bytes unless told otherwise, so that a
// hostile stream cannot exhaust memory.
inline constexpr std::size_t DefaultDecompressLimit = std::size_t{64} << 20;

} // namespace kestrow
