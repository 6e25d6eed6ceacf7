// Every fact about the output formats, as one table per kind of format indexed by the enumeration
// value: the words that select a format, its name, its file extension and what it can hold.
// Values outside the enumeration get fixed fallback answers.
#include "base/FormatCatalogue.hpp"

#include "base/Text.hpp"

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace kestrow {
namespace {

struct CompressionFormatInfo {
    std::array<std::string_view, 3> Words; // lower case; unused places empty
    const char* Name;
    const char* FileExtension;
    bool HoldsTiles;
    bool HoldsTilemap;
};

// Row k describes the format of value k.
constexpr std::array<CompressionFormatInfo, AllCompressionFormats.size()> CompressionFormats = {{
    {{"uncompressed", "raw", "bin"}, "Uncompressed", "bin", true, true},
    {{"stc0"}, "STC0", "stc0compr", true, false},
    {{"stc4"}, "STC4", "stc4compr", true, false},
    {{"psgaiden"}, "PSGaiden", "psgcompr", true, false},
    {{"zx7"}, "ZX7", "zx7", true, true},
    {{"aplib"}, "aPLib", "aPLib", true, true},
    {{"1bpp"}, "1bpp raw", "1bpp", true, false},
    {{"2bpp"}, "2bpp raw", "2bpp", true, false},
    {{"stm"}, "STM", "stmcompr", false, true},
}};

constexpr bool ListsEveryFormatInOrder() {
    for (std::size_t i = 0; i < AllCompressionFormats.size(); ++i) {
        if (static_cast<std::size_t>(AllCompressionFormats[i]) != i) {
            return false;
        }
    }
    return true;
}
static_assert(ListsEveryFormatInOrder());

// Answers for a value outside the enumeration.
constexpr CompressionFormatInfo UnknownCompressionFormat = {{}, "Unknown", "bin", true, false};

const CompressionFormatInfo& DescribeFormat(CompressionFormat format) {
    const auto value = static_cast<std::int32_t>(format);
    if (value < 0 || static_cast<std::size_t>(value) >= CompressionFormats.size()) {
        return UnknownCompressionFormat;
    }
    return CompressionFormats[static_cast<std::size_t>(value)];
}

// Row k holds the word of the palette format of value k.
constexpr std::array<std::string_view, 3> PaletteFormatWords = {"sms", "gg", "cl123"};

} // namespace

const char* CompressionFormatName(CompressionFormat format) {
    return DescribeFormat(format).Name;
}

const char* CompressionFormatFileExtension(CompressionFormat format) {
    return DescribeFormat(format).FileExtension;
}

bool SupportsTiles(CompressionFormat format) {
    return DescribeFormat(format).HoldsTiles;
}

bool SupportsTilemap(CompressionFormat format) {
    return DescribeFormat(format).HoldsTilemap;
}

// Format words are matched whole after ASCII lower-casing: no trimming, no abbreviations.
std::optional<CompressionFormat> ParseCompressionFormat(const std::string& word) {
    const std::string folded = ToLowerAscii(word);
    for (const CompressionFormat format : AllCompressionFormats) {
        for (const std::string_view accepted : DescribeFormat(format).Words) {
            if (!accepted.empty() && accepted == folded) {
                return format;
            }
        }
    }
    return std::nullopt;
}

std::optional<PaletteFormat> ParsePaletteFormat(const std::string& word) {
    const std::string folded = ToLowerAscii(word);
    for (std::size_t value = 0; value < PaletteFormatWords.size(); ++value) {
        if (PaletteFormatWords[value] == folded) {
            return static_cast<PaletteFormat>(value);
        }
    }
    return std::nullopt;
}

std::optional<CompressionFormat> GuessCompressionFormatFromPath(const std::string& path) {
    const std::string extension = std::filesystem::path(path).extension().string();
    if (extension.size() < 2) {
        return std::nullopt;
    }
    const std::string wanted = ToLowerAscii(extension.substr(1));
    for (const CompressionFormat format : AllCompressionFormats) {
        if (ToLowerAscii(CompressionFormatFileExtension(format)) == wanted) {
            return format;
        }
    }
    return std::nullopt;
}

} // namespace kestrow
