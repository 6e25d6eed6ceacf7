#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestrow {

// The option of `known` that an unknown option `typed` most likely meant: the same name with
// another number of dashes or in another letter case (--savetiles for -savetiles), else a name
// one slip of the keyboard away (--colors for --colours: a letter added, dropped, changed, or two
// neighbours swapped), or two slips for names of 8 letters or more. Names of fewer than 4
// letters are only matched whole. Nothing when no option is that close.
std::optional<std::string> SuggestOption(const std::string& typed,
                                         const std::vector<std::string>& known);

} // namespace kestrow
