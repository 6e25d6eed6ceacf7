/*
 * Draws tiles and tilemaps as the video hardware shows them and shapes the renders for saving.
 * RenderTilemap and RenderTileSheet size a blank image with BlankRender, whose palette ColourRamOf
 * trims and pads to one or two 16-entry banks. Both then draw each cell with DrawBlock, which
 * masks every pixel to four bits and adds the cell's bank offset. TileNumberRange supplies the
 * smallest and largest tile numbers from which FindFittingTileOffset and NamesTilesPastTheList
 * judge a tile offset. The remaining functions pad, trim or convert a finished render to RGBA.
 */
#include "readback/Render.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace kestrow {
namespace {

constexpr std::size_t BankSize = 16;
constexpr std::size_t ColourRamSize = 32;

// The colours loaded into colour RAM; entries the palette does not set show black.
std::vector<Color> ColourRamOf(const std::vector<Color>& palette) {
    // Entries past 32 are dropped. Up to 16 given colours are padded to 16 entries, and 17 to 32
    // are padded to 32: 20 colours give 32 entries, of which resize adds 20-31, and no colours
    // give 16.
    const std::size_t loaded = std::min(palette.size(), ColourRamSize);
    std::vector<Color> ram(palette.begin(), palette.begin() + static_cast<std::ptrdiff_t>(loaded));
    ram.resize(ram.size() > BankSize ? ColourRamSize : BankSize);
    return ram;
}

IndexedImage BlankRender(std::int32_t cellsWide, std::int64_t cellsHigh, std::int32_t cellHeight,
                         const std::vector<Color>& palette) {
    // Both sides are computed in 64 bits so the size check sees the true product. For example,
    // 2048 cells wide by 4096 rows of 8 pixels is 16384x32768, over the 2^26 limit, and is refused
    // before anything is allocated.
    const std::int64_t width = std::int64_t{cellsWide} * 8;
    const std::int64_t height = cellsHigh * cellHeight;
    if (width * height > MaxRenderPixels) {
        throw std::runtime_error("A render of " + std::to_string(width) + "x" +
                                 std::to_string(height) + " pixels is too large (at most " +
                                 std::to_string(MaxRenderPixels) + " pixels).");
    }
    IndexedImage image;
    // With the product at most 2^26 and both sides at least 1, each side fits in std::int32_t.
    image.Width = static_cast<std::int32_t>(width);
    image.Height = static_cast<std::int32_t>(height);
    image.Palette = ColourRamOf(palette);
    image.Pixels.assign(static_cast<std::size_t>(width * height), 0);
    return image;
}

// Draws tile first (with first + 1 below it when blockHeight is 16) with its top-left corner at
// pixel (left, top), flipped as a whole, its pixels in the given colour bank.
void DrawBlock(IndexedImage& image, const std::vector<Tile>& tiles, std::size_t first,
               std::int32_t blockHeight, std::int32_t left, std::int32_t top, bool hFlip,
               bool vFlip, std::uint8_t bank) {
    // Nothing is bounds-checked here. Callers place each block wholly inside the image and make
    // sure tiles first through first + blockHeight / 8 - 1 exist.
    for (std::int32_t row = 0; row < blockHeight; ++row) {
        // A vertical flip reverses the rows of the whole block. With blockHeight 16, row 0 reads
        // source row 15, which is the last row of tile first + 1.
        const std::int32_t sourceRow = vFlip ? blockHeight - 1 - row : row;
        const Tile& tile = tiles[first + static_cast<std::size_t>(sourceRow / 8)];
        std::uint8_t* out =
            image.Pixels.data() +
            static_cast<std::size_t>(top + row) * static_cast<std::size_t>(image.Width) +
            static_cast<std::size_t>(left);
        for (std::int32_t column = 0; column < 8; ++column) {
            const std::int32_t sourceColumn = hFlip ? 7 - column : column;
            const std::uint8_t index =
                tile.Pixels[static_cast<std::size_t>(8 * (sourceRow % 8) + sourceColumn)];
            // The hardware stores four bits per pixel; higher index bits never reach it.
            out[column] = static_cast<std::uint8_t>((index & 0xF) + bank);
        }
    }
}

[[noreturn]] void ThrowMissingTile(std::int32_t cellX, std::int32_t cellY,
                                   const TilemapEntry& entry, std::int32_t tileOffset,
                                   bool sprite8x16, std::size_t tileCount) {
    std::string message = "Tilemap cell (" + std::to_string(cellX) + ", " + std::to_string(cellY) +
                          ") names tile " + std::to_string(entry.TileIndex);
    // This repeats RenderTilemap's subtraction to tell a tile below the list from one past its
    // end.
    const std::int64_t first = std::int64_t{entry.TileIndex} - tileOffset;
    if (first < 0) {
        throw std::runtime_error(message + ", below the tile offset " + std::to_string(tileOffset) +
                                 " where the tile file begins.");
    }
    // With offset 0 the list index equals the tile number, so it isn't stated twice.
    if (tileOffset != 0) {
        message += ", tile " + std::to_string(first) + " of the tile file after the tile offset " +
                   std::to_string(tileOffset);
    }
    // An 8x16 cell can fail because tile first + 1 is missing even when first exists, and this
    // note says so.
    if (sprite8x16) {
        message += " (an 8x16 cell also shows the tile after it)";
    }
    throw std::runtime_error(message + ", but the tile file holds only " +
                             std::to_string(tileCount) + (tileCount == 1 ? " tile." : " tiles."));
}

// The lowest and highest tile numbers of a map that has cells.
std::pair<std::int64_t, std::int64_t> TileNumberRange(const std::vector<TilemapEntry>& tilemap) {
    // This is only called for a non-empty map, since both returned iterators are dereferenced.
    const auto extremes = std::minmax_element(
        tilemap.begin(), tilemap.end(),
        [](const TilemapEntry& a, const TilemapEntry& b) { return a.TileIndex < b.TileIndex; });
    return {extremes.first->TileIndex, extremes.second->TileIndex};
}

} // namespace

