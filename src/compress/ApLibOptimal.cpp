// aPLib encoder for the smallest stream (the stream is described in decompress/ApLib.hpp). It
// looks for the items that code the input in the fewest bits, a data byte counting 8, which is
// the fewest bytes. One pass over the positions carries the cheapest way to have written the
// bytes before each one, ending in a match or not (a long match's offset costs less after a
// match, and a repeat match needs a literal or one-byte item before it). What a repeat match
// reuses, the last offset, is carried per offset: the cheapest way to end a match at that offset
// and then write single bytes up to here. Only a match taken to its full length needs that
// record, since a match that stops short, single bytes and a repeat match at the same offset
// always cost more than the one longer match.
//
// At each position it prices:
//   - the next byte as a literal or, when it is zero or one of the 15 bytes before, a one-byte
//     item;
//   - matches at the offsets of: the 64 nearest earlier positions that start with the same two
//     bytes; the 16 earlier positions whose bytes agree longest with the bytes here (next to this
//     position in the sorted order of the input's suffixes); and the 16 that agree longest with
//     each of the next 32 positions, which finds the offset of a copy that a few changed bytes
//     interrupt before the changed bytes are reached. Offsets reach back at most 65023 bytes,
//     lengths run from the shortest the offset allows to the full length (at most 65535), and
//     each length is priced at the cheapest offset found for it;
//   - repeat matches at every offset whose record is close enough to the cheapest way here that
//     a repeat match could make up the difference: by what it saves over coding the same bytes
//     as a long or short match at that offset, or as single bytes and one such match later.
// A match of 1024 bytes or more is taken without pricing the positions it covers. The stream of
// CompressApLib is returned instead when it is smaller, which these limits allow in principle;
// the end marker and the filling of the last bit byte are as there.
#include "compress/ApLibOptimal.hpp"

#include "compress/ApLib.hpp"
#include "compress/ApLibWriter.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

