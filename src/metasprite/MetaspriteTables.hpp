#pragma once

#include "metasprite/Frames.hpp"
#include "tiles/Metasprite.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrow {

// The frame tables as text, C or assembler: each frame's table (tiles/Metasprite.hpp) under a
// symbol of its own, the tables by frame number, and the tags' animations. The binary form is
// EncodeMetaspriteBin's.

// The tables' forms, chosen by the file's extension.
enum class MetaspriteTableForm {
    CSource,   // .c, with a .h of the same stem beside it
    Assembler, // .s, .asm, .inc: .db/.dw data under labels
    Binary,    // .bin: a little-endian 16-bit offset per frame from the file's start, then the
               // frames back to back
};

// The form a path's extension names (case-insensitive), or nothing.
std::optional<MetaspriteTableForm> MetaspriteTableFormOf(const std::string& path);

// The text as a C identifier: every character but ASCII letters, digits and '_' becomes '_',
// and a leading digit (or nothing at all) gets '_' before it.
std::string MakeIdentifier(const std::string& text);
bool IsIdentifier(const std::string& text);

// What the text forms name and say about the tables.
struct MetaspriteListing {
    std::string Name;                                 // the symbols' prefix, an identifier
    std::vector<std::vector<MetaspriteEntry>> Frames; // each frame's entries
    std::vector<FrameTag> Tags;                       // animations over frame numbers
    // With mirrored frames: frame MirroredFrom + i mirrors frame i, and each tag also has a
    // mirrored form. Equal to the frame count when there are none.
    std::size_t MirroredFrom = 0;
    std::int32_t FirstTile = 0;
    std::size_t TileCount = 0;
    bool Sprite8x16 = false;
};

// The C source, which includes `headerName`, and its header. Symbols: NAME_frame_N, the table
// of frame N; NAME_frames, every frame's table by number; NAME_anim_TAG (and
// NAME_anim_TAG_mirrored), a tag's frames in play order; macros NAME_FRAME_COUNT,
// NAME_FIRST_TILE, NAME_TILE_COUNT, NAME_MIRRORED_FROM and NAME_ANIM_TAG_LENGTH, NAME upper-cased.
// Throws std::runtime_error when two tags give one symbol.
std::string FormatMetaspritesAsC(const MetaspriteListing& listing, const std::string& headerName);
std::string FormatMetaspritesAsCHeader(const MetaspriteListing& listing);
// The same symbols as labels, the macros as .define lines.
std::string FormatMetaspritesAsAssembler(const MetaspriteListing& listing);

} // namespace kestrow
