#pragma once

// Building byte sequences in tests: expected bytes, random data and hand-written stream cases.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace kestrow::test {

using Bytes = std::vector<std::uint8_t>;

// The pattern `times` times over.
inline Bytes Repeat(const Bytes& pattern, std::size_t times) {
    Bytes bytes(pattern.size() * times);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = pattern[i % pattern.size()];
    }
    return bytes;
}

// The parts back to back.
inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes bytes;
    for (const Bytes& part : parts) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

// `size` bytes drawn from 0 to alphabet - 1 by a generator seeded with `seed`.
inline Bytes RandomBytes(std::size_t size, std::uint32_t seed, unsigned alphabet = 256) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& byte : bytes) {
        byte = static_cast<std::uint8_t>(random() % alphabet);
    }
    return bytes;
}

// A stream written by hand from its format's definition and the data it holds: the encoder must
// write exactly this stream for the data, and the decoder must read the data back from it.
struct StreamCase {
    std::string Name;
    Bytes Data;
    Bytes Stream;
};

// The flat little-endian stream of 16-bit words, as tilemap files hold them.
inline Bytes Le(const std::vector<std::uint16_t>& words) {
    Bytes bytes;
    for (const std::uint16_t word : words) {
        bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    return bytes;
}

} // namespace kestrow::test
