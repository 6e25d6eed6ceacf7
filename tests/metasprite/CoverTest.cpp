// Covering a frame by hardware sprites: the places chosen on frames worked out by hand, and on
// random frames the properties every cover keeps: each opaque pixel shown by exactly one sprite,
// no sprite without an opaque pixel, never more sprites than the grid, and as few as the best
// choice of bands found by trying every one.
#include "metasprite/Cover.hpp"

#include "support/SpriteArt.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace kestrow {
namespace {

using test::FrameOfArt;

// Answers false for every block, so CoverFrame never finds a block already stored and chooses
// among covers by sprite counts alone.
const auto NothingStored = [](const SpriteBlock&) { return false; };

// Every test below covers frames through this wrapper unless it needs its own store predicate.
std::vector<SpritePlace> Cover(const SpriteFrame& frame, std::int32_t spriteHeight,
                               SpriteLayout layout) {
    return CoverFrame(frame, spriteHeight, layout, NothingStored);
}

TEST(CoverFrame, PlacesSpritesAsWorkedOut) {
    // Packed and Grid are the places expected from the two layouts, each as the X, Y of a sprite's
    // top-left pixel in the frame. In the first case the shape spans columns 3 to 10: one packed
    // sprite at x 3 reaches exactly to 10, while the grid's cells at 0 and 8 both hold part of it.
    // In the third case, starting the bands at row 2 instead would catch two shapes in each of the
    // bands at 2 and 10, making four sprites instead of three.
    const struct {
        std::string Name;
        std::vector<std::string> Art;
        std::int32_t SpriteHeight;
        std::vector<SpritePlace> Packed;
        std::vector<SpritePlace> Grid;
    } cases[] = {
        {"a shape across a cell boundary takes one sprite where the grid takes two",
         {"...11111111.....", "...1......1.....", "...1......1.....", "...11111111....."},
         8,
         {{3, 0}},
         {{0, 0}, {8, 0}}},
        {"a sprite may hang past the frame's right edge",
         {"......123456", "......654321"},
         8,
         {{6, 0}},
         {{0, 0}, {8, 0}}},
        {"a band starts above the first opaque row when that saves a sprite",
         {"................", "................", "11111111........", "11111111........",
          "................", "................", "................", "................",
          "........22222222", "........22222222", "........22222222", "........22222222",
          "........22222222", "........22222222", "........22222222", "........22222222",
          "33333333........", "33333333........", "................", "................",
          "................", "................", "................", "................"},
         8,
         {{0, 0}, {8, 8}, {0, 16}},
         {{0, 0}, {8, 8}, {0, 16}}},
        // Bands at rows 2 and 10 also take four sprites, but three of them on one scanline.
        {"among the fewest sprites, the fewest on the busiest scanline",
         {"........................", "........................", "1111111111111111........",
          "1111111111111111........", "1111111111111111........", "1111111111111111........",
          "........................", "........................", "................22222222",
          "................22222222", "33333333................", "33333333................",
          "33333333................", "33333333................"},
         8,
         {{0, 0}, {8, 0}, {0, 8}, {16, 8}},
         {{0, 0}, {8, 0}, {0, 8}, {16, 8}}},
        {"8x16 sprites take sixteen rows a band",
         {"1.......", "........", "........", "........", "........", "........", "........",
          "........", "........", "........", "........", "........", "........", "........",
          "........", ".......2", "3......."},
         16,
         {{0, 0}, {0, 16}},
         {{0, 0}, {0, 16}}},
        {"a transparent frame takes no sprite", {"........", "........"}, 8, {}, {}},
    };
    // Each case is run under both layouts, and SCOPED_TRACE names the case in any failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const SpriteFrame frame = FrameOfArt(c.Art);
        EXPECT_EQ(Cover(frame, c.SpriteHeight, SpriteLayout::Packed), c.Packed);
        EXPECT_EQ(Cover(frame, c.SpriteHeight, SpriteLayout::Grid), c.Grid);
    }
}

