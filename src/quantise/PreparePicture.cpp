/*
 * Turns one picture or a set of pictures into indexed images sharing one console palette, and
 * reports how far each strays from its source. Each picture is first counted into a histogram that
 * also numbers every pixel's colour. PrepareSet then keeps every entry in place (--keep-order),
 * maps pixels to a palette file's colours, or keeps each picture's own indices when they fit and
 * otherwise chooses console colours over all pictures' colours together. Mapping to chosen or
 * given colours may be plain, ordered-dithered or error-diffused, through one Numbering shared by
 * the pictures so an entry means one colour in all. Every picture finally takes the set's palette
 * and gets its error, merges, drops and warnings.
 */
#include "quantise/PreparePicture.hpp"

#include "base/Text.hpp"
#include "quantise/ChooseColours.hpp"
#include "quantise/Oklab.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace kestrow {
namespace {

// Entries in a prepared palette, the background half of the colour memory; NoEntry reuses the
// value because no entry reaches it.
constexpr std::size_t PaletteSize = 16;
// Marks a transparent pixel in ColourOfPixel and an empty slot in the colour hash table; a key
// from KeyOf has a zero top byte, so it never equals this.
constexpr std::uint32_t NoColour = 0xFFFFFFFF;
// Above this many distinct colours the choice works on colours rounded to 5 bits per channel
// (at most 32768 of them): far finer than the 2 or 4 bits a console keeps, and it bounds the
// work on photographs and gradients.
constexpr std::size_t MaxExactColours = 32768;
// A pixel or palette entry with alpha below 128 counts as transparent wherever transparency
// follows alpha.
constexpr std::uint8_t OpaqueAlpha = 128;

// Packs red, green and blue into the low 24 bits; alpha is left out, so pixels that differ only in
// alpha share a key.
std::uint32_t KeyOf(const RgbaColor& pixel) {
    return std::uint32_t{pixel.R} << 16 | std::uint32_t{pixel.G} << 8 | pixel.B;
}

Color RgbOf(const RgbaColor& pixel) {
    return Color{pixel.R, pixel.G, pixel.B};
}

std::string HexOf(const Color& colour) {
    return "#" + HexByte(colour.R) + HexByte(colour.G) + HexByte(colour.B);
}

// TransparencyMode::None makes no pixel transparent; Colour adds an exact RGB match of
// TransparentColour to the alpha test; any other mode goes by alpha alone.
bool IsTransparent(const RgbaColor& pixel, const PrepareOptions& options) {
    switch (options.Transparency) {
    case TransparencyMode::None:
        return false;
    case TransparencyMode::Colour:
        return pixel.A < OpaqueAlpha || RgbOf(pixel) == options.TransparentColour;
    default:
        return pixel.A < OpaqueAlpha;
    }
}

// The picture's shown colours, numbered in order of first appearance from the top-left pixel,
// with their pixel counts and each pixel's colour number (NoColour for a transparent pixel).
struct Histogram {
    // Colours and Counts run in parallel, and every count is at least one, since a colour is added
    // only by a pixel that shows it.
    std::vector<Color> Colours;
    std::vector<std::uint64_t> Counts;
    std::vector<std::uint32_t> ColourOfPixel;
    // The RGB of the first transparent pixel in scan order, later used as entry 0's colour when no
    // transparent colour is given.
    std::optional<Color> FirstTransparent;
    // All pixels not transparent: the sum of Counts.
    std::uint64_t ShownPixels = 0;
};

// Scans the pixels once in row order and gives each new colour the next number, so the numbering
// depends only on pixel order, never on where the hash table puts a key.
Histogram CountColours(const Picture& picture, const PrepareOptions& options) {
    Histogram histogram;
    histogram.ColourOfPixel.resize(picture.Pixels.size());
    // Open addressing on the 24-bit colour, grown to stay at most half full.
    std::vector<std::uint32_t> keys(1024, NoColour);
    std::vector<std::uint32_t> numbers(1024);
    // A slot is the top bits of the 32-bit product of key and constant: with 1024 slots
    // countr_zero gives 10, so shift is 22 and slots run 0 to 1023. The size stays a power of two,
    // which the wrap mask keys.size() - 1 also needs.
    int shift = 32 - std::countr_zero(keys.size());
    // Used only when rehashing keys known to be absent, so it stops at the first empty slot
    // without comparing keys.
    const auto insert = [&](std::uint32_t key, std::uint32_t number) {
        std::size_t slot = (key * 0x9E3779B1u) >> shift;
        while (keys[slot] != NoColour) {
            slot = (slot + 1) & (keys.size() - 1);
        }
        keys[slot] = key;
        numbers[slot] = number;
    };
    // Remembers the previous pixel's colour so a run of one colour skips the lookup; NoColour
    // can't match a real key, so the first shown pixel always looks up.
    std::uint32_t lastKey = NoColour;
    std::uint32_t lastNumber = 0;
    for (std::size_t i = 0; i < picture.Pixels.size(); ++i) {
        const RgbaColor& pixel = picture.Pixels[i];
        // A transparent pixel is counted in neither Counts nor ShownPixels, and it leaves lastKey
        // alone, so the next shown pixel of the same colour still reuses lastNumber.
        if (IsTransparent(pixel, options)) {
            if (!histogram.FirstTransparent) {
                histogram.FirstTransparent = RgbOf(pixel);
            }
            histogram.ColourOfPixel[i] = NoColour;
            continue;
        }
        const std::uint32_t key = KeyOf(pixel);
        if (key != lastKey) {
            std::size_t slot = (key * 0x9E3779B1u) >> shift;
            // Linear probing until the key or an empty slot; an empty slot always exists because
            // the table is kept at most half full.
            while (keys[slot] != key && keys[slot] != NoColour) {
                slot = (slot + 1) & (keys.size() - 1);
            }
            if (keys[slot] == NoColour) {
                const auto number = static_cast<std::uint32_t>(histogram.Colours.size());
                histogram.Colours.push_back(RgbOf(pixel));
                histogram.Counts.push_back(0);
                // The table doubles once colours pass half its slots: the 513th colour of a
                // 1024-slot table makes 2048. After the swaps keys is the new empty table and
                // oldKeys the old one; shift must be reset before reinserting, and the new key
                // goes in last because the slot found above belongs to the old table.
                if (2 * histogram.Colours.size() > keys.size()) {
                    std::vector<std::uint32_t> oldKeys(2 * keys.size(), NoColour);
                    oldKeys.swap(keys);
                    std::vector<std::uint32_t> oldNumbers(keys.size());
                    oldNumbers.swap(numbers);
                    shift = 32 - std::countr_zero(keys.size());
                    for (std::size_t s = 0; s < oldKeys.size(); ++s) {
                        if (oldKeys[s] != NoColour) {
                            insert(oldKeys[s], oldNumbers[s]);
                        }
                    }
                    insert(key, number);
                } else {
                    keys[slot] = key;
                    numbers[slot] = number;
                }
                lastNumber = number;
            } else {
                lastNumber = numbers[slot];
            }
            lastKey = key;
        }
        // Every shown pixel records its colour number, which the mapping and error steps later
        // read by pixel index.
        histogram.ColourOfPixel[i] = lastNumber;
        ++histogram.Counts[lastNumber];
        ++histogram.ShownPixels;
    }
    return histogram;
}

// Oklab position of each histogram colour, in the histogram's order, so positions[k] belongs to
// Colours[k].
std::vector<Lab> PositionsOf(const std::vector<Color>& colours) {
    std::vector<Lab> positions;
    positions.reserve(colours.size());
    for (const Color& colour : colours) {
        positions.push_back(ToOklab(colour));
    }
    return positions;
}

// The histogram as the colour choice sees it: every colour, or, past MaxExactColours, colours
// rounded to 5 bits per channel and kept apart by their console rounding, each at the weighted
// mean position of the colours it holds.
std::vector<WeightedColour> ChoiceInput(const Histogram& histogram,
                                        const std::vector<Lab>& positions,
                                        const ConsoleGamut& gamut) {
    std::vector<WeightedColour> input;
    // At or below MaxExactColours every colour goes in as itself, weighted by its pixel count.
    if (histogram.Colours.size() <= MaxExactColours) {
        for (std::size_t k = 0; k < histogram.Colours.size(); ++k) {
            input.push_back(WeightedColour{histogram.Colours[k], positions[k],
                                           static_cast<double>(histogram.Counts[k])});
        }
        return input;
    }
    std::unordered_map<std::uint32_t, std::size_t> bucketOf;
    std::vector<std::array<double, 4>> sums;
    for (std::size_t k = 0; k < histogram.Colours.size(); ++k) {
        const Color& colour = histogram.Colours[k];
        // The rounded console entry sits above 15 bits of 5-bit red, green and blue, so two
        // colours share a bucket only if they round to the same console colour; a Game Gear entry
        // needs 12 bits, keeping the key below 2^27.
        const std::uint32_t key = static_cast<std::uint32_t>(RoundedEntry(gamut, colour)) << 15 |
                                  (colour.R >> 3) << 10 | (colour.G >> 3) << 5 | colour.B >> 3;
        const auto [at, added] = bucketOf.emplace(key, input.size());
        if (added) {
            // A bucket's Colour is the first histogram colour to land in it; its Position and
            // Weight are filled from the sums once all colours are in.
            input.push_back(WeightedColour{colour, {}, 0});
            sums.push_back({0, 0, 0, 0});
        }
        const auto weight = static_cast<double>(histogram.Counts[k]);
        std::array<double, 4>& sum = sums[at->second];
        sum[0] += weight;
        sum[1] += weight * positions[k].L;
        sum[2] += weight * positions[k].A;
        sum[3] += weight * positions[k].B;
    }
    for (std::size_t b = 0; b < input.size(); ++b) {
        const std::array<double, 4>& sum = sums[b];
        // Weighted mean in Oklab; sum[0] is positive because every histogram colour holds at least
        // one pixel.
        input[b].Position =
            Lab{static_cast<float>(sum[1] / sum[0]), static_cast<float>(sum[2] / sum[0]),
                static_cast<float>(sum[3] / sum[0])};
        input[b].Weight = sum[0];
    }
    return input;
}

// Where each pixel goes among a list of console colours: Slots[i] is the colour of pixel i
// (NoSlot for a transparent pixel), ShownAs[k] the colour histogram colour k is shown as
// without dithering.
constexpr std::uint8_t NoSlot = 0xFF;

// Slots hold a target slot per pixel; at most 16 targets are mapped, so a slot fits a byte and
// NoSlot stays free.
struct Mapping {
    std::vector<std::uint8_t> Slots;
    // Filled in every dither mode; MapToTargets turns it into the console colour each source
    // colour is reported as.
    std::vector<std::uint8_t> ShownAs;
};

// The console colours pixels are mapped to, with what the choice of each needs.
struct Targets {
    // Every vector but SlotOfEntry runs in parallel over the targets, one element per slot.
    std::vector<std::size_t> Entries;
    std::vector<Color> Colours;
    std::vector<Lab> Positions;
    std::vector<LinearRgb> Light;
    std::vector<bool> Grey;
    // Set when any target is grey; only then is a colour that rounds to grey kept to greys.
    bool AnyGrey = false;
    // The slot of each gamut entry the targets hold (the first, for a repeated one).
    std::vector<std::uint8_t> SlotOfEntry;
};

// Each target is rounded again, so it is a console colour and Entries gives its gamut entry;
// SlotOfEntry starts at NoSlot for every gamut entry.
Targets MakeTargets(const std::vector<Color>& colours, const ConsoleGamut& gamut) {
    Targets targets;
    targets.SlotOfEntry.assign(gamut.Colours.size(), NoSlot);
    for (std::size_t k = 0; k < colours.size(); ++k) {
        const std::size_t entry = RoundedEntry(gamut, colours[k]);
        targets.Entries.push_back(entry);
        targets.Colours.push_back(gamut.Colours[entry]);
        targets.Positions.push_back(gamut.Positions[entry]);
        targets.Light.push_back(ToLinear(gamut.Colours[entry]));
        targets.Grey.push_back(IsGrey(gamut.Colours[entry]));
        targets.AnyGrey = targets.AnyGrey || targets.Grey.back();
        // Only the first slot of a repeated entry is recorded, so a held colour always goes to
        // that slot.
        if (targets.SlotOfEntry[entry] == NoSlot) {
            targets.SlotOfEntry[entry] = static_cast<std::uint8_t>(k);
        }
    }
    return targets;
}

// What the mapping knows of one source colour: the slot of its own rounding when the targets
// hold it (the colour is then shown as exactly that, dithered or not), and whether it may only
// take a grey.
struct SourceShowing {
    std::uint8_t Held = NoSlot;
    bool GreysOnly = false;
};

// Held comes from the colour's own rounding; GreysOnly needs both a grey rounding and a grey among
// the targets, so a grey colour may take a tint when no grey is offered.
SourceShowing ShowingOf(const Color& colour, const Targets& targets, const ConsoleGamut& gamut) {
    const std::size_t rounded = RoundedEntry(gamut, colour);
    return SourceShowing{targets.SlotOfEntry[rounded],
                         targets.AnyGrey && IsGrey(gamut.Colours[rounded])};
}

// The target a colour at `position` is shown as, by ShowingRank.
std::uint8_t ShownSlot(const Lab& position, const SourceShowing& source, const Targets& targets) {
    // A held colour is shown as its own rounding, which ShowingRank always ranks first, so no
    // search is needed.
    if (source.Held != NoSlot) {
        return source.Held;
    }
    std::uint8_t best = 0;
    float bestRank = 0;
    // The strict comparison keeps the lower slot on a tie. For a colour kept to greys, a grey at
    // distance 0.3 (rank 0.3) beats a red at 0.1 (rank 10.1). The list is never empty here, since
    // MapToTargets returns before mapping no targets.
    for (std::size_t k = 0; k < targets.Positions.size(); ++k) {
        const float rank = ShowingRank(false, source.GreysOnly && !targets.Grey[k],
                                       Distance(position, targets.Positions[k]));
        if (k == 0 || rank < bestRank) {
            bestRank = rank;
            best = static_cast<std::uint8_t>(k);
        }
    }
    return best;
}

// The 8x8 ordered-dither thresholds, 0-63.
constexpr std::array<std::uint8_t, 64> BayerMatrix = {
    0,  32, 8,  40, 2,  34, 10, 42, 48, 16, 56, 24, 50, 18, 58, 26, 12, 44, 4,  36, 14, 46,
    6,  38, 60, 28, 52, 20, 62, 30, 54, 22, 3,  35, 11, 43, 1,  33, 9,  41, 51, 19, 59, 27,
    49, 17, 57, 25, 15, 47, 7,  39, 13, 45, 5,  37, 63, 31, 55, 23, 61, 29, 53, 21};

// For ordered dithering: the colour shown, the colour to mix with it and the share of the
// second in the mix that looks closest (mixing in linear light). A mix is charged a tenth of
// the contrast of its pattern, so an area keeps its plain colour where one is close enough.
constexpr float PatternCharge = 0.1f;

// First is always the slot ShownSlot chose; Share 0 with Second equal to First leaves the colour
// undithered.
struct DitherPair {
    std::uint8_t First = 0;
    std::uint8_t Second = 0;
    float Share = 0;
};

// Tries each other allowed target as partner: the colour's linear light is projected onto the line
// from the shown target to the partner, the clamped projection is the share, and mix distance plus
// pattern charge must beat the plain squared distance. With black and white targets, mid grey
// (linear 0.5, Oklab L about 0.79) shows as white, scoring about 0.04; black as partner gives
// share 0.5, an exact mix, charged 0.1 x 0.25 x 1 = 0.025, so the pair wins.
DitherPair ChooseDitherPair(const Color& colour, const Lab& position, std::uint8_t shown,
                            const SourceShowing& source, const Targets& targets) {
    DitherPair best{shown, shown, 0};
    if (source.Held != NoSlot) {
        return best;
    }
    const LinearRgb p = ToLinear(colour);
    const LinearRgb& a = targets.Light[shown];
    float bestScore = DistanceSquared(position, targets.Positions[shown]);
    for (std::size_t k = 0; k < targets.Colours.size(); ++k) {
        if (k == shown || (source.GreysOnly && !targets.Grey[k])) {
            continue;
        }
        const LinearRgb& b = targets.Light[k];
        const float dr = b.R - a.R;
        const float dg = b.G - a.G;
        const float db = b.B - a.B;
        const float length = dr * dr + dg * dg + db * db;
        // A partner with the shown target's light can't change the mix, and its zero length would
        // divide by zero.
        if (length <= 0) {
            continue;
        }
        const float share = std::clamp(
            ((p.R - a.R) * dr + (p.G - a.G) * dg + (p.B - a.B) * db) / length, 0.0f, 1.0f);
        const Lab mix =
            LinearToOklab(LinearRgb{a.R + share * dr, a.G + share * dg, a.B + share * db});
        // share x (1 - share) peaks at an even mix and vanishes at either end, scaled by how far
        // apart the two targets look.
        const float score = DistanceSquared(position, mix) +
                            PatternCharge * share * (1 - share) *
                                DistanceSquared(targets.Positions[shown], targets.Positions[k]);
        if (score < bestScore) {
            bestScore = score;
            best = DitherPair{shown, static_cast<std::uint8_t>(k), share};
        }
    }
    return best;
}

// Floyd-Steinberg error diffusion in linear light, rows alternating direction, kept from
// running away: a pixel whose own rounding the targets hold is shown as that, and the error
// that reaches it goes no further; elsewhere the error a pixel takes on is held, per channel,
// within the span of the targets' values, so error in a direction no target can make up (green
// in a picture of black and red) never piles up; and a pixel that may only take a grey takes
// and passes on only the grey part of the error.
void DiffuseError(const Histogram& histogram, const std::vector<SourceShowing>& sources,
                  const Targets& targets, std::size_t width, std::size_t height, Mapping& mapping) {
    // low and high start inverted so the first target sets both. With target red lights 0.2 and
    // 0.8 the red span is 0.6, and carried red error is held within -0.6 to 0.6.
    LinearRgb low{1, 1, 1};
    LinearRgb high{0, 0, 0};
    for (const LinearRgb& light : targets.Light) {
        low =
            LinearRgb{std::min(low.R, light.R), std::min(low.G, light.G), std::min(low.B, light.B)};
        high = LinearRgb{std::max(high.R, light.R), std::max(high.G, light.G),
                         std::max(high.B, light.B)};
    }
    const LinearRgb span{high.R - low.R, high.G - low.G, high.B - low.B};
    const auto bounded = [&span](const LinearRgb& error) {
        return LinearRgb{std::clamp(error.R, -span.R, span.R), std::clamp(error.G, -span.G, span.G),
                         std::clamp(error.B, -span.B, span.B)};
    };
    // Replaces an error with its mean over the channels, keeping only its grey part.
    const auto neutral = [](const LinearRgb& error) {
        const float mean = (error.R + error.G + error.B) / 3;
        return LinearRgb{mean, mean, mean};
    };
    const std::vector<std::uint32_t>& colourOf = histogram.ColourOfPixel;
    // Pixel x sits at index x + 1, with a spare cell at each end, so spreading to x - 1 and x + 1
    // never leaves the buffer; error put in a spare cell is never read.
    std::vector<LinearRgb> current(width + 2);
    std::vector<LinearRgb> next(width + 2);
    for (std::size_t y = 0; y < height; ++y) {
        // Even rows run left to right, odd rows right to left.
        const bool leftToRight = y % 2 == 0;
        // next gathers the row below; it is cleared before each row and becomes current at the
        // row's end.
        std::fill(next.begin(), next.end(), LinearRgb{});
        for (std::size_t step = 0; step < width; ++step) {
            const std::size_t x = leftToRight ? step : width - 1 - step;
            const std::size_t i = y * width + x;
            // A transparent pixel takes no error and passes none on: what reached its cell is
            // dropped.
            if (colourOf[i] == NoColour) {
                mapping.Slots[i] = NoSlot;
                continue;
            }
            const SourceShowing& source = sources[colourOf[i]];
            if (source.Held != NoSlot) {
                mapping.Slots[i] = source.Held;
                continue;
            }
            const LinearRgb own = ToLinear(histogram.Colours[colourOf[i]]);
            // Error is bounded as it is read, not as it is spread, so what a pixel passes on may
            // exceed the span.
            const LinearRgb carried =
                bounded(source.GreysOnly ? neutral(current[x + 1]) : current[x + 1]);
            const LinearRgb wanted{own.R + carried.R, own.G + carried.G, own.B + carried.B};
            // Held is NoSlot here, so ShownSlot always searches, ranking the wanted colour with
            // the source's GreysOnly.
            const std::uint8_t slot = ShownSlot(LinearToOklab(wanted), source, targets);
            mapping.Slots[i] = slot;
            LinearRgb error{wanted.R - targets.Light[slot].R, wanted.G - targets.Light[slot].G,
                            wanted.B - targets.Light[slot].B};
            if (source.GreysOnly) {
                error = neutral(error);
            }
            const auto spread = [&error](LinearRgb& to, float share) {
                to.R += error.R * share;
                to.G += error.G * share;
                to.B += error.B * share;
            };
            // ahead is the next pixel in the row's direction and behind the one before: left to
            // right these are pixels x + 1 and x - 1 (cells x + 2 and x). The shares 7, 3, 5 and 1
            // sixteenths add to one.
            const std::size_t ahead = leftToRight ? x + 2 : x;
            const std::size_t behind = leftToRight ? x : x + 2;
            spread(current[ahead], 7.0f / 16);
            spread(next[behind], 3.0f / 16);
            spread(next[x + 1], 5.0f / 16);
            spread(next[ahead], 1.0f / 16);
        }
        current.swap(next);
    }
}

// Works out each histogram colour's showing and undithered slot once, then maps pixels by the
// dither mode; each pixel goes by its colour number, so every mode leaves NoSlot exactly at
// transparent pixels.
Mapping MapPixels(const Picture& picture, const Histogram& histogram,
                  const std::vector<Lab>& positions, const Targets& targets,
                  const ConsoleGamut& gamut, DitherMethod dither) {
    Mapping mapping;
    std::vector<SourceShowing> sources;
    sources.reserve(histogram.Colours.size());
    mapping.ShownAs.resize(histogram.Colours.size());
    for (std::size_t k = 0; k < histogram.Colours.size(); ++k) {
        sources.push_back(ShowingOf(histogram.Colours[k], targets, gamut));
        mapping.ShownAs[k] = ShownSlot(positions[k], sources[k], targets);
    }
    const std::vector<std::uint32_t>& colourOf = histogram.ColourOfPixel;
    mapping.Slots.resize(colourOf.size());
    const auto width = static_cast<std::size_t>(picture.Width);
    const auto height = static_cast<std::size_t>(picture.Height);

    // One pair per source colour: every pixel of a colour uses the same pair, and only the
    // threshold at x mod 8, y mod 8 varies.
    if (dither == DitherMethod::Ordered) {
        std::vector<DitherPair> pairs;
        pairs.reserve(histogram.Colours.size());
        for (std::size_t k = 0; k < histogram.Colours.size(); ++k) {
            pairs.push_back(ChooseDitherPair(histogram.Colours[k], positions[k], mapping.ShownAs[k],
                                             sources[k], targets));
        }
        for (std::size_t y = 0; y < height; ++y) {
            for (std::size_t x = 0; x < width; ++x) {
                const std::size_t i = y * width + x;
                if (colourOf[i] == NoColour) {
                    mapping.Slots[i] = NoSlot;
                    continue;
                }
                const DitherPair& pair = pairs[colourOf[i]];
                // Thresholds lie strictly between 0 and 1, from 0.5/64 = 0.0078 for value 0 to
                // 63.5/64 = 0.992 for 63. A share of 0.5 takes Second where the table value is
                // below 32; a share of 0 always takes First.
                const float threshold =
                    (static_cast<float>(BayerMatrix[(y % 8) * 8 + x % 8]) + 0.5f) / 64.0f;
                mapping.Slots[i] = pair.Share > threshold ? pair.Second : pair.First;
            }
        }
        return mapping;
    }

    if (dither == DitherMethod::Diffusion) {
        DiffuseError(histogram, sources, targets, width, height, mapping);
        return mapping;
    }

    // Without dithering each pixel takes its colour's ShownAs slot.
    for (std::size_t i = 0; i < colourOf.size(); ++i) {
        mapping.Slots[i] = colourOf[i] == NoColour ? NoSlot : mapping.ShownAs[colourOf[i]];
    }
    return mapping;
}

// The output so far: the image, and the console colour each histogram colour became.
struct Outcome {
    // ConsoleColourOf runs parallel to the picture's histogram colours; FindMerges and FindDropped
    // read it.
    IndexedImage Image;
    std::vector<Color> ConsoleColourOf;
};

// Every palette entry starts as a default Color and every pixel at entry 0.
IndexedImage BlankImage(const Picture& picture, std::size_t entries) {
    IndexedImage image;
    image.Width = picture.Width;
    image.Height = picture.Height;
    image.Palette.assign(entries, Color{});
    image.Pixels.assign(picture.Pixels.size(), 0);
    return image;
}

// Joins entry numbers for messages: {3} gives "3", {3, 5} "3 and 5", {3, 5, 7} "3, 5 and 7".
std::string ListEntries(const std::vector<std::size_t>& entries) {
    std::string text;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (k > 0) {
            text += k + 1 == entries.size() ? " and " : ", ";
        }
        text += std::to_string(entries[k]);
    }
    return text;
}

