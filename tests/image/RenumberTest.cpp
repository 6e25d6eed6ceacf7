// A picture moved onto a palette of the same colours in another order: every pixel keeps its
// colour, entries keep their index where the colour is the same, and only shown entries count.
#include "image/Renumber.hpp"

#include "support/Colours.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>

namespace kestrow {
namespace {

constexpr Color K = test::Black;
constexpr Color W = test::White;
constexpr Color R = test::Red;
constexpr Color B = test::Blue;

TEST(RenumberToPalette, GivesEachPixelTheEntryOfItsColourInTheNewPalette) {
    const struct {
        const char* Name;
        std::vector<Color> Palette;
        std::vector<std::uint8_t> Pixels;
        std::vector<Color> Target;
        std::vector<std::uint8_t> Expected;
    } cases[] = {
        {"the same palette", {K, W, R}, {0, 1, 2, 1}, {K, W, R}, {0, 1, 2, 1}},
        {"another order", {K, W, R, B}, {0, 1, 2, 3}, {R, B, K, W}, {2, 3, 0, 1}},
        {"some of the colours", {W, K}, {1, 0, 0}, {K, R, W}, {0, 2, 2}},
        {"an entry no pixel shows", {R, B, W}, {2, 0}, {W, R}, {0, 1}},
        // One colour at two entries: an entry that already holds it keeps its index; another
        // takes the lowest.
        {"a colour stored twice", {K, R, K}, {0, 1, 2}, {K, R, K}, {0, 1, 2}},
        {"a colour stored twice, moved", {R, K}, {1, 0}, {K, R, K}, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const IndexedImage image{static_cast<std::int32_t>(c.Pixels.size()), 1, c.Palette,
                                 c.Pixels};
        EXPECT_FALSE(FindColourOutside(image, c.Target).has_value());
        const IndexedImage renumbered = RenumberToPalette(image, c.Target);
        EXPECT_EQ(renumbered.Width, image.Width);
        EXPECT_EQ(renumbered.Height, 1);
        EXPECT_EQ(renumbered.Palette, c.Target);
        EXPECT_EQ(renumbered.Pixels, c.Expected);
        for (std::size_t i = 0; i < c.Pixels.size(); ++i) {
            EXPECT_EQ(renumbered.Palette[renumbered.Pixels[i]], image.Palette[image.Pixels[i]]);
        }
    }
}

TEST(RenumberToPalette, RefusesAColourThePaletteLacksAndFindsTheLowestSuchEntry) {
    const IndexedImage image{4, 1, {K, B, W, R}, {0, 3, 1, 0}};
    EXPECT_EQ(FindColourOutside(image, {K, W}), std::optional<Color>(B));
    EXPECT_EQ(FindColourOutside(image, {K, W, B}), std::optional<Color>(R));
    EXPECT_THROW(RenumberToPalette(image, {K, W}), std::invalid_argument);
}

} // namespace
} // namespace kestrow
