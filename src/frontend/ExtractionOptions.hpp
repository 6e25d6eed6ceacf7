#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrow {

// How an image is cut into tiles and how the tilemap words are marked: kestrow's options
// -removedupes/-noremovedupes, -mirror/-nomirror, -sprite8x16, -spritepalette, -infrontofsprites
// and -tileoffset, which every program that converts an image reads alike.
struct ExtractionOptions {
    bool RemoveDuplicates = true;
    bool Mirror = true;
    bool Sprite8x16 = false;
    bool SpritePalette = false;
    bool InFrontOfSprites = false;
    std::int32_t TileOffset = 0;
};

// A command-line mistake, with a message ready for the user (no trailing newline).
class OptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A whole base-10 integer that fits in 32 bits: leading white space and a sign are allowed,
// anything after the digits is not.
std::optional<std::int32_t> ParseInteger(const std::string& text);

// Reads the extraction option at args[at], with its value when it takes one, into `options`.
// Returns how many arguments it used: 0 when args[at] is no extraction option. Throws OptionError
// with kestrow's own message when the value is missing or not an integer.
int ReadExtractionOption(int argc, const char* const* args, int at, ExtractionOptions& options);

// For the companion programs, whose own options are GNU-style: reads every one of kestrow's
// extraction options out of `args`, wherever it stands, and removes it (with its value) from the
// list, leaving the rest for the program's own parser. An argument "--" ends the search: what
// follows it is left as it is. Throws OptionError like ReadExtractionOption.
ExtractionOptions TakeExtractionOptions(std::vector<std::string>& args);
// The same from args[first] on, leaving the arguments before it (a subcommand's name, say) alone.
ExtractionOptions TakeExtractionOptions(std::vector<std::string>& args, std::size_t first);

} // namespace kestrow