// Rule 1: the entry each palette entry moves to. With a transparent colour, the first entry of
// that colour (a used one before an unused one) moves to 0 and the entries before it up one; when
// no entry has the colour, it takes 0 and every entry moves up one. Beyond lists the used
// entries that land at or past the colour limit: when there are any, indices can't be kept.
struct EntryOrder {
    // Moved[j] is the new index of source entry j, over the whole source palette.
    std::vector<std::size_t> Moved;
    bool Inserted = false;
    std::vector<std::size_t> Beyond;
};

// The first pass looks only at used entries, the second at any, so a used entry of the transparent
// colour wins over an earlier unused one. With it at 3, entries 0, 1, 2, 3, 4 move to 1, 2, 3, 0,
// 4; with none, every entry moves up one and Inserted is set. Other transparency modes move
// nothing.
EntryOrder OrderEntries(const Picture& picture, const std::vector<bool>& used,
                        const PrepareOptions& options) {
    const std::size_t count = picture.Palette.size();
    EntryOrder order;
    std::optional<std::size_t> keyEntry;
    if (options.Transparency == TransparencyMode::Colour) {
        for (int pass = 0; pass < 2 && !keyEntry; ++pass) {
            for (std::size_t j = 0; j < count && !keyEntry; ++j) {
                if ((pass == 1 || used[j]) &&
                    RgbOf(picture.Palette[j]) == options.TransparentColour) {
                    keyEntry = j;
                }
            }
        }
        order.Inserted = !keyEntry;
    }
    for (std::size_t j = 0; j < count; ++j) {
        std::size_t to = j;
        if (options.Transparency == TransparencyMode::Colour) {
            to = !keyEntry || j < *keyEntry ? j + 1 : j == *keyEntry ? 0 : j;
        }
        order.Moved.push_back(to);
        // Under Colour transparency with no entry of that colour and 16 colours allowed, a used
        // entry 15 moves to 16 and lands in Beyond.
        if (used[j] && to >= static_cast<std::size_t>(options.MaxColours)) {
            order.Beyond.push_back(j);
        }
    }
    return order;
}

