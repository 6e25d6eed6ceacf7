#pragma once

// ZX7 streams written by hand, with the data each one holds: the encoder writes exactly these
// streams, and the decoder reads the data back from them.

#include "support/Bytes.hpp"

#include <cstddef>
#include <vector>

namespace kestrow::test {

inline Bytes Counting(int first, int count) {
    Bytes bytes;
    for (int i = 0; i < count; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(first + i));
    }
    return bytes;
}

// Bytes in which no pair of neighbours occurs twice, so nothing in them can be matched:
// 0, 128, 1, 128, 2, 128, ... 127, 128, 0, 129, 1, 129, ...
inline Bytes DistinctPairs(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t m = i / 2;
        bytes[i] = static_cast<std::uint8_t>(i % 2 == 0 ? m % 128 : 128 + m / 128);
    }
    return bytes;
}

// The start of a stream that holds the first byte of `data` and then `groups` times eight
// literals: each group is a bit byte of eight 0 flags followed by the eight bytes.
inline Bytes FirstByteAndLiteralGroups(const Bytes& data, std::size_t groups) {
    Bytes stream{data[0]};
    for (std::size_t g = 0; g < groups; ++g) {
        stream.push_back(0x00);
        stream.insert(stream.end(), data.begin() + 1 + 8 * g, data.begin() + 9 + 8 * g);
    }
    return stream;
}

inline std::vector<StreamCase> Zx7Streams() {
    std::vector<StreamCase> cases = {
        {"empty input, no end marker", {}, {}},
        {"single byte", {0x41}, {0x41, 0x80, 0x00, 0x40}},
        {"second byte is a literal", {0x00, 0x00}, {0x00, 0x40, 0x00, 0x00, 0x20}},
        {"shortest match", {0x00, 0x00, 0x00}, {0x00, 0xE0, 0x00, 0x00, 0x10}},
        {"match of 15 at offset 1", Bytes(16, 0x00), {0x00, 0x8E, 0x00, 0x80, 0x00, 0x40}},
        {"abc three times",
         {0x61, 0x62, 0x63, 0x61, 0x62, 0x63, 0x61, 0x62, 0x63},
         {0x61, 0x25, 0x62, 0x63, 0x02, 0x80, 0x00, 0x40}},
        {"run split at 255, shorter length wins the tie",
         Bytes(300, 0x00),
         {0x00, 0x80, 0xFE, 0x00, 0x82, 0xB8, 0x00, 0x00, 0x04}},
        // Literal 63 at the end costs as much as a match of "b c" at offset 3 after a literal a.
        {"literal wins a tie with a match",
         {0x61, 0x62, 0x62, 0x63, 0x61, 0x62, 0x63},
         {0x61, 0x1A, 0x62, 0x62, 0x63, 0x03, 0x63, 0x00, 0x01}},
    };

    // 199 literals, then 00 01 02 again at offset 200 in the long form (0xC7, bits 0000).
    Bytes far = Concat({Counting(0, 200), {0x00, 0x01, 0x02}});
    cases.push_back({"match at offset 200", far,
                     Concat({FirstByteAndLiteralGroups(far, 24),
                             {0x01},
                             Counting(0xC1, 7),
                             {0x41, 0xC7, 0x00, 0x00, 0x80}})});

    // Offset 128 is the last one-byte offset: 0x7F.
    Bytes short128 = Concat({Counting(0, 128), {0x00, 0x01, 0x02}});
    cases.push_back({"offset 128 in one byte", short128,
                     Concat({FirstByteAndLiteralGroups(short128, 15),
                             {0x01},
                             Counting(0x79, 7),
                             {0x50, 0x7F, 0x00, 0x08}})});

    // Offset 129 is the first long one: byte 0x80, then bits 0000 in the bit byte A0.
    Bytes long129 = Concat({Counting(0, 129), {0x00, 0x01, 0x02}});
    cases.push_back(
        {"offset 129 in the long form", long129,
         Concat({FirstByteAndLiteralGroups(long129, 16), {0xA0, 0x80, 0x80, 0x00, 0x40}})});

    // Offset 2176, the largest: byte 0xFF and bits 1111.
    Bytes window = DistinctPairs(2176);
    Bytes atWindow = Concat({window, {window[0], window[1], window[2]}});
    cases.push_back({"repeat at offset 2176 is matched", atWindow,
                     Concat({FirstByteAndLiteralGroups(atWindow, 271),
                             {0x01},
                             Bytes(window.begin() + 2169, window.end()),
                             {0x5F, 0xFF, 0x00, 0x00, 0x80}})});

    Bytes beyond = DistinctPairs(2177);
    Bytes pastWindow = Concat({beyond, {beyond[0], beyond[1], beyond[2]}});
    cases.push_back({"repeat at offset 2177 is sent as literals", pastWindow,
                     Concat({FirstByteAndLiteralGroups(pastWindow, 272),
                             {0x10, beyond[0], beyond[1], beyond[2], 0x00, 0x08}})});
    return cases;
}

} // namespace kestrow::test