std::vector<Color> GreyRamp() {
    std::vector<Color> ramp;
    for (int n = 0; n < 16; ++n) {
        // 17 spreads 0-15 over the full byte range: 15 * 17 = 255.
        const auto level = static_cast<std::uint8_t>(n * 17);
        ramp.push_back(Color{level, level, level});
    }
    return ramp;
}

IndexedImage RenderTilemap(const std::vector<Tile>& tiles, const std::vector<TilemapEntry>& tilemap,
                           std::int32_t cellsWide, const std::vector<Color>& palette,
                           const ExtractionOptions& options) {
    if (tilemap.empty()) {
        throw std::runtime_error("The tilemap holds no cells.");
    }
    if (cellsWide < 1) {
        throw std::runtime_error("A tilemap needs at least one cell per row.");
    }
    // 96 cells with cellsWide 32 give three rows, while 100 cells are refused.
    if (tilemap.size() % static_cast<std::size_t>(cellsWide) != 0) {
        throw std::runtime_error("A tilemap of " + std::to_string(tilemap.size()) +
                                 " cells doesn't divide into rows of " + std::to_string(cellsWide) +
                                 " cells.");
    }
    const std::int32_t cellHeight = options.Sprite8x16 ? 16 : 8;
    const std::int32_t tilesPerCell = options.Sprite8x16 ? 2 : 1;
    IndexedImage image = BlankRender(
        cellsWide, static_cast<std::int64_t>(tilemap.size()) / cellsWide, cellHeight, palette);
    // This is decided once from the padded RAM size. When 16 or fewer colours were given, bit 11
    // is ignored and every pixel stays inside the 16-entry palette.
    const bool hasSecondBank = image.Palette.size() > BankSize;
    for (std::size_t i = 0; i < tilemap.size(); ++i) {
        const TilemapEntry& entry = tilemap[i];
        const auto cellX = static_cast<std::int32_t>(i % static_cast<std::size_t>(cellsWide));
        const auto cellY = static_cast<std::int32_t>(i / static_cast<std::size_t>(cellsWide));
        const std::int64_t first = std::int64_t{entry.TileIndex} - options.TileOffset;
        // first + tilesPerCell counts the lower tile too. With offset 256, 8x16 cells and 10
        // tiles, tile number 264 needs list entries 8 and 9 and fits, while 265 needs 9 and 10 and
        // is refused.
        if (first < 0 || first + tilesPerCell > static_cast<std::int64_t>(tiles.size())) {
            ThrowMissingTile(cellX, cellY, entry, options.TileOffset, options.Sprite8x16,
                             tiles.size());
        }
        const std::uint8_t bank = entry.SpritePalette && hasSecondBank ? BankSize : 0;
        DrawBlock(image, tiles, static_cast<std::size_t>(first), cellHeight, cellX * 8,
                  cellY * cellHeight, entry.HFlip, entry.VFlip, bank);
    }
    return image;
}