// Relies on every index lying inside the picture's palette.
std::vector<bool> UsedEntries(const Picture& picture) {
    std::vector<bool> used(picture.Palette.size(), false);
    for (const std::uint8_t entry : picture.Indices) {
        used[entry] = true;
    }
    return used;
}

// Each pixel keeps its (moved) entry; the picture's entries below `limit` are rounded in place
// in a palette of `entries`.
Outcome KeepIndices(const Picture& picture, const Histogram& histogram,
                    const std::vector<std::size_t>& moved, bool inserted,
                    const std::vector<bool>& used, std::size_t limit, std::size_t entries,
                    const ConsoleGamut& gamut, const PrepareOptions& options,
                    std::vector<std::string>& warnings) {
    // The palette gets `entries` slots; source entries moved to `limit` or past it are not
    // written, so those slots keep a default Color.
    Outcome outcome{BlankImage(picture, entries), std::vector<Color>(histogram.Colours.size())};
    for (std::size_t j = 0; j < picture.Palette.size(); ++j) {
        if (moved[j] < limit) {
            outcome.Image.Palette[moved[j]] = RoundToConsole(gamut, RgbOf(picture.Palette[j]));
        }
    }
    if (inserted) {
        // Every source entry has already moved up one, so the rounded transparent colour
        // overwrites nothing at entry 0.
        outcome.Image.Palette[0] = RoundToConsole(gamut, options.TransparentColour);
    }
    for (std::size_t i = 0; i < picture.Indices.size(); ++i) {
        // Each pixel keeps its moved index, transparent ones included; a shown source colour is
        // recorded as the console colour its entry now holds.
        const auto entry = static_cast<std::uint8_t>(moved[picture.Indices[i]]);
        outcome.Image.Pixels[i] = entry;
        if (histogram.ColourOfPixel[i] != NoColour) {
            outcome.ConsoleColourOf[histogram.ColourOfPixel[i]] = outcome.Image.Palette[entry];
        }
    }
    // Under alpha-based transparency, a used entry other than 0 whose palette alpha is below 128
    // draws a warning, since the console treats only entry 0 as transparent.
    if (options.Transparency == TransparencyMode::Auto) {
        for (std::size_t j = 1; j < picture.Palette.size(); ++j) {
            if (used[j] && picture.Palette[j].A < OpaqueAlpha) {
                const std::string colour = HexOf(RgbOf(picture.Palette[j]));
                // --keep-order moves no entry, so the paint program has to.
                const std::string remedy =
                    options.KeepOrder
                        ? "move it to entry 0 in the paint program."
                        : "--transparent '" + colour +
                              "' moves that entry to 0 and the entries before it up one.";
                warnings.push_back("Palette entry " + std::to_string(j) + " (" + colour +
                                   ") is transparent, but the console shows colour 0 as "
                                   "transparent; " +
                                   remedy);
            }
        }
    }
    return outcome;
}

