#include "metasprite/Cover.hpp"

#include <algorithm>
#include <limits>
#include <set>

namespace kestrow {
namespace {

constexpr std::int32_t SpriteWidth = 8;

// What a choice of bands costs, compared in this order.
struct BandCost {
    std::int64_t Sprites = 0;
    std::int64_t NewBlocks = 0;

    friend auto operator<=>(const BandCost&, const BandCost&) = default;
    BandCost operator+(const BandCost& other) const {
        return {Sprites + other.Sprites, NewBlocks + other.NewBlocks};
    }
};

constexpr BandCost Unreachable = {std::numeric_limits<std::int64_t>::max() / 4, 0};

// One band of sprites: its top row and the left columns of its spans.
struct Band {
    std::int32_t Top = 0;
    std::vector<std::int32_t> Lefts;
    std::int64_t NewBlocks = 0;
};

bool IsOpaque(const SpriteFrame& frame, std::int32_t x, std::int32_t y) {
    return frame.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.Width) +
                        static_cast<std::size_t>(x)] != 0;
}

// Columns with an opaque pixel in rows [top, top + height) of the frame.
std::vector<bool> OpaqueColumns(const SpriteFrame& frame, std::int32_t top, std::int32_t height) {
    std::vector<bool> columns(static_cast<std::size_t>(frame.Width), false);
    for (std::int32_t y = std::max(top, 0); y < std::min(top + height, frame.Height); ++y) {
        for (std::int32_t x = 0; x < frame.Width; ++x) {
            if (IsOpaque(frame, x, y)) {
                columns[static_cast<std::size_t>(x)] = true;
            }
        }
    }
    return columns;
}

// The band at `top`: each span starts at the first opaque column the spans before it leave
// uncovered, which covers the columns with the fewest spans.
Band MakeBand(const SpriteFrame& frame, std::int32_t top, std::int32_t spriteHeight,
              const std::function<bool(const SpriteBlock&)>& isStored) {
    Band band;
    band.Top = top;
    const std::vector<bool> columns = OpaqueColumns(frame, top, spriteHeight);
    std::set<SpriteBlock> fresh;
    for (std::int32_t x = 0; x < frame.Width; ++x) {
        if (!columns[static_cast<std::size_t>(x)]) {
            continue;
        }
        band.Lefts.push_back(x);
        const SpriteBlock block = BlockAt(frame, {x, top}, spriteHeight);
        if (!isStored(block)) {
            fresh.insert(block);
        }
        x += SpriteWidth - 1;
    }
    band.NewBlocks = static_cast<std::int64_t>(fresh.size());
    return band;
}

std::vector<SpritePlace> CoverByGrid(const SpriteFrame& frame, std::int32_t spriteHeight) {
    std::vector<SpritePlace> places;
    for (std::int32_t top = 0; top < frame.Height; top += spriteHeight) {
        const std::vector<bool> columns = OpaqueColumns(frame, top, spriteHeight);
        for (std::int32_t left = 0; left < frame.Width; left += SpriteWidth) {
            const auto first = columns.begin() + left;
            const auto last = columns.begin() + std::min(left + SpriteWidth, frame.Width);
            if (std::find(first, last, true) != last) {
                places.push_back({left, top});
            }
        }
    }
    return places;
}

// Bands chosen by dynamic programming over the rows. A state is the first row not yet covered;
// the next band starts at or after it and no later than the next opaque row, so bands never
// overlap and every opaque row falls in one. `maxPerBand` limits the sprites of one band.
struct BandChoice {
    BandCost Cost;
    std::vector<std::int32_t> Tops;
};

BandChoice ChooseBands(const std::vector<Band>& bandAt, const std::vector<std::int32_t>& nextOpaque,
                       std::int32_t spriteHeight, std::int64_t maxPerBand) {
    const auto rows = static_cast<std::int32_t>(nextOpaque.size()) - 1;
    // best[state] and the band top that reaches it, for states 0 .. rows + spriteHeight.
    std::vector<BandCost> best(static_cast<std::size_t>(rows + spriteHeight + 1), BandCost{});
    std::vector<std::int32_t> choice(best.size(), -1);
    for (std::int32_t state = rows - 1; state >= 0; --state) {
        const std::int32_t opaque = nextOpaque[static_cast<std::size_t>(state)];
        if (opaque == rows) {
            continue; // nothing left to cover
        }
        BandCost bestHere = Unreachable;
        // From the latest start down: on a tie the band starts at the opaque row.
        for (std::int32_t top = opaque; top >= state; --top) {
            const Band& band = bandAt[static_cast<std::size_t>(top)];
            if (static_cast<std::int64_t>(band.Lefts.size()) > maxPerBand) {
                continue;
            }
            const BandCost rest = best[static_cast<std::size_t>(top + spriteHeight)];
            if (rest.Sprites >= Unreachable.Sprites) {
                continue;
            }
            const BandCost cost =
                BandCost{static_cast<std::int64_t>(band.Lefts.size()), band.NewBlocks} + rest;
            if (cost < bestHere) {
                bestHere = cost;
                choice[static_cast<std::size_t>(state)] = top;
            }
        }
        best[static_cast<std::size_t>(state)] = bestHere;
    }
    BandChoice chosen{best[0], {}};
    if (chosen.Cost.Sprites >= Unreachable.Sprites) {
        return chosen;
    }
    for (std::int32_t state = 0; state < rows;) {
        const std::int32_t top = choice[static_cast<std::size_t>(state)];
        if (top < 0) {
            break;
        }
        chosen.Tops.push_back(top);
        state = top + spriteHeight;
    }
    return chosen;
}

