// kestrow-prepare's files: their paths from the patterns and the order and form they are made in.
#include "preparing/PrepareFiles.hpp"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

// Builds a set of two 1x1 pictures whose only pixel is entry 1, red, while the other entries stay
// black. The entries argument must be at least 2, since entry 1 is written.
PreparedSet OnePixelSet(std::size_t entries, bool transparentZero) {
    PreparedSet set;
    set.Palette.assign(entries, Color{});
    set.Palette[1] = {255, 0, 0};
    set.TransparentZero = transparentZero;
    for (int k = 0; k < 2; ++k) {
        PreparedPicture picture;
        picture.Image.Width = 1;
        picture.Image.Height = 1;
        picture.Image.Palette = set.Palette;
        picture.Image.Pixels = {1};
        set.Pictures.push_back(picture);
    }
    return set;
}

TEST(MakePrepareOutputs, EachPreviewBeforeItsBmpThenThePalette) {
    // {name} takes each input's file name without its folder or extension, so "art/a.png" gives
    // "out/a.bmp".
    const PreparePaths paths =
        PlanPreparePaths({"art/a.png", "b.gif"}, "out/{name}.bmp", "{name}-p.png", "", "g.act");
    EXPECT_EQ(paths.Bmps, (std::vector<std::string>{"out/a.bmp", "out/b.bmp"}));
    EXPECT_EQ(paths.Previews, (std::vector<std::string>{"a-p.png", "b-p.png"}));
    const std::vector<OutputFile> files =
        MakePrepareOutputs(paths, OnePixelSet(32, true), Console::MasterSystem);
    // Two pictures give a preview and a BMP each, plus one palette file: 2 x 2 + 1 = 5.
    ASSERT_EQ(files.size(), 5u);
    const std::vector<std::string> order = {"a-p.png", "out/a.bmp", "b-p.png", "out/b.bmp",
                                            "g.act"};
    for (std::size_t k = 0; k < files.size(); ++k) {
        EXPECT_EQ(files[k].Path, order[k]);
    }
    // A palette of 32 entries takes an 8-bit BMP.
    EXPECT_EQ(files[1].Contents[28], 8);
    // Byte 46 is the low byte of the BMP header's colours-used count, as byte 28 is its bits per
    // pixel.
    EXPECT_EQ(files[1].Contents[46], 32);
    // The table: red at entry 1, 32 colours, entry 0 transparent.
    const Bytes& act = files[4].Contents;
    // An ACT table holds 256 RGB triples (768 bytes) and then four trailer bytes, so entry 1's red
    // is byte 3.
    ASSERT_EQ(act.size(), 772u);
    EXPECT_EQ(act[3], 255);
    // The trailer holds the colour count and the transparent entry as big-endian 16-bit numbers:
    // 32 is written as 0, 32 and entry 0 as 0, 0.
    EXPECT_EQ(Bytes(act.begin() + 768, act.end()), (Bytes{0, 32, 0, 0}));
    EXPECT_EQ(files[4].Report, "Saved 32 colours to 'g.act'.");
}

TEST(CheckPreparePaths, RefusesAPaletteNameItCannotWrite) {
    const PreparePaths paths = PlanPreparePaths({"a.png"}, "a.bmp", "", "", "a.txt");
    try {
        CheckPreparePaths(paths);
        // This is reached only when the check doesn't throw.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "--save-palette 'a.txt' doesn't name a palette file "
                                   "kestrow-prepare writes: end it in .pal, .gpl, .hex, .act or "
                                   ".bin.");
    }
}

} // namespace
} // namespace kestrow
