#include "base/Memory.hpp"
#include "tiles/TileSet.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kestrow {
namespace {

// Duplicate-index keys: the pixels of one 8x8 tile, or of one 8x16 sprite block (upper tile
// followed by lower tile). Row y of a block is bytes 8y to 8y+7, column 0 first.
using TilePixels = std::array<std::uint8_t, 64>;
using SpritePixels = std::array<std::uint8_t, 128>;

constexpr std::uint64_t FnvOffsetBasis = 0xCBF29CE484222325ull;
constexpr std::uint64_t FnvPrime = 0x100000001B3ull;

// 64-bit FNV-1a of a block and of its three mirror variants. It only spreads keys over the
// index; no output depends on it.
struct BlockHashes {
    std::uint64_t Exact = FnvOffsetBasis;
    std::uint64_t LeftRight = FnvOffsetBasis;
    std::uint64_t TopBottom = FnvOffsetBasis;
    std::uint64_t Both = FnvOffsetBasis;
};

template <std::size_t N>
std::uint64_t HashFnv1a(const std::array<std::uint8_t, N>& pixels) {
    std::uint64_t hash = FnvOffsetBasis;
    for (std::uint8_t byte : pixels) {
        hash = (hash ^ byte) * FnvPrime;
    }
    return hash;
}

// The hash of one key, for lookups without mirror variants.
struct TilePixelsHash {
    std::uint64_t operator()(const TilePixels& pixels) const { return HashFnv1a(pixels); }
};

struct SpritePixelsHash {
    std::uint64_t operator()(const SpritePixels& pixels) const { return HashFnv1a(pixels); }
};

// Blocks hashed side by side (below); enough to keep the multiplier busy, few enough to stay in
// the first-level cache however wide the image.
constexpr std::int32_t BlocksPerBatch = 64;

// The hashes of a batch of blocks. Each hash is a chain of dependent multiplications, one per
// byte; running the chains of a whole batch side by side lets the processor overlap them, where
// hashing one block after the other leaves it waiting on each multiplication.
template <std::size_t N>
void HashFnv1aEach(const std::vector<std::array<std::uint8_t, N>>& blocks,
                   std::vector<std::uint64_t>& hashes) {
    hashes.assign(blocks.size(), FnvOffsetBasis);
    for (std::size_t byte = 0; byte < N; ++byte) {
        for (std::size_t block = 0; block < blocks.size(); ++block) {
            hashes[block] = (hashes[block] ^ blocks[block][byte]) * FnvPrime;
        }
    }
}

// The variants are hashed as the byte sequences they are (rows reversed, row order reversed, or
// both) without building them. The four chains are independent, so one pass computes them for
// about the cost of one.
template <std::size_t N>
BlockHashes HashFnv1aWithMirrors(const std::array<std::uint8_t, N>& pixels) {
    constexpr std::size_t rows = N / 8;
    BlockHashes hashes;
    for (std::size_t row = 0; row < rows; ++row) {
        const std::uint8_t* forward = pixels.data() + 8 * row;
        const std::uint8_t* upsideDown = pixels.data() + 8 * (rows - 1 - row);
        for (std::size_t column = 0; column < 8; ++column) {
            hashes.Exact = (hashes.Exact ^ forward[column]) * FnvPrime;
            hashes.LeftRight = (hashes.LeftRight ^ forward[7 - column]) * FnvPrime;
            hashes.TopBottom = (hashes.TopBottom ^ upsideDown[column]) * FnvPrime;
            hashes.Both = (hashes.Both ^ upsideDown[7 - column]) * FnvPrime;
        }
    }
    return hashes;
}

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
        if (columns == 8) {
            std::memcpy(tile.Pixels.data() + 8 * r, source, 8);
        } else {
            std::memcpy(tile.Pixels.data() + 8 * r, source, static_cast<std::size_t>(columns));
        }
    }
    return tile;
}