// The entries pixels take among targets, shared by every picture of a set: with
// `firstAppearance` a target is numbered when a pixel first shows it (NoEntry until then),
// otherwise target k is entry First + k.
constexpr std::size_t NoEntry = PaletteSize;

// EntryOfSlot gives each target slot its palette entry, and Next is the entry the next newly shown
// target takes. One Numbering serves every picture, so a target has one entry in all of them.
struct Numbering {
    std::vector<std::size_t> EntryOfSlot;
    std::size_t Next = 0;
};

// Rules 2 and 3: the pixels mapped to `targets`, numbered by `numbering`.
Outcome MapToTargets(const Picture& picture, const Histogram& histogram,
                     const std::vector<Lab>& positions, const std::vector<Color>& targets,
                     Numbering& numbering, const ConsoleGamut& gamut,
                     const PrepareOptions& options) {
    // With no targets every pixel stays at entry 0 and every source colour is reported as a
    // default Color.
    Outcome outcome{BlankImage(picture, PaletteSize), std::vector<Color>(histogram.Colours.size())};
    if (targets.empty()) {
        return outcome;
    }
    const Mapping mapping = MapPixels(picture, histogram, positions, MakeTargets(targets, gamut),
                                      gamut, options.Dither);
    for (std::size_t i = 0; i < mapping.Slots.size(); ++i) {
        const std::uint8_t slot = mapping.Slots[i];
        if (slot == NoSlot) {
            // Transparent pixels take entry 0, which both numberings keep free whenever any pixel
            // is transparent.
            outcome.Image.Pixels[i] = 0;
            continue;
        }
        // In first-appearance numbering a target gets an entry when its first pixel in row order
        // is met, picture by picture; a palette file's numbering is filled beforehand, so this
        // never fires there and the file's order stands.
        if (numbering.EntryOfSlot[slot] == NoEntry) {
            numbering.EntryOfSlot[slot] = numbering.Next++;
        }
        outcome.Image.Pixels[i] = static_cast<std::uint8_t>(numbering.EntryOfSlot[slot]);
    }
    for (std::size_t k = 0; k < histogram.Colours.size(); ++k) {
        // ShownAs is the undithered choice, so under dithering the reported console colour is the
        // plain one even where pixels mix.
        outcome.ConsoleColourOf[k] = targets[mapping.ShownAs[k]];
    }
    return outcome;
}

