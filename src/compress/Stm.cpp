// STM encoder (the stream is described in decompress/Stm.hpp). A greedy pass over the words: two
// equal words start a repeat run, a word followed by itself plus 1 an incrementing run, each as
// long as it goes (at most 65 words); other words go into raw runs, which end before a pair that
// would start one of those runs, after a word whose successor has another high byte, or at 63
// words. Before a run whose first word has another high byte than the current high part comes a
// high-part change; it is the one-run kind when the word after the run has the current high part
// again and the run's last word does not. A high-part change holds five bits: a high byte above
// 31 reached by a change loses its top bits (tilemap words have none). An odd last byte of the
// input is left out.
#include "compress/Stm.hpp"

#include <stdexcept>
#include <utility>

namespace kestrow {
namespace {

constexpr std::int32_t MaxRunLength = 65;
constexpr std::size_t MaxRawLength = 63;
constexpr std::uint8_t RepeatRun = 1;
constexpr std::uint8_t IncrementingRun = 3;

struct EncodeState {
    std::vector<std::uint16_t> Words;
    std::size_t Next = 0;           // index of the first word not yet coded
    std::uint8_t HighPart = 0;      // as the decoder holds it after the commands written so far
    bool Temporary = false;         // a temporary high-part change was written for the last run
    std::uint8_t SavedHighPart = 0; // the high part the decoder returns to after that run
    std::vector<std::uint8_t> Output;
};

std::uint8_t HighByte(std::uint16_t word) {
    return static_cast<std::uint8_t>(word >> 8);
}

std::uint8_t LowByte(std::uint16_t word) {
    return static_cast<std::uint8_t>(word & 0xFF);
}

// Writes a high-part change before the run of `length` words at state.Next if its first word
// needs one. The temporary form is used when the word after the run returns to the current high
// part but the run itself ends on another, so that no second change is needed after it.
void SyncHighByte(EncodeState& state, std::int32_t length) {
    if (state.Temporary) {
        state.Temporary = false;
        state.HighPart = state.SavedHighPart;
    }
    const std::size_t end = state.Next + static_cast<std::size_t>(length);
    const std::uint8_t high = HighByte(state.Words[state.Next]);
    const std::uint8_t current = state.HighPart;
    if (high != current) {
        const bool temporary = end != state.Words.size() && HighByte(state.Words[end]) == current &&
                               HighByte(state.Words[end - 1]) != current;
        // The format has five bits for the high part; the top bits of larger values drop out.
        state.Output.push_back(static_cast<std::uint8_t>(high * 8 + (temporary ? 6 : 2)));
        if (temporary) {
            state.Temporary = true;
            state.SavedHighPart = current;
        }
    }
    state.HighPart = HighByte(state.Words[end - 1]);
}

void EmitRun(EncodeState& state, std::uint8_t value, std::int32_t length, std::uint8_t kind) {
    state.Output.push_back(static_cast<std::uint8_t>((length - 2) * 4 + kind));
    state.Output.push_back(value);
}

// Length of the run of words from state.Next on in which each word relates to the one before
// as `follows` says; at least 2 (the caller has checked the first pair), at most 65.
template <typename Follows>
std::int32_t MeasureRun(const EncodeState& state, Follows follows) {
    const std::size_t start = state.Next;
    const std::size_t count = state.Words.size();
    std::int32_t length = 2;
    while (length < MaxRunLength && start + static_cast<std::size_t>(length) < count &&
           follows(state.Words[start + length - 1], state.Words[start + length])) {
        ++length;
    }
    return length;
}

// Length of the raw run at state.Next: it stops before a pair that starts a repeat or
// incrementing run, after a word whose successor has another high byte, or at 63 words.
std::size_t MeasureRawRun(const EncodeState& state) {
    const std::size_t start = state.Next;
    const std::size_t count = state.Words.size();
    for (std::size_t i = 0;; ++i) {
        if (start + i + 1 == count) {
            return count - start;
        }
        if (i == MaxRawLength - 1) {
            return MaxRawLength;
        }
        const std::uint16_t first = state.Words[start + i];
        const std::uint16_t second = state.Words[start + i + 1];
        if (second == first || std::uint32_t{second} == std::uint32_t{first} + 1) {
            return i;
        }
        if (HighByte(first) != HighByte(second)) {
            return i + 1;
        }
    }
}

} // namespace

std::vector<std::uint8_t> CompressStm(const std::vector<std::uint8_t>& stream, std::int32_t width) {
    if (width < 0 || width > 255) {
        throw std::runtime_error(
            "STM's tilemap width header is a single byte -- width must be 0-255 tiles.");
    }
    EncodeState state;
    const std::size_t count = stream.size() / 2;
    state.Words.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        state.Words[i] = static_cast<std::uint16_t>(stream[2 * i] | stream[2 * i + 1] << 8);
    }
    state.Output.reserve(count + stream.size() / 16 + 4);
    state.Output.push_back(static_cast<std::uint8_t>(width));

    while (state.Next < count) {
        const std::uint16_t word = state.Words[state.Next];
        const bool hasPair = state.Next + 1 < count;
        if (hasPair && state.Words[state.Next + 1] == word) {
            const std::int32_t length =
                MeasureRun(state, [](std::uint16_t a, std::uint16_t b) { return a == b; });
            SyncHighByte(state, length);
            EmitRun(state, LowByte(word), length, RepeatRun);
            state.Next += static_cast<std::size_t>(length);
        } else if (hasPair &&
                   std::uint32_t{state.Words[state.Next + 1]} == std::uint32_t{word} + 1) {
            const std::int32_t length = MeasureRun(state, [](std::uint16_t a, std::uint16_t b) {
                return std::uint32_t{b} == std::uint32_t{a} + 1;
            });
            SyncHighByte(state, length);
            EmitRun(state, LowByte(word), length, IncrementingRun);
            state.Next += static_cast<std::size_t>(length);
        } else {
            const std::size_t length = MeasureRawRun(state);
            SyncHighByte(state, static_cast<std::int32_t>(length));
            state.Output.push_back(static_cast<std::uint8_t>(length * 4));
            for (std::size_t i = 0; i < length; ++i) {
                state.Output.push_back(LowByte(state.Words[state.Next + i]));
            }
            state.Next += length;
        }
    }
    state.Output.push_back(0x00);
    return std::move(state.Output);
}

} // namespace kestrow