bool NamesTilesPastTheList(const std::vector<TilemapEntry>& tilemap, std::size_t tileCount,
                           const ExtractionOptions& options) {
    if (tilemap.empty()) {
        return false;
    }
    const std::pair<std::int64_t, std::int64_t> range = TileNumberRange(tilemap);
    const std::int64_t tilesPerCell = options.Sprite8x16 ? 2 : 1;
    // Both conditions must hold: no cell lies below the offset, and the highest tile needs more
    // tiles than the list has. For example, offset 0, tile numbers 0-40 and 32 tiles give 40 + 1 >
    // 32, so the result is true.
    return range.first >= options.TileOffset &&
           range.second - options.TileOffset + tilesPerCell > static_cast<std::int64_t>(tileCount);
}

std::optional<std::int32_t> FindFittingTileOffset(const std::vector<TilemapEntry>& tilemap,
                                                  std::size_t tileCount,
                                                  const ExtractionOptions& options) {
    if (tilemap.empty()) {
        return std::nullopt;
    }
    const std::pair<std::int64_t, std::int64_t> range = TileNumberRange(tilemap);
    const std::int64_t lowest = range.first;
    const std::int64_t highest = range.second;
    const std::int64_t tilesPerCell = options.Sprite8x16 ? 2 : 1;
    // An offset fits when it is at most the lowest tile number and leaves the highest tile, with
    // its partner in 8x16 mode, inside the list.
    const auto fits = [&](std::int64_t offset) {
        return lowest - offset >= 0 &&
               highest - offset + tilesPerCell <= static_cast<std::int64_t>(tileCount);
    };
    // Raising the offset only helps the upper bound, and it can't pass the lowest tile number, so
    // the lowest number is the one candidate tried. For example, tiles 256-300 with 50 tiles and
    // offset 0 fail, while offset 256 gives 300 - 256 + 1 = 45 <= 50 and is returned.
    if (fits(options.TileOffset) || !fits(lowest)) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(lowest);
}