namespace kestrow {
namespace {

constexpr std::int32_t MaxMatchLength = 65535;
constexpr std::int32_t MaxMatchOffset = 65023;
constexpr std::int32_t MaxNearCopyOffset = 15;
constexpr int NearCandidates = 64;
constexpr int SortedNeighbours = 16;
constexpr int AheadNeighbours = 16;
constexpr std::int32_t LookAhead = 32;
// Suffixes looked at, on both sides together, to find a position's sorted neighbours: most
// neighbours of an early position lie after it.
constexpr int NeighbourScanLimit = 96;
constexpr std::int32_t LongEnough = 1024;
constexpr std::size_t MaxParsedInput = std::size_t{4} << 20;

constexpr std::uint32_t Unreached = std::numeric_limits<std::uint32_t>::max();
constexpr std::int64_t NoRecord = std::numeric_limits<std::int64_t>::max() / 4;

// Bits of the items, the data bytes they carry counted as 8 bits each.
constexpr std::int64_t LiteralBits = 9;
constexpr std::int64_t OneByteBits = 7;
constexpr std::int64_t ShortMatchBits = 11;
constexpr std::int64_t RepeatPrefixBits = 4; // "1 0" and the gamma code of 2

std::int64_t GammaBits(std::uint32_t value) {
    return 2 * (std::bit_width(value) - 1);
}

// What a long match's length code leaves out of the length at this offset.
int LengthAdjustment(std::int32_t offset) {
    return (offset < 128 || offset >= 32000) ? 2 : (offset >= 1280 ? 1 : 0);
}

// The four offset ranges in which the cost of a length does not fall with the distance.
int OffsetRange(std::int32_t offset) {
    return offset < 128 ? 0 : offset < 1280 ? 1 : offset < 32000 ? 2 : 3;
}

// Classes of offsets whose long matches cost the same for the same length within an offset
// range: the gamma codes of the high byte have the same lengths after a match and after a single
// byte. Classes ascend with the cost.
constexpr int HighByteClasses = 14;

int HighByteClass(std::int32_t offset) {
    const auto high = static_cast<std::uint32_t>(offset / 256);
    const auto afterMatch = std::bit_width(high + 2);
    return 2 * (static_cast<int>(afterMatch) - 2) +
           (std::bit_width(high + 3) != afterMatch ? 1 : 0);
}

// How far behind the cheapest way to a position a repeat record at this offset can be and still
// lead to a cheaper parse: a repeat match saves over a long match at the same offset at most
// the long match's offset code less 2 bits (over a short match, 5), and where no match at that
// offset can carry the bytes (2 bytes from 1280 back, 3 from 32000), single bytes cost at most
// 12 or 21 bits more, 2 more for the next item, and the next repeat match becomes a long match.
std::int64_t RepeatReach(std::int32_t offset) {
    const std::int64_t longSaving = 6 + GammaBits(static_cast<std::uint32_t>(offset / 256 + 3));
    if (offset < 1280) {
        return longSaving;
    }
    return (offset < 32000 ? 12 : 21) + 2 + longSaving;
}

// What pricing a match needs to know of its offset, worked out once per offset.
struct OffsetCosts {
    // The offset's range and class as one index, ranges first: its bit in a 64-bit set.
    std::uint8_t Slot = 0;
    std::uint8_t Adjustment = 0;
    // The shortest match the offset can carry.
    std::uint8_t Shortest = 2;
    // A long match's bits without the length code, after a single byte and after a match.
    std::uint8_t AfterByteBits = 0;
    std::uint8_t AfterMatchBits = 0;
    std::uint8_t Reach = 0;
};

std::vector<OffsetCosts> ListOffsetCosts(std::int32_t offsetLimit) {
    std::vector<OffsetCosts> costs(static_cast<std::size_t>(offsetLimit) + 1);
    for (std::int32_t offset = 1; offset <= offsetLimit; ++offset) {
        const auto high = static_cast<std::uint32_t>(offset / 256);
        OffsetCosts& entry = costs[static_cast<std::size_t>(offset)];
        entry.Slot = static_cast<std::uint8_t>(OffsetRange(offset) * HighByteClasses +
                                               HighByteClass(offset));
        entry.Adjustment = static_cast<std::uint8_t>(LengthAdjustment(offset));
        entry.Shortest = static_cast<std::uint8_t>(offset < 128 ? 2 : 2 + entry.Adjustment);
        entry.AfterByteBits = static_cast<std::uint8_t>(2 + GammaBits(high + 3) + 8);
        entry.AfterMatchBits = static_cast<std::uint8_t>(2 + GammaBits(high + 2) + 8);
        entry.Reach = static_cast<std::uint8_t>(RepeatReach(offset));
    }
    return costs;
}

// The input's suffixes in sorted order, and how many leading bytes each shares with the one
// before it: the positions whose bytes agree longest with a position's own sit next to it in
// that order, however far back they are.
struct SuffixOrder {
    std::vector<std::int32_t> Suffixes;
    std::vector<std::int32_t> RankOf;
    std::vector<std::int32_t> Shared;
};

// Sorts by prefix doubling: each round orders the suffixes by twice as many leading bytes, from
// the classes of the round before, with one counting sort; a run of one byte takes log2(n)
// rounds like anything else.
SuffixOrder SortSuffixes(const std::uint8_t* data, std::int32_t size) {
    const auto n = static_cast<std::size_t>(size);
    std::vector<std::int32_t> suffixes(n);
    std::vector<std::int32_t> classes(n);
    std::vector<std::int32_t> byNext(n);
    std::vector<std::int32_t> nextClasses(n);
    std::vector<std::int32_t> count(std::max<std::size_t>(n, 256) + 1, 0);

    for (std::size_t i = 0; i < n; ++i) {
        ++count[data[i] + 1u];
    }
    for (std::size_t c = 1; c <= 256; ++c) {
        count[c] += count[c - 1];
    }
    for (std::size_t i = 0; i < n; ++i) {
        suffixes[static_cast<std::size_t>(count[data[i]]++)] = static_cast<std::int32_t>(i);
    }
    classes[static_cast<std::size_t>(suffixes[0])] = 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto here = static_cast<std::size_t>(suffixes[k]);
        const auto before = static_cast<std::size_t>(suffixes[k - 1]);
        classes[here] = classes[before] + (data[here] != data[before] ? 1 : 0);
    }
    std::size_t classCount =
        static_cast<std::size_t>(classes[static_cast<std::size_t>(suffixes[n - 1])]) + 1;

