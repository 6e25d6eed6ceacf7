#pragma once

#include <string>

namespace kestrow {

// The text with the ASCII letters A-Z folded to a-z and every other byte unchanged, whatever the
// locale: how format words, file extensions and the PCX refusal compare names.
std::string ToLowerAscii(std::string text);

} // namespace kestrow
