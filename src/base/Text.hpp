#pragma once

#include <string>

namespace kestrow {

// The text with the ASCII letters A-Z folded to a-z and every other byte unchanged, whatever the
// locale: how format words, file extensions and the PCX refusal compare names.
std::string ToLowerAscii(std::string text);

// The text between single quotes, as messages name paths and words.
std::string Quoted(const std::string& text);

} // namespace kestrow
