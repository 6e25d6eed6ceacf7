// On real images, check's palette-entry findings agree with the renderer, which draws each cell
// from the colour-memory half its tilemap word selects: check reports a fault of the entries
// exactly when the render shows some pixel in a console colour other than its source's. The
// corpus lives outside the repository; without it this test skips.
#include "analysis/Check.hpp"
#include "palette/Palette.hpp"
#include "readback/Render.hpp"
#include "support/CorpusTable.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace kestrow {
namespace {

// The findings about which palette entries the cells show.
bool IsPaletteEntryFault(const Finding& finding) {
    for (const char* words : {"of 32 or more, which no tile can show", " palette entries 0-15",
                              " palette entries 16-31"}) {
        if (finding.Message.find(words) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(CheckCorpus, PaletteEntryFindingsAgreeWithTheRender) {
    const std::filesystem::path folder = test::HomebrewFolder();
    if (!std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << "no corpus at " << folder;
    }
    int checked = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(folder)) {
        if (!file.is_regular_file()) {
            continue;
        }
        IndexedImage image;
        try {
            image = LoadImage(file.path().string(), 16);
        } catch (const ImageLoadError&) {
            continue; // kestrow does not convert it either
        }
        for (const bool spritePalette : {false, true}) {
            SCOPED_TRACE(file.path().string() + (spritePalette ? " -spritepalette" : ""));
            const TileSet tileSet = ExtractTiles(image, true, true, false, spritePalette, false);
            if (tileSet.Tiles.size() > 512) {
                continue;
            }
            CheckOptions options;
            options.Extraction.SpritePalette = spritePalette;
            bool reported = false;
            for (const Finding& finding : CheckConversion({image, {}, {}}, tileSet, options)) {
                reported = reported || IsPaletteEntryFault(finding);
            }
            const IndexedImage render =
                RenderTilemap(tileSet.Tiles, tileSet.Tilemap, tileSet.TilesWide, image.Palette, {});
            // A pixel shown wrong: the entry drawn is one the palette sets, to another colour.
            bool shownWrong = false;
            for (std::int32_t y = 0; y < image.Height && !shownWrong; ++y) {
                for (std::int32_t x = 0; x < image.Width && !shownWrong; ++x) {
                    const std::size_t source =
                        image.Pixels[static_cast<std::size_t>(std::int64_t{y} * image.Width + x)];
                    const std::size_t shown =
                        render.Pixels[static_cast<std::size_t>(std::int64_t{y} * render.Width + x)];
                    shownWrong =
                        shown < image.Palette.size() && ToSmsColorByte(image.Palette[shown]) !=
                                                            ToSmsColorByte(image.Palette[source]);
                }
            }
            EXPECT_EQ(reported, shownWrong);
            ++checked;
        }
    }
    if (checked == 0) {
        GTEST_SKIP() << "no image of " << folder << " converts";
    }
}

} // namespace
} // namespace kestrow