    for (std::size_t step = 1; classCount < n; step *= 2) {
        // By the class of the bytes `step` further on (none sorts first), then stably by the own.
        std::size_t filled = 0;
        for (std::size_t i = n - std::min(step, n); i < n; ++i) {
            byNext[filled++] = static_cast<std::int32_t>(i);
        }
        for (std::size_t k = 0; k < n; ++k) {
            if (static_cast<std::size_t>(suffixes[k]) >= step) {
                byNext[filled++] = suffixes[k] - static_cast<std::int32_t>(step);
            }
        }
        std::fill(count.begin(), count.begin() + static_cast<std::ptrdiff_t>(classCount) + 1, 0);
        for (std::size_t i = 0; i < n; ++i) {
            ++count[static_cast<std::size_t>(classes[i]) + 1];
        }
        for (std::size_t c = 1; c <= classCount; ++c) {
            count[c] += count[c - 1];
        }
        for (std::size_t k = 0; k < n; ++k) {
            const std::int32_t position = byNext[k];
            suffixes[static_cast<std::size_t>(
                count[static_cast<std::size_t>(classes[static_cast<std::size_t>(position)])]++)] =
                position;
        }
        const auto further = [&](std::size_t position) {
            return position + step < n ? classes[position + step] : -1;
        };
        nextClasses[static_cast<std::size_t>(suffixes[0])] = 0;
        for (std::size_t k = 1; k < n; ++k) {
            const auto here = static_cast<std::size_t>(suffixes[k]);
            const auto before = static_cast<std::size_t>(suffixes[k - 1]);
            const bool differs =
                classes[here] != classes[before] || further(here) != further(before);
            nextClasses[here] = nextClasses[before] + (differs ? 1 : 0);
        }
        classes.swap(nextClasses);
        classCount =
            static_cast<std::size_t>(classes[static_cast<std::size_t>(suffixes[n - 1])]) + 1;
    }

    // Every class holds one suffix now: the class is the rank. The shared lengths follow in one
    // pass over the positions, each at least one less than the one before.
    std::vector<std::int32_t> shared(n, 0);
    std::size_t agree = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto rank = static_cast<std::size_t>(classes[i]);
        if (rank == 0) {
            agree = 0;
            continue;
        }
        const auto before = static_cast<std::size_t>(suffixes[rank - 1]);
        while (i + agree < n && before + agree < n && data[i + agree] == data[before + agree]) {
            ++agree;
        }
        shared[rank] = static_cast<std::int32_t>(agree);
        if (agree > 0) {
            --agree;
        }
    }
    return {std::move(suffixes), std::move(classes), std::move(shared)};
}

// Writes into `offsets` up to `limit` offsets of earlier positions, at most MaxMatchOffset back,
// whose bytes agree with those at `position` for two bytes or more, longest agreement first, and
// returns how many.
int FindSortedNeighbours(const SuffixOrder& order, std::int32_t position, int limit,
                         std::int32_t* offsets) {
    const auto size = static_cast<std::int32_t>(order.Suffixes.size());
    const std::int32_t rank = order.RankOf[static_cast<std::size_t>(position)];
    std::int32_t below = rank - 1;
    std::int32_t above = rank + 1;
    std::int32_t sharedBelow = rank > 0 ? order.Shared[static_cast<std::size_t>(rank)] : 0;
    std::int32_t sharedAbove = above < size ? order.Shared[static_cast<std::size_t>(above)] : 0;
    int found = 0;
    for (int looked = 0; found < limit && looked < NeighbourScanLimit; ++looked) {
        std::int32_t other = 0;
        if (sharedBelow >= sharedAbove) {
            if (sharedBelow < 2) {
                break;
            }
            other = order.Suffixes[static_cast<std::size_t>(below)];
            --below;
            sharedBelow = below >= 0 ? std::min(sharedBelow,
                                                order.Shared[static_cast<std::size_t>(below) + 1])
                                     : 0;
        } else {
            if (sharedAbove < 2) {
                break;
            }
            other = order.Suffixes[static_cast<std::size_t>(above)];
            ++above;
            sharedAbove = above < size
                              ? std::min(sharedAbove, order.Shared[static_cast<std::size_t>(above)])
                              : 0;
        }
        if (other < position && position - other <= MaxMatchOffset) {
            offsets[found++] = position - other;
        }
    }
    return found;
}

enum class MatchKind : std::uint8_t { Fresh, Repeat };

// A match item as the parse records it; its end is where it is kept.
struct MatchItem {
    std::int32_t Start = 0;
    // For a repeat match: the record of the match at the same offset that the single bytes
    // before this one follow.
    std::int32_t Source = -1;
    std::uint16_t Offset = 0;
    MatchKind Kind = MatchKind::Fresh;
    // For a fresh match: whether the way to its start ends in a match.
    bool FromMatch = false;
};

struct MatchRecord {
    MatchItem Item;
    std::int32_t End = 0;
};

// A match at one offset taken to its full length, waiting for the parse to pass its end before
// repeat matches may follow it.
struct PendingMatch {
    std::int32_t End = -1;
    // Its cheapest cost less the single bytes before its end, so that matches ending at
    // different places compare by what they cost at any later position.
    std::int64_t Value = 0;
    MatchItem Item;
    bool Folded = true;
};

