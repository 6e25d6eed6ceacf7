#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrow {

// The text with the ASCII letters A-Z folded to a-z and every other byte unchanged, whatever the
// locale: how format words, file extensions and the PCX refusal compare names.
std::string ToLowerAscii(std::string text);

// The text between single quotes, as messages name paths and words.
std::string Quoted(const std::string& text);

// The number and the noun, with an "s" unless the number is 1: "1 tile", "2 tiles".
std::string CountOf(std::size_t number, const std::string& noun);

// A byte as two upper-case hexadecimal digits: "0F", "A7".
std::string HexByte(std::uint8_t byte);

// The items joined by ", ", the last two by " lastJoiner " when one is given: "a, b or c".
std::string JoinList(const std::vector<std::string>& items, const std::string& lastJoiner);

} // namespace kestrow
