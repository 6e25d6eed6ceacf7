// With one image, kestrow-bank writes what kestrow writes: the same tile file, tilemap and
// palette, byte for byte, in every format and with each set of extraction options; where kestrow
// refuses a file, kestrow-bank refuses the run and writes nothing. Checked against the kestrow
// binary on the sample image, and on the homebrew corpus when it is present.
#include "formats/FormatCatalogue.hpp"
#include "support/CorpusTable.hpp"
#include "support/TestFiles.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kestrow {
namespace {

namespace fs = std::filesystem;

// The first word of every format of the catalogue that holds the contents.
std::vector<std::string> WordsOfFormatsHolding(FormatContents contents) {
    std::vector<std::string> words;
    for (const CompressionFormatInfo& format : CompressionFormatTable()) {
        if (SupportsContents(format.Format, contents)) {
            words.emplace_back(format.Words.front());
        }
    }
    return words;
}

const std::vector<std::string> TileWords = WordsOfFormatsHolding(FormatContents::Tiles);
const std::vector<std::string> TilemapWords = WordsOfFormatsHolding(FormatContents::Tilemap);

const std::vector<std::vector<std::string>> OptionSets = {
    {},
    {"-nomirror"},
    {"-noremovedupes"},
    {"-sprite8x16"},
    {"-sprite8x16", "-nomirror", "-spritepalette", "-infrontofsprites", "-tileoffset", "64"},
    {"-mirror", "-spritepalette", "-tileoffset", "-1"},
};

struct Formats {
    std::string Tiles;
    std::string Tilemap;
    std::string Palette;
};

// Runs both programs on the image and compares what they write.
void ExpectSameAsKestrow(const std::string& image, const std::vector<std::string>& options,
                         const Formats& formats, const test::ScratchDir& dir) {
    SCOPED_TRACE(image + " " + formats.Tiles + "/" + formats.Tilemap + "/" + formats.Palette);
    std::vector<std::string> kestrowArgs = {
        image,   "-savetiles",    "k.tiles",      formats.Tiles, "-savetilemap",
        "k.map", formats.Tilemap, "-savepalette", "k.pal",       formats.Palette};
    std::vector<std::string> bankArgs = {
        image,           "--tiles",    "b.tiles", "--tiles-format",
        formats.Tiles,   "--tilemaps", "b.map",   "--tilemap-format",
        formats.Tilemap, "--palette",  "b.pal",   "--palette-format",
        formats.Palette};
    kestrowArgs.insert(kestrowArgs.end(), options.begin(), options.end());
    bankArgs.insert(bankArgs.begin() + 1, options.begin(), options.end());
    const test::ProcessResult kestrow = test::RunKestrow(kestrowArgs, dir.Path());
    const test::ProcessResult bank = test::RunProgram(KESTROW_BANK_BINARY, bankArgs, dir.Path());
    if (kestrow.ExitStatus == 0) {
        EXPECT_EQ(bank.ExitStatus, 0) << bank.Err;
        EXPECT_EQ(bank.Err, "");
        EXPECT_TRUE(test::ReadFileBytes(dir.File("b.tiles")) ==
                    test::ReadFileBytes(dir.File("k.tiles")))
            << "tile files differ";
        EXPECT_TRUE(test::ReadFileBytes(dir.File("b.map")) ==
                    test::ReadFileBytes(dir.File("k.map")))
            << "tilemaps differ";
        EXPECT_TRUE(test::ReadFileBytes(dir.File("b.pal")) ==
                    test::ReadFileBytes(dir.File("k.pal")))
            << "palettes differ";
    } else {
        // kestrow saves what it can and fails the run; kestrow-bank writes nothing.
        EXPECT_EQ(bank.ExitStatus, 1) << kestrow.Err;
        EXPECT_EQ(std::count(bank.Err.begin(), bank.Err.end(), '\n'), 1) << bank.Err;
        for (const char* file : {"b.tiles", "b.map", "b.pal"}) {
            EXPECT_FALSE(fs::exists(dir.File(file))) << file;
        }
    }
    for (const char* file : {"k.tiles", "k.map", "k.pal", "b.tiles", "b.map", "b.pal"}) {
        fs::remove(dir.File(file));
    }
}

// Each option set with one tile format and one tilemap format, chosen by the image's number so
// that across the images every format meets every option set.
void ExpectSameAsKestrowForEachOptionSet(const std::string& image, std::size_t number,
                                         const test::ScratchDir& dir) {
    for (std::size_t set = 0; set < OptionSets.size(); ++set) {
        SCOPED_TRACE("option set " + std::to_string(set));
        const std::size_t pick = number + 3 * set;
        ExpectSameAsKestrow(image, OptionSets[set],
                            {TileWords[pick % TileWords.size()],
                             TilemapWords[pick % TilemapWords.size()],
                             pick % 2 == 0 ? "sms" : "gg"},
                            dir);
    }
}

TEST(BankSingleImage, WritesWhatKestrowWritesForTheSample) {
    const test::ScratchDir dir;
    const std::string sample = std::string(KESTROW_SOURCE_DIR) + "/samples/demo.bmp";
    for (const std::vector<std::string>& options : OptionSets) {
        for (std::size_t i = 0; i < TileWords.size(); ++i) {
            ExpectSameAsKestrow(
                sample, options,
                {TileWords[i], TilemapWords[i % TilemapWords.size()], i % 2 == 0 ? "gg" : "sms"},
                dir);
        }
    }
}

// Without format options, each file's extension names its format as kestrow names its outputs,
// in any case.
TEST(BankSingleImage, TakesFormatsFromExtensions) {
    const test::ScratchDir dir;
    const std::string sample = std::string(KESTROW_SOURCE_DIR) + "/samples/demo.bmp";
    const struct {
        const char* TilesExtension;
        const char* TilesWord;
        const char* TilemapExtension;
        const char* TilemapWord;
    } cases[] = {
        {"bin", "uncompressed", "BIN", "uncompressed"},
        {"stc0compr", "stc0", "zx7", "zx7"},
        {"stc4compr", "stc4", "aPLib", "aplib"},
        {"psgcompr", "psgaiden", "stmcompr", "stm"},
        {"ZX7", "zx7", "STMCOMPR", "stm"},
        {"aplib", "aplib", "bin", "uncompressed"},
        {"1bpp", "1bpp", "Zx7", "zx7"},
        {"2BPP", "2bpp", "APLIB", "aplib"},
    };
    for (const auto& c : cases) {
        const std::string tilesFile = std::string("t.") + c.TilesExtension;
        const std::string tilemapFile = std::string("m.") + c.TilemapExtension;
        SCOPED_TRACE(tilesFile + " " + tilemapFile);
        const test::ProcessResult kestrow = test::RunKestrow(
            {sample, "-savetiles", "k.tiles", c.TilesWord, "-savetilemap", "k.map", c.TilemapWord},
            dir.Path());
        ASSERT_EQ(kestrow.ExitStatus, 0) << kestrow.Err;
        const test::ProcessResult bank =
            test::RunProgram(KESTROW_BANK_BINARY,
                             {sample, "--tiles", tilesFile, "--tilemaps", tilemapFile}, dir.Path());
        ASSERT_EQ(bank.ExitStatus, 0) << bank.Err;
        EXPECT_TRUE(test::ReadFileBytes(dir.File(tilesFile)) ==
                    test::ReadFileBytes(dir.File("k.tiles")));
        EXPECT_TRUE(test::ReadFileBytes(dir.File(tilemapFile)) ==
                    test::ReadFileBytes(dir.File("k.map")));
        fs::remove(dir.File(tilesFile));
        fs::remove(dir.File(tilemapFile));
    }
}

TEST(BankSingleImage, WritesWhatKestrowWritesForTheHomebrewCorpus) {
    const fs::path folder = test::HomebrewFolder();
    if (!fs::is_directory(folder)) {
        GTEST_SKIP() << "no corpus at " << folder;
    }
    const test::ScratchDir dir;
    std::size_t number = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && extension != ".md" && extension != ".tsv") {
            ExpectSameAsKestrowForEachOptionSet(fs::absolute(entry.path()).string(), number++, dir);
        }
    }
}

} // namespace
} // namespace kestrow