// The cheapest way found to have a match at this offset last, less the single bytes up to its
// end; where that match ended, as a record.
struct RepeatRecord {
    std::int64_t Value = NoRecord;
    MatchRecord Match;
    // Its place in Records once a repeat match has referred to it, else -1.
    std::int32_t Record = -1;
    bool Active = false;
};

struct Candidate {
    std::int32_t Offset = 0;
    std::int32_t Length = 0;
};

// One item of the chosen parse: `Length` bytes, a copy from `Offset` back, or one byte.
struct Item {
    std::int32_t Length = 1;
    std::int32_t Offset = 0;
};

// Whether byte i can be a one-byte item (a zero, or a copy of one of the 15 bytes before it).
std::vector<bool> FindOneByteItems(const std::vector<std::uint8_t>& input) {
    std::vector<bool> oneByte(input.size(), false);
    std::array<std::int64_t, 256> lastSeen;
    lastSeen.fill(-MaxNearCopyOffset - 1);
    for (std::size_t i = 0; i < input.size(); ++i) {
        const std::uint8_t byte = input[i];
        oneByte[i] =
            byte == 0 || static_cast<std::int64_t>(i) - lastSeen[byte] <= MaxNearCopyOffset;
        lastSeen[byte] = static_cast<std::int64_t>(i);
    }
    return oneByte;
}

// The distinct offsets of the sorted neighbours of the positions just ahead, with how many of
// those positions name each.
struct OffsetsAhead {
    std::vector<std::int32_t> Uses;
    std::vector<std::int32_t> Where;
    std::vector<std::int32_t> Distinct;

    explicit OffsetsAhead(std::size_t offsets) : Uses(offsets, 0), Where(offsets, 0) {}

    void Add(std::int32_t offset) {
        if (Uses[static_cast<std::size_t>(offset)]++ == 0) {
            Where[static_cast<std::size_t>(offset)] = static_cast<std::int32_t>(Distinct.size());
            Distinct.push_back(offset);
        }
    }

    void Remove(std::int32_t offset) {
        if (--Uses[static_cast<std::size_t>(offset)] == 0) {
            const std::int32_t moved = Distinct.back();
            Distinct[static_cast<std::size_t>(Where[static_cast<std::size_t>(offset)])] = moved;
            Where[static_cast<std::size_t>(moved)] = Where[static_cast<std::size_t>(offset)];
            Distinct.pop_back();
        }
    }
};

struct CheapestParse {
    const std::uint8_t* Data;
    std::int32_t Size;
    // The largest offset the input allows, which sizes the per-offset records.
    std::int32_t OffsetLimit;
    // Bits of bytes 1 to i - 1 each as a literal or one-byte item.
    std::vector<std::uint32_t> SingleBytes;
    // The cheapest way found to write bytes 0 to i - 1 with a single-byte item last, or a match
    // last, and what that item is.
    std::vector<std::uint32_t> AfterByte;
    std::vector<std::uint32_t> AfterMatch;
    std::vector<std::uint8_t> ByteFromMatch;
    std::vector<MatchItem> MatchEnding;
    // The matches that repeat matches on the way follow, kept for the trace back.
    std::vector<MatchRecord> Records;
    // The offsets whose pending match ends at a position, listed through NextPending: an offset
    // has one pending match at a time.
    std::vector<std::int32_t> BucketHead;
    std::vector<std::int32_t> NextPending;
    // Per offset: where the bytes that agree at that offset, from a position already looked at,
    // stop; the pending match and the repeat record; the position that last took it as a
    // candidate.
    std::vector<std::int32_t> RunEnd;
    std::vector<PendingMatch> Pending;
    std::vector<RepeatRecord> Repeats;
    std::vector<OffsetCosts> Costs;
    std::vector<std::int32_t> TakenAt;
    std::vector<std::int32_t> ActiveOffsets;
    // The two bytes from each position, low byte first, to compare two positions at once.
    std::vector<std::uint16_t> Pairs;
    // Earlier positions by their first two bytes, newest first.
    std::vector<std::int32_t> ChainHead;
    std::vector<std::int32_t> Chain;
    SuffixOrder Order;
    // The sorted neighbours of the positions from the current one to LookAhead ahead, a slot of
    // SortedNeighbours offsets each, and the offsets of the first AheadNeighbours of each.
    std::vector<std::int32_t> NeighbourSlots;
    std::vector<int> NeighbourCounts;
    OffsetsAhead Ahead;
    std::vector<Candidate> Found;

