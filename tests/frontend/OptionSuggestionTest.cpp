#include "frontend/OptionSuggestion.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace kestrow {
namespace {

TEST(SuggestOption, NamesTheOptionOneSlipAway) {
    const std::vector<std::string> known = {"--colours",     "--console",  "--tiles", "--tilemaps",
                                            "--tile-offset", "-savetiles", "-mirror", "-o"};
    const struct {
        std::string Typed;
        std::optional<std::string> Meant;
    } cases[] = {
        // Another number of dashes, another letter case, a value after "=".
        {"--savetiles", "-savetiles"},
        {"-SAVETILES", "-savetiles"},
        {"--mirror=yes", "-mirror"},
        {"---tiles", "--tiles"},
        // One slip: a letter dropped, added, changed, two neighbours swapped.
        {"--colors", "--colours"},
        {"--colourss", "--colours"},
        {"--tilez", "--tiles"},
        {"--cnosole", "--console"},
        // Two slips in a long name, not in a short one.
        {"--tileofset", "--tile-offset"},
        {"--tilemapz", "--tilemaps"},
        {"--tlz", std::nullopt},
        {"--colr", std::nullopt},
        // Too far, or too short to guess at.
        {"--sharpen", std::nullopt},
        {"-x", std::nullopt},
        {"-", std::nullopt},
        {"--", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SuggestOption(c.Typed, known), c.Meant) << c.Typed;
    }
}

} // namespace
} // namespace kestrow
