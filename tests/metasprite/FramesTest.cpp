// Sheets cut into frames: the grid's order across sheets, the pixels and origins of plain and
// trimmed frames, the mirror, the preview's layout, and the refusals that name the sheet or frame.
#include "metasprite/Frames.hpp"

#include "support/SpriteArt.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrow {
namespace {

// The art's characters are palette indices ('a' reads as 10 in the first test), and only the first
// two entries of the palette are given.
SpriteSheet SheetOfArt(const std::string& path, const std::vector<std::string>& art) {
    return {path, test::ImageOfArt(art, {{0, 0, 0}, {255, 0, 0}})};
}

// Passes only if run throws a std::runtime_error whose text equals message exactly.
template <typename Run>
void ExpectRefusal(Run run, const std::string& message) {
    try {
        run();
        ADD_FAILURE() << "no refusal; expected: " << message;
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(), message);
    }
}

TEST(Frames, GridRunsRowByRowAndOnAcrossSheets) {
    const std::vector<SpriteSheet> sheets = {SheetOfArt("a.png", {"1234", "5678"}),
                                             SheetOfArt("b.png", {"9a", "bc"})};
    // a.png gives two 2x1 frames on each of its two rows, and b.png one frame on each of its rows,
    // numbered on from a's four.
    const std::vector<FrameRect> rects = CutGrid(sheets, 2, 1);
    ASSERT_EQ(rects.size(), 6u);
    const FrameRect expected[] = {{0, 0, 0, 2, 1, 2, 1, 0, 0, ""}, {0, 2, 0, 2, 1, 2, 1, 0, 0, ""},
                                  {0, 0, 1, 2, 1, 2, 1, 0, 0, ""}, {0, 2, 1, 2, 1, 2, 1, 0, 0, ""},
                                  {1, 0, 0, 2, 1, 2, 1, 0, 0, ""}, {1, 0, 1, 2, 1, 2, 1, 0, 0, ""}};
    for (std::size_t f = 0; f < rects.size(); ++f) {
        EXPECT_EQ(rects[f], expected[f]) << "frame " << f;
    }
    const std::vector<SpriteFrame> frames = CutFrames(sheets, rects, std::nullopt);
    // Frame 3 is the right half of a.png's second row, "78".
    EXPECT_EQ(frames[3].Pixels, (std::vector<std::uint8_t>{7, 8}));
    EXPECT_EQ(frames[4].Pixels, (std::vector<std::uint8_t>{9, 10}));
    // A grid frame has no name, so its label names the sheet and the frame's corner on it.
    EXPECT_EQ(frames[4].Label, "'b.png' at 0,0");
    // With no origin given, the origin is the frame's size halved: 2/2 = 1 and 1/2 = 0.
    EXPECT_EQ(frames[4].Origin, (FramePoint{1, 0}));

    // a.png, at 4x2, holds whole 4x1 frames, so the refusal names b.png.
    ExpectRefusal([&] { CutGrid(sheets, 4, 1); },
                  "'b.png' is 2x2 pixels, which is not a whole number of 4x1 frames.");
}

TEST(Frames, TrimmedFramesSitInTheirFrameAndOriginsAreKeptOrCentred) {
    const std::vector<SpriteSheet> sheets = {SheetOfArt("s.png", {"..12", "..34"})};
    // The 2x2 picture at 2,0 of the sheet, placed at 1,2 of a 5x4 frame.
    const FrameRect trimmed{0, 2, 0, 2, 2, 5, 4, 1, 2, "walk 0"};
    const std::vector<SpriteFrame> centred = CutFrames(sheets, {trimmed}, std::nullopt);
    ASSERT_EQ(centred.size(), 1u);
    // The frame keeps its full 5x4 size, not the picture's 2x2.
    EXPECT_EQ(centred[0].Width, 5);
    EXPECT_EQ(centred[0].Height, 4);
    EXPECT_EQ(centred[0].Pixels, test::FrameOfArt({".....", ".....", ".12..", ".34.."}).Pixels);
    // The centred origin is 5/2 = 2 and 4/2 = 2, and a named frame's label is its name in quotes.
    EXPECT_EQ(centred[0].Origin, (FramePoint{2, 2}));
    EXPECT_EQ(centred[0].Label, "'walk 0'");
    // A given origin is kept as it is, even outside the frame.
    EXPECT_EQ(CutFrames(sheets, {trimmed}, FramePoint{-3, 9})[0].Origin, (FramePoint{-3, 9}));
}

