#include "base/Memory.hpp"
#include "tiles/TileSet.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace kestrow {
namespace {

// Duplicate-index keys: a block as one 64-bit word per 8-pixel row, holding the row's pixels as
// they lie in memory. Mirroring left-right is then a byte reversal of every word, and mirroring
// top-bottom the words in reverse order. An 8x8 tile is 8 words; an 8x16 sprite block is 16, its
// upper tile first.
using TilePixels = std::array<std::uint64_t, 8>;
using SpritePixels = std::array<std::uint64_t, 16>;

static_assert(sizeof(Tile) == 64, "a tile's rows are read and written as eight 8-byte words");

std::uint64_t ReverseBytes(std::uint64_t word) {
    return __builtin_bswap64(word);
}

// What the duplicate index keeps of a block's contents. They only spread keys over the index;
// no output depends on them.
struct BlockHashes {
    // Places the block in the index: with mirror variants, the same for a block and for each of
    // its mirror images, so that one probe sequence serves all four lookups.
    std::uint64_t Home = 0;
    // 32 bits of each variant's own hash (exact, left-right, top-bottom, both), which settle
    // almost every probe without touching the stored tiles.
    std::array<std::uint32_t, 4> Variants{};
};

// Without mirror variants, a block's hash is its row words read as the digits of a number in
// base HashBase (modulo 2^64). With them, each of the four variants' hashes is a weighted sum of
// its row words instead: a row and its mirror row (rows r and Rows - 1 - r) are weighed together,
// as their sum and their difference, each with a weight of its own. Mirroring top-bottom swaps
// the two rows, which only turns the difference's sign, so the exact block and its top-bottom
// mirror come from the same two products, and the left-right mirror and the half turn from those
// of the rows' byte reversals: half the multiplications of four numbers, and none waiting for
// another. Either way the high half of a hash depends on every row, so it tells variants apart
// as it is; the home is the variants' sum, mixed.
//
// The weight of a pair's sum is odd and that of its difference even, so that each row's own
// weight (the two added or subtracted) is odd.
struct PairWeights {
    std::uint64_t Sum = 0;
    std::uint64_t Difference = 0;
};

constexpr std::uint64_t HashBase = 0x9E3779B97F4A7C15ull;

template <std::size_t Pairs>
constexpr std::array<PairWeights, Pairs> MakePairWeights() {
    // Successive values of a 64-bit mixing sequence.
    std::uint64_t state = HashBase;
    const auto next = [&state] {
        std::uint64_t z = (state += HashBase);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    std::array<PairWeights, Pairs> weights{};
    for (PairWeights& pair : weights) {
        pair.Sum = next() | 1;
        pair.Difference = next() & ~std::uint64_t{1};
    }
    return weights;
}

template <std::size_t Rows>
constexpr std::array<PairWeights, Rows / 2> RowPairWeights = MakePairWeights<Rows / 2>();

std::uint32_t HighHalf(std::uint64_t sum) {
    return static_cast<std::uint32_t>(sum >> 32);
}

// Spreads every bit of a sum over the whole word, high bits (the slot) and low bits alike.
std::uint64_t MixHash(std::uint64_t sum) {
    sum ^= sum >> 32;
    sum *= 0xD6E8FEB86659FD93ull;
    return sum ^ (sum >> 32);
}

// Adds a pair of rows' share to a variant's hash and to its top-bottom mirror's.
void WeighRowPair(std::uint64_t upper, std::uint64_t lower, const PairWeights& weights,
                  std::uint64_t& asTheyAre, std::uint64_t& upsideDown) {
    const std::uint64_t sum = (upper + lower) * weights.Sum;
    const std::uint64_t difference = (upper - lower) * weights.Difference;
    asTheyAre += sum + difference;
    upsideDown += sum - difference;
}

// Always inlined: called, it handed its hashes back through memory, which the scan then waited
// to read.
template <std::size_t Rows>
[[gnu::always_inline]] inline BlockHashes HashBlock(const std::array<std::uint64_t, Rows>& rows,
                                                    bool withMirrors) {
    std::uint64_t exact = 0;
    if (!withMirrors) {
        for (std::size_t row = 0; row < Rows; ++row) {
            exact = (exact + rows[row]) * HashBase;
        }
        return BlockHashes{MixHash(exact), {HighHalf(exact)}};
    }
    std::uint64_t leftRight = 0;
    std::uint64_t topBottom = 0;
    std::uint64_t both = 0;
    for (std::size_t pair = 0; pair < Rows / 2; ++pair) {
        const std::uint64_t upper = rows[pair];
        const std::uint64_t lower = rows[Rows - 1 - pair];
        const PairWeights& weights = RowPairWeights<Rows>[pair];
        WeighRowPair(upper, lower, weights, exact, topBottom);
        WeighRowPair(ReverseBytes(upper), ReverseBytes(lower), weights, leftRight, both);
    }
    return BlockHashes{MixHash(exact + leftRight + topBottom + both),
                       {HighHalf(exact), HighHalf(leftRight), HighHalf(topBottom), HighHalf(both)}};
}

// The hash functors of the two block sizes; without mirror variants only the exact variant is
// hashed.
struct TilePixelsHash {
    BlockHashes operator()(const TilePixels& rows, bool withMirrors) const {
        return HashBlock(rows, withMirrors);
    }
};

struct SpritePixelsHash {
    BlockHashes operator()(const SpritePixels& rows, bool withMirrors) const {
        return HashBlock(rows, withMirrors);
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
        if (columns == 8) {
            std::memcpy(tile.Pixels.data() + 8 * r, source, 8);
        } else {
            std::memcpy(tile.Pixels.data() + 8 * r, source, static_cast<std::size_t>(columns));
        }
    }
    return tile;
}

// The rows of the block of Rows / 8 tiles stacked from the 8x8 block (blockX, blockY) down. A
// block wholly inside the image is read straight from its rows; one cut off by the right or
// bottom edge is read tile by tile, padded.
template <std::size_t Rows>
void ReadBlockRows(const IndexedImage& image, std::int32_t blockX, std::int32_t blockY,
                   std::array<std::uint64_t, Rows>& rows) {
    const std::int64_t left = 8 * static_cast<std::int64_t>(blockX);
    const std::int64_t top = 8 * static_cast<std::int64_t>(blockY);
    if (left + 8 <= image.Width && top + static_cast<std::int64_t>(Rows) <= image.Height) {
        const std::uint8_t* source =
            image.Pixels.data() + static_cast<std::size_t>(top * image.Width + left);
        for (std::size_t row = 0; row < Rows; ++row) {
            std::memcpy(&rows[row], source + row * static_cast<std::size_t>(image.Width), 8);
        }
        return;
    }
    for (std::size_t part = 0; part < Rows / 8; ++part) {
        const Tile tile = ExtractBlock(image, blockX, blockY + static_cast<std::int32_t>(part));
        std::memcpy(&rows[8 * part], tile.Pixels.data(), 64);
    }
}

// The rows of stored block `block`: tiles block * Rows / 8 onwards.
template <std::size_t Rows>
void ReadStoredBlock(const std::vector<Tile>& tiles, std::size_t block,
                     std::array<std::uint64_t, Rows>& rows) {
    for (std::size_t part = 0; part < Rows / 8; ++part) {
        std::memcpy(&rows[8 * part], tiles[block * (Rows / 8) + part].Pixels.data(), 64);
    }
}

template <std::size_t Rows>
void StoreBlock(std::vector<Tile>& tiles, const std::array<std::uint64_t, Rows>& rows) {
    for (std::size_t part = 0; part < Rows / 8; ++part) {
        Tile& tile = tiles.emplace_back();
        std::memcpy(tile.Pixels.data(), &rows[8 * part], 64);
    }
}

// Whether stored block `block` equals the given rows drawn with the given flips. The flips are
// applied by arithmetic rather than by branches: which variant is tried differs from block to
// block in no order a processor could guess.
template <std::size_t Rows>
bool BlockHolds(const std::vector<Tile>& tiles, std::size_t block,
                const std::array<std::uint64_t, Rows>& rows, bool hFlip, bool vFlip) {
    static_assert((Rows & (Rows - 1)) == 0, "row Rows - 1 - r is row r ^ (Rows - 1)");
    const std::size_t flipRow = vFlip ? Rows - 1 : 0;
    std::uint64_t differ = 0;
    for (std::size_t row = 0; row < Rows; ++row) {
        std::uint64_t stored = 0;
        std::memcpy(&stored, tiles[block * (Rows / 8) + row / 8].Pixels.data() + 8 * (row % 8), 8);
        const std::uint64_t word = rows[row ^ flipRow];
        differ |= stored ^ (hFlip ? ReverseBytes(word) : word);
    }
    return differ == 0;
}

// The duplicate index: a hash table from block contents to block number (block k is stored as
// tiles k * tilesPerBlock onwards). The stored tiles are the keys, so the table itself holds
// only, per slot, the block number plus one (0: empty) and the 32 bits of the block's hash as it
// is (BlockHashes), which settle almost every probe without touching the tiles. Open addressing
// with linear probing, at most half full, keeps each lookup to one or two cache lines. A block's
// slot comes from its home hash, so one probe sequence finds the stored block equal to any variant.
struct IndexSlot {
    std::uint32_t HashBits = 0;
    std::uint32_t BlockPlusOne = 0;
};

struct IndexedBlock {
    std::uint64_t Home = 0;
    std::uint32_t HashBits = 0;
};

struct BlockIndex {
    std::vector<IndexSlot> Slots;
    std::vector<IndexedBlock> Blocks; // per block, for rebuilding at a larger size
    int SizeLog2 = 0;
};

// At most 2048 slots at first, room for 1024 blocks before the first growth; fewer when fewer
// blocks can come (a sprite's few cells), as every slot is cleared before the first lookup.
constexpr int MaxInitialIndexSizeLog2 = 11;
constexpr int MinIndexSizeLog2 = 4;

// Blocks read and hashed ahead of their lookups (below): enough to hide the wait for their
// slots, few enough to stay in the first-level cache however wide the image.
constexpr std::int32_t BlocksPerBatch = 64;

std::size_t HomeSlot(const BlockIndex& index, std::uint64_t home) {
    return static_cast<std::size_t>(home >> (64 - index.SizeLog2));
}

void PlaceBlock(BlockIndex& index, const IndexedBlock& entry, std::uint32_t block) {
    const std::size_t mask = index.Slots.size() - 1;
    std::size_t slot = HomeSlot(index, entry.Home);
    while (index.Slots[slot].BlockPlusOne != 0) {
        slot = (slot + 1) & mask;
    }
    index.Slots[slot] = IndexSlot{entry.HashBits, block + 1};
}

void ResizeIndex(BlockIndex& index, int sizeLog2) {
    index.SizeLog2 = sizeLog2;
    ReserveLarge(index.Slots, std::size_t{1} << sizeLog2);
    index.Slots.assign(std::size_t{1} << sizeLog2, IndexSlot{});
    for (std::size_t block = 0; block < index.Blocks.size(); ++block) {
        PlaceBlock(index, index.Blocks[block], static_cast<std::uint32_t>(block));
    }
}

// Adds a block to the index. `expectedBlocks` is how many blocks the index is likely to hold in
// the end: when it fills, it grows towards the size that holds them, up to four times over at
// once, rather than doubling each time (every rebuild places every block again). A guess too
// high leaves the index at most four times the size it needs.
void AddBlock(BlockIndex& index, const BlockHashes& hashes, std::size_t expectedBlocks) {
    const auto block = static_cast<std::uint32_t>(index.Blocks.size());
    const IndexedBlock entry{hashes.Home, hashes.Variants[0]};
    index.Blocks.push_back(entry);
    if (2 * index.Blocks.size() > index.Slots.size()) {
        const int wanted = static_cast<int>(std::bit_width(2 * expectedBlocks));
        ResizeIndex(index, std::clamp(wanted, index.SizeLog2 + 1, index.SizeLog2 + 2));
    } else {
        PlaceBlock(index, entry, block);
    }
}

struct Match {
    std::int64_t Block = -1;
    bool HFlip = false;
    bool VFlip = false;
};

// The stored block that equals the given rows as they are or, when asked, as a mirror variant.
// Exact, left-right, top-bottom, both: the first variant in this order that any stored block
// equals decides, and among equal stored blocks the first stored. Equal contents share a probe
// sequence, in which the earlier block always stands first (slots are never freed, and a
// rebuild places blocks in order), so the first slot holding a variant names the first block.
//
// A block found as a mirror variant can only be displaced by another stored block that is equal
// to it or its mirror image. `noTwins` says that no two stored blocks are (which holds unless
// known tiles brought some along: extraction never stores a block that repeats one stored), and
// the first block found is then the answer.
template <std::size_t Rows>
Match FindBlock(const BlockIndex& index, const std::vector<Tile>& tiles,
                const std::array<std::uint64_t, Rows>& rows, const BlockHashes& hashes, bool mirror,
                bool noTwins) {
    // The best mirror variant found so far (1 left-right, 2 top-bottom, 3 both; 4 none) and the
    // block it was found in. Only an exact match or a better variant further along the probe
    // sequence can replace it.
    std::size_t best = 4;
    std::size_t bestBlock = 0;
    const auto bestMatch = [&best, &bestBlock] {
        return best == 4 ? Match{}
                         : Match{static_cast<std::int64_t>(bestBlock), best != 2, best != 1};
    };
    const std::size_t tried = mirror ? 4 : 1;
    const std::size_t mask = index.Slots.size() - 1;
    for (std::size_t slot = HomeSlot(index, hashes.Home);; slot = (slot + 1) & mask) {
        const IndexSlot entry = index.Slots[slot];
        if (entry.BlockPlusOne == 0) {
            return bestMatch();
        }
        const std::size_t block = entry.BlockPlusOne - 1;
        if (entry.HashBits == hashes.Variants[0] && BlockHolds(tiles, block, rows, false, false)) {
            return Match{static_cast<std::int64_t>(block)};
        }
        for (std::size_t v = 1; v < std::min(best, tried); ++v) {
            if (entry.HashBits == hashes.Variants[v] &&
                BlockHolds(tiles, block, rows, v != 2, v != 1)) {
                best = v;
                bestBlock = block;
                break;
            }
        }
        if (noTwins && best != 4) {
            return bestMatch();
        }
    }
}

// Scans the grid of blocks, each tilesPerBlock 8x8 tiles stacked vertically, row by row, and
// stores each new block content as that many consecutive tiles after the known ones. Each cell
// is read once, straight from the image rows, and its tilemap entry written once.
template <typename Pixels, typename PixelsHash>
TileSet ExtractBlocks(std::vector<Tile> knownTiles, const IndexedImage& image,
                      bool removeDuplicates, bool mirror, bool spritePalette,
                      bool inFrontOfSprites) {
    constexpr std::size_t rowsPerBlock = std::tuple_size_v<Pixels>;
    constexpr std::int32_t tilesPerBlock = static_cast<std::int32_t>(rowsPerBlock / 8);
    constexpr std::int64_t blockHeight = static_cast<std::int64_t>(rowsPerBlock);
    if (knownTiles.size() % tilesPerBlock != 0) {
        throw std::runtime_error("8x16 sprite blocks are pairs of tiles, so the tiles before them "
                                 "must be whole pairs too, but there are " +
                                 std::to_string(knownTiles.size()) + ".");
    }
    const std::size_t knownBlocks = knownTiles.size() / tilesPerBlock;
    const bool withMirrors = removeDuplicates && mirror;

    TileSet set;
    set.Tiles = std::move(knownTiles);
    set.TilesWide = static_cast<std::int32_t>(std::max<std::int64_t>(0, (image.Width + 7ll) / 8));
    set.TilesHigh = static_cast<std::int32_t>(
        std::max<std::int64_t>(0, (image.Height + blockHeight - 1) / blockHeight));
    const std::size_t cells =
        static_cast<std::size_t>(set.TilesWide) * static_cast<std::size_t>(set.TilesHigh);
    ReserveLarge(set.Tilemap, cells);

    // However many blocks turn out distinct, there are never more than cells. Reserving that
    // many up front costs only address space (no more than one byte per image pixel, padded to
    // whole cells): memory pages are taken as tiles are written, and the list never moves.
    ReserveLarge(set.Tiles, set.Tiles.size() + cells * tilesPerBlock);
    BlockIndex index;
    bool noTwins = true;
    if (removeDuplicates) {
        ReserveLarge(index.Blocks, knownBlocks + cells);
        ResizeIndex(index, std::clamp(static_cast<int>(std::bit_width(2 * (knownBlocks + cells))),
                                      MinIndexSizeLog2, MaxInitialIndexSizeLog2));
        // Known blocks that are equal are all indexed; a lookup names the first of them.
        Pixels known;
        for (std::size_t block = 0; block < knownBlocks; ++block) {
            ReadStoredBlock(set.Tiles, block, known);
            const BlockHashes hashes = PixelsHash{}(known, withMirrors);
            noTwins =
                noTwins && FindBlock(index, set.Tiles, known, hashes, withMirrors, false).Block < 0;
            AddBlock(index, hashes, knownBlocks);
        }
    }

    // Blocks are read and hashed a batch at a time along a grid row, and the home slot of each
    // is fetched into the cache then; by the time the blocks are looked up, one by one in scan
    // order, their slots are at hand instead of each lookup waiting for memory.
    struct ReadBlock {
        Pixels Rows;
        BlockHashes Hashes;
    };
    std::vector<ReadBlock> batch(static_cast<std::size_t>(BlocksPerBatch));
    for (std::int32_t ty = 0; ty < set.TilesHigh; ++ty) {
        for (std::int32_t first = 0; first < set.TilesWide; first += BlocksPerBatch) {
            const std::int32_t count = std::min(BlocksPerBatch, set.TilesWide - first);
            for (std::int32_t b = 0; b < count; ++b) {
                ReadBlock& block = batch[static_cast<std::size_t>(b)];
                ReadBlockRows(image, first + b, tilesPerBlock * ty, block.Rows);
                if (removeDuplicates) {
                    block.Hashes = PixelsHash{}(block.Rows, withMirrors);
                    __builtin_prefetch(&index.Slots[HomeSlot(index, block.Hashes.Home)]);
                }
            }
            for (std::int32_t b = 0; b < count; ++b) {
                const ReadBlock& block = batch[static_cast<std::size_t>(b)];
                TilemapEntry& entry = set.Tilemap.emplace_back(
                    TilemapEntry{0, false, false, spritePalette, inFrontOfSprites});
                if (removeDuplicates) {
                    const Match match =
                        FindBlock(index, set.Tiles, block.Rows, block.Hashes, withMirrors, noTwins);
                    if (match.Block >= 0) {
                        entry.TileIndex = static_cast<std::int32_t>(match.Block * tilesPerBlock);
                        entry.HFlip = match.HFlip;
                        entry.VFlip = match.VFlip;
                        continue;
                    }
                    // The image's new blocks so far, per cell scanned, foretell the rest.
                    const std::size_t scanned = set.Tilemap.size();
                    const std::size_t found = index.Blocks.size() - knownBlocks;
                    AddBlock(index, block.Hashes, knownBlocks + (found + 1) * cells / scanned);
                }
                entry.TileIndex = static_cast<std::int32_t>(set.Tiles.size());
                StoreBlock(set.Tiles, block.Rows);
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