// The duplicate index: a hash table from block contents to block number (block k is stored as
// tiles k * tilesPerBlock onwards). The stored tiles are the keys, so the table itself holds
// only, per slot, the block number plus one (0: empty) and 32 bits of the hash, which settle
// almost every probe without touching the tiles. Open addressing with linear probing, at most
// half full, keeps each lookup to one or two cache lines however many blocks are stored.
struct IndexSlot {
    std::uint32_t HashBits = 0;
    std::uint32_t BlockPlusOne = 0;
};

struct BlockIndex {
    std::vector<IndexSlot> Slots;
    std::vector<std::uint64_t> BlockHashes; // per block, for rebuilding at a larger size
    int SizeLog2 = 0;
};

// 2048 slots: room for 1024 blocks before the first growth.
constexpr int InitialIndexSizeLog2 = 11;

std::size_t HomeSlot(const BlockIndex& index, std::uint64_t hash) {
    // Fibonacci hashing: the top bits of the product depend on every bit of the hash.
    return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> (64 - index.SizeLog2));
}

void PlaceBlock(BlockIndex& index, std::uint64_t hash, std::uint32_t block) {
    const std::size_t mask = index.Slots.size() - 1;
    std::size_t slot = HomeSlot(index, hash);
    while (index.Slots[slot].BlockPlusOne != 0) {
        slot = (slot + 1) & mask;
    }
    index.Slots[slot] = IndexSlot{static_cast<std::uint32_t>(hash), block + 1};
}

