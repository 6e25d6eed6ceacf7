// Every fact about the tile and tilemap formats in one table, a row per format indexed by its
// value: the words that select it, its name, its file extension, and the encoder and decoder of
// each kind of data it can hold. A new format is a new row (and its enumeration value).
#include "formats/FormatCatalogue.hpp"

#include "base/Platform.hpp"
#include "base/Text.hpp"
#include "compress/ApLib.hpp"
#include "compress/ApLibOptimal.hpp"
#include "compress/PsGaiden.hpp"
#include "compress/RawBitplanes.hpp"
#include "compress/Stc0.hpp"
#include "compress/Stc4.hpp"
#include "compress/Stm.hpp"
#include "compress/Zx7.hpp"
#include "decompress/ApLib.hpp"
#include "decompress/PsGaiden.hpp"
#include "decompress/RawBitplanes.hpp"
#include "decompress/Stc0.hpp"
#include "decompress/Stc4.hpp"
#include "decompress/Stm.hpp"
#include "decompress/Zx7.hpp"

#include <cstddef>
#include <filesystem>
#include <vector>

namespace kestrow {
namespace {

// Returns the bytes unchanged, so Uncompressed can use it as both encoder and decoder for tiles
// and tilemaps.
Bytes AsStored(const Bytes& bytes) {
    return bytes;
}

// A tilemap codec from a stream codec that does not need the map's width.
template <Bytes (*Encode)(const Bytes&), Bytes (*Decode)(const Bytes&),
          Bytes (*Smallest)(const Bytes&) = nullptr>
constexpr TilemapCodec WidthFree() {
    // The lambdas capture nothing and reach the codecs through the template arguments; the map
    // width they are given is ignored.
    TilemapCodec codec;
    codec.Encode = [](const Bytes& words, std::int32_t) { return Encode(words); };
    if constexpr (Smallest != nullptr) {
        // Left unset when no Smallest encoder is given, so HasSmallestEncoding reports false for
        // the tilemap.
        codec.Smallest = [](const Bytes& words, std::int32_t) { return Smallest(words); };
    }
    // The width is nullopt because these streams do not store one.
    codec.Decode = [](const Bytes& file) { return TilemapStream{Decode(file), std::nullopt}; };
    return codec;
}

// The decoders take an output limit, which the table leaves at its default.
Bytes DecodeStc0(const Bytes& file) {
    // These wrappers drop the output-limit parameter so the decoders fit the table's one-argument
    // Decode slots.
    return DecompressStc0(file);
}
Bytes DecodeStc4(const Bytes& file) {
    return DecompressStc4(file);
}
Bytes DecodeZx7(const Bytes& file) {
    return DecompressZx7(file);
}
Bytes DecodeApLib(const Bytes& file) {
    return DecompressApLib(file);
}
TilemapStream DecodeStm(const Bytes& file) {
    StmDecoded decoded = DecompressStm(file);
    // Unlike the width-free formats, STM carries the map width in its header, so it is passed on
    // with the words.
    return {std::move(decoded.Words), decoded.Width};
}

// Row k describes the format of value k.
constexpr CompressionFormatInfo Formats[] = {
    {CompressionFormat::Uncompressed,
     {"uncompressed", "raw", "bin"},
     "Uncompressed",
     "bin",
     {.Encode = AsStored, .Decode = AsStored},
     WidthFree<AsStored, AsStored>()},
    {CompressionFormat::Stc0,
     {"stc0"},
     "STC0",
     "stc0compr",
     {.Encode = CompressStc0, .Decode = DecodeStc0},
     {}},
    {CompressionFormat::Stc4,
     {"stc4"},
     "STC4",
     "stc4compr",
     {.Encode = CompressStc4, .Decode = DecodeStc4},
     {}},
    {CompressionFormat::PsGaiden,
     {"psgaiden"},
     "PSGaiden",
     "psgcompr",
     {.Encode = CompressPsGaidenTiles, .Decode = DecompressPsGaiden},
     {}},
    {CompressionFormat::Zx7,
     {"zx7"},
     "ZX7",
     "zx7",
     {.Encode = CompressZx7, .Smallest = CompressZx7Long, .Decode = DecodeZx7},
     WidthFree<CompressZx7, DecodeZx7, CompressZx7Long>()},
    {CompressionFormat::ApLib,
     {"aplib"},
     "aPLib",
     "aPLib",
     {.Encode = CompressApLib, .Smallest = CompressApLibOptimal, .Decode = DecodeApLib},
     WidthFree<CompressApLib, DecodeApLib, CompressApLibOptimal>()},
    {CompressionFormat::Raw1Bpp,
     {"1bpp"},
     "1bpp raw",
     "1bpp",
     {.Encode = CompressRaw1Bpp, .Decode = DecompressRaw1Bpp, .Bitplanes = 1},
     {}},
    {CompressionFormat::Raw2Bpp,
     {"2bpp"},
     "2bpp raw",
     "2bpp",
     {.Encode = CompressRaw2Bpp, .Decode = DecompressRaw2Bpp, .Bitplanes = 2},
     {}},
    {CompressionFormat::Stm,
     {"stm"},
     "STM",
     "stmcompr",
     {},
     {.Encode = CompressStm, .Decode = DecodeStm}},
};

// Checks that each row's value equals its index, which lets FindCompressionFormat index the table
// directly. An enumeration value past the last row is not checked here; lookups report it as
// unknown.
constexpr bool ListsEveryFormatInOrder() {
    for (std::size_t i = 0; i < std::size(Formats); ++i) {
        if (static_cast<std::size_t>(Formats[i].Format) != i) {
            return false;
        }
    }
    return true;
}
// A row added out of order stops the build instead of making lookups return the wrong format.
static_assert(ListsEveryFormatInOrder());

// Answers for a value outside the enumeration.
constexpr CompressionFormatInfo UnknownCompressionFormat = {
    CompressionFormat::Uncompressed, {}, "Unknown", "bin", {}, {}};

const CompressionFormatInfo& DescribeFormat(CompressionFormat format) {
    const CompressionFormatInfo* row = FindCompressionFormat(format);
    return row != nullptr ? *row : UnknownCompressionFormat;
}

} // namespace

// The span views the static table itself, so it stays valid for the whole program.
std::span<const CompressionFormatInfo> CompressionFormatTable() {
    return Formats;
}

// Negative values and values at or past the table size return nullptr; any other value is its own
// row's index.
const CompressionFormatInfo* FindCompressionFormat(CompressionFormat format) {
    const auto value = static_cast<std::int32_t>(format);
    if (value < 0 || static_cast<std::size_t>(value) >= std::size(Formats)) {
        return nullptr;
    }
    return &Formats[static_cast<std::size_t>(value)];
}

const char* CompressionFormatName(CompressionFormat format) {
    return DescribeFormat(format).Name;
}

const char* CompressionFormatFileExtension(CompressionFormat format) {
    return DescribeFormat(format).FileExtension;
}

bool SupportsTiles(CompressionFormat format) {
    const CompressionFormatInfo* row = FindCompressionFormat(format);
    return row == nullptr || row->Tiles.Encode != nullptr;
}

bool SupportsTilemap(CompressionFormat format) {
    return DescribeFormat(format).Tilemap.Encode != nullptr;
}

// Any contents value other than Tiles is answered as tilemap.
bool SupportsContents(CompressionFormat format, FormatContents contents) {
    return contents == FormatContents::Tiles ? SupportsTiles(format) : SupportsTilemap(format);
}

// Format words are matched whole after ASCII lower-casing: no trimming, no abbreviations.
std::optional<CompressionFormat> ParseCompressionFormat(const std::string& word) {
    // "STC0" and "Stc0" match stc0, while " stc0" does not. Empty word slots are skipped, and the
    // first row in table order wins, so "raw" and "bin" select Uncompressed.
    const std::string folded = ToLowerAscii(word);
    for (const CompressionFormatInfo& row : Formats) {
        for (const std::string_view accepted : row.Words) {
            if (!accepted.empty() && accepted == folded) {
                return row.Format;
            }
        }
    }
    return std::nullopt;
}

std::optional<CompressionFormat> GuessCompressionFormatFromPath(const std::string& path) {
    // The extension includes its dot, so fewer than 2 characters means no extension or a bare dot.
    const std::string extension = Utf8FromPath(PathFromUtf8(path).extension());
    if (extension.size() < 2) {
        return std::nullopt;
    }
    // Both sides are folded, so "tiles.PSGCOMPR" selects PSGaiden and the row extension "aPLib"
    // also matches "aplib".
    const std::string wanted = ToLowerAscii(extension.substr(1));
    for (const CompressionFormatInfo& row : Formats) {
        if (ToLowerAscii(row.FileExtension) == wanted) {
            return row.Format;
        }
    }
    return std::nullopt;
}

bool HasSmallestEncoding(CompressionFormat format, FormatContents contents) {
    const CompressionFormatInfo* row = FindCompressionFormat(format);
    if (row == nullptr) {
        return false;
    }
    return contents == FormatContents::Tiles ? row->Tiles.Smallest != nullptr
                                             : row->Tilemap.Smallest != nullptr;
}

// Takes only each row's first word, in table order: Uncompressed is listed as "uncompressed",
// never "raw" or "bin".
std::string ListFormatWords(FormatContents contents, const std::string& lastJoiner) {
    std::vector<std::string> words;
    for (const CompressionFormatInfo& row : Formats) {
        if (SupportsContents(row.Format, contents)) {
            words.emplace_back(row.Words.front());
        }
    }
    return JoinList(words, lastJoiner);
}

// With this table only ZX7 and aPLib have a Smallest encoder, for tiles and for tilemaps alike.
std::string FormatsWithSmallestEncoding() {
    std::vector<std::string> names;
    for (const CompressionFormatInfo& row : Formats) {
        if (row.Tiles.Smallest != nullptr || row.Tilemap.Smallest != nullptr) {
            names.emplace_back(row.Name);
        }
    }
    return JoinList(names, "");
}

// Lists the extension of each row, including those that hold only tiles or only tilemaps, in table
// order.
std::string ListFormatExtensions() {
    std::vector<std::string> extensions;
    for (const CompressionFormatInfo& row : Formats) {
        extensions.emplace_back(row.FileExtension);
    }
    return JoinList(extensions, "");
}

} // namespace kestrow