    explicit CheapestParse(const std::vector<std::uint8_t>& input)
        : Data(input.data()), Size(static_cast<std::int32_t>(input.size())),
          OffsetLimit(std::min(Size, MaxMatchOffset)), SingleBytes(input.size() + 1, 0),
          AfterByte(input.size() + 1, Unreached), AfterMatch(input.size() + 1, Unreached),
          ByteFromMatch(input.size() + 1, 0), MatchEnding(input.size() + 1),
          BucketHead(input.size() + 1, -1),
          NextPending(static_cast<std::size_t>(OffsetLimit) + 1, -1),
          RunEnd(static_cast<std::size_t>(OffsetLimit) + 1, 0),
          Pending(static_cast<std::size_t>(OffsetLimit) + 1),
          Repeats(static_cast<std::size_t>(OffsetLimit) + 1), Costs(ListOffsetCosts(OffsetLimit)),
          TakenAt(static_cast<std::size_t>(OffsetLimit) + 1, -1), Pairs(input.size(), 0),
          ChainHead(65536, -1), Chain(input.size(), -1), Order(SortSuffixes(input.data(), Size)),
          NeighbourSlots(static_cast<std::size_t>(LookAhead + 1) * SortedNeighbours, 0),
          NeighbourCounts(static_cast<std::size_t>(LookAhead) + 1, 0),
          Ahead(static_cast<std::size_t>(OffsetLimit) + 1) {
        for (std::size_t i = 0; i + 1 < input.size(); ++i) {
            Pairs[i] = static_cast<std::uint16_t>(input[i] | input[i + 1] << 8);
        }
        const std::vector<bool> oneByte = FindOneByteItems(input);
        for (std::int32_t i = 1; i < Size; ++i) {
            SingleBytes[static_cast<std::size_t>(i) + 1] =
                SingleBytes[static_cast<std::size_t>(i)] +
                static_cast<std::uint32_t>(oneByte[static_cast<std::size_t>(i)] ? OneByteBits
                                                                                : LiteralBits);
        }
    }

    std::vector<Item> Run();

    // Bytes from i that agree with those `offset` back, at most the longest match.
    std::int32_t MatchLength(std::int32_t offset, std::int32_t i) {
        std::int32_t& end = RunEnd[static_cast<std::size_t>(offset)];
        if (end <= i) {
            end = i + CountAgreeing(Data + i - offset, Data + i, Size - i);
        }
        return std::min(end - i, MaxMatchLength);
    }

    void Offer(std::int32_t end, std::int64_t cost, const MatchItem& item) {
        if (cost < AfterMatch[static_cast<std::size_t>(end)]) {
            AfterMatch[static_cast<std::size_t>(end)] = static_cast<std::uint32_t>(cost);
            MatchEnding[static_cast<std::size_t>(end)] = item;
        }
    }

    void Fold(std::int32_t offset) {
        PendingMatch& pending = Pending[static_cast<std::size_t>(offset)];
        pending.Folded = true;
        RepeatRecord& repeat = Repeats[static_cast<std::size_t>(offset)];
        if (pending.Value < repeat.Value) {
            repeat.Value = pending.Value;
            repeat.Match = {pending.Item, pending.End};
            repeat.Record = -1;
            if (!repeat.Active) {
                repeat.Active = true;
                ActiveOffsets.push_back(offset);
            }
        }
    }

    // The place in Records of the match a repeat match at `offset` follows.
    std::int32_t RecordOf(std::int32_t offset) {
        RepeatRecord& repeat = Repeats[static_cast<std::size_t>(offset)];
        if (repeat.Record < 0) {
            Records.push_back(repeat.Match);
            repeat.Record = static_cast<std::int32_t>(Records.size() - 1);
        }
        return repeat.Record;
    }

    // Keeps a match at `offset` taken to its full length, ending at `end` for `cost` bits, for
    // the repeat matches after it; not when the cheapest way to its end is already too far ahead
    // for a repeat match to catch up.
    void NoteFullMatch(std::int32_t offset, std::int32_t end, std::int64_t cost,
                       const MatchItem& item) {
        if (cost - AfterMatch[static_cast<std::size_t>(end)] >
            Costs[static_cast<std::size_t>(offset)].Reach) {
            return;
        }
        const std::int64_t value = cost - SingleBytes[static_cast<std::size_t>(end)];
        PendingMatch& pending = Pending[static_cast<std::size_t>(offset)];
        if (pending.End == end) {
            if (value < pending.Value) {
                pending.Value = value;
                pending.Item = item;
            }
            return;
        }
        if (!pending.Folded) {
            // A stretch of the same run that the longest match cut: the first one stays.
            return;
        }
        pending = {end, value, item, false};
        NextPending[static_cast<std::size_t>(offset)] = BucketHead[static_cast<std::size_t>(end)];
        BucketHead[static_cast<std::size_t>(end)] = offset;
    }

