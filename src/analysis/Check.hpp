#pragma once

#include "base/Console.hpp"
#include "formats/FormatCatalogue.hpp"
#include "image/IndexedImage.hpp"
#include "image/Picture.hpp"
#include "tiles/TileSet.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrow {

// What goes wrong on the console with an image converted as kestrow converts it, found before
// the console shows it.
//
// The model of the console: video memory holds 512 tiles of 4 bits per pixel; a background cell
// draws its tile in one 16-colour half of the 32-entry colour memory, entries 0-15, or 16-31 when
// bit 11 of its tilemap word is set, and a sprite always draws in entries 16-31; kestrow's
// palette file, loaded from entry 0, sets the colours. A pixel of palette entry e therefore shows
// entry (e & 15) of its cell's half.

enum class Severity {
    Error,   // the console will show the picture wrong, or kestrow refuses part of it
    Warning, // the console will probably show it wrong, depending on how it is used
};

// One finding: a complete sentence or two saying what, where and what to do about it.
struct Finding {
    Severity Level = Severity::Warning;
    std::string Message;

    friend bool operator==(const Finding&, const Finding&) = default;
};

// The tiles that fit in video memory below the name table at $3800 and the sprite table at
// $3F00 in the usual layout: 512 tiles less the 64 tiles' worth of memory the two tables take.
inline constexpr std::int32_t UsualLayoutTileRoom = 448;

struct CheckOptions {
    // The extraction options the tile set was cut with, and its tile offset.
    ExtractionOptions Extraction;
    // The console whose colours are compared.
    Console Target = Console::MasterSystem;
    // The highest tile count that fits beside the tables; tiles at TileOffset onwards.
    std::int32_t MaxTiles = UsualLayoutTileRoom;
    // The tilemap's file format, when known.
    std::optional<CompressionFormat> TilemapFormat;
};

// Every finding about the image and the tile set ExtractTiles cut from it with the same options:
// errors first, then warnings, each kind at most once (naming its first place and how many
// cells, pixels or colours it affects), except that every group of source colours the console
// shows alike is a finding of its own. The source's opacity tells which pixels were meant to be
// transparent, and an indexed PNG's own palette indices are named beside kestrow's entries.
std::vector<Finding> CheckConversion(const AnnotatedImage& source, const TileSet& tileSet,
                                     const CheckOptions& options);

} // namespace kestrow
