#include "frontend/HelpText.hpp"

#include <sstream>

namespace kestrow {

std::string WrapText(const std::string& text, std::size_t width, std::size_t indent) {
    std::istringstream words(text);
    std::string wrapped;
    std::size_t column = indent;
    std::string word;
    while (words >> word) {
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

} // namespace kestrow
