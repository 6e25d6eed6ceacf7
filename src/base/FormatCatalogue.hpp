#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kestrow {

// Output formats of tile and tilemap files. The values index the catalogue's tables and are
// part of the interface: never renumber them.
enum class CompressionFormat : std::int32_t {
    Uncompressed = 0,
    Stc0 = 1,
    Stc4 = 2,
    PsGaiden = 3,
    Zx7 = 4,
    ApLib = 5,
    Raw1Bpp = 6,
    Raw2Bpp = 7,
    Stm = 8,
};

// Every tile and tilemap format, in the order of their values.
inline constexpr std::array<CompressionFormat, 9> AllCompressionFormats = {
    CompressionFormat::Uncompressed, CompressionFormat::Stc0,    CompressionFormat::Stc4,
    CompressionFormat::PsGaiden,     CompressionFormat::Zx7,     CompressionFormat::ApLib,
    CompressionFormat::Raw1Bpp,      CompressionFormat::Raw2Bpp, CompressionFormat::Stm,
};

enum class PaletteFormat : std::int32_t {
    Sms = 0,
    Gg = 1,
    Cl123 = 2,
};

// The format a command-line word selects, matched whole after ASCII lower-casing; nothing for an
// unknown word. Compression words: uncompressed, raw, bin, stc0, stc4, psgaiden, zx7, aplib,
// 1bpp, 2bpp, stm. Palette words: sms, gg, cl123.
std::optional<CompressionFormat> ParseCompressionFormat(const std::string& word);
std::optional<PaletteFormat> ParsePaletteFormat(const std::string& word);

// Display name for messages; "Unknown" outside the enumeration.
const char* CompressionFormatName(CompressionFormat format);
// File extension without a dot; "bin" for Uncompressed and outside the enumeration.
const char* CompressionFormatFileExtension(CompressionFormat format);
// Whether the format can hold tile data (everything but STM).
bool SupportsTiles(CompressionFormat format);
// Whether the format can hold tilemap data (uncompressed, ZX7, aPLib, STM).
bool SupportsTilemap(CompressionFormat format);

// The format whose file extension the path ends with (case-insensitive; "bin" is
// uncompressed), or nothing for an unknown or missing extension.
std::optional<CompressionFormat> GuessCompressionFormatFromPath(const std::string& path);

} // namespace kestrow