TEST(CoverFrame, AmongEqualCoversReusesStoredBlocks) {
    // One opaque run of rows 2-5: a sprite at row 0, 1 or 2 covers it alone.
    const SpriteFrame frame =
        FrameOfArt({"........", "........", "12341234", "43214321", "12341234", "43214321",
                    "........", "........", "........", "........"});
    // With nothing stored, the sprite sits at the first opaque row.
    EXPECT_EQ(Cover(frame, 8, SpriteLayout::Packed), (std::vector<SpritePlace>{{0, 2}}));
    // The block a sprite would show at row 1: frame rows 1 to 8, with the opaque run in its rows 1
    // to 4.
    const SpriteBlock stored = BlockAt(frame, {0, 1}, 8);
    // The cover at row 1 costs as many sprites as the one at row 2, so the stored block tips the
    // choice to it.
    EXPECT_EQ(CoverFrame(frame, 8, SpriteLayout::Packed,
                         [&stored](const SpriteBlock& block) { return block == stored; }),
              (std::vector<SpritePlace>{{0, 1}}));
}

TEST(CoverFrame, BlockAtReadsTheFrameAndLeavesTheRestTransparent) {
    const SpriteFrame frame = FrameOfArt({"12", "34"});
    // A place at x -1 makes sprite column c read frame column c - 1, and a 16-row sprite at row 1
    // has only one frame row under it, since the frame has two.
    const SpriteBlock block = BlockAt(frame, {-1, 1}, 16);
    SpriteBlock expected{};
    expected[1] = 3; // row 0 of the sprite is frame row 1; column 1 is frame column 0
    // Column 2 reads frame column 1, which is 4. Every other entry, including those past the
    // frame's right and bottom edges, stays 0.
    expected[2] = 4;
    EXPECT_EQ(block, expected);
}

TEST(CoverFrame, BusiestScanlineCountsEverySpriteOnEachRowItSpans) {
    // An empty cover has no busy row at all.
    EXPECT_EQ(FindBusiestScanline({}, 8).Sprites, 0);
    // Rows 6 and 7 are each crossed by the sprites at rows 0, 4 and 6, while the sprite at row 12
    // starts after them. Of those two rows, row 6 is the one reported.
    const BusiestScanline busiest = FindBusiestScanline({{0, 0}, {8, 4}, {16, 6}, {0, 12}}, 8);
    EXPECT_EQ(busiest.Sprites, 3);
    EXPECT_EQ(busiest.Row, 6);
    // Rows above the frame count like any others: both 16-row sprites start at row -5.
    const BusiestScanline above = FindBusiestScanline({{0, -5}, {8, -5}}, 16);
    EXPECT_EQ(above.Sprites, 2);
    EXPECT_EQ(above.Row, -5);
}

// The sprites a band at `top` needs, counted column by column: a span of 8 starts at every
// opaque column the last span does not reach.
int SpansOfBand(const SpriteFrame& frame, int top, int spriteHeight) {
    // coveredTo is the last column the latest span reaches. It starts at -1, so an opaque column 0
    // opens a span. For example, opaque columns 0 and 9 give a span over 0 to 7 and another from
    // 9: two sprites.
    int spans = 0;
    int coveredTo = -1;
    for (int x = 0; x < frame.Width; ++x) {
        bool opaque = false;
        // Rows of the band outside the frame are clipped away, so a band hanging past the bottom
        // reads only the rows that exist.
        for (int y = std::max(top, 0); y < std::min(top + spriteHeight, frame.Height); ++y) {
            opaque = opaque || frame.Pixels[static_cast<std::size_t>(y * frame.Width + x)] != 0;
        }
        if (opaque && x > coveredTo) {
            ++spans;
            coveredTo = x + 7;
        }
    }
    return spans;
}

