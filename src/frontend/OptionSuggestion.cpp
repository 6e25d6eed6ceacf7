/*
 * Suggests the option a mistyped argument most likely meant. Names are compared bare, without
 * dashes, any "=VALUE" or case. An exact bare match wins first; otherwise the known option with
 * the fewest slips is taken, within a limit set by the typed name's length.
 */
#include "frontend/OptionSuggestion.hpp"

#include "base/Text.hpp"

#include <algorithm>
#include <cstddef>

namespace kestrow {
namespace {

// The name without its leading dashes and any "=VALUE", in lower case.
std::string BareName(const std::string& option) {
    const std::size_t letters = option.find_first_not_of('-');
    if (letters == std::string::npos) {
        return {};
    }
    // Without '=', find gives npos and substr takes the rest of the name: "--Tiles=a.png" gives
    // "tiles", "-Tiles" gives "tiles".
    return ToLowerAscii(option.substr(letters, option.find('=', letters) - letters));
}

// The fewest slips (a letter added, dropped or changed, two neighbours swapped) that turn one
// name into the other.
std::size_t SlipsBetween(const std::string& from, const std::string& to) {
    const std::size_t columns = to.size() + 1;
    std::vector<std::size_t> cost((from.size() + 1) * columns);
    const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& {
        return cost[i * columns + j];
    };
    for (std::size_t i = 0; i <= from.size(); ++i) {
        for (std::size_t j = 0; j <= to.size(); ++j) {
            // Turning a prefix into the empty string costs its length, one slip a letter.
            if (i == 0 || j == 0) {
                at(i, j) = i + j;
                continue;
            }
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1,
                                 at(i - 1, j - 1) + (from[i - 1] == to[j - 1] ? 0 : 1)});
            // Two swapped neighbours cost one slip, not two: "tilse" to "tiles" costs 1.
            if (i > 1 && j > 1 && from[i - 1] == to[j - 2] && from[i - 2] == to[j - 1]) {
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
            }
        }
    }
    return at(from.size(), to.size());
}

} // namespace

std::optional<std::string> SuggestOption(const std::string& typed,
                                         const std::vector<std::string>& known) {
    const std::string name = BareName(typed);
    if (name.empty()) {
        return std::nullopt;
    }
    for (const std::string& option : known) {
        // An exact bare match returns the known spelling, so "-tiles" or "--TILES=x" gets
        // "--tiles".
        if (BareName(option) == name) {
            return option;
        }
    }
    // Names under four letters get only exact matches, never a nearest one.
    if (name.size() < 4) {
        return std::nullopt;
    }
    // Example: "colors" has 6 letters, so one slip is allowed, and one added letter turns it into
    // "colours".
    const std::size_t allowed = name.size() >= 8 ? 2 : 1;
    std::optional<std::string> nearest;
    std::size_t fewest = allowed + 1;
    for (const std::string& option : known) {
        const std::size_t slips = SlipsBetween(name, BareName(option));
        // Strict less-than keeps the first of equally near options, in the order of known.
        if (slips < fewest) {
            fewest = slips;
            nearest = option;
        }
    }
    return nearest;
}

} // namespace kestrow