    void FoldMatchesEndingAt(std::int32_t position) {
        for (std::int32_t offset = BucketHead[static_cast<std::size_t>(position)]; offset >= 0;
             offset = NextPending[static_cast<std::size_t>(offset)]) {
            if (Pending[static_cast<std::size_t>(offset)].End == position) {
                Fold(offset);
            }
        }
    }

    void InsertPosition(std::int32_t position) {
        if (position + 1 >= Size) {
            return;
        }
        const std::size_t key = Pairs[static_cast<std::size_t>(position)];
        Chain[static_cast<std::size_t>(position)] = ChainHead[key];
        ChainHead[key] = position;
    }

    std::int32_t* NeighbourSlot(std::int32_t position) {
        return NeighbourSlots.data() +
               static_cast<std::size_t>(position % (LookAhead + 1)) * SortedNeighbours;
    }

    // Finds the sorted neighbours of a position coming into the look-ahead.
    void EnterAhead(std::int32_t position) {
        std::int32_t* slot = NeighbourSlot(position);
        int& count = NeighbourCounts[static_cast<std::size_t>(position % (LookAhead + 1))];
        count =
            position + 1 < Size ? FindSortedNeighbours(Order, position, SortedNeighbours, slot) : 0;
        for (int k = 0; k < std::min(count, AheadNeighbours); ++k) {
            Ahead.Add(slot[k]);
        }
    }

    void LeaveAhead(std::int32_t position) {
        const std::int32_t* slot = NeighbourSlot(position);
        const int count = NeighbourCounts[static_cast<std::size_t>(position % (LookAhead + 1))];
        for (int k = 0; k < std::min(count, AheadNeighbours); ++k) {
            Ahead.Remove(slot[k]);
        }
    }

    std::int32_t PriceRepeats(std::int32_t i, std::int64_t best, std::vector<Candidate>& found,
                              std::vector<std::int64_t>& starts,
                              std::vector<std::int32_t>& sources);
    void GatherMatches(std::int32_t i);
    void PriceFreshMatches(std::int32_t i, std::int64_t best, bool onlyFullLength);
    std::vector<Item> TraceBack() const;
};

// Finds the repeat matches at i: offsets with a record close enough to the cheapest way here and
// at least two bytes agreeing, each with the place in Records of the match it follows. Drops the
// records that can no longer win.
std::int32_t CheapestParse::PriceRepeats(std::int32_t i, std::int64_t best,
                                         std::vector<Candidate>& found,
                                         std::vector<std::int64_t>& starts,
                                         std::vector<std::int32_t>& sources) {
    std::int32_t longest = 0;
    for (std::size_t k = 0; k < ActiveOffsets.size();) {
        const std::int32_t offset = ActiveOffsets[k];
        RepeatRecord& repeat = Repeats[static_cast<std::size_t>(offset)];
        const std::int64_t start = repeat.Value + SingleBytes[static_cast<std::size_t>(i)];
        // Single bytes cost the same after either, and the cheapest way here only gets cheaper
        // against them: once too far behind, a record stays behind.
        if (start - best > Costs[static_cast<std::size_t>(offset)].Reach) {
            repeat.Active = false;
            ActiveOffsets[k] = ActiveOffsets.back();
            ActiveOffsets.pop_back();
            continue;
        }
        ++k;
        if (i + 1 < Size && Data[i] == Data[i - offset] && Data[i + 1] == Data[i + 1 - offset]) {
            const std::int32_t length = MatchLength(offset, i);
            found.push_back({offset, length});
            starts.push_back(start);
            sources.push_back(RecordOf(offset));
            longest = std::max(longest, length);
        }
    }
    return longest;
}

// The match candidates at i: each offset once, with two bytes or more agreeing.
void CheapestParse::GatherMatches(std::int32_t i) {
    Found.clear();
    if (i + 1 >= Size) {
        return;
    }
    const std::uint16_t* pairs = Pairs.data();
    std::int32_t* takenAt = TakenAt.data();
    const std::uint16_t pair = pairs[i];
    const auto take = [&](std::int32_t offset) {
        takenAt[offset] = i;
        Found.push_back({offset, MatchLength(offset, i)});
    };
    std::int32_t candidate = ChainHead[pair];
    for (int spent = 0; spent < NearCandidates && candidate >= 0; ++spent) {
        if (i - candidate > OffsetLimit) {
            break;
        }
        take(i - candidate);
        candidate = Chain[static_cast<std::size_t>(candidate)];
    }
    const std::int32_t* neighbours = NeighbourSlot(i);
    const int neighbourCount = NeighbourCounts[static_cast<std::size_t>(i % (LookAhead + 1))];
    for (int k = 0; k < neighbourCount; ++k) {
        // Sorted neighbours are earlier positions agreeing for two bytes or more.
        if (takenAt[neighbours[k]] != i) {
            take(neighbours[k]);
        }
    }
    for (const std::int32_t offset : Ahead.Distinct) {
        if (offset <= i && pairs[i - offset] == pair && takenAt[offset] != i) {
            take(offset);
        }
    }
}

