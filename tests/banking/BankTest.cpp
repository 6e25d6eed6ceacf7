// The banking stage in-process: images carried on from one another and from base tiles, one
// palette for all, the plan's paths checked, and every output made without writing a file.
// Expected bytes are written out from the formats: a tile is 8 rows of 4 bitplane bytes (leftmost
// pixel in bit 7), a tilemap word is little-endian with the tile number in bits 0-8 and the
// left-right flip in bit 9.
#include "banking/Bank.hpp"

#include "output/Savers.hpp"
#include "support/Bytes.hpp"
#include "support/TestFiles.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrow {
namespace {

using test::Bytes;

const std::vector<Color> Colours = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}};

// A one-row picture of 8x8 cells, each with one pixel of colour 1 at the given position.
IndexedImage CellsWithDotAt(const std::vector<int>& positions) {
    IndexedImage image;
    image.Width = 8 * static_cast<std::int32_t>(positions.size());
    image.Height = 8;
    image.Palette = Colours;
    image.Pixels.assign(static_cast<std::size_t>(image.Width * 8), 0);
    for (std::size_t c = 0; c < positions.size(); ++c) {
        const int p = positions[c];
        image.Pixels[static_cast<std::size_t>(p / 8 * image.Width + 8 * static_cast<int>(c) +
                                              p % 8)] = 1;
    }
    return image;
}

// The 32-byte record of a tile whose one pixel of colour 1 is in row 0.
Bytes DotRecord(int column) {
    Bytes record(32, 0);
    record[0] = static_cast<std::uint8_t>(0x80 >> column);
    return record;
}

class Banking : public ::testing::Test {
protected:
    test::ScratchDir Dir;

    std::string Image(const std::string& name, const IndexedImage& image) {
        const std::string path = Dir.File(name);
        test::WriteFileBytes(path, test::BuildBmpOf(image));
        return path;
    }
};

TEST_F(Banking, CarriesTilesOnFromBaseTilesAndEarlierImages) {
    BankPlan plan;
    // Dots at columns 0 and 1 of row 0; the second image repeats the first dot mirrored (column 7)
    // and adds a dot at column 2.
    plan.ImagePaths = {Image("one.bmp", CellsWithDotAt({0, 1})),
                       Image("two.bmp", CellsWithDotAt({7, 2, 1}))};
    test::WriteFileBytes(Dir.File("base.bin"), DotRecord(1));
    plan.BaseTiles = TileFileSource{Dir.File("base.bin"), CompressionFormat::Uncompressed};
    plan.TilesPath = Dir.File("tiles.bin");
    plan.TilemapFormat = CompressionFormat::Uncompressed;
    plan.TilemapPaths = {Dir.File("one.map"), Dir.File("two.map")};
    plan.PalettePath = Dir.File("palette.bin");
    plan.PaletteFileFormat = PaletteFormat::Sms;
    plan.Extraction.TileOffset = 16;

    const Bank bank = BuildBank(plan);
    EXPECT_EQ(bank.BaseTiles, 1u);
    ASSERT_EQ(bank.Tiles.size(), 3u);
    ASSERT_EQ(bank.Images.size(), 2u);
    EXPECT_EQ(bank.Images[0].NewTiles, 1u);
    EXPECT_EQ(bank.Images[0].TilesAlone, 2u);
    EXPECT_EQ(bank.Images[1].NewTiles, 1u);
    EXPECT_EQ(bank.Images[1].TilesAlone, 3u);
    EXPECT_EQ(bank.Palette, Colours);

    const std::vector<OutputFile> outputs = MakeBankOutputs(plan, bank);
    ASSERT_EQ(outputs.size(), 4u);
    // Only the tiles after the base tile; the maps count from tile 16, the base tile first.
    EXPECT_EQ(outputs[0].Contents, test::Concat({DotRecord(0), DotRecord(2)}));
    EXPECT_EQ(outputs[0].Report, "Saved 2 tiles (Uncompressed) to '" + plan.TilesPath + "'.");
    EXPECT_EQ(outputs[1].Contents, test::Le({0x0011, 0x0010}));
    EXPECT_EQ(outputs[2].Contents, test::Le({0x0211, 0x0012, 0x0010}));
    EXPECT_EQ(outputs[3].Contents, (Bytes{0x00, 0x3F, 0x03}));
    EXPECT_FALSE(std::filesystem::exists(plan.TilesPath)) << "made, not written";
}

TEST_F(Banking, RefusesWhatCannotBeBanked) {
    IndexedImage otherPalette = CellsWithDotAt({0});
    otherPalette.Palette[2] = {0, 255, 0};
    otherPalette.Pixels[1] = 2; // drawn with the colour the first image lacks
    BankPlan differentPalettes;
    differentPalettes.ImagePaths = {Image("a.bmp", CellsWithDotAt({0})),
                                    Image("b.bmp", otherPalette)};
    BankPlan pastTile511;
    pastTile511.ImagePaths = {Image("c.bmp", CellsWithDotAt({0, 1}))};
    pastTile511.TilemapFormat = CompressionFormat::Stm;
    pastTile511.TilemapPaths = {Dir.File("c.map")};
    pastTile511.Extraction.TileOffset = 511;
    const struct {
        const char* Name;
        BankPlan Plan;
        std::string Message;
    } cases[] = {
        {"palettes differ", differentPalettes,
         "The palette of '" + Dir.File("b.bmp") + "' differs from that of '" + Dir.File("a.bmp") +
             "' at entry 2: (0,255,0) against (255,0,0), and '" + Dir.File("b.bmp") +
             "' draws with (0,255,0), which the palette of '" + Dir.File("a.bmp") +
             "' lacks. All images must share one palette: kestrow-prepare with all the images as "
             "inputs (kestrow-prepare IMAGE... -o PATTERN) makes one palette for pictures whose "
             "colours differ."},
        {"a tile number past 511", pastTile511,
         "Couldn't make the tilemap of '" + Dir.File("c.bmp") +
             "': Tile index 1 + offset 511 = 512, which doesn't fit in the tilemap's 9-bit tile "
             "index field (0-511)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            MakeBankOutputs(c.Plan, BuildBank(c.Plan));
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), c.Message);
        }
    }
}

TEST(BankPaths, RefusesOneFileNamedTwiceAMissingFolderAndAmbiguousPatterns) {
    BankPlan plan;
    plan.ImagePaths = {"rooms/a.png", "b.png"};
    plan.TilesPath = "./rooms/a.png";
    EXPECT_THROW(
        {
            try {
                CheckBankPaths(plan);
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "'./rooms/a.png' is named twice: as an image and as "
                                           "the tile file.");
                throw;
            }
        },
        std::runtime_error);
    plan.TilesPath = "no-such-folder/tiles.bin";
    EXPECT_THROW(CheckBankPaths(plan), std::runtime_error);

    EXPECT_EQ(TilemapPathsFor(plan.ImagePaths, "maps/{name}-{name}.stm"),
              (std::vector<std::string>{"maps/a-a.stm", "maps/b-b.stm"}));
    EXPECT_THROW(TilemapPathsFor(plan.ImagePaths, "map.bin"), std::runtime_error);
    EXPECT_THROW(TilemapPathsFor({"x/a.png", "y/a.bmp"}, "{name}.bin"), std::runtime_error);
}

} // namespace
} // namespace kestrow