std::vector<SpritePlace> CoverByBands(const SpriteFrame& frame, std::int32_t spriteHeight,
                                      const std::function<bool(const SpriteBlock&)>& isStored) {
    const std::int32_t rows = frame.Height;
    // nextOpaque[y]: the first row at or below y with an opaque pixel, or `rows`.
    std::vector<std::int32_t> nextOpaque(static_cast<std::size_t>(rows) + 1, rows);
    for (std::int32_t y = rows - 1; y >= 0; --y) {
        bool opaque = false;
        for (std::int32_t x = 0; x < frame.Width && !opaque; ++x) {
            opaque = IsOpaque(frame, x, y);
        }
        nextOpaque[static_cast<std::size_t>(y)] =
            opaque ? y : nextOpaque[static_cast<std::size_t>(y) + 1];
    }
    if (nextOpaque[0] == rows) {
        return {};
    }
    std::vector<Band> bandAt;
    std::int64_t widest = 0;
    for (std::int32_t top = 0; top < rows; ++top) {
        bandAt.push_back(MakeBand(frame, top, spriteHeight, isStored));
        widest = std::max(widest, static_cast<std::int64_t>(bandAt.back().Lefts.size()));
    }
    // The fewest sprites first; then the lowest limit per band that still reaches that many,
    // which is the busiest scanline, as bands do not overlap; the new blocks decide among the
    // rest.
    const BandChoice fewest = ChooseBands(bandAt, nextOpaque, spriteHeight, widest);
    BandChoice chosen = fewest;
    for (std::int64_t limit = 1; limit < widest; ++limit) {
        BandChoice limited = ChooseBands(bandAt, nextOpaque, spriteHeight, limit);
        if (limited.Cost.Sprites == fewest.Cost.Sprites) {
            chosen = std::move(limited);
            break;
        }
    }
    std::vector<SpritePlace> places;
    for (const std::int32_t top : chosen.Tops) {
        for (const std::int32_t left : bandAt[static_cast<std::size_t>(top)].Lefts) {
            places.push_back({left, top});
        }
    }
    return places;
}

} // namespace

SpriteBlock BlockAt(const SpriteFrame& frame, SpritePlace place, std::int32_t spriteHeight) {
    SpriteBlock block{};
    for (std::int32_t row = 0; row < spriteHeight; ++row) {
        const std::int32_t y = place.Y + row;
        if (y < 0 || y >= frame.Height) {
            continue;
        }
        for (std::int32_t column = 0; column < SpriteWidth; ++column) {
            const std::int32_t x = place.X + column;
            if (x >= 0 && x < frame.Width) {
                block[static_cast<std::size_t>(SpriteWidth * row + column)] =
                    frame.Pixels[static_cast<std::size_t>(y) *
                                     static_cast<std::size_t>(frame.Width) +
                                 static_cast<std::size_t>(x)];
            }
        }
    }
    return block;
}

std::vector<SpritePlace> CoverFrame(const SpriteFrame& frame, std::int32_t spriteHeight,
                                    SpriteLayout layout,
                                    const std::function<bool(const SpriteBlock&)>& isStored) {
    return layout == SpriteLayout::Grid ? CoverByGrid(frame, spriteHeight)
                                        : CoverByBands(frame, spriteHeight, isStored);
}

BusiestScanline FindBusiestScanline(const std::vector<SpritePlace>& sprites,
                                    std::int32_t spriteHeight) {
    if (sprites.empty()) {
        return {};
    }
    const auto [lowest, highest] =
        std::minmax_element(sprites.begin(), sprites.end(),
                            [](const SpritePlace& a, const SpritePlace& b) { return a.Y < b.Y; });
    const std::int32_t first = lowest->Y;
    std::vector<std::int32_t> counts(static_cast<std::size_t>(highest->Y - first + spriteHeight),
                                     0);
    for (const SpritePlace& sprite : sprites) {
        for (std::int32_t row = 0; row < spriteHeight; ++row) {
            ++counts[static_cast<std::size_t>(sprite.Y - first + row)];
        }
    }
    const auto most = std::max_element(counts.begin(), counts.end());
    return {*most, first + static_cast<std::int32_t>(most - counts.begin())};
}

} // namespace kestrow
