#include "output/PngWriter.hpp"

#include "support/TestFiles.hpp"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

TEST(SavePngRgba, WritesAFileTheLoaderReadsBack) {
    test::ScratchDir dir;
    const std::string path = dir.File("out.png");
    test::WriteFileBytes(path, test::Bytes(1000, 0xAA));
    // 3x2, rows from the top: red green red / blue blue green.
    SavePngRgba(path, 3, 2, {255, 0, 0,   255, 0, 255, 0,   255, 255, 0,   0, 255,
                             0,   0, 255, 255, 0, 0,   255, 255, 0,   255, 0, 255});
    const test::Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const test::Bytes written = test::ReadFileBytes(path);
    ASSERT_GE(written.size(), signature.size());
    EXPECT_EQ(test::Bytes(written.begin(), written.begin() + 8), signature);
    const IndexedImage image = LoadImage(path, 16);
    EXPECT_EQ(image.Width, 3);
    EXPECT_EQ(image.Height, 2);
    EXPECT_EQ(image.Palette, (std::vector<Color>{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}));
    EXPECT_EQ(image.Pixels, (std::vector<std::uint8_t>{0, 1, 0, 2, 2, 1}));
}

TEST(SavePngRgba, ReportsFilesItCannotWrite) {
    test::ScratchDir dir;
    const struct {
        std::string Path;
        std::string Message;
    } cases[] = {
        {dir.File("missing/out.png"),
         "Couldn't open file for writing: " + dir.File("missing/out.png")},
        {dir.Path().string(), "Couldn't open file for writing: " + dir.Path().string()},
        {KESTROW_FULL_DEVICE, "Couldn't write file: " KESTROW_FULL_DEVICE},
    };
    for (const auto& c : cases) {
        try {
            SavePngRgba(c.Path, 1, 1, {1, 2, 3, 4});
            ADD_FAILURE() << "no error for " << c.Path;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), c.Message);
        }
    }
}

TEST(SavePngRgba, RefusesSizesThatDoNotDescribeTheBuffer) {
    test::ScratchDir dir;
    const std::string path = dir.File("out.png");
    EXPECT_THROW(SavePngRgba(path, 2, 1, {1, 2, 3, 4}), std::invalid_argument);
    EXPECT_THROW(SavePngRgba(path, 0, 0, {}), std::invalid_argument);
    EXPECT_THROW(SavePngRgba(path, -1, -4, {1, 2, 3, 4}), std::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
} // namespace kestrow
