#include "base/Text.hpp"

namespace kestrow {

std::string ToLowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

} // namespace kestrow