// The palette of numbered targets, after entry 0 for transparent pixels when there is one.
std::vector<Color> NumberedPalette(const std::vector<Color>& targets, const Numbering& numbering,
                                   std::optional<Color> transparentEntry) {
    // A target no pixel showed keeps NoEntry and is left out; an entry nothing took stays a
    // default Color.
    std::vector<Color> palette(PaletteSize, Color{});
    if (transparentEntry) {
        palette[0] = *transparentEntry;
    }
    for (std::size_t k = 0; k < targets.size(); ++k) {
        if (numbering.EntryOfSlot[k] < PaletteSize) {
            palette[numbering.EntryOfSlot[k]] = targets[k];
        }
    }
    return palette;
}

// Groups histogram colours by the console colour they end up as, groups in first-appearance order,
// and keeps groups of two or more, each group's sources ordered most pixels first with ties in
// first-appearance order.
std::vector<MergedColours> FindMerges(const Histogram& histogram,
                                      const std::vector<Color>& consoleColourOf) {
    std::vector<MergedColours> groups;
    std::map<std::uint32_t, std::size_t> groupOf;
    for (std::size_t k = 0; k < histogram.Colours.size(); ++k) {
        const Color& console = consoleColourOf[k];
        const std::uint32_t key = KeyOf(RgbaColor{console.R, console.G, console.B, 255});
        const auto [at, added] = groupOf.emplace(key, groups.size());
        if (added) {
            groups.push_back(MergedColours{console, {}});
        }
        groups[at->second].Sources.push_back(
            SourceColour{histogram.Colours[k], histogram.Counts[k]});
    }
    std::vector<MergedColours> merged;
    for (MergedColours& group : groups) {
        if (group.Sources.size() > 1) {
            std::stable_sort(
                group.Sources.begin(), group.Sources.end(),
                [](const SourceColour& a, const SourceColour& b) { return a.Pixels > b.Pixels; });
            merged.push_back(std::move(group));
        }
    }
    return merged;
}

// The console colours that some source colour rounds to but the targets lack, most pixels
// first, each with the target most of its pixels are shown as.
std::vector<DroppedColour> FindDropped(const Histogram& histogram,
                                       const std::vector<Color>& consoleColourOf,
                                       const std::vector<Color>& targets,
                                       const ConsoleGamut& gamut) {
    // held marks the gamut entries the targets round to.
    std::vector<bool> held(gamut.Colours.size(), false);
    for (const Color& target : targets) {
        held[RoundedEntry(gamut, target)] = true;
    }
    std::vector<DroppedColour> dropped;
    std::map<std::size_t, std::size_t> droppedOf;
    std::vector<std::map<std::uint32_t, std::uint64_t>> pixelsInto;
    for (std::size_t k = 0; k < histogram.Colours.size(); ++k) {
        // Only colours whose own rounding is missing count; colours that round alike join one
        // dropped colour with their pixels summed.
        const std::size_t entry = RoundedEntry(gamut, histogram.Colours[k]);
        if (held[entry]) {
            continue;
        }
        const auto [at, added] = droppedOf.emplace(entry, dropped.size());
        if (added) {
            dropped.push_back(DroppedColour{gamut.Colours[entry], 0, {}});
            pixelsInto.emplace_back();
        }
        dropped[at->second].Pixels += histogram.Counts[k];
        const Color& into = consoleColourOf[k];
        // Per dropped colour, the pixels that went to each console colour, keyed by packed RGB.
        pixelsInto[at->second][KeyOf(RgbaColor{into.R, into.G, into.B, 255})] +=
            histogram.Counts[k];
    }
    // ShownAs takes the console colour with most pixels; on a tie the strict comparison keeps the
    // lowest packed RGB, as the map runs keys in ascending order.
    for (std::size_t d = 0; d < dropped.size(); ++d) {
        std::uint64_t most = 0;
        for (const auto& [key, pixels] : pixelsInto[d]) {
            if (pixels > most) {
                most = pixels;
                dropped[d].ShownAs =
                    Color{static_cast<std::uint8_t>(key >> 16), static_cast<std::uint8_t>(key >> 8),
                          static_cast<std::uint8_t>(key)};
            }
        }
    }
    // Stable, so dropped colours with equal pixels stay in first-appearance order.
    std::stable_sort(
        dropped.begin(), dropped.end(),
        [](const DroppedColour& a, const DroppedColour& b) { return a.Pixels > b.Pixels; });
    return dropped;
}

// One picture of a set, with what every rule needs of it.
struct PictureWork {
    // Points into the caller's pictures, which must outlive the work.
    const Picture* Input = nullptr;
    std::string Name;
    Histogram Colours;
    std::vector<Lab> Positions;
    Outcome Result;
    // Every route in PrepareSet sets Source before it is reported.
    PaletteSource Source = PaletteSource::Chosen;
    std::vector<DroppedColour> Dropped;
    std::vector<std::string> Warnings;
};

