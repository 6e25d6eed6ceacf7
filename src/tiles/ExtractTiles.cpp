#include "tiles/TileSet.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace kestrow {
namespace {

// Duplicate-index keys: the pixels of one 8x8 tile, or of one 8x16 sprite block (upper tile
// followed by lower tile). Row y of a block is bytes 8y to 8y+7, column 0 first.
using TilePixels = std::array<std::uint8_t, 64>;
using SpritePixels = std::array<std::uint8_t, 128>;

// 64-bit FNV-1a over the bytes. It only spreads keys over buckets; no output depends on it.
std::uint64_t HashFnv1a(const std::uint8_t* bytes, std::size_t count) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (std::size_t i = 0; i < count; ++i) {
        hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    }
    return hash;
}

// Deliberately not noexcept: the standard library then stores each key's hash in its node, so a
// lookup walks a bucket comparing stored hashes instead of rehashing every stored key it passes.
struct TilePixelsHash {
    std::size_t operator()(const TilePixels& pixels) const {
        return static_cast<std::size_t>(HashFnv1a(pixels.data(), pixels.size()));
    }
};

struct SpritePixelsHash {
    std::size_t operator()(const SpritePixels& pixels) const {
        return static_cast<std::size_t>(HashFnv1a(pixels.data(), pixels.size()));
    }
};

// The 8x8 block whose top-left pixel is at (8 * blockX, 8 * blockY); pixels outside the image
// read as index 0.
Tile ExtractBlock(const IndexedImage& image, std::int32_t blockX, std::int32_t blockY) {
    Tile tile;
    const std::int64_t left = 8 * static_cast<std::int64_t>(blockX);
    const std::int64_t top = 8 * static_cast<std::int64_t>(blockY);
    const std::int64_t columns = std::clamp<std::int64_t>(image.Width - left, 0, 8);
    const std::int64_t rows = std::clamp<std::int64_t>(image.Height - top, 0, 8);
    if (columns == 0) {
        return tile;
    }
    for (std::int64_t r = 0; r < rows; ++r) {
        const std::uint8_t* source =
            image.Pixels.data() + static_cast<std::size_t>((top + r) * image.Width + left);
        std::memcpy(tile.Pixels.data() + 8 * r, source, static_cast<std::size_t>(columns));
    }
    return tile;
}

// Mirror variants of a block of 8-pixel rows.
template <std::size_t N>
std::array<std::uint8_t, N> MirrorLeftRight(const std::array<std::uint8_t, N>& pixels) {
    std::array<std::uint8_t, N> mirrored;
    for (std::size_t row = 0; row < N; row += 8) {
        std::reverse_copy(pixels.begin() + row, pixels.begin() + row + 8, mirrored.begin() + row);
    }
    return mirrored;
}

template <std::size_t N>
std::array<std::uint8_t, N> MirrorTopBottom(const std::array<std::uint8_t, N>& pixels) {
    std::array<std::uint8_t, N> mirrored;
    for (std::size_t row = 0; row < N; row += 8) {
        std::copy_n(pixels.begin() + row, 8, mirrored.end() - row - 8);
    }
    return mirrored;
}

template <std::size_t N>
std::array<std::uint8_t, N> MirrorBoth(const std::array<std::uint8_t, N>& pixels) {
    std::array<std::uint8_t, N> mirrored;
    std::reverse_copy(pixels.begin(), pixels.end(), mirrored.begin());
    return mirrored;
}

// Scans the grid of blocks, each tilesPerBlock 8x8 tiles stacked vertically, row by row, and
// stores each new block content as that many consecutive tiles.
template <typename Pixels, typename PixelsHash>
TileSet ExtractBlocks(const IndexedImage& image, bool removeDuplicates, bool mirror,
                      bool spritePalette, bool inFrontOfSprites) {
    constexpr std::int32_t tilesPerBlock = static_cast<std::int32_t>(sizeof(Pixels) / 64);
    constexpr std::int64_t blockHeight = 8 * tilesPerBlock;
    using Index = std::unordered_map<Pixels, int, PixelsHash>;

    TileSet set;
    set.TilesWide = static_cast<std::int32_t>(std::max<std::int64_t>(0, (image.Width + 7ll) / 8));
    set.TilesHigh = static_cast<std::int32_t>(
        std::max<std::int64_t>(0, (image.Height + blockHeight - 1) / blockHeight));
    const std::size_t cells =
        static_cast<std::size_t>(set.TilesWide) * static_cast<std::size_t>(set.TilesHigh);
    set.Tilemap.resize(cells, TilemapEntry{0, false, false, spritePalette, inFrontOfSprites});

    // Without duplicate removal the tile count is known; with it, typical pictures repeat a lot,
    // so start small and let the containers grow.
    const std::size_t expectedBlocks =
        removeDuplicates ? std::min<std::size_t>(cells, 1024) : cells;
    set.Tiles.reserve(expectedBlocks * tilesPerBlock);
    Index index;
    if (removeDuplicates) {
        index.reserve(expectedBlocks);
    }

    Pixels block;
    std::size_t cell = 0;
    for (std::int32_t ty = 0; ty < set.TilesHigh; ++ty) {
        for (std::int32_t tx = 0; tx < set.TilesWide; ++tx, ++cell) {
            for (std::int32_t part = 0; part < tilesPerBlock; ++part) {
                const Tile tile = ExtractBlock(image, tx, tilesPerBlock * ty + part);
                std::copy(tile.Pixels.begin(), tile.Pixels.end(), block.begin() + 64 * part);
            }
            TilemapEntry& entry = set.Tilemap[cell];

            if (removeDuplicates) {
                if (auto found = index.find(block); found != index.end()) {
                    entry.TileIndex = found->second;
                    continue;
                }
                if (mirror) {
                    // Tried in this order; the first variant found decides.
                    if (auto found = index.find(MirrorLeftRight(block)); found != index.end()) {
                        entry.TileIndex = found->second;
                        entry.HFlip = true;
                        continue;
                    }
                    if (auto found = index.find(MirrorTopBottom(block)); found != index.end()) {
                        entry.TileIndex = found->second;
                        entry.VFlip = true;
                        continue;
                    }
                    if (auto found = index.find(MirrorBoth(block)); found != index.end()) {
                        entry.TileIndex = found->second;
                        entry.HFlip = true;
                        entry.VFlip = true;
                        continue;
                    }
                }
            }

            entry.TileIndex = static_cast<std::int32_t>(set.Tiles.size());
            if (removeDuplicates) {
                index.emplace(block, entry.TileIndex);
            }
            for (std::int32_t part = 0; part < tilesPerBlock; ++part) {
                Tile& tile = set.Tiles.emplace_back();
                std::copy_n(block.begin() + 64 * part, 64, tile.Pixels.begin());
            }
        }
    }
    return set;
}

} // namespace

TileSet ExtractTiles(const IndexedImage& image, bool removeDuplicates, bool mirror, bool sprite8x16,
                     bool spritePalette, bool inFrontOfSprites) {
    if (sprite8x16) {
        return ExtractBlocks<SpritePixels, SpritePixelsHash>(image, removeDuplicates, mirror,
                                                             spritePalette, inFrontOfSprites);
    }
    return ExtractBlocks<TilePixels, TilePixelsHash>(image, removeDuplicates, mirror, spritePalette,
                                                     inFrontOfSprites);
}

} // namespace kestrow
