// Oklab positions of reference colours, and the way back to sRGB.
#include "quantise/Oklab.hpp"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

TEST(Oklab, ReferenceColoursLieWhereTheSpaceDefinesThem) {
    // The space's published coordinates of the sRGB primaries, white and black.
    const struct {
        Color Colour;
        Lab Expected;
    } cases[] = {
        {{255, 255, 255}, {1.0f, 0.0f, 0.0f}},
        {{0, 0, 0}, {0.0f, 0.0f, 0.0f}},
        {{255, 0, 0}, {0.62796f, 0.22486f, 0.12585f}},
        {{0, 255, 0}, {0.86644f, -0.23389f, 0.17950f}},
        {{0, 0, 255}, {0.45201f, -0.03246f, -0.31153f}},
    };
    for (const auto& c : cases) {
        const Lab lab = ToOklab(c.Colour);
        EXPECT_NEAR(lab.L, c.Expected.L, 2e-4);
        EXPECT_NEAR(lab.A, c.Expected.A, 2e-4);
        EXPECT_NEAR(lab.B, c.Expected.B, 2e-4);
        EXPECT_EQ(OklabToColor(lab), c.Colour);
    }
    EXPECT_NEAR(Distance(ToOklab({0, 0, 0}), ToOklab({255, 255, 255})), 1.0f, 1e-4);
}

TEST(Oklab, EveryGreyAndConsoleLevelComesBack) {
    for (int level = 0; level < 256; ++level) {
        const auto v = static_cast<std::uint8_t>(level);
        EXPECT_EQ(OklabToColor(ToOklab({v, v, v})), (Color{v, v, v}));
        EXPECT_EQ(OklabToColor(ToOklab({v, 85, 170})), (Color{v, 85, 170}));
    }
}

} // namespace
} // namespace kestrow