void ResizeIndex(BlockIndex& index, int sizeLog2) {
    index.SizeLog2 = sizeLog2;
    ReserveLarge(index.Slots, std::size_t{1} << sizeLog2);
    index.Slots.assign(std::size_t{1} << sizeLog2, IndexSlot{});
    for (std::size_t block = 0; block < index.BlockHashes.size(); ++block) {
        PlaceBlock(index, index.BlockHashes[block], static_cast<std::uint32_t>(block));
    }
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

template <std::size_t N>
std::array<std::uint8_t, N> Mirror(const std::array<std::uint8_t, N>& pixels, bool hFlip,
                                   bool vFlip) {
    if (hFlip && vFlip) {
        return MirrorBoth(pixels);
    }
    if (hFlip) {
        return MirrorLeftRight(pixels);
    }
    return vFlip ? MirrorTopBottom(pixels) : pixels;
}

template <std::size_t N>
bool BlockHolds(const std::vector<Tile>& tiles, std::uint32_t block,
                const std::array<std::uint8_t, N>& pixels) {
    constexpr std::size_t tilesPerBlock = N / 64;
    for (std::size_t part = 0; part < tilesPerBlock; ++part) {
        if (std::memcmp(tiles[block * tilesPerBlock + part].Pixels.data(),
                        pixels.data() + 64 * part, 64) != 0) {
            return false;
        }
    }
    return true;
}

// The number of the stored block that equals `pixels` drawn with the given flips, or -1; `hash`
// is the hash of that flipped content. The flipped content itself is built only when a slot's
// hash bits agree, which for a block not stored is almost never.
template <std::size_t N>
std::int64_t FindBlock(const BlockIndex& index, const std::vector<Tile>& tiles, std::uint64_t hash,
                       const std::array<std::uint8_t, N>& pixels, bool hFlip, bool vFlip) {
    const std::size_t mask = index.Slots.size() - 1;
    const auto hashBits = static_cast<std::uint32_t>(hash);
    for (std::size_t slot = HomeSlot(index, hash);; slot = (slot + 1) & mask) {
        const IndexSlot& entry = index.Slots[slot];
        if (entry.BlockPlusOne == 0) {
            return -1;
        }
        if (entry.HashBits == hashBits &&
            BlockHolds(tiles, entry.BlockPlusOne - 1, Mirror(pixels, hFlip, vFlip))) {
            return entry.BlockPlusOne - 1;
        }
    }
}

void AddBlock(BlockIndex& index, std::uint64_t hash) {
    const auto block = static_cast<std::uint32_t>(index.BlockHashes.size());
    index.BlockHashes.push_back(hash);
    if (2 * index.BlockHashes.size() > index.Slots.size()) {
        ResizeIndex(index, index.SizeLog2 + 1);
    } else {
        PlaceBlock(index, hash, block);
    }
}

// Scans the grid of blocks, each tilesPerBlock 8x8 tiles stacked vertically, row by row, and
// stores each new block content as that many consecutive tiles after the known ones.
template <typename Pixels, typename PixelsHash>
TileSet ExtractBlocks(std::vector<Tile> knownTiles, const IndexedImage& image,
                      bool removeDuplicates, bool mirror, bool spritePalette,
                      bool inFrontOfSprites) {
    constexpr std::int32_t tilesPerBlock = static_cast<std::int32_t>(sizeof(Pixels) / 64);
    constexpr std::int64_t blockHeight = 8 * tilesPerBlock;
    if (knownTiles.size() % tilesPerBlock != 0) {
        throw std::runtime_error("8x16 sprite blocks are pairs of tiles, so the tiles before them "
                                 "must be whole pairs too, but there are " +
                                 std::to_string(knownTiles.size()) + ".");
    }
    const std::size_t knownBlocks = knownTiles.size() / tilesPerBlock;

    TileSet set;
    set.Tiles = std::move(knownTiles);
    set.TilesWide = static_cast<std::int32_t>(std::max<std::int64_t>(0, (image.Width + 7ll) / 8));
    set.TilesHigh = static_cast<std::int32_t>(
        std::max<std::int64_t>(0, (image.Height + blockHeight - 1) / blockHeight));
    const std::size_t cells =
        static_cast<std::size_t>(set.TilesWide) * static_cast<std::size_t>(set.TilesHigh);
    ReserveLarge(set.Tilemap, cells);
    set.Tilemap.resize(cells, TilemapEntry{0, false, false, spritePalette, inFrontOfSprites});

    // However many blocks turn out distinct, there are never more than cells. Reserving that
    // many up front costs only address space (no more than one byte per image pixel, padded to
    // whole cells): memory pages are taken as tiles are written, and the list never moves.
    ReserveLarge(set.Tiles, set.Tiles.size() + cells * tilesPerBlock);
    BlockIndex index;
    if (removeDuplicates) {
        ReserveLarge(index.BlockHashes, knownBlocks + cells);
        ResizeIndex(index, InitialIndexSizeLog2);
        // Known blocks that are equal are all indexed: equal contents share a probe sequence, in
        // which the earlier block always stands first (slots are never freed, and a rebuild
        // places blocks in order), so a lookup names the first of them.
        Pixels known;
        for (std::size_t block = 0; block < knownBlocks; ++block) {
            for (std::int32_t part = 0; part < tilesPerBlock; ++part) {
                const Tile& tile = set.Tiles[block * tilesPerBlock + part];
                std::copy(tile.Pixels.begin(), tile.Pixels.end(), known.begin() + 64 * part);
            }
            AddBlock(index, PixelsHash{}(known));
        }
    }

    // Finds a block among the stored ones, as it is and then (when asked) as each mirror variant,
    // or stores it after them; sets the cell's entry either way. `exactHash` is the block's hash
    // when it was hashed with its batch.
    const auto placeBlock = [&](const Pixels& block, std::uint64_t exactHash, TilemapEntry& entry) {
        BlockHashes hashes;
        if (removeDuplicates) {
            hashes = mirror ? HashFnv1aWithMirrors(block) : BlockHashes{exactHash};
            // Exact, left-right, top-bottom, both: tried in this order, the first variant found
            // decides.
            const struct {
                std::uint64_t Hash;
                bool HFlip;
                bool VFlip;
            } variants[] = {
                {hashes.Exact, false, false},
                {hashes.LeftRight, true, false},
                {hashes.TopBottom, false, true},
                {hashes.Both, true, true},
            };
            const std::size_t tried = mirror ? 4 : 1;
            for (std::size_t v = 0; v < tried; ++v) {
                const std::int64_t match = FindBlock(index, set.Tiles, variants[v].Hash, block,
                                                     variants[v].HFlip, variants[v].VFlip);
                if (match >= 0) {
                    entry.TileIndex = static_cast<std::int32_t>(match * tilesPerBlock);
                    entry.HFlip = variants[v].HFlip;
                    entry.VFlip = variants[v].VFlip;
                    return;
                }
            }
            AddBlock(index, hashes.Exact);
        }
        entry.TileIndex = static_cast<std::int32_t>(set.Tiles.size());
        for (std::int32_t part = 0; part < tilesPerBlock; ++part) {
            Tile& tile = set.Tiles.emplace_back();
            std::copy_n(block.begin() + 64 * part, 64, tile.Pixels.begin());
        }
    };

    // Blocks are read a batch at a time along a grid row and, without mirror variants, hashed a
    // batch at a time; then they are looked up one by one in scan order. With mirror variants the
    // four hashes of one block are already independent chains, computed together per block.
    std::vector<Pixels> batch;
    std::vector<std::uint64_t> batchHashes;
    std::size_t cell = 0;
    for (std::int32_t ty = 0; ty < set.TilesHigh; ++ty) {
        for (std::int32_t first = 0; first < set.TilesWide; first += BlocksPerBatch) {
            batch.resize(static_cast<std::size_t>(std::min(BlocksPerBatch, set.TilesWide - first)));
            for (std::size_t b = 0; b < batch.size(); ++b) {
                const auto tx = static_cast<std::int32_t>(first + b);
                for (std::int32_t part = 0; part < tilesPerBlock; ++part) {
                    const Tile tile = ExtractBlock(image, tx, tilesPerBlock * ty + part);
                    std::copy(tile.Pixels.begin(), tile.Pixels.end(), batch[b].begin() + 64 * part);
                }
            }
            if (removeDuplicates && !mirror) {
                HashFnv1aEach(batch, batchHashes);
            }
            for (std::size_t b = 0; b < batch.size(); ++b, ++cell) {
                placeBlock(batch[b], removeDuplicates && !mirror ? batchHashes[b] : 0,
                           set.Tilemap[cell]);
            }
        }
    }
    return set;
}

} // namespace

