// aPLib encoder (the stream is described in decompress/ApLib.hpp). A greedy single pass: at each
// position it finds the longest earlier copy of the bytes ahead (among the 64 nearest earlier
// positions that start with the same two bytes, no farther back than 65023 and no longer than
// 65535; the nearest of equal length) and takes, in this order:
//   - a repeat match at the last offset, when the format allows one here and it is at least
//     as long as that copy;
//   - with no copy of 2 bytes or more, one byte: a zero byte as d = 0, another byte as a
//     one-byte copy from the nearest of 1 to 15 back that holds it (right after a match, not
//     from the last offset), or else as a literal;
//   - the copy, if it is 4 bytes or more, 2 bytes from at most 1279 back, or 3 bytes from at
//     most 31999 back: a short match for 2 or 3 bytes from 1 to 127 back, a long match
//     otherwise;
//   - a repeat match of 2 bytes or more, or else one byte as above.
// The last bit byte is filled up with 0 bits. An empty input gives an empty stream.
#include "compress/ApLib.hpp"

#include "compress/ApLibWriter.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace kestrow {
namespace {

constexpr int MaxMatchLength = 65535;
constexpr int MaxMatchOffset = 65023;
constexpr int MaxCandidates = 64;
constexpr int MaxNearCopyOffset = 15;

struct Match {
    int Length = 0;
    int Offset = 0;
};

struct HashChainMatchFinder {
    const std::vector<std::uint8_t>& Input;
    // Latest inserted position per pair of leading bytes, -1 for none.
    std::vector<std::int32_t> Head;
    // Per position, the previous inserted position with the same two bytes, -1 at the end.
    std::vector<std::int32_t> Chain;

    explicit HashChainMatchFinder(const std::vector<std::uint8_t>& input)
        : Input(input), Head(65536, -1), Chain(input.size(), -1) {}

    int KeyAt(std::size_t position) const { return Input[position] + 256 * Input[position + 1]; }

    void Insert(std::int32_t position) {
        if (static_cast<std::size_t>(position) + 1 >= Input.size()) {
            return;
        }
        const int key = KeyAt(static_cast<std::size_t>(position));
        Chain[static_cast<std::size_t>(position)] = Head[static_cast<std::size_t>(key)];
        Head[static_cast<std::size_t>(key)] = position;
    }

    // The longest earlier copy of the bytes at `position`, nearest first among equals, looking at
    // no more than 64 candidates and none farther back than `window`.
    Match FindLongest(std::int32_t position, int maxLength, int window) const {
        Match best;
        const std::uint8_t* current = Input.data() + position;
        std::int32_t candidate =
            Head[static_cast<std::size_t>(KeyAt(static_cast<std::size_t>(position)))];
        for (int spent = 0; spent < MaxCandidates && candidate >= 0; ++spent) {
            if (position - candidate > window) {
                break;
            }
            const std::uint8_t* earlier = Input.data() + candidate;
            // A candidate can beat the best only if it also agrees just past the best length;
            // checking that byte first keeps long runs from being counted over and over.
            if (best.Length == 0 || earlier[best.Length] == current[best.Length]) {
                const int length = CountAgreeing(earlier, current, maxLength);
                if (length > best.Length) {
                    best = {length, position - candidate};
                    if (length == maxLength) {
                        break; // no later candidate can be strictly longer
                    }
                }
            }
            candidate = Chain[static_cast<std::size_t>(candidate)];
        }
        return best;
    }
};

} // namespace

std::vector<std::uint8_t> CompressApLib(const std::vector<std::uint8_t>& input) {
    if (input.empty()) {
        return {};
    }
    // Positions and chain entries are 32-bit signed.
    if (input.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw std::length_error("aPLib input is larger than 2 GiB");
    }
    const auto n = static_cast<std::int32_t>(input.size());
    ApLibWriter writer = StartApLibStream(input[0], input.size() / 2 + 16);

    if (n >= 2) {
        HashChainMatchFinder finder(input);
        finder.Insert(0);
        const std::uint8_t* data = input.data();
        std::int32_t i = 1;
        const auto emit = [&](int length, int offset) {
            WriteApLibItem(writer, data[i], length, offset);
            for (const std::int32_t end = i + length; i < end; ++i) {
                finder.Insert(i);
            }
        };
        while (i < n) {
            const int repeatOffset = writer.LastOffset;
            const bool afterMatch = writer.AfterMatch;
            const int maxLength = std::min(n - i, MaxMatchLength);
            const int window = std::min(i, MaxMatchOffset);

            int repeatLength = 0;
            if (!afterMatch && repeatOffset != 0 && i >= repeatOffset) {
                repeatLength = CountAgreeing(data + i - repeatOffset, data + i, maxLength);
            }

            Match longest;
            if (i + 1 < n) {
                longest = finder.FindLongest(i, maxLength, window);
            }

            int nearOffset = 0;
            if (data[i] != 0) {
                const int farthest = std::min(i, MaxNearCopyOffset);
                for (int k = 1; k <= farthest; ++k) {
                    if (data[i - k] == data[i] && !(afterMatch && k == repeatOffset)) {
                        nearOffset = k;
                        break;
                    }
                }
            }

            const int len = longest.Length;
            const int off = longest.Offset;
            if (repeatLength >= 2 && repeatLength >= len) {
                emit(repeatLength, repeatOffset);
            } else if (len < 2) {
                emit(1, nearOffset);
            } else if (repeatOffset != 0 && !afterMatch && off == repeatOffset) {
                emit(len, repeatOffset);
            } else if (len >= 4 && len <= MaxMatchLength && off >= 1 && off <= MaxMatchOffset) {
                emit(len, off);
            } else if (len == 2 && off <= 1279) {
                emit(2, off);
            } else if (len == 3 && off >= 1 && off <= 31999) {
                emit(3, off);
            } else if (repeatLength >= 2) {
                emit(repeatLength, repeatOffset);
            } else {
                emit(1, nearOffset);
            }
        }
    }
    return FinishApLibStream(writer);
}

} // namespace kestrow
