/*
 * Checks each compression format's name, file extension and whether it can hold tiles and a
 * tilemap, for values 0 to 8 and for 9, -1 and 1000, which all answer as Unknown with the bin
 * extension, tiles claimed and no tilemap.
 */
#include "cli/FormatCatalogue.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kestrow {
namespace {

TEST(FormatCatalogue, AnswersForEveryValueAndOutsideTheEnumeration) {
    const struct {
        std::int32_t Value;
        std::string Name;
        std::string Extension;
        bool Tiles;
        bool Tilemap;
    } cases[] = {
        {0, "Uncompressed", "bin", true, true}, {1, "STC0", "stc0compr", true, false},
        {2, "STC4", "stc4compr", true, false},  {3, "PSGaiden", "psgcompr", true, false},
        {4, "ZX7", "zx7", true, true},          {5, "aPLib", "aPLib", true, true},
        {6, "1bpp raw", "1bpp", true, false},   {7, "2bpp raw", "2bpp", true, false},
        {8, "STM", "stmcompr", false, true},    {9, "Unknown", "bin", true, false},
        {-1, "Unknown", "bin", true, false},    {1000, "Unknown", "bin", true, false},
    };
    for (const auto& c : cases) {
        // The cast lets each lookup be asked about raw values, including ones past the listed
        // formats such as -1 and 1000.
        const auto format = static_cast<CompressionFormat>(c.Value);
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(CompressionFormatName(format), c.Name);
        EXPECT_EQ(CompressionFormatFileExtension(format), c.Extension);
        EXPECT_EQ(SupportsTiles(format), c.Tiles);
        EXPECT_EQ(SupportsTilemap(format), c.Tilemap);
    }
}

} // namespace
} // namespace kestrow
