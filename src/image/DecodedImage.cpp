// Images that the decoder reads: PNG, GIF, JPEG and BMP files of other depths, decoded to RGBA
// and given a palette of their distinct colours in order of first appearance.
#include "image/DecodedImage.hpp"

#include "base/Memory.hpp"
#include "image/DecoderGuards.hpp"
#include "image/ImageLimits.hpp"
#include "image/StbImage.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stb/stb_image.h>
#include <string>
#include <vector>

namespace kestrow {
namespace {

// Palette indices are one byte, so no image can use more colours than this.
constexpr std::int32_t MaxIndexableColours = 256;

// The red, green and blue bytes of an RGBA pixel read as one word; the alpha byte is no part of
// a colour.
constexpr std::uint32_t RgbBytes =
    std::endian::native == std::endian::little ? 0x00FFFFFF : 0xFFFFFF00;
// Has alpha bits, so it is never a colour key.
constexpr std::uint32_t NoColour = ~RgbBytes;

struct ColourSlot {
    std::uint32_t Key = NoColour;
    std::uint8_t Index = 0;
};

// The colour index: an open-addressing table from colour key to palette index. A key's home
// slot is the top bits of the key times the table's multiplier, and the multiplier is chosen so
// that every colour sits in its home slot: looking up a pixel is then one multiplication, one
// load and one comparison that always succeeds once the image's colours are known.
//
// The table has limit^2 slots (at least 64, at most 4096): up to 64 colours then all find
// distinct home slots under one multiplier in about 6 cases out of 10, so one of the multipliers
// below almost always does. With the front end's 16 colours the table is 2 KiB.
int ColourSlotBits(std::int32_t limit) {
    const auto colours = static_cast<std::uint32_t>(std::clamp(limit, 8, 64));
    return std::bit_width(colours * colours - 1);
}

// Multipliers tried in turn when colours share a home slot.
constexpr std::uint32_t ColourMultipliers[] = {
    0x9E3779B1u, 0x85EBCA77u, 0xC2B2AE3Du, 0x27D4EB2Fu, 0x165667B1u, 0xD3A2646Bu,
    0xFD7046C5u, 0xB55A4F09u, 0x7FEB352Du, 0x846CA68Bu, 0x9E485565u, 0xEF1D6B47u,
};

struct ColourIndex {
    explicit ColourIndex(std::int32_t limit)
        : SlotBits(ColourSlotBits(limit)), Slots(std::size_t{1} << SlotBits) {}