void CheapestParse::PriceFreshMatches(std::int32_t i, std::int64_t best, bool onlyFullLength) {
    const std::int64_t afterByte = AfterByte[static_cast<std::size_t>(i)];
    const std::int64_t afterMatch = AfterMatch[static_cast<std::size_t>(i)];
    // A match at `offset` of `length` bytes from i, the cheaper of the two ways here.
    const auto price = [&](std::int32_t offset, std::int32_t length, MatchItem& item) {
        item = {i, -1, static_cast<std::uint16_t>(offset), MatchKind::Fresh, false};
        if (offset < 128 && length <= 3) {
            item.FromMatch = afterMatch < afterByte;
            return best + ShortMatchBits;
        }
        const OffsetCosts& costs = Costs[static_cast<std::size_t>(offset)];
        const std::int64_t lengthBits =
            GammaBits(static_cast<std::uint32_t>(length - costs.Adjustment));
        const std::int64_t fromByte = afterByte + costs.AfterByteBits + lengthBits;
        const std::int64_t fromMatch = afterMatch + costs.AfterMatchBits + lengthBits;
        item.FromMatch = fromMatch < fromByte;
        return std::min(fromByte, fromMatch);
    };

    // Offsets in one range and one class cost the same for the same length: only the longest of
    // each needs pricing, and in a range only the lengths that no cheaper class reaches.
    std::array<Candidate, 4 * HighByteClasses> longest;
    std::uint64_t used = 0;
    for (const Candidate& candidate : Found) {
        const OffsetCosts& costs = Costs[static_cast<std::size_t>(candidate.Offset)];
        if (candidate.Length < costs.Shortest) {
            continue;
        }
        const std::uint64_t bit = std::uint64_t{1} << costs.Slot;
        if ((used & bit) == 0 || candidate.Length > longest[costs.Slot].Length) {
            longest[costs.Slot] = candidate;
        }
        used |= bit;
    }
    MatchItem item;
    int range = -1;
    std::int32_t priced = 1;
    for (; used != 0; used &= used - 1) {
        const int slot = std::countr_zero(used);
        if (slot / HighByteClasses != range) {
            range = slot / HighByteClasses;
            priced = 1;
        }
        const Candidate& candidate = longest[static_cast<std::size_t>(slot)];
        if (candidate.Length <= priced) {
            continue;
        }
        const std::int32_t first =
            onlyFullLength
                ? candidate.Length
                : std::max<std::int32_t>(
                      priced + 1, Costs[static_cast<std::size_t>(candidate.Offset)].Shortest);
        for (std::int32_t l = first; l <= candidate.Length; ++l) {
            const std::int64_t cost = price(candidate.Offset, l, item);
            Offer(i + l, cost, item);
        }
        priced = candidate.Length;
    }
    for (const Candidate& candidate : Found) {
        if (candidate.Length >= Costs[static_cast<std::size_t>(candidate.Offset)].Shortest) {
            const std::int64_t cost = price(candidate.Offset, candidate.Length, item);
            NoteFullMatch(candidate.Offset, i + candidate.Length, cost, item);
        }
    }
}

