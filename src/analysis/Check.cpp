/*
 * Checks a finished conversion of an indexed image into tiles, a tilemap and a palette for the
 * Master System or Game Gear, and returns plain-language findings, each an error or a warning.
 * CheckConversion runs a fixed series of independent checks that each read the tile set, the
 * options and the annotated source image, and append to one shared findings vector. The palette
 * checks walk the image cell by cell and use PaletteModel to work out which colour-memory entry
 * the console shows for a pixel, and FaultTally to count faulty cells while keeping the first one,
 * row by row, as an example. Small text helpers build the counts, ranges, hex colours and console
 * values the messages quote. Errors are moved ahead of warnings at the end, each group keeping the
 * order in which the checks ran.
 */
#include "analysis/Check.hpp"

#include "base/Text.hpp"
#include "palette/Palette.hpp"
#include "tiles/Tilemap.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace kestrow {
namespace {

// Entries in one half of colour memory; Shown also uses BankEntries - 1 (15) as a mask to pick an
// entry within its half.
constexpr std::int32_t BankEntries = 16;
constexpr std::int32_t ColourMemoryEntries = 32;
// Tilemap words name tiles 0-511; 8x16 sprites name theirs with 8 bits, so 256 at a time.
constexpr std::int64_t TileNumbers = 512;
constexpr std::int64_t SpriteTileNumbers = 256;

// Picks the noun by the count alone: Count(1, "tile", "tiles") gives "1 tile", while 0 and 3 give
// "0 tiles" and "3 tiles".
std::string Count(std::int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "a-b", or "a" when the range holds one number.
std::string Range(std::int64_t first, std::int64_t last) {
    return first == last ? std::to_string(first)
                         : std::to_string(first) + "-" + std::to_string(last);
}

// "tile 7" or "tiles 7-9", for the given noun.
std::string NamedRange(const std::string& noun, std::int64_t first, std::int64_t last) {
    // The plural "s" goes on the noun whenever the range holds more than one number:
    // NamedRange("column", 100, 103) gives "columns 100-103".
    return noun + (first == last ? " " : "s ") + Range(first, last);
}

std::string TileRange(std::int64_t first, std::int64_t last) {
    return NamedRange("tile", first, last);
}

std::string ColourText(const Color& colour) {
    // "#" and six hex digits take seven bytes, and the terminator the eighth.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.R, colour.G, colour.B);
    return text;
}

// ", index 9 of the file's own palette" after an entry of an indexed PNG, whose paint program
// shows the artist that index; nothing for another file.
std::string FileIndexText(const AnnotatedImage& source, std::size_t entry) {
    // The per-entry list of file indices may be shorter than the palette or empty for an entry (a
    // PNG without its own palette), and both give no text. With several indices the numbers are
    // joined by JoinList with "and".
    if (entry >= source.FileIndicesOfEntry.size() || source.FileIndicesOfEntry[entry].empty()) {
        return "";
    }
    const std::vector<std::uint8_t>& indices = source.FileIndicesOfEntry[entry];
    std::vector<std::string> numbers;
    for (const std::uint8_t index : indices) {
        numbers.push_back(std::to_string(index));
    }
    return (indices.size() == 1 ? ", index " : ", indices ") + JoinList(numbers, "and") +
           " of the file's own palette";
}

std::uint16_t ConsoleValue(const Color& colour, Console target) {
    // Any target other than the Master System is converted to a Game Gear colour word.
    return target == Console::MasterSystem ? ToSmsColorByte(colour) : ToGgColorWord(colour);
}

// A Master System colour byte as "$05", a Game Gear colour word as "$0F0F".
std::string ConsoleValueText(std::uint16_t value, Console target) {
    char text[8];
    // "$" with four hex digits and the terminator is six bytes, within the buffer.
    std::snprintf(text, sizeof text, target == Console::MasterSystem ? "$%02X" : "$%04X",
                  static_cast<unsigned>(value));
    return text;
}

// The kestrow refusal of a tilemap whose tile numbers plus the offset leave 0-511.
void CheckTileNumbers(const TileSet& tileSet, const CheckOptions& options,
                      std::vector<Finding>& findings) {
    // The tilemap offset is run only as a probe: its result is dropped, and a runtime_error it
    // throws is what marks the tile numbers as unusable; other exception types are not caught
    // here.
    std::string refusal;
    try {
        OffsetTilemapTileIndices(tileSet.Tilemap, options.Extraction.TileOffset);
        return;
    } catch (const std::runtime_error& error) {
        refusal = error.what();
    }
    const std::int64_t count = static_cast<std::int64_t>(tileSet.Tiles.size());
    // When the tile count alone passes 512, no offset can help, so only the count is reported and
    // the offset advice below is skipped.
    if (count > TileNumbers) {
        findings.push_back(
            {Severity::Error, "the picture needs " + std::to_string(count) +
                                  " tiles, more than the 512 that video memory holds and "
                                  "that tilemap words can name (tile numbers 0-511): kestrow saves "
                                  "the tiles but refuses the tilemap: \"" +
                                  refusal + "\" Draw fewer distinct tiles, or split the picture."});
        return;
    }
    // The lowest and highest tile numbers in the tilemap set how far the offset may move. Example:
    // numbers 0-99 with -tileoffset 450 reach 450-549, and the advice becomes "from 0 to 412",
    // since 511 - 99 = 412.
    const auto [lowest, highest] = std::minmax_element(
        tileSet.Tilemap.begin(), tileSet.Tilemap.end(),
        [](const TilemapEntry& a, const TilemapEntry& b) { return a.TileIndex < b.TileIndex; });
    const std::int64_t offset = options.Extraction.TileOffset;
    findings.push_back(
        {Severity::Error,
         "with -tileoffset " + std::to_string(offset) + " the tilemap's tile numbers run from " +
             std::to_string(lowest->TileIndex + offset) + " to " +
             std::to_string(highest->TileIndex + offset) +
             ", outside the 0-511 that a tilemap word holds: kestrow refuses the tilemap: \"" +
             refusal + "\" Give a -tileoffset from " + std::to_string(-lowest->TileIndex) + " to " +
             std::to_string(TileNumbers - 1 - highest->TileIndex) + "."});
}

void CheckStmWidth(const TileSet& tileSet, const CheckOptions& options,
                   std::vector<Finding>& findings) {
    // The width limit applies only when the tilemap is saved as STM; other formats pass whatever
    // the width.
    if (options.TilemapFormat == CompressionFormat::Stm && tileSet.TilesWide > 255) {
        findings.push_back(
            {Severity::Error,
             "the tilemap is " + std::to_string(tileSet.TilesWide) +
                 " cells wide, but STM stores the width in one byte (at most 255), so kestrow "
                 "refuses to save it as STM. Save the tilemap as uncompressed, zx7 or aplib, or "
                 "split the picture."});
    }
}

// Tiles loaded from the tile offset on that reach into the tables, when no error already said
// that the tile numbers don't fit at all.
void CheckTileRoom(const TileSet& tileSet, const CheckOptions& options,
                   std::vector<Finding>& findings) {
    // End is one past the last tile number used. Counts over 512, negative offsets and ends past
    // 512 are left to the tile-number check, and an end at or below MaxTiles means every tile
    // fits.
    const std::int64_t count = static_cast<std::int64_t>(tileSet.Tiles.size());
    const std::int64_t first = options.Extraction.TileOffset;
    const std::int64_t end = first + count;
    if (count > TileNumbers || first < 0 || end > TileNumbers || end <= options.MaxTiles) {
        return;
    }
    // Example: 460 tiles at offset 0 with a room of 448 get "the picture needs 460 tiles, more
    // than the 448 ...", naming tiles 448-459.
    std::string message =
        first == 0
            ? "the picture needs " + Count(count, "tile", "tiles") + ", more than the "
            : "at -tileoffset " + std::to_string(first) + " the " + Count(count, "tile", "tiles") +
                  " take tile numbers " + Range(first, end - 1) + ", past the ";
    // A room equal to UsualLayoutTileRoom gets the explanation of the usual memory layout; any
    // other value is worded as the --max-tiles limit. The std::max starts the overlap at the
    // offset when the offset is already past the room, e.g. offset 450 with 10 tiles names tiles
    // 450-459.
    if (options.MaxTiles == UsualLayoutTileRoom) {
        message += std::to_string(options.MaxTiles) +
                   " that fit in video memory below the name table and the sprite table in the "
                   "usual layout (512 tiles, less the 64 tiles' worth of memory the tables take "
                   "from $3800 on): " +
                   TileRange(std::max<std::int64_t>(first, options.MaxTiles), end - 1) +
                   " would overwrite them. Draw fewer distinct tiles, or give --max-tiles N if "
                   "your layout has room for N tiles.";
    } else {
        message += std::to_string(options.MaxTiles) + " of --max-tiles: " +
                   TileRange(std::max<std::int64_t>(first, options.MaxTiles), end - 1) +
                   " would overwrite what lies there. Draw fewer distinct tiles.";
    }
    findings.push_back({Severity::Warning, message});
}

// 8x16 sprites name their tiles with 8 bits, in one 256-tile half of video memory, and the
// hardware takes a pair from an even tile number.
void CheckSpritePairs(const TileSet& tileSet, const CheckOptions& options,
                      std::vector<Finding>& findings) {
    if (!options.Extraction.Sprite8x16) {
        return;
    }
    // Last is the number of the last tile loaded, with tiles counted from the offset.
    const std::int64_t count = static_cast<std::int64_t>(tileSet.Tiles.size());
    const std::int64_t first = options.Extraction.TileOffset;
    const std::int64_t last = first + count - 1;
    // The guards keep out ranges that already fail the tile-number check. Example: offset 250 with
    // 6 tiles ends at 255 in the lower half, while 7 tiles end at 256 and cross into the upper
    // half.
    if (first >= 0 && last < TileNumbers && first / SpriteTileNumbers != last / SpriteTileNumbers) {
        findings.push_back(
            {Severity::Warning,
             "with -sprite8x16 the " + std::to_string(count) + " tiles take tile numbers " +
                 Range(first, last) +
                 ", across tile 256, but a sprite names its tile with 8 bits: all sprites draw "
                 "from tiles 0-255, or all from tiles 256-511, as one register chooses. Keep the "
                 "sprite tiles within one of those halves."});
    }
    // Checked apart from the half test, so both warnings can come together; a negative odd offset
    // leaves a remainder of -1 and is warned about too.
    if (first % 2 != 0) {
        findings.push_back(
            {Severity::Warning,
             "with -sprite8x16 and the odd -tileoffset " + std::to_string(first) +
                 ", every 8x16 pair starts at an odd tile number, but in 8x16 sprite mode the "
                 "hardware clears bit 0 of a sprite's tile number: a sprite of tile N shows tile "
                 "N-1 above tile N, the lower half of the pair before it over its own upper half. "
                 "Load the tiles at an even tile number."});
    }
}

void CheckPadding(const AnnotatedImage& source, const TileSet& tileSet, const CheckOptions& options,
                  std::vector<Finding>& findings) {
    const IndexedImage& image = source.Image;
    // The tile set's cell grid gives the picture's padded size; 8x16 sprite cells are 16 pixels
    // high.
    const std::int64_t width = std::int64_t{tileSet.TilesWide} * 8;
    const std::int64_t height =
        std::int64_t{tileSet.TilesHigh} * (options.Extraction.Sprite8x16 ? 16 : 8);
    if (width == image.Width && height == image.Height) {
        return;
    }
    std::string where;
    // The padding lies from the image's own edge to the padded edge. Example: a 100x60 image in
    // 13x8 cells of 8x8 becomes 104x64, padded in columns 100-103 and rows 60-63.
    if (width != image.Width) {
        where = NamedRange("column", image.Width, width - 1);
    }
    if (height != image.Height) {
        where += (where.empty() ? "" : " and ") + NamedRange("row", image.Height, height - 1);
    }
    // The fill colour is named as the first palette entry with its hex value, or only as colour 0
    // when the palette is empty, and as transparent for 8x16 sprites.
    const std::string colour = options.Extraction.Sprite8x16 ? "colour 0 (transparent in sprites)"
                               : image.Palette.empty()
                                   ? "colour 0"
                                   : "colour 0 (palette entry 0" + FileIndexText(source, 0) + ", " +
                                         ColourText(image.Palette[0]) + ")";
    findings.push_back(
        {Severity::Warning, std::to_string(image.Width) + "x" + std::to_string(image.Height) +
                                " is padded to " + std::to_string(width) + "x" +
                                std::to_string(height) + " with " + colour + " in " + where +
                                ". Make the picture a whole number of cells, 8 pixels wide and " +
                                (options.Extraction.Sprite8x16 ? "16" : "8") +
                                " high, to choose what fills the edge."});
}

// One pixel, its palette entry, and the entry the console shows for it.
struct PixelShown {
    // Pixel coordinates in the whole image, not within the cell.
    std::int64_t X = 0;
    std::int64_t Y = 0;
    std::int32_t Entry = 0;
    // The entry the console draws instead of Entry; the transparency check, which maps nothing,
    // sets it equal to Entry.
    std::int32_t Shown = 0;
};

// Cells of one kind of palette fault: how many, and the first (row by row) with its example
// pixels.
struct FaultTally {
    // Number of cells that had this fault.
    std::int64_t Cells = 0;
    // Sum of the pixel counts passed to Add; callers that count cells only pass 0, so it stays 0
    // for them.
    std::int64_t Pixels = 0;
    std::int64_t CellX = 0;
    std::int64_t CellY = 0;
    PixelShown Example;
    PixelShown SecondExample;

    // Only the first Add keeps its cell and examples; since callers visit cells row by row, that
    // is the top-most row's left-most faulty cell.
    void Add(std::int64_t cellX, std::int64_t cellY, std::int64_t pixels, const PixelShown& example,
             const PixelShown& secondExample = {}) {
        if (Cells == 0) {
            CellX = cellX;
            CellY = cellY;
            Example = example;
            SecondExample = secondExample;
        }
        ++Cells;
        Pixels += pixels;
    }
};

// Whether a pixel of entry `entry` drawn in colour-memory half `bank` shows a colour other than
// its own: the entry it shows is another one, which the palette file sets, to another console
// colour. Entries the palette file does not set are the program's to fill, so no fault of the
// image.
struct PaletteModel {
    // Copy of the image palette, indexed by entry like Values.
    std::vector<Color> Palette;
    // Console colour value of each palette entry, so entries compare by what the console shows
    // rather than by their source colour.
    std::vector<std::uint16_t> Values;

    // Keeps the low 4 bits of the entry and moves it into the chosen half: entry 3 in half 1 shows
    // entry 19, entry 19 in half 0 shows entry 3, and entry 40 in half 1 shows entry 24.
    static std::int32_t Shown(std::int32_t entry, std::int32_t bank) {
        return bank * BankEntries + (entry & (BankEntries - 1));
    }

    // Not wrong when the entry shows itself, when the shown entry lies past the palette, or when
    // both entries have the same console value. Callers must pass an entry inside Values, since it
    // is read without a bound check.
    bool ShowsWrong(std::int32_t entry, std::int32_t bank) const {
        const std::int32_t shown = Shown(entry, bank);
        return shown != entry && static_cast<std::size_t>(shown) < Values.size() &&
               Values[static_cast<std::size_t>(shown)] != Values[static_cast<std::size_t>(entry)];
    }

    // "entry 3 and shows entry 19 (#0000FF instead of #FF0000)"
    std::string Describe(const PixelShown& pixel) const {
        // Reads both entries from Palette, so it relies on ShowsWrong having held for the pixel,
        // which puts both within the palette.
        return "entry " + std::to_string(pixel.Entry) + " and shows entry " +
               std::to_string(pixel.Shown) + " (" +
               ColourText(Palette[static_cast<std::size_t>(pixel.Shown)]) + " instead of " +
               ColourText(Palette[static_cast<std::size_t>(pixel.Entry)]) + ")";
    }

    std::string DescribeAt(const PixelShown& pixel) const {
        return "pixel (" + std::to_string(pixel.X) + ", " + std::to_string(pixel.Y) + ") uses " +
               Describe(pixel);
    }
};

std::string CellText(const FaultTally& tally) {
    return "cell (" + std::to_string(tally.CellX) + ", " + std::to_string(tally.CellY) + ")";
}

// The palette entries each cell's pixels use against the half of colour memory the cell draws
// from: bit 11 as -spritepalette sets it, or the sprite half for 8x16 sprites.
void CheckPaletteEntries(const IndexedImage& image, const TileSet& tileSet,
                         const CheckOptions& options, std::vector<Finding>& findings) {
    PaletteModel model;
    model.Palette = image.Palette;
    for (const Color& colour : image.Palette) {
        // One console value per palette entry, in entry order, so Values lines up with Palette.
        model.Values.push_back(ConsoleValue(colour, options.Target));
    }
    // Every entry a pixel names is in the palette (the loader makes sure); the table covers
    // every byte value all the same.
    std::array<std::array<bool, 256>, 2> wrong{};
    // The table answers, for both halves and each possible pixel byte, whether that byte shows
    // wrong; a pixel byte can then index it directly, and entries past the palette are marked not
    // wrong.
    for (std::int32_t bank = 0; bank < 2; ++bank) {
        for (std::int32_t entry = 0; entry < 256; ++entry) {
            wrong[static_cast<std::size_t>(bank)][static_cast<std::size_t>(entry)] =
                static_cast<std::size_t>(entry) < image.Palette.size() &&
                model.ShowsWrong(entry, bank);
        }
    }
    // Half 1 holds the sprite entries, used by 8x16 sprites and by cells whose tilemap word
    // -spritepalette marks with bit 11.
    const std::int32_t bank =
        options.Extraction.Sprite8x16 || options.Extraction.SpritePalette ? 1 : 0;
    const std::int64_t cellHeight = options.Extraction.Sprite8x16 ? 16 : 8;

    FaultTally beyond;
    FaultTally mixed;
    FaultTally wrongHalf;
    for (std::int64_t cellY = 0; cellY < tileSet.TilesHigh; ++cellY) {
        for (std::int64_t cellX = 0; cellX < tileSet.TilesWide; ++cellX) {
            std::int64_t beyondPixels = 0;
            PixelShown firstBeyond;
            // Per half, the first pixel it shows wrong: one of entries 16-31 in half 0, one of
            // entries 0-15 in half 1.
            std::array<std::optional<PixelShown>, 2> firstWrong;
            // Cells are clipped to the image, so padded columns and rows, which hold no source
            // pixels, are never read.
            const std::int64_t right = std::min<std::int64_t>(8 * cellX + 8, image.Width);
            const std::int64_t bottom =
                std::min<std::int64_t>(cellHeight * (cellY + 1), image.Height);
            for (std::int64_t y = cellHeight * cellY; y < bottom; ++y) {
                const std::uint8_t* row =
                    image.Pixels.data() + static_cast<std::size_t>(y * image.Width);
                for (std::int64_t x = 8 * cellX; x < right; ++x) {
                    const std::int32_t entry = row[x];
                    // Entries of 32 or more can't be stored in a 4-bit tile, so only the chosen
                    // half is checked for them; e.g. entry 40 in half 0 shows entry 8, and counts
                    // only if entry 8 has a different console value.
                    if (entry >= ColourMemoryEntries) {
                        if (wrong[static_cast<std::size_t>(bank)]
                                 [static_cast<std::size_t>(entry)]) {
                            if (beyondPixels == 0) {
                                firstBeyond = {x, y, entry, PaletteModel::Shown(entry, bank)};
                            }
                            ++beyondPixels;
                        }
                        continue;
                    }
                    // Each half is tested so a cell can later be judged as mixing both, not just
                    // as using the wrong half; only the first wrong pixel per half is kept.
                    for (std::int32_t b = 0; b < 2; ++b) {
                        if (!firstWrong[static_cast<std::size_t>(b)] &&
                            wrong[static_cast<std::size_t>(b)][static_cast<std::size_t>(entry)]) {
                            firstWrong[static_cast<std::size_t>(b)] =
                                PixelShown{x, y, entry, PaletteModel::Shown(entry, b)};
                        }
                    }
                }
            }
            if (beyondPixels > 0) {
                beyond.Add(cellX, cellY, beyondPixels, firstBeyond);
            }
            // A background cell that neither half shows right mixes entries of both; a sprite
            // has no choice of half.
            if (!options.Extraction.Sprite8x16 && firstWrong[0] && firstWrong[1]) {
                mixed.Add(cellX, cellY, 0, *firstWrong[0], *firstWrong[1]);
            } else if (firstWrong[static_cast<std::size_t>(bank)]) {
                wrongHalf.Add(cellX, cellY, 0, *firstWrong[static_cast<std::size_t>(bank)]);
            }
        }
    }

    // The half the advice tells the artist to redraw in, matching the half the cells actually draw
    // from.
    const std::string halfToUse = bank == 0 ? "0-15" : "16-31";
    if (beyond.Cells > 0) {
        findings.push_back(
            {Severity::Error,
             Count(beyond.Pixels, "pixel", "pixels") + " in " +
                 Count(beyond.Cells, "cell", "cells") +
                 (beyond.Pixels == 1 ? " uses a palette entry" : " use palette entries") +
                 " of 32 or more, which no tile can show: a tile keeps 4 bits per pixel and "
                 "colour memory has 32 entries. In " +
                 CellText(beyond) + ", " + model.DescribeAt(beyond.Example) +
                 ". Redraw with entries " + halfToUse + "."});
    }
    if (mixed.Cells > 0) {
        findings.push_back(
            {Severity::Error,
             Count(mixed.Cells, "cell mixes", "cells mix") +
                 " palette entries 0-15 with entries 16-31, but a cell draws from one 16-colour "
                 "half of colour memory, chosen by bit 11 of its tilemap word. In " +
                 CellText(mixed) + ", " + model.DescribeAt(mixed.Example) +
                 " when bit 11 is clear, and " + model.DescribeAt(mixed.SecondExample) +
                 " when it is set. Redraw each cell with entries from one half."});
    }
    if (wrongHalf.Cells > 0) {
        std::string message;
        if (options.Extraction.Sprite8x16) {
            message = Count(wrongHalf.Cells, "cell uses", "cells use") +
                      " palette entries 0-15, but sprites draw from entries 16-31, so entry n "
                      "shows entry 16+n, which the palette sets to another colour. In " +
                      CellText(wrongHalf) + ", " + model.DescribeAt(wrongHalf.Example) +
                      ". Redraw the sprites with entries 16-31, or give entries 16-31 of the "
                      "palette the sprite colours.";
        } else if (bank == 1) {
            message = Count(wrongHalf.Cells, "cell uses", "cells use") +
                      " palette entries 0-15 with -spritepalette: bit 11 makes a cell draw from "
                      "entries 16-31, so entry n shows entry 16+n, which the palette sets to "
                      "another colour. In " +
                      CellText(wrongHalf) + ", " + model.DescribeAt(wrongHalf.Example) +
                      ". Leave out -spritepalette, or redraw these cells with entries 16-31.";
        } else {
            message = Count(wrongHalf.Cells, "cell uses", "cells use") +
                      " palette entries 16-31 without -spritepalette: without bit 11 a cell "
                      "draws from entries 0-15, so entry 16+n shows entry n. In " +
                      CellText(wrongHalf) + ", " + model.DescribeAt(wrongHalf.Example) +
                      ". Give -spritepalette if the picture is drawn in entries 16-31, or "
                      "redraw these cells with entries 0-15. (Sprites always draw from entries "
                      "16-31: sprite tiles show these entries right.)";
        }
        findings.push_back({Severity::Warning, message});
    }
}

// Source colours the pixels use that the console shows as one colour.
void CheckMergedColours(const AnnotatedImage& source, const CheckOptions& options,
                        std::vector<Finding>& findings) {
    const IndexedImage& image = source.Image;
    std::array<bool, 256> used{};
    // Marks every entry that some pixel uses, so palette entries no pixel uses never take part in
    // a merge.
    for (const std::uint8_t entry : image.Pixels) {
        used[entry] = true;
    }
    // Per console colour, the distinct source colours showing as it, each with its entries, in
    // the order of their first entries.
    struct SourceColour {
        Color Colour;
        std::vector<std::size_t> Entries;
    };
    // Colours are grouped by console value; order records each value when its first entry is met,
    // so messages follow the palette's entry order rather than the map's value order.
    std::map<std::uint16_t, std::vector<SourceColour>> byValue;
    std::vector<std::uint16_t> order;
    // The bound on used also caps the walk at 256 entries for a palette longer than a byte can
    // index.
    for (std::size_t entry = 0; entry < image.Palette.size() && entry < used.size(); ++entry) {
        if (!used[entry]) {
            continue;
        }
        const Color& colour = image.Palette[entry];
        const std::uint16_t value = ConsoleValue(colour, options.Target);
        std::vector<SourceColour>& sources = byValue[value];
        if (sources.empty()) {
            order.push_back(value);
        }
        // Entries with exactly the same source colour join one item, so a colour repeated in the
        // palette is not reported as a merge with itself.
        const auto same = std::find_if(sources.begin(), sources.end(),
                                       [&](const SourceColour& s) { return s.Colour == colour; });
        if (same != sources.end()) {
            same->Entries.push_back(entry);
        } else {
            sources.push_back({colour, {entry}});
        }
    }
    const bool masterSystem = options.Target == Console::MasterSystem;
    for (const std::uint16_t value : order) {
        const std::vector<SourceColour>& sources = byValue[value];
        // A console value shown by only one distinct source colour loses nothing.
        if (sources.size() < 2) {
            continue;
        }
        std::string message;
        // Items are joined by commas with "and" before the last, e.g. "A (entry 1), B (entries 2,
        // 5) and C (entry 7) all show as", with "both" for exactly two.
        for (std::size_t k = 0; k < sources.size(); ++k) {
            if (k > 0) {
                message += k + 1 == sources.size() ? " and " : ", ";
            }
            message += ColourText(sources[k].Colour) +
                       (sources[k].Entries.size() == 1 ? " (entry " : " (entries ");
            for (std::size_t e = 0; e < sources[k].Entries.size(); ++e) {
                message += (e > 0 ? ", " : "") + std::to_string(sources[k].Entries[e]);
            }
            // A file index is added only for an item with a single entry, so a list of several
            // entries is not followed by several index lists.
            if (sources[k].Entries.size() == 1) {
                message += FileIndexText(source, sources[k].Entries[0]);
            }
            message += ")";
        }
        message += std::string(sources.size() == 2 ? " both" : " all") + " show as " +
                   ConsoleValueText(value, options.Target) + " on the " +
                   ConsoleName(options.Target) +
                   (masterSystem ? ", whose channels have 4 levels (0, 85, 170, 255)"
                                 : ", whose channels have 16 levels (steps of 17)") +
                   ": the console can't tell them apart. Move them a level apart, or draw with "
                   "one of them.";
        findings.push_back({Severity::Warning, message});
    }
}

// Opacity, which kestrow does not keep: every pixel is shown as its colour, and colour 0, the
// top-left pixel's colour in a decoded image, is the one colour the console shows as
// transparent (in sprites).
void CheckTransparency(const AnnotatedImage& source, const CheckOptions& options,
                       std::vector<Finding>& findings) {
    const IndexedImage& image = source.Image;
    const std::vector<std::uint8_t>& alpha = source.Alpha;
    // Without a single fully transparent pixel the picture relies on no opacity, and nothing is
    // reported.
    if (std::find(alpha.begin(), alpha.end(), 0) == alpha.end()) {
        return;
    }
    const std::int64_t cellHeight = options.Extraction.Sprite8x16 ? 16 : 8;
    FaultTally clearShown;
    FaultTally opaqueZero;
    // Cells follow the image's own size here, not the tile set's grid, with the last row and
    // column clipped to the image.
    for (std::int64_t cellY = 0; cellY * cellHeight < image.Height; ++cellY) {
        for (std::int64_t cellX = 0; cellX * 8 < image.Width; ++cellX) {
            std::int64_t clearPixels = 0;
            std::int64_t zeroPixels = 0;
            PixelShown firstClear;
            PixelShown firstZero;
            const std::int64_t right = std::min<std::int64_t>(8 * cellX + 8, image.Width);
            const std::int64_t bottom =
                std::min<std::int64_t>(cellHeight * (cellY + 1), image.Height);
            for (std::int64_t y = cellHeight * cellY; y < bottom; ++y) {
                for (std::int64_t x = 8 * cellX; x < right; ++x) {
                    // Alpha is indexed like Pixels, one value per pixel in rows of image.Width.
                    const auto i = static_cast<std::size_t>(y * image.Width + x);
                    const std::int32_t entry = image.Pixels[i];
                    // Two opposite faults: a transparent pixel of a nonzero entry will be drawn in
                    // its colour, and an opaque pixel of entry 0 will vanish in a sprite.
                    if (alpha[i] == 0 && entry != 0) {
                        if (clearPixels++ == 0) {
                            firstClear = {x, y, entry, entry};
                        }
                    } else if (alpha[i] != 0 && entry == 0) {
                        if (zeroPixels++ == 0) {
                            firstZero = {x, y, entry, entry};
                        }
                    }
                }
            }
            if (clearPixels > 0) {
                clearShown.Add(cellX, cellY, clearPixels, firstClear);
            }
            if (zeroPixels > 0) {
                opaqueZero.Add(cellX, cellY, zeroPixels, firstZero);
            }
        }
    }
    const auto pixelText = [](const PixelShown& pixel) {
        return "pixel (" + std::to_string(pixel.X) + ", " + std::to_string(pixel.Y) + ")";
    };
    if (clearShown.Cells > 0) {
        const auto entry = static_cast<std::size_t>(clearShown.Example.Entry);
        findings.push_back(
            {Severity::Warning,
             Count(clearShown.Pixels, "transparent pixel", "transparent pixels") +
                 " (alpha 0) in " + Count(clearShown.Cells, "cell", "cells") +
                 (clearShown.Pixels == 1 ? " is" : " are") +
                 " not colour 0, the one colour the console shows as transparent (in sprites): "
                 "kestrow keeps no opacity, so the console shows " +
                 (clearShown.Pixels == 1 ? "it" : "them") + " in " +
                 (clearShown.Pixels == 1 ? "its" : "their") + " colour. In " +
                 CellText(clearShown) + ", " + pixelText(clearShown.Example) +
                 " is transparent and takes entry " + std::to_string(entry) + " (" +
                 ColourText(image.Palette[entry]) + FileIndexText(source, entry) +
                 "). Run kestrow-prepare on the picture: it gives transparent pixels colour 0."});
    }
    if (opaqueZero.Cells > 0) {
        findings.push_back(
            {Severity::Warning,
             Count(opaqueZero.Pixels, "opaque pixel", "opaque pixels") + " in " +
                 Count(opaqueZero.Cells, "cell", "cells") +
                 (opaqueZero.Pixels == 1 ? " is" : " are") + " colour 0 (" +
                 ColourText(image.Palette[0]) + FileIndexText(source, 0) +
                 "), which the console shows as transparent in sprites, in a picture with "
                 "transparent pixels: in a sprite " +
                 (opaqueZero.Pixels == 1 ? "it vanishes" : "they vanish") + ". In " +
                 CellText(opaqueZero) + ", " + pixelText(opaqueZero.Example) +
                 " is opaque and colour 0. Run kestrow-prepare on the picture: it keeps colour 0 "
                 "for the transparent pixels."});
    }
}

// kestrow writes every colour of the image's palette to its palette file.
void CheckPaletteSize(const IndexedImage& image, std::vector<Finding>& findings) {
    const std::int64_t colours = static_cast<std::int64_t>(image.Palette.size());
    // Up to 16 colours fit in the background half of colour memory and raise nothing.
    if (colours <= BankEntries) {
        return;
    }
    std::string message = "the palette has " + std::to_string(colours) +
                          " colours, so kestrow's palette file holds " + std::to_string(colours);
    // Example: 20 colours give "colours 16-19" going to the sprite palette, while 40 colours give
    // "colours 32-39" with no place at all.
    if (colours <= ColourMemoryEntries) {
        message += ": loaded whole, colours " + Range(BankEntries, colours - 1) +
                   " go to the sprite palette, entries 16-31 of colour memory. Keep the "
                   "picture's palette to 16 colours, or load only the first 16 unless colours "
                   "16-31 are meant for the sprites.";
    } else {
        message += ", but colour memory has 32 entries, 0-15 for the background and 16-31 for "
                   "the sprites: colours " +
                   Range(ColourMemoryEntries, colours - 1) +
                   " have no place there. Save the image with a palette of 16 colours (32 with "
                   "the sprite colours), or load only the first 16 (or 32).";
    }
    findings.push_back({Severity::Warning, message});
}

} // namespace

std::vector<Finding> CheckConversion(const AnnotatedImage& source, const TileSet& tileSet,
                                     const CheckOptions& options) {
    const IndexedImage& image = source.Image;
    std::vector<Finding> findings;
    // Every check runs whatever the others found and only appends to findings; this call order is
    // the order of findings within each severity.
    CheckTileNumbers(tileSet, options, findings);
    CheckStmWidth(tileSet, options, findings);
    CheckTileRoom(tileSet, options, findings);
    CheckSpritePairs(tileSet, options, findings);
    CheckPadding(source, tileSet, options, findings);
    CheckTransparency(source, options, findings);
    CheckPaletteEntries(image, tileSet, options, findings);
    CheckMergedColours(source, options, findings);
    CheckPaletteSize(image, findings);
    // Errors first, each group in the order found.
    std::stable_partition(findings.begin(), findings.end(),
                          [](const Finding& finding) { return finding.Level == Severity::Error; });
    return findings;
}

} // namespace kestrow