TileSet ExtractTiles(const IndexedImage& image, bool removeDuplicates, bool mirror, bool sprite8x16,
                     bool spritePalette, bool inFrontOfSprites) {
    return ExtractTilesAfter({}, image, removeDuplicates, mirror, sprite8x16, spritePalette,
                             inFrontOfSprites);
}

TileSet ExtractTilesAfter(std::vector<Tile> knownTiles, const IndexedImage& image,
                          bool removeDuplicates, bool mirror, bool sprite8x16, bool spritePalette,
                          bool inFrontOfSprites) {
    if (sprite8x16) {
        return ExtractBlocks<SpritePixels, SpritePixelsHash>(std::move(knownTiles), image,
                                                             removeDuplicates, mirror,
                                                             spritePalette, inFrontOfSprites);
    }
    return ExtractBlocks<TilePixels, TilePixelsHash>(std::move(knownTiles), image, removeDuplicates,
                                                     mirror, spritePalette, inFrontOfSprites);
}

TileSet ExtractTiles(const IndexedImage& image, const ExtractionOptions& options) {
    return ExtractTiles(image, options.RemoveDuplicates, options.Mirror, options.Sprite8x16,
                        options.SpritePalette, options.InFrontOfSprites);
}

TileSet ExtractTilesAfter(std::vector<Tile> knownTiles, const IndexedImage& image,
                          const ExtractionOptions& options) {
    return ExtractTilesAfter(std::move(knownTiles), image, options.RemoveDuplicates, options.Mirror,
                             options.Sprite8x16, options.SpritePalette, options.InFrontOfSprites);
}

} // namespace kestrow
