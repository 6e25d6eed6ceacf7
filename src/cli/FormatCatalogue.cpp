// Names, file extensions and capabilities of the output formats, as fixed tables indexed by the
// enumeration value. Values outside the enumeration get fixed fallback answers.
#include "cli/FormatCatalogue.hpp"

#include <array>
#include <cstddef>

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

} // namespace kestrow