IndexedImage RenderTileSheet(const std::vector<Tile>& tiles, std::int32_t cellsWide,
                             const std::vector<Color>& palette, bool sprite8x16) {
    if (tiles.empty()) {
        throw std::runtime_error("The tile file holds no tiles.");
    }
    if (cellsWide < 1) {
        throw std::runtime_error("A tile sheet needs at least one cell per row.");
    }
    const std::size_t tilesPerCell = sprite8x16 ? 2 : 1;
    const std::int32_t cellHeight = sprite8x16 ? 16 : 8;
    // The count is rounded up so an odd tile count in 8x16 mode still gets its last cell: 5 tiles
    // give 3 cells.
    const std::size_t cells = (tiles.size() + tilesPerCell - 1) / tilesPerCell;
    // Columns are capped at the cell count, so 3 cells with cellsWide 16 give one row 24 pixels
    // wide instead of 128.
    const auto columns =
        static_cast<std::int32_t>(std::min(cells, static_cast<std::size_t>(cellsWide)));
    const auto rows = static_cast<std::int64_t>((cells + static_cast<std::size_t>(columns) - 1) /
                                                static_cast<std::size_t>(columns));
    IndexedImage image = BlankRender(columns, rows, cellHeight, palette);
    for (std::size_t cell = 0; cell < cells; ++cell) {
        const std::size_t first = cell * tilesPerCell;
        const auto cellX = static_cast<std::int32_t>(cell % static_cast<std::size_t>(columns));
        const auto cellY = static_cast<std::int32_t>(cell / static_cast<std::size_t>(columns));
        // An odd tile count in 8x16 mode leaves the last pair without its lower half, which
        // stays entry 0.
        const std::int32_t blockHeight =
            first + tilesPerCell <= tiles.size() ? cellHeight : std::int32_t{8};
        DrawBlock(image, tiles, first, blockHeight, cellX * 8, cellY * cellHeight, false, false, 0);
    }
    return image;
}

IndexedImage PadToWholeTiles(const IndexedImage& image) {
    IndexedImage padded;
    // Each side is rounded up to a multiple of 8: a 13x20 image becomes 16x24.
    padded.Width = (image.Width + 7) / 8 * 8;
    padded.Height = (image.Height + 7) / 8 * 8;
    padded.Palette = image.Palette;
    const auto width = static_cast<std::size_t>(padded.Width);
    const auto columns = static_cast<std::size_t>(image.Width);
    padded.Pixels.assign(width * static_cast<std::size_t>(padded.Height), 0);
    // Rows are copied one at a time because the source and padded strides differ; the right and
    // bottom margins keep the 0 from assign.
    for (std::size_t y = 0; y < static_cast<std::size_t>(image.Height); ++y) {
        std::copy_n(image.Pixels.begin() + static_cast<std::ptrdiff_t>(y * columns), columns,
                    padded.Pixels.begin() + static_cast<std::ptrdiff_t>(y * width));
    }
    return padded;
}

IndexedImage KeepLoadedColours(const IndexedImage& render, std::size_t loadedColours) {
    IndexedImage kept = render;
    // The count starts at the loaded colours, capped at 32, and grows to cover the highest pixel
    // index: 5 loaded colours and a pixel of 17 keep 18 entries.
    std::size_t entries = std::min(loadedColours, ColourRamSize);
    for (const std::uint8_t index : render.Pixels) {
        entries = std::max(entries, std::size_t{index} + 1);
    }
    // At least one entry is kept, so a render with no loaded colours and no pixels still has a
    // palette.
    kept.Palette.resize(std::max(entries, std::size_t{1}));
    return kept;
}

std::vector<std::uint8_t> ColourZeroTransparent(std::size_t entries) {
    std::vector<std::uint8_t> alpha(entries, 255);
    // Every 16th entry is made transparent: for 32 entries that is 0 and 16, and for 20 entries
    // also 0 and 16.
    for (std::size_t k = 0; k < entries; k += BankSize) {
        alpha[k] = 0;
    }
    return alpha;
}

std::vector<std::uint8_t> ToRgba(const IndexedImage& image,
                                 const std::vector<std::uint8_t>& entryAlpha) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(image.Pixels.size() * 4);
    for (const std::uint8_t index : image.Pixels) {
        // An index past the palette shows Color{}, and one past entryAlpha is opaque, so short
        // tables are never read out of range. With the default empty entryAlpha, every pixel is
        // opaque.
        const Color colour = index < image.Palette.size() ? image.Palette[index] : Color{};
        const std::uint8_t alpha = index < entryAlpha.size() ? entryAlpha[index] : 255;
        rgba.insert(rgba.end(), {colour.R, colour.G, colour.B, alpha});
    }
    return rgba;
}

} // namespace kestrow
