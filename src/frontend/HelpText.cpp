/*
 * Lays out help text: WrapText fills words into lines of a given width, and HelpOption puts a
 * label before text wrapped from column 26.
 */
#include "frontend/HelpText.hpp"

#include <sstream>

namespace kestrow {

std::string WrapText(const std::string& text, std::size_t width, std::size_t indent) {
    std::istringstream words(text);
    std::string wrapped;
    std::size_t column = indent;
    std::string word;
    while (words >> word) {
        // The 1 counts the space before the word. The first word is never moved, and a word wider
        // than the line still gets a line to itself.
        if (!wrapped.empty() && column + 1 + word.size() > width) {
            wrapped += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (!wrapped.empty()) {
            wrapped += ' ';
            ++column;
        }
        wrapped += word;
        column += word.size();
    }
    return wrapped;
}

std::string HelpOption(const std::string& label, const std::string& text) {
    constexpr std::size_t TextColumn = 26;
    // A label ending at or past column 26 gets one space, so its first line of text starts later
    // than the rest.
    const std::size_t labelEnd = 2 + label.size();
    return "  " + label + std::string(labelEnd < TextColumn ? TextColumn - labelEnd : 1, ' ') +
           WrapText(text, 80, TextColumn) + "\n";
}

} // namespace kestrow
