/*
 * Turns sprite frames into metasprite tables and the tiles they show. For each frame, CoverFrame
 * places sprites, and each sprite's pixel block is stored once in a BlockStore. The sprite's entry
 * gets its offset from the frame's origin and the tile FirstTile + block index × tiles per block.
 * The isStored predicate shares the store with CoverFrame, so covering a frame can see which
 * blocks earlier frames stored. Tiles are cut from the stored blocks only after every frame.
 * SummariseMetasprites then folds the finished set into report figures.
 */
#include "metasprite/Metasprites.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>

namespace kestrow {
namespace {

// Each distinct sprite block once, in order of first use: exact matches only, since the console
// cannot flip a sprite.
struct BlockStore {
    // Blocks in order of first use; Store keeps IndexOf's values equal to their positions here.
    std::vector<SpriteBlock> Blocks;
    std::map<SpriteBlock, std::size_t> IndexOf;
};

// A repeated block returns its earlier index and adds nothing: blocks A, B, A give 0, 1, 0.
std::size_t Store(BlockStore& store, const SpriteBlock& block) {
    const auto [at, added] = store.IndexOf.emplace(block, store.Blocks.size());
    if (added) {
        store.Blocks.push_back(block);
    }
    return at->second;
}

// The tiles of the blocks: one per 8x8 block, upper then lower for 8x16 blocks.
std::vector<Tile> TilesOf(const std::vector<SpriteBlock>& blocks, std::int32_t tilesPerBlock) {
    std::vector<Tile> tiles;
    for (const SpriteBlock& block : blocks) {
        for (std::int32_t half = 0; half < tilesPerBlock; ++half) {
            Tile& tile = tiles.emplace_back();
            // An 8x16 block holds 128 pixels, top half first. Block 3 with FirstTile 100 therefore
            // fills tiles 106 (top) and 107 (bottom).
            std::copy_n(block.begin() + 64 * half, 64, tile.Pixels.begin());
        }
    }
    return tiles;
}

std::string FrameName(std::size_t number, const SpriteFrame& frame) {
    return "Frame " + std::to_string(number) + " (" + frame.Label + ")";
}

// The first tile must be 0-255. With 8x16 sprites it must also be even, because such a sprite
// shows tiles N and N + 1 with N even.
void CheckOptions(const MetaspriteOptions& options) {
    if (options.FirstTile < 0 || options.FirstTile >= SpriteTileCount) {
        throw std::runtime_error("The first tile must be 0-255, not " +
                                 std::to_string(options.FirstTile) + ".");
    }
    if (options.Sprite8x16 && options.FirstTile % 2 != 0) {
        throw std::runtime_error("The first tile " + std::to_string(options.FirstTile) +
                                 " is odd; 8x16 sprites start at an even tile.");
    }
}

} // namespace

MetaspriteSet BuildMetasprites(const std::vector<SpriteFrame>& frames,
                               const MetaspriteOptions& options) {
    CheckOptions(options);
    const std::int32_t spriteHeight = options.Sprite8x16 ? 16 : 8;
    const std::int32_t tilesPerBlock = options.Sprite8x16 ? 2 : 1;
    BlockStore store;
    MetaspriteSet set;
    // Captures the store by reference. Because Store runs only after CoverFrame returns, frame f's
    // covering sees the blocks of frames 0 to f-1 only.
    const auto isStored = [&store](const SpriteBlock& block) {
        return store.IndexOf.count(block) != 0;
    };
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const SpriteFrame& frame = frames[f];
        MetaspriteFrame& built = set.Frames.emplace_back();
        built.Sprites = CoverFrame(frame, spriteHeight, options.Layout, isStored);
        // The second cover with the grid layout is used only for its sprite count, as a figure to
        // compare against the chosen layout.
        built.GridSprites = static_cast<std::int32_t>(
            CoverFrame(frame, spriteHeight, SpriteLayout::Grid, isStored).size());
        built.Busiest = FindBusiestScanline(built.Sprites, spriteHeight);
        for (const SpritePlace& place : built.Sprites) {
            const std::int32_t dx = place.X - frame.Origin.X;
            const std::int32_t dy = place.Y - frame.Origin.Y;
            // Either axis past 127 is refused, so an offset of -130, 5 throws and so does -128.
            if (std::max(std::abs(dx), std::abs(dy)) > MaxSpriteOffset) {
                throw std::runtime_error(FrameName(f, frame) + " needs a sprite at " +
                                         std::to_string(dx) + "," + std::to_string(dy) +
                                         " from its origin " + std::to_string(frame.Origin.X) +
                                         "," + std::to_string(frame.Origin.Y) +
                                         ", but a table entry holds offsets of -127 to 127 only.");
            }
            const std::size_t block = Store(store, BlockAt(frame, place, spriteHeight));
            // The tile is computed in int64, so a large block index cannot overflow before the
            // range check.
            const std::int64_t tile =
                options.FirstTile + static_cast<std::int64_t>(block) * tilesPerBlock;
            // With 8x16 and FirstTile 250, block 2 gives tile 254, and 256 is not past 256, so it
            // passes. Block 3 gives 256 and is refused.
            if (tile + tilesPerBlock > SpriteTileCount) {
                throw std::runtime_error(
                    FrameName(f, frame) + " needs tile " +
                    std::to_string(tile + tilesPerBlock - 1) +
                    ", past the 256 tiles of the sprite half (the tiles start at " +
                    std::to_string(options.FirstTile) + ").");
            }
            built.Entries.push_back({dx, dy, static_cast<std::int32_t>(tile)});
        }
        const auto sprites = static_cast<std::int32_t>(built.Sprites.size());
        // Exceeding the 64 hardware sprites or 8 per scanline only adds a warning; the frame is
        // still built.
        if (sprites > MaxHardwareSprites) {
            set.Warnings.push_back(FrameName(f, frame) + " needs " + std::to_string(sprites) +
                                   " sprites; the console has 64.");
        }
        if (built.Busiest.Sprites > MaxSpritesPerScanline) {
            set.Warnings.push_back(FrameName(f, frame) + " has " +
                                   std::to_string(built.Busiest.Sprites) + " sprites on its row " +
                                   std::to_string(built.Busiest.Row) +
                                   "; the console shows 8 on a scanline and drops the rest.");
        }
    }
    set.Tiles = TilesOf(store.Blocks, tilesPerBlock);
    return set;
}

// The fewest counts are seeded from frame 0, because starting from 0 would keep them at 0. With no
// frames, every figure stays 0. The strict > keeps the earliest frame among equal busiest rows.
MetaspriteFigures SummariseMetasprites(const MetaspriteSet& set) {
    MetaspriteFigures figures;
    figures.Frames = set.Frames.size();
    figures.Tiles = set.Tiles.size();
    for (std::size_t f = 0; f < set.Frames.size(); ++f) {
        const MetaspriteFrame& frame = set.Frames[f];
        const auto sprites = static_cast<std::int32_t>(frame.Sprites.size());
        figures.FewestSprites = f == 0 ? sprites : std::min(figures.FewestSprites, sprites);
        figures.MostSprites = std::max(figures.MostSprites, sprites);
        figures.TotalSprites += sprites;
        figures.GridFewest =
            f == 0 ? frame.GridSprites : std::min(figures.GridFewest, frame.GridSprites);
        figures.GridMost = std::max(figures.GridMost, frame.GridSprites);
        figures.GridTotal += frame.GridSprites;
        if (frame.Busiest.Sprites > figures.Busiest.Sprites) {
            figures.Busiest = frame.Busiest;
            figures.BusiestFrame = f;
        }
    }
    return figures;
}

} // namespace kestrow
