#pragma once

#include "formats/FormatCatalogue.hpp"
#include "image/IndexedImage.hpp"
#include "metasprite/Frames.hpp"
#include "metasprite/MetaspriteTables.hpp"
#include "metasprite/Metasprites.hpp"
#include "output/OutputFiles.hpp"
#include "palette/Palette.hpp"
#include "readback/DrawMetasprites.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kestrow {

// kestrow-sprites' stage: sheets cut into frames (and their mirrors), covered by hardware
// sprites, and every file the run writes made in memory: the tiles, the palette, the frame
// tables and a preview drawn back from the encoded tiles and tables.

// What a run reads and writes, settled before any file is opened.
struct SpritesPlan {
    std::vector<std::string> SheetPaths;
    // The grid's frame size; without it, FramesJsonPath describes the one sheet.
    std::optional<FramePoint> FrameSize;
    std::string FramesJsonPath;
    std::optional<FramePoint> Origin; // every frame's; by default each frame's centre
    bool MirrorFrames = false;
    MetaspriteOptions Options;
    // Each output is written when its path is not empty.
    std::string TilesPath;
    CompressionFormat TilesFormat = CompressionFormat::Uncompressed;
    Encoding TilesEncoding = Encoding::Default;
    std::string PalettePath;
    PaletteFormat PaletteFileFormat = PaletteFormat::Sms;
    std::string MetaspritesPath;
    MetaspriteTableForm TableForm = MetaspriteTableForm::Binary;
    std::string Name; // the symbols' prefix, an identifier
    std::string PreviewPath;
};

// The header written beside C source: the metasprite file with the extension .h; empty for the
// other forms.
std::string HeaderPathOf(const SpritesPlan& plan);

// Refuses a plan that would write one file twice, or over a sheet or the description it reads,
// and an output whose folder does not exist (CheckOutputPaths), before anything is read.
void CheckSpritePaths(const SpritesPlan& plan);

// The sheets as cut and covered.
struct SpritesRun {
    std::vector<SpriteSheet> Sheets;
    std::vector<FrameRect> Rects;
    std::vector<FrameTag> Tags;
    // The sheets' frames, then with mirrored frames the mirror of each, in the same order.
    std::vector<SpriteFrame> Frames;
    std::size_t MirroredFrom = 0;
    MetaspriteSet Set;
    std::vector<Color> Palette; // the sheets' palette as 16 entries
};

// Cuts the sheets, already loaded with one palette, into the plan's frames, adds their mirrors
// when asked and covers them. Throws std::runtime_error for a sheet that is not whole frames, a
// description that can't be read or does not fit its sheet, and every refusal of CutFrames and
// BuildMetasprites.
SpritesRun BuildSprites(const SpritesPlan& plan, std::vector<SpriteSheet> sheets);

// Every file the plan writes, in the order it writes them: tiles, palette, the frame tables (and
// the C header), the preview. Throws std::runtime_error, naming the file, when it can't be made;
// nothing is written here.
std::vector<OutputFile> MakeSpriteOutputs(const SpritesPlan& plan, const SpritesRun& run);

// The preview: frame i's table drawn with its drawing position at layout.FrameCorners[i] +
// origins[i], colour 0 where no frame draws, the palette padded to 16.
IndexedImage RenderMetaspritePreview(const PreviewLayout& layout,
                                     const std::vector<FramePoint>& origins,
                                     const std::vector<std::vector<MetaspriteEntry>>& tables,
                                     const SpriteTiles& tiles, const std::vector<Color>& palette);

} // namespace kestrow