TEST(Frames, RefusesFramesOutsideTheSheetAndColoursPast15) {
    SpriteSheet sheet = SheetOfArt("s.png", {"1111", "1111"});
    // Pixel 6 of the 4-wide sheet is row 1, column 2.
    sheet.Image.Pixels[6] = 16;
    const std::vector<SpriteSheet> sheets = {sheet};
    ExpectRefusal(
        [&] {
            // A picture at x 3 that is 2 wide ends at column 5, past the sheet's width of 4.
            CutFrames(sheets, {{0, 3, 0, 2, 2, 2, 2, 0, 0, ""}}, std::nullopt);
        },
        "Frame 0 ('s.png' at 3,0) takes the 2x2 pixels at 3,0, outside the 4x2 pixels "
        "of 's.png'.");
    ExpectRefusal(
        [&] {
            // An offset of 2 plus a width of 2 reaches 4, past the frame's width of 3.
            CutFrames(sheets, {{0, 0, 0, 2, 2, 3, 2, 2, 0, "f"}}, std::nullopt);
        },
        "Frame 0 ('f') puts its 2x2 pixels at 2,0 of a 3x2 frame, where they do not "
        "fit.");
    ExpectRefusal(
        [&] {
            // Frame 0 holds only colour 1, so the refusal is for frame 1, and its position 2,1 is
            // given in sheet pixels.
            CutFrames(sheets, {{0, 0, 0, 2, 2, 2, 2, 0, 0, ""}, {0, 2, 0, 2, 2, 2, 2, 0, 0, ""}},
                      std::nullopt);
        },
        "Frame 1 ('s.png' at 2,0) has colour 16 at 2,1 of 's.png'; sprites show colours 0-15 "
        "only.");
}

TEST(Frames, MirrorTurnsPixelsAndOriginAboutTheSameLine) {
    const SpriteFrame frame = test::FrameOfArt({"12...", "3...."}, {1, 0});
    const SpriteFrame mirrored = MirrorFrame(frame, "frame 0 mirrored");
    // Each column x of the 5-wide frame moves to 4 - x.
    EXPECT_EQ(mirrored.Pixels, test::FrameOfArt({"...21", "....3"}).Pixels);
    // One pixel right of the origin before, one pixel left of it after: 5 - 1.
    EXPECT_EQ(mirrored.Origin, (FramePoint{4, 0}));
    // The label given to MirrorFrame replaces the frame's own.
    EXPECT_EQ(mirrored.Label, "frame 0 mirrored");
}

TEST(Frames, PreviewStacksSheetsAndPutsMirrorsBesideThem) {
    const std::vector<SpriteSheet> sheets = {SheetOfArt("a.png", {"1111", "1111"}),
                                             SheetOfArt("b.png", {"11", "11", "11"})};
    // a.png gives four 2x1 frames and b.png three more, one for each of its rows.
    std::vector<FrameRect> rects = CutGrid(sheets, 2, 1);
    rects.push_back({0, 2, 1, 1, 1, 4, 4, 1, 2, "trimmed"});
    const PreviewLayout plain = LayOutPreview(sheets, rects, 0);
    EXPECT_EQ(plain.Width, 4);
    // Sheets stack top to bottom, a.png over b.png: the width is that of the widest sheet, 4, and
    // the height is 2 + 3 = 5.
    EXPECT_EQ(plain.Height, 5);
    EXPECT_EQ(
        plain.FrameCorners,
        (std::vector<FramePoint>{{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {0, 3}, {0, 4}, {1, -1}}));
    // With 2, two more corners follow the eight frames, starting at x 4 beside the sheets, and the
    // width grows from 4 to 8.
    const PreviewLayout mirrored = LayOutPreview(sheets, rects, 2);
    EXPECT_EQ(mirrored.Width, 8);
    ASSERT_EQ(mirrored.FrameCorners.size(), rects.size() + 2);
    EXPECT_EQ(mirrored.FrameCorners[8], (FramePoint{4, 0}));
    EXPECT_EQ(mirrored.FrameCorners[9], (FramePoint{6, 0}));
}

} // namespace
} // namespace kestrow