// An empty name, as PreparePicture gives, reads as "the picture".
std::string Subject(const std::string& name) {
    return name.empty() ? "the picture" : "'" + name + "'";
}

// Every source colour of every picture, in order of first appearance over the pictures in turn,
// with its pixels over all of them: what the colour choice weighs.
Histogram CombineHistograms(const std::vector<PictureWork>& work) {
    // Colours merge by exact RGB; ColourOfPixel stays empty, since only the choice, the
    // transparent colour and the shown-pixel total read the combined histogram.
    Histogram combined;
    std::unordered_map<std::uint32_t, std::size_t> numberOf;
    for (const PictureWork& picture : work) {
        const Histogram& histogram = picture.Colours;
        for (std::size_t k = 0; k < histogram.Colours.size(); ++k) {
            const Color& colour = histogram.Colours[k];
            const std::uint32_t key = KeyOf(RgbaColor{colour.R, colour.G, colour.B, 255});
            const auto [at, added] = numberOf.emplace(key, combined.Colours.size());
            if (added) {
                combined.Colours.push_back(colour);
                combined.Counts.push_back(0);
            }
            combined.Counts[at->second] += histogram.Counts[k];
        }
        combined.ShownPixels += histogram.ShownPixels;
        // FirstTransparent comes from the first picture that has a transparent pixel.
        if (!combined.FirstTransparent) {
            combined.FirstTransparent = histogram.FirstTransparent;
        }
    }
    return combined;
}

// The later pictures' entries moved to the first picture's, each used colour to the entry that
// holds it in the shared palette (its own index first), or to an entry no picture uses yet.
// False, with nothing changed, when some colour finds no entry.
bool RemapToFirst(std::vector<PictureWork>& work, std::size_t limit) {
    // The shared palette starts as the first picture's, and claimed marks the entries its pixels
    // use.
    std::vector<Color> palette = work.front().Result.Image.Palette;
    std::vector<bool> claimed(palette.size(), false);
    for (const std::uint8_t entry : work.front().Result.Image.Pixels) {
        claimed[entry] = true;
    }
    std::vector<std::vector<std::uint8_t>> entryMaps;
    for (std::size_t p = 1; p < work.size(); ++p) {
        const IndexedImage& image = work[p].Result.Image;
        const std::vector<std::uint32_t>& colourOf = work[p].Colours.ColourOfPixel;
        std::vector<bool> used(image.Palette.size(), false);
        std::vector<bool> shown(image.Palette.size(), false);
        for (std::size_t i = 0; i < image.Pixels.size(); ++i) {
            used[image.Pixels[i]] = true;
            shown[image.Pixels[i]] = shown[image.Pixels[i]] || colourOf[i] != NoColour;
        }
        std::vector<std::uint8_t> to(image.Palette.size(), 0);
        for (std::size_t e = 0; e < image.Palette.size(); ++e) {
            // An unused entry keeps the value 0 in `to`, which no pixel reads.
            if (!used[e] || (e == 0 && !shown[e])) {
                continue; // transparent pixels stay at colour 0, whatever its colour
            }
            const Color& colour = image.Palette[e];
            std::optional<std::size_t> into;
            // An entry already holding the same colour at the same index stays put.
            if (e < limit && palette[e] == colour) {
                into = e;
            }
            // Within the limit: pass 0 takes a claimed entry with that colour, pass 1 any entry
            // with it, pass 2 the first unclaimed entry, whose colour is overwritten. A later
            // picture's red at entry 5 thus goes to wherever the first picture's used red sits,
            // say entry 2.
            for (int pass = 0; pass < 3 && !into; ++pass) {
                for (std::size_t f = 0; f < limit && !into; ++f) {
                    const bool fits =
                        pass == 2 ? !claimed[f] : palette[f] == colour && (pass == 1 || claimed[f]);
                    if (fits) {
                        into = f;
                    }
                }
            }
            // Pixels are rewritten only after every picture fits, so returning here leaves every
            // picture as it was.
            if (!into) {
                return false;
            }
            palette[*into] = colour;
            claimed[*into] = true;
            to[e] = static_cast<std::uint8_t>(*into);
        }
        entryMaps.push_back(std::move(to));
    }
    // Every picture, the first too, takes the shared palette, whose unclaimed entries later
    // pictures may have filled; a later picture is Remapped only if some pixel's entry changed.
    for (std::size_t p = 0; p < work.size(); ++p) {
        IndexedImage& image = work[p].Result.Image;
        if (p > 0) {
            const std::vector<std::uint8_t>& to = entryMaps[p - 1];
            bool moved = false;
            for (std::uint8_t& entry : image.Pixels) {
                moved = moved || to[entry] != entry;
                entry = to[entry];
            }
            work[p].Source = moved ? PaletteSource::Remapped : PaletteSource::KeptIndices;
        }
        image.Palette = palette;
    }
    return true;
}

// --keep-order: every entry where it is, the pictures agreeing on the entries they share.
constexpr std::size_t KeptOrderEntries = 32;

