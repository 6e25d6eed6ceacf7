/*
 * Small ASCII-only text helpers for messages: case folding, quoting, counted nouns, hex bytes and
 * list joining, each building and returning a new string with no shared state.
 */
#include "base/Text.hpp"

#include <cstddef>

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

std::string CountOf(std::size_t number, const std::string& noun) {
    return std::to_string(number) + " " + noun + (number == 1 ? "" : "s");
}

std::string HexByte(std::uint8_t byte) {
    constexpr char Digits[] = "0123456789ABCDEF";
    return {Digits[byte >> 4], Digits[byte & 0xF]};
}

std::string JoinList(const std::vector<std::string>& items, const std::string& lastJoiner) {
    std::string list;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            // The joiner goes only before the final item, so two items with "or" give "a or b"; an
            // empty joiner leaves ", " there too.
            list += i + 1 == items.size() && !lastJoiner.empty() ? " " + lastJoiner + " " : ", ";
        }
        list += items[i];
    }
    return list;
}

} // namespace kestrow
