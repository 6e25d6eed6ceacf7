#pragma once

#include "base/Bytes.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrow {

// Output formats of tile and tilemap files. The values index the catalogue's table and are part
// of the interface: never renumber them.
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

// The two kinds of data a tile or tilemap file holds.
enum class FormatContents { Tiles, Tilemap };

// How hard an encoder works: the default stream, whose bytes kestrow fixes, or the smallest that
// the format's slower encoder finds (the same format, read by the same decoders).
enum class Encoding { Default, Smallest };

// How a format stores tile data: the flat planar tile stream (32 bytes a tile) into the file's
// bytes and back. Encode and Decode are empty for a format that can't hold tiles; Smallest is
// empty where Encode already gives the smallest stream it knows. A format that keeps fewer than
// the four bitplanes of each row holds only tiles of colours 0 to 2^Bitplanes - 1.
struct TileCodec {
    Bytes (*Encode)(const Bytes& planar) = nullptr;
    Bytes (*Smallest)(const Bytes& planar) = nullptr;
    Bytes (*Decode)(const Bytes& file) = nullptr;
    std::int32_t Bitplanes = 4;
};

// A tilemap file read back: the flat word stream, and the map's width in cells where the format
// stores it.
struct TilemapStream {
    Bytes Words;
    std::optional<std::int32_t> CellsWide;
};

// How a format stores a tilemap: the flat word stream (two bytes a cell, little-endian) of a map
// `cellsWide` cells wide into the file's bytes and back. Encode and Decode are empty for a format
// that can't hold a tilemap; Smallest as for tiles.
struct TilemapCodec {
    Bytes (*Encode)(const Bytes& words, std::int32_t cellsWide) = nullptr;
    Bytes (*Smallest)(const Bytes& words, std::int32_t cellsWide) = nullptr;
    TilemapStream (*Decode)(const Bytes& file) = nullptr;
};

// Everything about one format: the words that select it on the command line (lower case, unused
// places empty), its name in messages, its file extension (no dot) and its codecs.
struct CompressionFormatInfo {
    CompressionFormat Format = CompressionFormat::Uncompressed;
    std::array<std::string_view, 3> Words;
    const char* Name = "";
    const char* FileExtension = "";
    TileCodec Tiles;
    TilemapCodec Tilemap;
};

// Every format, in the order of their values: the one list that savers, read-back, sizes, help
// texts and tests go through.
std::span<const CompressionFormatInfo> CompressionFormatTable();

// The row of a format, or nothing for a value outside the enumeration.
const CompressionFormatInfo* FindCompressionFormat(CompressionFormat format);

// The format a command-line word selects, matched whole after ASCII lower-casing; nothing for an
// unknown word.
std::optional<CompressionFormat> ParseCompressionFormat(const std::string& word);

// Display name for messages; "Unknown" outside the enumeration.
const char* CompressionFormatName(CompressionFormat format);
// File extension without a dot; "bin" for Uncompressed and outside the enumeration.
const char* CompressionFormatFileExtension(CompressionFormat format);
// Whether the format can hold tile data: every format with a tile codec, and any value outside
// the enumeration (which the savers then report as unhandled).
bool SupportsTiles(CompressionFormat format);
// Whether the format can hold tilemap data: exactly the formats with a tilemap codec.
bool SupportsTilemap(CompressionFormat format);
bool SupportsContents(CompressionFormat format, FormatContents contents);

// The format whose file extension the path ends with (case-insensitive; "bin" is
// uncompressed), or nothing for an unknown or missing extension.
std::optional<CompressionFormat> GuessCompressionFormatFromPath(const std::string& path);

// Whether the format has a slower encoder for a smaller stream of the contents.
bool HasSmallestEncoding(CompressionFormat format, FormatContents contents);

// For help texts and messages: the first word of every format that holds the contents, in the
// table's order, e.g. "uncompressed, zx7, aplib or stm" with "or" as the last joiner.
std::string ListFormatWords(FormatContents contents, const std::string& lastJoiner);
// The names of the formats with an encoder of smaller streams, in the table's order: "ZX7, aPLib".
std::string FormatsWithSmallestEncoding();
// Every format's file extension, in the table's order: "bin, stc0compr, ..., stmcompr".
std::string ListFormatExtensions();

} // namespace kestrow