// Rather than move an entry, this throws for a picture without a palette, a used entry past 31,
// two used entries of one picture that round to one console colour, or pictures giving a used
// entry different colours.
std::vector<Color> KeepOrder(std::vector<PictureWork>& work, const ConsoleGamut& gamut,
                             const PrepareOptions& options) {
    // The colour of each entry where some picture shows it, and where only transparent pixels
    // use it (no colour of theirs is seen, so pictures need not agree on it).
    std::vector<std::optional<Color>> shared(KeptOrderEntries);
    std::vector<std::optional<Color>> unseen(KeptOrderEntries);
    std::vector<std::string> ownerOf(KeptOrderEntries);
    // As many entries as the pictures' own palettes hold, up to 16, so that a palette of fewer
    // colours comes back as it went out (kestrow saves one colour per entry); 32 when the sprite
    // half is used.
    std::size_t entries = 0;
    // Each picture's used entries, in picture order, for the KeepIndices pass below.
    std::vector<std::vector<bool>> usedOf;
    for (PictureWork& picture : work) {
        const Picture& source = *picture.Input;
        if (!HasPalette(source)) {
            throw std::runtime_error(
                "--keep-order keeps an indexed picture's entries, but " + Subject(picture.Name) +
                " has no palette: save it as an indexed PNG or a BMP of 1, 4 or 8 bits.");
        }
        std::vector<bool> used = UsedEntries(source);
        entries = std::max(entries, std::min(source.Palette.size(), PaletteSize));
        // Only alpha-based transparency makes an entry transparent here; such entries are left out
        // of the clash check and the agreement between pictures.
        const auto transparent = [&](std::size_t j) {
            return options.Transparency == TransparencyMode::Auto &&
                   source.Palette[j].A < OpaqueAlpha;
        };
        std::vector<std::size_t> beyond;
        std::map<std::size_t, std::vector<std::size_t>> entriesOfColour;
        for (std::size_t j = 0; j < used.size(); ++j) {
            if (!used[j]) {
                continue;
            }
            // Entries past 31 are gathered first so the message lists them all.
            if (j >= KeptOrderEntries) {
                beyond.push_back(j);
                continue;
            }
            // A used entry from 16 to 31 makes the palette the full 32 entries.
            if (j >= PaletteSize) {
                entries = KeptOrderEntries;
            }
            if (!transparent(j)) {
                entriesOfColour[RoundedEntry(gamut, RgbOf(source.Palette[j]))].push_back(j);
            }
        }
        if (!beyond.empty()) {
            throw std::runtime_error(
                Subject(picture.Name) + " uses palette " +
                (beyond.size() == 1 ? "entry " : "entries ") + ListEntries(beyond) +
                ", past the 32 entries of the console's colour memory (0-15 for the background, "
                "16-31 for sprites): --keep-order can't keep " +
                (beyond.size() == 1 ? "its index." : "their indices."));
        }
        for (const auto& [consoleEntry, clashing] : entriesOfColour) {
            if (clashing.size() < 2) {
                continue;
            }
            std::string listed;
            for (std::size_t k = 0; k < clashing.size(); ++k) {
                listed += (k == 0                     ? ""
                           : k + 1 == clashing.size() ? " and "
                                                      : ", ") +
                          std::to_string(clashing[k]) + " (" +
                          HexOf(RgbOf(source.Palette[clashing[k]])) + ")";
            }
            throw std::runtime_error(
                "Palette entries " + listed + " of " + Subject(picture.Name) +
                (clashing.size() == 2 ? " both" : " all") + " become " +
                HexOf(gamut.Colours[consoleEntry]) + " on the " + ConsoleName(gamut.Target) +
                ", so --keep-order can't keep them apart: give them colours the console tells "
                "apart, or leave --keep-order out to merge them.");
        }
        for (std::size_t j = 0; j < used.size() && j < KeptOrderEntries; ++j) {
            if (!used[j]) {
                continue;
            }
            const Color colour = RoundToConsole(gamut, RgbOf(source.Palette[j]));
            if (transparent(j)) {
                // value_or keeps the first picture's colour for an entry only transparent pixels
                // use.
                unseen[j] = unseen[j].value_or(colour);
                continue;
            }
            if (shared[j] && *shared[j] != colour) {
                throw std::runtime_error(
                    "Palette entry " + std::to_string(j) + " is " + HexOf(*shared[j]) + " in " +
                    Subject(ownerOf[j]) + " but " + HexOf(colour) + " in " + Subject(picture.Name) +
                    ": with --keep-order the pictures must agree on every entry two of them "
                    "use.");
            }
            shared[j] = colour;
            ownerOf[j] = picture.Name;
        }
        usedOf.push_back(std::move(used));
    }
    std::vector<Color> palette(entries, Color{});
    // An entry takes the colour the pictures agree on, else the colour of a transparent-only
    // entry.
    for (std::size_t e = 0; e < entries; ++e) {
        if (shared[e] || unseen[e]) {
            palette[e] = shared[e] ? *shared[e] : *unseen[e];
            continue;
        }
        // An entry no picture uses keeps the first picture's colour there.
        for (const PictureWork& picture : work) {
            // The first picture whose palette reaches the entry supplies it; when none does, it
            // stays a default Color.
            if (e < picture.Input->Palette.size()) {
                palette[e] = RoundToConsole(gamut, RgbOf(picture.Input->Palette[e]));
                break;
            }
        }
    }
    for (std::size_t p = 0; p < work.size(); ++p) {
        PictureWork& picture = work[p];
        std::vector<std::size_t> identity(picture.Input->Palette.size());
        for (std::size_t j = 0; j < identity.size(); ++j) {
            identity[j] = j;
        }
        // Identity order, nothing inserted, and a limit equal to the palette size, so every entry
        // is written; the shared palette then replaces each picture's own.
        picture.Result = KeepIndices(*picture.Input, picture.Colours, identity, false, usedOf[p],
                                     entries, entries, gamut, options, picture.Warnings);
        picture.Result.Image.Palette = palette;
        picture.Source = PaletteSource::KeptIndices;
    }
    return palette;
}