std::vector<Item> CheapestParse::Run() {
    AfterByte[1] = 0;
    InsertPosition(0);
    for (std::int32_t j = 1; j <= std::min(Size - 1, LookAhead + 1); ++j) {
        EnterAhead(j);
    }
    LeaveAhead(1);
    std::vector<Candidate> repeats;
    std::vector<std::int64_t> repeatStarts;
    std::vector<std::int32_t> repeatSources;
    std::int32_t coveredUntil = 0;
    for (std::int32_t i = 1; i < Size; ++i) {
        if (i >= coveredUntil) {
            const std::int64_t afterByte = AfterByte[static_cast<std::size_t>(i)];
            const std::int64_t afterMatch = AfterMatch[static_cast<std::size_t>(i)];
            const std::int64_t best = std::min(afterByte, afterMatch);

            repeats.clear();
            repeatStarts.clear();
            repeatSources.clear();
            std::int32_t longest = PriceRepeats(i, best, repeats, repeatStarts, repeatSources);
            // Matches ending here may be followed by repeat matches from the next byte on.
            FoldMatchesEndingAt(i);
            GatherMatches(i);
            for (const Candidate& candidate : Found) {
                longest = std::max(longest, candidate.Length);
            }

            const bool takeLongest = longest >= LongEnough;
            for (std::size_t k = 0; k < repeats.size(); ++k) {
                const Candidate& repeat = repeats[k];
                const MatchItem item{i, repeatSources[k], static_cast<std::uint16_t>(repeat.Offset),
                                     MatchKind::Repeat, false};
                const std::int64_t start = repeatStarts[k] + RepeatPrefixBits;
                for (std::int32_t l = takeLongest ? repeat.Length : 2; l <= repeat.Length; ++l) {
                    Offer(i + l, start + GammaBits(static_cast<std::uint32_t>(l)), item);
                }
                NoteFullMatch(repeat.Offset, i + repeat.Length,
                              start + GammaBits(static_cast<std::uint32_t>(repeat.Length)), item);
            }
            PriceFreshMatches(i, best, takeLongest);

            const std::int64_t single = best + (SingleBytes[static_cast<std::size_t>(i) + 1] -
                                                SingleBytes[static_cast<std::size_t>(i)]);
            if (single < AfterByte[static_cast<std::size_t>(i) + 1]) {
                AfterByte[static_cast<std::size_t>(i) + 1] = static_cast<std::uint32_t>(single);
                ByteFromMatch[static_cast<std::size_t>(i) + 1] = afterMatch < afterByte ? 1 : 0;
            }
            if (takeLongest) {
                coveredUntil = i + longest;
            }
        } else {
            FoldMatchesEndingAt(i);
        }
        InsertPosition(i);
        if (i + 1 < Size) {
            LeaveAhead(i + 1);
        }
        if (i + 1 + LookAhead < Size) {
            EnterAhead(i + 1 + LookAhead);
        }
    }
    return TraceBack();
}

std::vector<Item> CheapestParse::TraceBack() const {
    std::vector<Item> items;
    std::int32_t position = Size;
    bool inMatch =
        AfterMatch[static_cast<std::size_t>(Size)] < AfterByte[static_cast<std::size_t>(Size)];
    while (position > 1) {
        if (!inMatch) {
            items.push_back({1, 0});
            inMatch = ByteFromMatch[static_cast<std::size_t>(position)] != 0;
            --position;
            continue;
        }
        MatchItem item = MatchEnding[static_cast<std::size_t>(position)];
        std::int32_t end = position;
        for (;;) {
            items.push_back({end - item.Start, item.Offset});
            if (item.Kind == MatchKind::Fresh) {
                position = item.Start;
                inMatch = item.FromMatch;
                break;
            }
            const MatchRecord& source = Records[static_cast<std::size_t>(item.Source)];
            for (std::int32_t p = item.Start; p > source.End; --p) {
                items.push_back({1, 0});
            }
            item = source.Item;
            end = source.End;
        }
    }
    std::reverse(items.begin(), items.end());
    return items;
}

std::vector<std::uint8_t> WriteItems(const std::vector<std::uint8_t>& input,
                                     const std::vector<Item>& items) {
    ApLibWriter writer = StartApLibStream(input[0], input.size() / 2 + 16);
    std::size_t position = 1;
    for (const Item& item : items) {
        std::int32_t offset = item.Offset;
        if (item.Length == 1 && input[position] != 0) {
            const std::size_t farthest = std::min<std::size_t>(position, MaxNearCopyOffset);
            for (std::size_t d = 1; d <= farthest; ++d) {
                if (input[position - d] == input[position]) {
                    offset = static_cast<std::int32_t>(d);
                    break;
                }
            }
        }
        WriteApLibItem(writer, input[position], item.Length, offset);
        position += static_cast<std::size_t>(item.Length);
    }
    return FinishApLibStream(writer);
}

} // namespace

std::vector<std::uint8_t> CompressApLibOptimal(const std::vector<std::uint8_t>& input) {
    std::vector<std::uint8_t> greedy = CompressApLib(input);
    // The parse's records take about 130 bytes per input byte: past MaxParsedInput (tile data of
    // far more tiles than video memory holds) the greedy stream is the answer.
    if (input.size() < 2 || input.size() > MaxParsedInput) {
        return greedy;
    }
    std::vector<std::uint8_t> stream = WriteItems(input, CheapestParse(input).Run());
    return stream.size() <= greedy.size() ? stream : greedy;
}

} // namespace kestrow
