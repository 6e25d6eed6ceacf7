#pragma once

#include <cstddef>
#include <string>

namespace kestrow {

// The text broken at spaces into lines of at most `width` characters, for a text that starts at
// column `indent` (after a label) and continues there on every further line, led by `indent`
// spaces; without a final newline. For help texts whose lists come from tables.
std::string WrapText(const std::string& text, std::size_t width, std::size_t indent);

// One option of a help text: the label indented by two spaces, the text from column 26 wrapped
// to 80 columns, and a newline.
std::string HelpOption(const std::string& label, const std::string& text);

} // namespace kestrow
