#pragma once

#include "frontend/UsageError.hpp"
#include "tiles/TileSet.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrow {

// A whole base-10 integer that fits in 32 bits: leading white space and a sign are allowed,
// anything after the digits is not.
std::optional<std::int32_t> ParseInteger(const std::string& text);

// Reads the extraction option at args[at], with its value when it takes one, into `options`.
// Returns how many arguments it used: 0 when args[at] is no extraction option. Throws UsageError
// with kestrow's own message when the value is missing or not an integer.
int ReadExtractionOption(int argc, const char* const* args, int at, ExtractionOptions& options);

// For the companion programs, whose own options are GNU-style: reads every one of kestrow's
// extraction options out of `args`, wherever it stands, and removes it (with its value) from the
// list, leaving the rest for the program's own parser. An argument "--" ends the search: what
// follows it is left as it is. Throws UsageError like ReadExtractionOption.
ExtractionOptions TakeExtractionOptions(std::vector<std::string>& args);
// The same from args[first] on, leaving the arguments before it (a subcommand's name, say) alone.
ExtractionOptions TakeExtractionOptions(std::vector<std::string>& args, std::size_t first);

// The names of kestrow's extraction options ("-removedupes" ... "-tileoffset"), for suggesting
// one where a command line misspells it.
std::vector<std::string> ExtractionOptionNames();

// The companions' help for kestrow's extraction options: one block of lines, each option at two
// spaces and its description at column 26, every line ended by a newline.
std::string DescribeExtractionOptions();

} // namespace kestrow