// Every way to choose non-overlapping bands over the opaque rows: the fewest sprites, and for
// that many the fewest in one band.
std::pair<int, int> BestOfAllBandChoices(const SpriteFrame& frame, int spriteHeight, int from) {
    // next becomes the first opaque row at or below from. A band must start no lower than that
    // row, or the row would be left uncovered.
    int next = from;
    const auto rowOpaque = [&frame](int y) {
        for (int x = 0; x < frame.Width; ++x) {
            if (frame.Pixels[static_cast<std::size_t>(y * frame.Width + x)] != 0) {
                return true;
            }
        }
        return false;
    };
    while (next < frame.Height && !rowOpaque(next)) {
        ++next;
    }
    // No opaque row is left: no band, no sprite.
    if (next >= frame.Height) {
        return {0, 0};
    }
    // The first count is far above any real count, so the first choice tried replaces it. The loop
    // always runs at least once, because from is never past next here.
    std::pair<int, int> best{1 << 30, 0};
    // Each top from from to next is tried, and the rest of the frame is searched from the row just
    // below that band, so bands never overlap. The pairs are compared first on total sprites, then
    // on the largest band. Because the bands do not overlap and each sprite of a band crosses all
    // its rows, the largest band is the busiest scanline's count.
    for (int top = from; top <= next; ++top) {
        const int band = SpansOfBand(frame, top, spriteHeight);
        const auto rest = BestOfAllBandChoices(frame, spriteHeight, top + spriteHeight);
        best = std::min(best, std::pair<int, int>{band + rest.first, std::max(band, rest.second)});
    }
    return best;
}

TEST(CoverFrame, RandomFramesAreCoveredExactlyOnceWithTheFewestSprites) {
    // The fixed seed makes every round, and so any failure, repeat the same way.
    std::mt19937 random(24);
    for (int round = 0; round < 300; ++round) {
        // One round in three uses 16-row sprites. Widths run from 4 to 32, and heights from 4 to
        // 24 for 8-row sprites or 4 to 40 for 16-row ones, so the search over every band choice
        // stays small.
        const std::int32_t spriteHeight = round % 3 == 0 ? 16 : 8;
        const auto width = static_cast<std::int32_t>(4 + random() % 29);
        const auto height =
            static_cast<std::int32_t>(4 + random() % (spriteHeight == 16 ? 37 : 21));
        const SpriteFrame frame = test::RandomBlobFrame(random, width, height);
        SCOPED_TRACE("round " + std::to_string(round));
        const std::vector<SpritePlace> packed = Cover(frame, spriteHeight, SpriteLayout::Packed);
        const std::vector<SpritePlace> grid = Cover(frame, spriteHeight, SpriteLayout::Grid);
        for (const auto* cover : {&packed, &grid}) {
            // shown counts, for each frame pixel, how many sprites cover it. The parts of a sprite
            // outside the frame are skipped.
            std::vector<int> shown(frame.Pixels.size(), 0);
            for (const SpritePlace& sprite : *cover) {
                bool showsSomething = false;
                for (int y = sprite.Y; y < sprite.Y + spriteHeight; ++y) {
                    for (int x = sprite.X; x < sprite.X + 8; ++x) {
                        if (x < 0 || y < 0 || x >= width || y >= height) {
                            continue;
                        }
                        const auto at = static_cast<std::size_t>(y * width + x);
                        ++shown[at];
                        showsSomething = showsSomething || frame.Pixels[at] != 0;
                    }
                }
                EXPECT_TRUE(showsSomething)
                    << "a sprite at " << sprite.X << "," << sprite.Y << " shows no opaque pixel";
            }
            // An opaque pixel must be shown exactly once. A transparent one may be covered by at
            // most one sprite, so sprites never overlap inside the frame. ASSERT ends the test at
            // the first bad pixel rather than reporting every one.
            for (std::size_t at = 0; at < shown.size(); ++at) {
                if (frame.Pixels[at] != 0) {
                    ASSERT_EQ(shown[at], 1) << "pixel " << at % width << "," << at / width;
                } else {
                    ASSERT_LE(shown[at], 1) << "pixel " << at % width << "," << at / width;
                }
            }
        }
        // Packing may move a sprite anywhere along its band, so it never needs more sprites than
        // the fixed grid.
        EXPECT_LE(packed.size(), grid.size());
        const auto [fewest, busiest] = BestOfAllBandChoices(frame, spriteHeight, 0);
        // The packed cover must match the best band choice found by trying every one, both in
        // sprite count and on the busiest scanline.
        EXPECT_EQ(static_cast<int>(packed.size()), fewest);
        EXPECT_EQ(FindBusiestScanline(packed, spriteHeight).Sprites, busiest);
    }
}

} // namespace
} // namespace kestrow