    int SlotBits;
    std::vector<ColourSlot> Slots;
    std::uint32_t Multiplier = ColourMultipliers[0];
    // No multiplier gave every colour its own home slot (only with many colours): colours that
    // share one lie one after the other from it, and new colours are added after them.
    bool Crowded = false;
};

std::size_t HomeSlot(const ColourIndex& index, std::uint32_t key) {
    return (key * index.Multiplier) >> (32 - index.SlotBits);
}

std::uint32_t KeyOf(const Color& colour) {
    const std::uint8_t bytes[4] = {colour.R, colour.G, colour.B, 0};
    std::uint32_t key = 0;
    std::memcpy(&key, bytes, 4);
    return key;
}

// Places a colour in its home slot, or in the first free slot after it.
void PlaceColour(ColourIndex& index, std::uint32_t key, std::uint8_t paletteIndex) {
    std::size_t slot = HomeSlot(index, key);
    while (index.Slots[slot].Key != NoColour) {
        slot = (slot + 1) & (index.Slots.size() - 1);
    }
    index.Slots[slot] = ColourSlot{key, paletteIndex};
}

// Rebuilds the table for the palette under the first multiplier that gives every colour its own
// home slot; when none does, under the last one tried, and the table stays crowded.
void ChooseMultiplier(ColourIndex& index, const std::vector<Color>& palette) {
    for (const std::uint32_t multiplier : ColourMultipliers) {
        index.Multiplier = multiplier;
        std::fill(index.Slots.begin(), index.Slots.end(), ColourSlot{});
        bool eachAtHome = true;
        for (std::size_t i = 0; i < palette.size(); ++i) {
            const std::uint32_t key = KeyOf(palette[i]);
            eachAtHome = eachAtHome && index.Slots[HomeSlot(index, key)].Key == NoColour;
            PlaceColour(index, key, static_cast<std::uint8_t>(i));
        }
        if (eachAtHome) {
            return;
        }
    }
    index.Crowded = true;
}

// The palette index of a colour that is not in its home slot: one placed further on in a
// crowded table, or a new colour, added to the palette and the table.
std::uint8_t IndexOfColour(ColourIndex& index, std::vector<Color>& palette, std::uint32_t key,
                           std::int32_t limit) {
    std::size_t slot = HomeSlot(index, key);
    while (index.Slots[slot].Key != NoColour) {
        if (index.Slots[slot].Key == key) {
            return index.Slots[slot].Index;
        }
        slot = (slot + 1) & (index.Slots.size() - 1);
    }
    if (static_cast<std::int64_t>(palette.size()) >= limit) {
        throw TooManyColoursError(
            "Image uses more than " + std::to_string(limit) +
            " colours -- reduce it to an indexed palette first (this is also why "
            "indexed BMP is the recommended input format).");
    }
    const auto paletteIndex = static_cast<std::uint8_t>(palette.size());
    std::uint8_t bytes[4];
    std::memcpy(bytes, &key, 4);
    palette.push_back(Color{bytes[0], bytes[1], bytes[2]});
    if (index.Slots[HomeSlot(index, key)].Key == NoColour || index.Crowded) {
        PlaceColour(index, key, paletteIndex);
    } else {
        ChooseMultiplier(index, palette);
    }
    return paletteIndex;
}

// A colour's key: its red, green and blue bytes as they lie in memory, read as one word with the
// alpha byte masked off; the same three bytes as R * 65536 + G * 256 + B, without assembling them.
std::uint32_t ColourKey(const std::uint8_t* pixel) {
    std::uint32_t word = 0;
    std::memcpy(&word, pixel, 4);
    return word & RgbBytes;
}

// The palette index of one pixel: from its colour's home slot, or by the slower lookup.
std::uint8_t IndexOfPixel(ColourIndex& index, std::vector<Color>& palette, std::uint32_t key,
                          std::int32_t limit) {
    const ColourSlot& home = index.Slots[HomeSlot(index, key)];
    return home.Key == key ? home.Index : IndexOfColour(index, palette, key, limit);
}

// Two neighbouring pixels as one key: their eight bytes with the alpha bytes masked off.
constexpr std::uint64_t PairBytes = (std::uint64_t{RgbBytes} << 32) | RgbBytes;
constexpr std::uint64_t NoPair = ~PairBytes;

std::uint64_t PairKey(const std::uint8_t* pixels) {
    std::uint64_t word = 0;
    std::memcpy(&word, pixels, 8);
    return word & PairBytes;
}

// The pair index: the palette indices of two neighbouring pixels at once, so that numbering
// takes one lookup for every two pixels. A pair lies in its home slot or, when another pair holds
// that, in the slot after it; one that finds both taken is numbered pixel by pixel each time. A
// picture of 16 colours has at most 256 pairs, which 8192 slots hold with hardly any away from
// home (with 2048, a picture of all 256 took twice as long); pictures of many colours fill it and
// number the rest pixel by pixel. Keys and indices lie in two tables (80 KiB, of which a picture's
// pairs touch a few cache lines), so that a slot's number addresses both without arithmetic. A
// picture of fewer pixel pairs gets tables of the next power of two above their number (64 slots
// at least): the tables are filled before numbering starts, and in a fresh process that first
// touch of 80 KiB cost more than numbering a small sprite.
constexpr int MaxPairSlotBits = 13;
constexpr int MinPairSlotBits = 6;

struct PairIndex {
    explicit PairIndex(std::size_t pixelCount)
        : SlotBits(std::clamp(static_cast<int>(std::bit_width(pixelCount / 2)), MinPairSlotBits,
                              MaxPairSlotBits)),
          Keys(std::size_t{1} << SlotBits, NoPair), Indices(Keys.size()) {}

    int SlotBits;
    std::vector<std::uint64_t> Keys;
    std::vector<std::array<std::uint8_t, 2>> Indices;
};

// The home slot of a pair in a table of 2^(64 - shift) slots.
std::size_t PairHome(std::uint64_t key, int shift) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
}

std::size_t HomeSlot(const PairIndex& pairs, std::uint64_t key) {
    return PairHome(key, 64 - pairs.SlotBits);
}

std::size_t NextSlot(const PairIndex& pairs, std::size_t slot) {
    return (slot + 1) & (pairs.Keys.size() - 1);
}

// Writes the palette indices of pixels `start` onwards, two at a time, while each pair is in the
// index, and returns where it stopped: at `end`, at a last pixel without a neighbour, or at a
// pair that needs the slower lookup. Four pixels at a time while both pairs are at home, a loop
// that keeps everything it needs in registers; one pair at a time, looked for in both its slots,
// when one is not.
std::size_t IndexKnownPairs(const PairIndex& pairs, const std::uint8_t* rgba, std::uint8_t* out,
                            std::size_t start, std::size_t end) {
    // Held in locals: read through `pairs`, they would be loaded again after every store to
    // `out`, as stores of bytes may change anything.
    const std::uint64_t* keys = pairs.Keys.data();
    const std::array<std::uint8_t, 2>* indices = pairs.Indices.data();
    const int shift = 64 - pairs.SlotBits;
    std::size_t i = start;
    for (;;) {
        for (; i + 4 <= end; i += 4) {
            const std::uint64_t left = PairKey(rgba + 4 * i);
            const std::uint64_t right = PairKey(rgba + 4 * i + 8);
            const std::size_t leftHome = PairHome(left, shift);
            const std::size_t rightHome = PairHome(right, shift);
            if (((keys[leftHome] ^ left) | (keys[rightHome] ^ right)) != 0) {
                break;
            }
            std::memcpy(out + i, indices[leftHome].data(), 2);
            std::memcpy(out + i + 2, indices[rightHome].data(), 2);
        }
        if (i + 2 > end) {
            return i;
        }
        const std::uint64_t key = PairKey(rgba + 4 * i);
        std::size_t slot = PairHome(key, shift);
        if (keys[slot] != key) {
            slot = NextSlot(pairs, slot);
            if (keys[slot] != key) {
                return i;
            }
        }
        std::memcpy(out + i, indices[slot].data(), 2);
        i += 2;
    }
}

// The index image is extended this many pixels at a time, so that the zeros written by
// extending it are still in the cache when the indices overwrite them.
constexpr std::size_t PixelsPerChunk = std::size_t{1} << 14;

} // namespace

