// Names, file extensions and capabilities of the output formats, as fixed tables indexed by the
// enumeration value. Values outside the enumeration get fixed fallback answers.
#include "cli/FormatCatalogue.hpp"

#include <array>
#include <cstddef>
#include <string_view>

namespace kestrow {
namespace {

struct CompressionFormatInfo {
    const char* Name;
    const char* FileExtension;
    bool HoldsTiles;
    bool HoldsTilemap;
};

// Row k describes the format of value k.
constexpr std::array<CompressionFormatInfo, 9> CompressionFormats = {{
    {"Uncompressed", "bin", true, true},
    {"STC0", "stc0compr", true, false},
    {"STC4", "stc4compr", true, false},
    {"PSGaiden", "psgcompr", true, false},
    {"ZX7", "zx7", true, true},
    {"aPLib", "aPLib", true, true},
    {"1bpp raw", "1bpp", true, false},
    {"2bpp raw", "2bpp", true, false},
    {"STM", "stmcompr", false, true},
}};

// Answers for a value outside the enumeration.
constexpr CompressionFormatInfo UnknownCompressionFormat = {"Unknown", "bin", true, false};

const CompressionFormatInfo& DescribeFormat(CompressionFormat format) {
    const auto value = static_cast<std::int32_t>(format);
    if (value < 0 || static_cast<std::size_t>(value) >= CompressionFormats.size()) {
        return UnknownCompressionFormat;
    }
    return CompressionFormats[static_cast<std::size_t>(value)];
}

// The words that select a format on the command line, lower case.
template <typename Format>
struct FormatWord {
    std::string_view Word;
    Format Value;
};

constexpr FormatWord<CompressionFormat> CompressionFormatWords[] = {
    {"uncompressed", CompressionFormat::Uncompressed},
    {"raw", CompressionFormat::Uncompressed},
    {"bin", CompressionFormat::Uncompressed},
    {"stc0", CompressionFormat::Stc0},
    {"stc4", CompressionFormat::Stc4},
    {"psgaiden", CompressionFormat::PsGaiden},
    {"zx7", CompressionFormat::Zx7},
    {"aplib", CompressionFormat::ApLib},
    {"1bpp", CompressionFormat::Raw1Bpp},
    {"2bpp", CompressionFormat::Raw2Bpp},
    {"stm", CompressionFormat::Stm},
};

constexpr FormatWord<PaletteFormat> PaletteFormatWords[] = {
    {"sms", PaletteFormat::Sms},
    {"gg", PaletteFormat::Gg},
    {"cl123", PaletteFormat::Cl123},
};

// Format words are matched whole after ASCII lower-casing: no trimming, no abbreviations.
template <typename Format, std::size_t Count>
std::optional<Format> FindFormatWord(const std::string& word,
                                     const FormatWord<Format> (&words)[Count]) {
    std::string folded = word;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    for (const FormatWord<Format>& entry : words) {
        if (entry.Word == folded) {
            return entry.Value;
        }
    }
    return std::nullopt;
}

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

std::optional<CompressionFormat> ParseCompressionFormat(const std::string& word) {
    return FindFormatWord(word, CompressionFormatWords);
}

std::optional<PaletteFormat> ParsePaletteFormat(const std::string& word) {
    return FindFormatWord(word, PaletteFormatWords);
}

} // namespace kestrow
