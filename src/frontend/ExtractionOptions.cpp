/*
 * Reads kestrow's extraction options out of an argument list for the companion programs. A fixed
 * table of value-less flags, each naming a bool member of ExtractionOptions and the value it
 * stores, drives both ReadExtractionOption and the list of names. -tileoffset, the one option with
 * a value, is handled apart after the table. TakeExtractionOptions walks the list from a start
 * index, hands each argument to ReadExtractionOption and rebuilds the list from what it didn't
 * take.
 */
#include "frontend/ExtractionOptions.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

namespace kestrow {
namespace {

// Options that take no value and set one field.
struct ExtractionFlag {
    std::string_view Name;
    // A pointer to member: the flag writes through options.*Field, so one table serves every bool
    // field.
    bool ExtractionOptions::*Field;
    bool Value;
};

// Paired entries set one field to opposite values, so with both "-mirror" and "-nomirror" given,
// the later one read wins.
constexpr ExtractionFlag ExtractionFlags[] = {
    {"-removedupes", &ExtractionOptions::RemoveDuplicates, true},
    {"-noremovedupes", &ExtractionOptions::RemoveDuplicates, false},
    {"-mirror", &ExtractionOptions::Mirror, true},
    {"-nomirror", &ExtractionOptions::Mirror, false},
    {"-sprite8x16", &ExtractionOptions::Sprite8x16, true},
    {"-spritepalette", &ExtractionOptions::SpritePalette, true},
    {"-infrontofsprites", &ExtractionOptions::InFrontOfSprites, true},
};

} // namespace

std::optional<std::int32_t> ParseInteger(const std::string& text) {
    // std::stoi returns int, so this keeps its result from narrowing into the 32-bit return.
    static_assert(sizeof(int) == sizeof(std::int32_t));
    try {
        std::size_t consumed = 0;
        const int value = std::stoi(text, &consumed, 10);
        // stoi stops at the first character it can't read: for "12x" it consumes 2 of 3, so the
        // text is refused rather than read as 12; trailing spaces are refused the same way.
        if (consumed == text.size()) {
            return value;
        }
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    // Empty text, text without digits and values beyond 32 bits all end here, through the
    // exceptions stoi throws.
    return std::nullopt;
}

int ReadExtractionOption(int argc, const char* const* args, int at, ExtractionOptions& options) {
    const std::string_view arg = args[at];
    for (const ExtractionFlag& flag : ExtractionFlags) {
        if (flag.Name == arg) {
            options.*(flag.Field) = flag.Value;
            return 1;
        }
    }
    // Any argument that is neither a table flag nor -tileoffset returns 0, so the caller keeps it.
    if (arg != "-tileoffset") {
        return 0;
    }
    // The value is the next argument, whatever it looks like.
    if (at + 1 >= argc) {
        throw UsageError("-tileoffset needs a value.");
    }
    const std::string value = args[at + 1];
    const std::optional<std::int32_t> offset = ParseInteger(value);
    if (!offset) {
        throw UsageError("-tileoffset needs an integer, got '" + value + "'.");
    }
    options.TileOffset = *offset;
    // Two arguments used, so the caller skips the value as well; a value like "-5" is read as a
    // negative offset.
    return 2;
}

std::vector<std::string> ExtractionOptionNames() {
    std::vector<std::string> names;
    for (const ExtractionFlag& flag : ExtractionFlags) {
        names.emplace_back(flag.Name);
    }
    // -tileoffset is not in the table, so it is added by hand; another option with a value would
    // need the same.
    names.emplace_back("-tileoffset");
    return names;
}

ExtractionOptions TakeExtractionOptions(std::vector<std::string>& args) {
    return TakeExtractionOptions(args, 0);
}

ExtractionOptions TakeExtractionOptions(std::vector<std::string>& args, std::size_t first) {
    ExtractionOptions options;
    // ReadExtractionOption takes C pointers; they point into the strings of args, which stay
    // untouched until the final move.
    std::vector<const char*> pointers;
    for (const std::string& arg : args) {
        pointers.push_back(arg.c_str());
    }
    const int count = static_cast<int>(pointers.size());
    // A start past the end is clamped, so nothing is read and args keeps all its arguments.
    const auto start = static_cast<int>(std::min(first, args.size()));
    std::vector<std::string> rest(args.begin(), args.begin() + start);
    for (int at = start; at < count;) {
        // "--" and everything after it are kept as they stand, so a file named "-mirror" after
        // "--" stays a file.
        if (args[static_cast<std::size_t>(at)] == "--") {
            rest.insert(rest.end(), args.begin() + at, args.end());
            break;
        }
        const int taken = ReadExtractionOption(count, pointers.data(), at, options);
        if (taken == 0) {
            rest.push_back(args[static_cast<std::size_t>(at)]);
        }
        // Example: from 0 in ["-tileoffset", "16", "a.png"], taken is 2, at moves to 2 and "a.png"
        // is kept.
        at += taken == 0 ? 1 : taken;
    }
    // args is replaced only after the whole walk, so a UsageError thrown midway leaves it as it
    // was.
    args = std::move(rest);
    return options;
}

std::string DescribeExtractionOptions() {
    // Each option line here must keep its description at column 26, and a new table flag needs its
    // own line.
    return "  -removedupes, -noremovedupes\n"
           "                          keep each distinct tile once (default), or one tile\n"
           "                          per cell\n"
           "  -mirror, -nomirror      also reuse tiles mirrored left-right, top-bottom or\n"
           "                          both, with flip bits in the map (default), or not\n"
           "  -sprite8x16             cut 8x16 blocks, each stored as a pair of tiles\n"
           "  -spritepalette          set bit 11 (second palette) in every tilemap word\n"
           "  -infrontofsprites       set bit 12 (priority over sprites) in every word\n"
           "  -tileoffset N           add N to every tile number in the tilemaps, for tiles\n"
           "                          loaded at tile N\n";
}

} // namespace kestrow