DecodedRgba DecodeToRgba(DecoderInput input) {
    if (input.File.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw ImageLoadError("Couldn't decode image: file too large");
    }
    const stbi_uc* file = input.File.data();
    const auto fileSize = static_cast<int>(input.File.size());
    int width = 0;
    int height = 0;
    int channelsInFile = 0;
    // The header alone gives the size, as the decoder reads it: a BMP's height is negative when
    // its rows are stored top row first. Sizes the decoder refuses by itself (none, more than it
    // takes in one direction, or more than it counts) are left to it, and so is a file it cannot
    // read at all.
    if (stbi_info_from_memory(file, fileSize, &width, &height, &channelsInFile) != 0) {
        const std::int64_t columns = width;
        const std::int64_t rows = std::abs(std::int64_t{height});
        if (columns >= 1 && rows >= 1 && columns <= DecoderMaxDimension &&
            rows <= DecoderMaxDimension && !DecoderRefusesSize(input.File, columns, rows)) {
            CheckImageSize(static_cast<std::uint64_t>(columns), static_cast<std::uint64_t>(rows));
        }
    }
    ResetDecoderState();
    DecodedRgba decoded;
    decoded.Pixels =
        RgbaBuffer(stbi_load_from_memory(file, fileSize, &width, &height, &channelsInFile, 4),
                   &stbi_image_free);
    input.File = Bytes();
    if (!decoded.Pixels) {
        if (DecoderRanOutOfMemory()) {
            throw std::bad_alloc();
        }
        // A few of the decoder's refusals set no reason, or an empty one.
        const char* reason = stbi_failure_reason();
        throw ImageLoadError(std::string("Couldn't decode image: ") +
                             (reason != nullptr && *reason != '\0' ? reason : "corrupt file"));
    }
    if (input.UnseenFault) {
        throw ImageLoadError(*input.UnseenFault);
    }
    CheckImageSize(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
    // The decoder delivers a BMP of height 0 as an image without pixels; nothing can use one.
    if (width < 1 || height < 1) {
        throw ImageLoadError("Couldn't decode image: empty image (" + std::to_string(width) + "x" +
                             std::to_string(height) + " pixels)");
    }
    decoded.Width = width;
    decoded.Height = height;
    return decoded;
}

IndexedImage LoadDecodedImage(DecoderInput input, std::int32_t maxColours) {
    return NumberColours(DecodeToRgba(std::move(input)), maxColours);
}

IndexedImage NumberColours(const DecodedRgba& decoded, std::int32_t maxColours) {
    const std::int32_t width = decoded.Width;
    const std::int32_t height = decoded.Height;

    // More colours than one-byte indices can address are never allowed, whatever was asked.
    const std::int32_t limit = std::min(maxColours, MaxIndexableColours);

    IndexedImage image;
    image.Width = width;
    image.Height = height;
    const std::size_t pixelCount =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    ReserveLarge(image.Pixels, pixelCount);

    ColourIndex index(limit);
    PairIndex pairs(pixelCount);
    const std::uint8_t* rgba = decoded.Pixels.get();
    for (std::size_t start = 0; start < pixelCount; start += PixelsPerChunk) {
        const std::size_t end = std::min(pixelCount, start + PixelsPerChunk);
        image.Pixels.resize(end);
        std::uint8_t* out = image.Pixels.data();
        for (std::size_t i = IndexKnownPairs(pairs, rgba, out, start, end); i < end;
             i = IndexKnownPairs(pairs, rgba, out, i + 2, end)) {
            // A pair away from its home slot, or the picture's last pixel alone; the left pixel
            // is numbered first, so that new colours keep their order of appearance.
            out[i] = IndexOfPixel(index, image.Palette, ColourKey(rgba + 4 * i), limit);
            if (i + 1 == end) {
                break;
            }
            out[i + 1] = IndexOfPixel(index, image.Palette, ColourKey(rgba + 4 * i + 4), limit);
            const std::uint64_t key = PairKey(rgba + 4 * i);
            const std::size_t home = HomeSlot(pairs, key);
            for (const std::size_t slot : {home, NextSlot(pairs, home)}) {
                if (pairs.Keys[slot] == NoPair) {
                    pairs.Keys[slot] = key;
                    pairs.Indices[slot] = {out[i], out[i + 1]};
                    break;
                }
            }
        }
    }
    return image;
}

} // namespace kestrow