PreparedSet PrepareSet(const std::vector<const Picture*>& pictures,
                       const std::vector<std::string>& names, const PrepareOptions& options) {
    // MaxColours must lie in 1 to 16.
    if (options.MaxColours < 1 || options.MaxColours > static_cast<std::int32_t>(PaletteSize)) {
        throw std::runtime_error("A picture takes 1 to 16 colours, not " +
                                 std::to_string(options.MaxColours) + ".");
    }
    if (pictures.empty() || names.size() != pictures.size()) {
        throw std::invalid_argument("PreparePictures: one name per picture, at least one");
    }
    const ConsoleGamut gamut = MakeConsoleGamut(options.Target);
    std::vector<PictureWork> work(pictures.size());
    bool anyTransparent = false;
    for (std::size_t p = 0; p < pictures.size(); ++p) {
        work[p].Input = pictures[p];
        work[p].Name = names[p];
        work[p].Colours = CountColours(*pictures[p], options);
        work[p].Positions = PositionsOf(work[p].Colours.Colours);
        // A picture has transparent pixels exactly when fewer pixels are shown than it holds.
        anyTransparent = anyTransparent || work[p].Colours.ShownPixels < pictures[p]->Pixels.size();
    }
    // One picture's own histogram serves as it is; it holds every pixel's colour.
    const Histogram combinedColours = work.size() == 1 ? Histogram{} : CombineHistograms(work);
    // The set's combined histogram is built only for two or more pictures; this refers to
    // whichever one serves.
    const Histogram& combined = work.size() == 1 ? work.front().Colours : combinedColours;
    // Entry 0 is reserved when any picture has a transparent pixel, and always under Colour
    // transparency even if no pixel matches; it holds the rounded transparent colour, otherwise
    // the first transparent pixel's colour.
    const bool keepZero = anyTransparent || options.Transparency == TransparencyMode::Colour;
    const std::optional<Color> transparentEntry =
        !keepZero ? std::nullopt
                  : std::optional<Color>(
                        RoundToConsole(gamut, options.Transparency == TransparencyMode::Colour
                                                  ? options.TransparentColour
                                                  : combined.FirstTransparent.value_or(Color{})));

    PreparedSet set;
    set.TransparentZero = keepZero;
    std::vector<Color> palette;
    if (options.KeepOrder) {
        palette = KeepOrder(work, gamut, options);
        set.Source = PaletteSource::KeptIndices;
    } else if (options.Palette) {
        const std::vector<Color>& file = *options.Palette;
        // A palette file may hold no more colours than allowed; its colours are rounded to the
        // console before use.
        if (file.size() > static_cast<std::size_t>(options.MaxColours)) {
            throw std::runtime_error("The palette file holds " + std::to_string(file.size()) +
                                     " colours, more than the " +
                                     std::to_string(options.MaxColours) + " allowed.");
        }
        std::vector<Color> snapped;
        for (const Color& colour : file) {
            snapped.push_back(RoundToConsole(gamut, colour));
        }
        // With entry 0 taken for transparency, a one-colour file leaves no colour for the shown
        // pixels.
        if (keepZero && snapped.size() == 1 && combined.ShownPixels > 0) {
            throw std::runtime_error(
                "The palette file holds one colour, which the transparent pixels take as "
                "colour 0; the other pixels need at least one more.");
        }
        // When entry 0 is kept the file's first colour becomes it and the rest are the targets,
        // numbered in file order: a 5-colour file with transparency maps pixels to 4 targets at
        // entries 1 to 4.
        const std::size_t first = keepZero ? 1 : 0;
        const std::vector<Color> targets(snapped.begin() + static_cast<std::ptrdiff_t>(first),
                                         snapped.end());
        Numbering numbering;
        for (std::size_t k = 0; k < targets.size(); ++k) {
            numbering.EntryOfSlot.push_back(first + k);
        }
        for (PictureWork& picture : work) {
            picture.Result = MapToTargets(*picture.Input, picture.Colours, picture.Positions,
                                          targets, numbering, gamut, options);
            picture.Source = PaletteSource::PaletteFile;
        }
        // The file's first colour, not the options' transparent colour, fills entry 0.
        palette = NumberedPalette(targets, numbering,
                                  keepZero ? std::optional<Color>(snapped[0]) : std::nullopt);
        set.Source = PaletteSource::PaletteFile;
    } else {
        // Rule 1, when every picture can keep its indices.
        bool keep = true;
        std::size_t indexed = 0;
        std::vector<std::vector<bool>> usedOf;
        std::vector<EntryOrder> orders;
        // Keeping indices needs every picture to have a palette and none to use an entry that
        // would land past the allowed colours.
        for (PictureWork& picture : work) {
            if (!HasPalette(*picture.Input)) {
                keep = false;
                continue;
            }
            ++indexed;
            usedOf.push_back(UsedEntries(*picture.Input));
            orders.push_back(OrderEntries(*picture.Input, usedOf.back(), options));
            const std::vector<std::size_t>& beyond = orders.back().Beyond;
            if (!beyond.empty()) {
                picture.Warnings.push_back(
                    "The picture uses palette " +
                    std::string(beyond.size() == 1 ? "entry " : "entries ") + ListEntries(beyond) +
                    ", which can't keep " + (beyond.size() == 1 ? "its index" : "their indices") +
                    " in a palette of " + std::to_string(options.MaxColours) +
                    " colours, so the colours were chosen anew (give --palette FILE to set "
                    "their order).");
                keep = false;
            }
        }
        // With only some pictures indexed, keep is already false, and one choice covers them all.
        if (indexed > 0 && indexed < work.size()) {
            set.Warnings.push_back(
                "Some of the pictures have no palette of their own, so none keeps its "
                "indices: the colours were chosen over all the pictures.");
        }
        const auto limit = static_cast<std::size_t>(options.MaxColours);
        if (keep) {
            for (std::size_t p = 0; p < work.size(); ++p) {
                PictureWork& picture = work[p];
                // Each picture keeps its own moved indices in a 16-entry palette where only
                // entries below the limit are filled.
                picture.Result = KeepIndices(*picture.Input, picture.Colours, orders[p].Moved,
                                             orders[p].Inserted, usedOf[p], limit, PaletteSize,
                                             gamut, options, picture.Warnings);
                picture.Source = PaletteSource::KeptIndices;
            }
            // For a set RemapToFirst must fit every picture's colours into one palette of the
            // allowed size; when it can't, the choice below replaces the kept results.
            if (work.size() > 1 && !RemapToFirst(work, limit)) {
                keep = false;
                set.Warnings.push_back(
                    "The pictures' palettes don't fit in one of " + std::to_string(limit) +
                    " colours entry for entry, so the colours were chosen anew over all the "
                    "pictures (give --palette FILE to set their order).");
            }
            if (keep) {
                palette = work.front().Result.Image.Palette;
                set.Source = PaletteSource::KeptIndices;
            }
        }
        if (!keep) {
            // Colours left for the shown pixels: 16 allowed with entry 0 kept gives 15.
            const std::size_t room = limit - (keepZero ? 1 : 0);
            if (room == 0 && combined.ShownPixels > 0) {
                throw std::runtime_error(
                    "--colours 1 leaves no colour for the opaque pixels: colour 0 is the "
                    "transparent one.");
            }
            std::vector<Color> targets;
            if (room > 0) {
                // A single picture reuses its own positions, which line up with its histogram
                // serving as combined.
                const std::vector<Lab> positions =
                    work.size() == 1 ? work.front().Positions : PositionsOf(combined.Colours);
                for (const std::size_t entry :
                     ChooseConsoleColours(ChoiceInput(combined, positions, gamut), gamut, room)) {
                    targets.push_back(gamut.Colours[entry]);
                }
            }
            // Every target starts unnumbered; numbering starts after entry 0 when it holds the
            // transparent colour.
            Numbering numbering{std::vector<std::size_t>(targets.size(), NoEntry),
                                transparentEntry ? std::size_t{1} : std::size_t{0}};
            set.Source = PaletteSource::Rounded;
            for (PictureWork& picture : work) {
                picture.Result = MapToTargets(*picture.Input, picture.Colours, picture.Positions,
                                              targets, numbering, gamut, options);
                picture.Dropped =
                    FindDropped(picture.Colours, picture.Result.ConsoleColourOf, targets, gamut);
                // A picture is Rounded when each of its colours kept its own rounding and Chosen
                // when some console colour was dropped; the set is Chosen if any picture was.
                picture.Source =
                    picture.Dropped.empty() ? PaletteSource::Rounded : PaletteSource::Chosen;
                if (!picture.Dropped.empty()) {
                    set.Source = PaletteSource::Chosen;
                }
            }
            palette = NumberedPalette(targets, numbering, transparentEntry);
        }
    }

    // Each picture's error over its shown pixels, and which entries some pixel shows.
    std::vector<Lab> entryPositions;
    // Positions of the final entries, so each pixel is measured against the entry it ended on and
    // dithering and remapping are counted pixel by pixel.
    for (const Color& colour : palette) {
        entryPositions.push_back(ToOklab(colour));
    }
    std::vector<bool> shownInSet(palette.size(), false);
    for (PictureWork& picture : work) {
        picture.Result.Image.Palette = palette;
        const Histogram& histogram = picture.Colours;
        std::vector<bool> shown(palette.size(), false);
        double total = 0;
        for (std::size_t i = 0; i < picture.Result.Image.Pixels.size(); ++i) {
            const std::uint8_t entry = picture.Result.Image.Pixels[i];
            // Transparent pixels mark their entry shown too, so entry 0 counts toward ColoursUsed,
            // but they add no error.
            shown[entry] = true;
            const std::uint32_t colour = histogram.ColourOfPixel[i];
            if (colour != NoColour) {
                total += Distance(picture.Positions[colour], entryPositions[entry]);
            }
        }
        PreparedPicture prepared;
        prepared.Source = picture.Source;
        prepared.ColoursUsed =
            static_cast<std::int32_t>(std::count(shown.begin(), shown.end(), true));
        // Mean Oklab distance over shown pixels, times 100 as reports show it; a picture with no
        // shown pixel reports 0.
        prepared.MeanError = histogram.ShownPixels == 0
                                 ? 0
                                 : 100 * total / static_cast<double>(histogram.ShownPixels);
        // Merges come from each source colour's reported console colour, the undithered choice.
        prepared.Merged = FindMerges(histogram, picture.Result.ConsoleColourOf);
        prepared.Dropped = std::move(picture.Dropped);
        prepared.Warnings = std::move(picture.Warnings);
        prepared.Image = std::move(picture.Result.Image);
        for (std::size_t e = 0; e < shown.size(); ++e) {
            shownInSet[e] = shownInSet[e] || shown[e];
        }
        set.Pictures.push_back(std::move(prepared));
    }
    // Counts the entries used by some picture's pixels.
    set.ColoursUsed =
        static_cast<std::int32_t>(std::count(shownInSet.begin(), shownInSet.end(), true));
    set.Palette = std::move(palette);
    return set;
}

} // namespace

// Passes pointers into `pictures`, which stays alive for the whole call.
PreparedSet PreparePictures(const std::vector<Picture>& pictures,
                            const std::vector<std::string>& names, const PrepareOptions& options) {
    std::vector<const Picture*> inputs;
    for (const Picture& picture : pictures) {
        inputs.push_back(&picture);
    }
    return PrepareSet(inputs, names, options);
}

PreparedPicture PreparePicture(const Picture& picture, const PrepareOptions& options) {
    // One picture goes through the set path with an empty name; the set's warnings are appended
    // after its own.
    PreparedSet set = PrepareSet({&picture}, {std::string()}, options);
    PreparedPicture prepared = std::move(set.Pictures.front());
    prepared.Warnings.insert(prepared.Warnings.end(), set.Warnings.begin(), set.Warnings.end());
    return prepared;
}

} // namespace kestrow
