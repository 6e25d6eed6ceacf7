/*
 * Turns loaded sprite sheets into frames, optional mirrored copies and a metasprite set, then
 * builds every output file in memory without writing any. CheckSpritePaths vets the plan's paths,
 * BuildSprites cuts and covers the sheets into a SpritesRun, and MakeSpriteOutputs turns that run
 * into OutputFile records in a fixed order. The preview is drawn from the tile bytes and binary
 * tables as encoded and then decoded again, so it shows the data the console would receive rather
 * than the in-memory set.
 */
#include "metasprite/SpriteSheets.hpp"

#include "base/Files.hpp"
#include "base/Text.hpp"
#include "metasprite/FramesJson.hpp"
#include "output/PngWriter.hpp"
#include "output/Savers.hpp"
#include "readback/DecodeOutputs.hpp"
#include "readback/Render.hpp"

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <utility>

namespace kestrow {
namespace {

// The frames of the sheets, and the tags that play them.
struct CutSheets {
    // One rectangle per frame, across every sheet for a grid cut.
    std::vector<FrameRect> Rects;
    // Animation tags; a grid cut has none, so this stays empty.
    std::vector<FrameTag> Tags;
};

// A fixed frame size cuts every sheet as a grid; otherwise the JSON description applies to the
// first sheet only.
CutSheets CutIntoFrames(const SpritesPlan& plan, const std::vector<SpriteSheet>& sheets) {
    if (plan.FrameSize) {
        return {CutGrid(sheets, plan.FrameSize->X, plan.FrameSize->Y), {}};
    }
    SheetDescription description;
    // Any failure while reading or parsing is rethrown as a runtime_error naming the description
    // file, so the user sees which file was at fault.
    try {
        const Bytes text = ReadWholeFile(plan.FramesJsonPath);
        description = ReadSheetDescription(std::string(text.begin(), text.end()));
    } catch (const std::exception& error) {
        throw std::runtime_error("Couldn't read " + Quoted(plan.FramesJsonPath) + ": " +
                                 error.what());
    }
    // at(0) throws std::out_of_range when no sheet was loaded rather than reading past the vector.
    const SpriteSheet& sheet = sheets.at(0);
    // The size check runs only when the description records a sheet size. For example, a
    // description made for a 128x64 sheet is refused against a 128x32 picture.
    if (description.SheetWidth && (*description.SheetWidth != sheet.Image.Width ||
                                   *description.SheetHeight != sheet.Image.Height)) {
        throw std::runtime_error(Quoted(plan.FramesJsonPath) + " describes a sheet of " +
                                 std::to_string(*description.SheetWidth) + "x" +
                                 std::to_string(*description.SheetHeight) + " pixels, but " +
                                 Quoted(sheet.Path) + " is " + std::to_string(sheet.Image.Width) +
                                 "x" + std::to_string(sheet.Image.Height) + ".");
    }
    return {std::move(description.Frames), std::move(description.Tags)};
}

// The colours as the console shows them.
std::vector<Color> ShownColours(const std::vector<Color>& palette, PaletteFormat format) {
    std::vector<Color> shown;
    for (const Color& colour : palette) {
        shown.push_back(format == PaletteFormat::Gg ? FromGgColorWord(ToGgColorWord(colour))
                                                    : FromSmsColorByte(ToSmsColorByte(colour)));
    }
    return shown;
}

Bytes BytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

} // namespace

// The header sits beside the C file with its extension replaced: "out/hero.c" gives "out/hero.h",
// and "hero" gives "hero.h". It is empty when there is no metasprite file or the form is not C
// source.
std::string HeaderPathOf(const SpritesPlan& plan) {
    if (plan.MetaspritesPath.empty() || plan.TableForm != MetaspriteTableForm::CSource) {
        return "";
    }
    return std::filesystem::path(plan.MetaspritesPath).replace_extension(".h").string();
}

void CheckSpritePaths(const SpritesPlan& plan) {
    // Sheets go first, then the description, then the outputs. CheckNoFileTwice compares each file
    // against those listed before it, so this order decides which role its messages name first.
    std::vector<NamedFile> files;
    for (const std::string& sheet : plan.SheetPaths) {
        files.push_back({sheet, "a sheet", false});
    }
    // Empty paths are options not given and are left out of the check.
    const auto add = [&files](const std::string& path, const std::string& role, bool written) {
        if (!path.empty()) {
            files.push_back({path, role, written});
        }
    };
    add(plan.FramesJsonPath, "the frame description", false);
    add(plan.TilesPath, "the tile file", true);
    add(plan.PalettePath, "the palette file", true);
    add(plan.MetaspritesPath, "the metasprite file", true);
    add(HeaderPathOf(plan), "the metasprite header", true);
    add(plan.PreviewPath, "the preview", true);
    CheckOutputPaths(files);
}

SpritesRun BuildSprites(const SpritesPlan& plan, std::vector<SpriteSheet> sheets) {
    SpritesRun run;
    run.Sheets = std::move(sheets);
    CutSheets cut = CutIntoFrames(plan, run.Sheets);
    run.Rects = std::move(cut.Rects);
    run.Tags = std::move(cut.Tags);
    // Frames are cut from the rectangles in order, so frame i comes from Rects[i].
    run.Frames = CutFrames(run.Sheets, run.Rects, plan.Origin);
    // This is the count of unmirrored frames. With mirroring on, the mirror of frame f lands at
    // index MirroredFrom + f.
    run.MirroredFrom = run.Frames.size();
    if (plan.MirrorFrames) {
        // The loop bound is fixed before any push_back, so mirrors are never mirrored again.
        for (std::size_t f = 0; f < run.MirroredFrom; ++f) {
            run.Frames.push_back(
                MirrorFrame(run.Frames[f], "frame " + std::to_string(f) + " mirrored"));
        }
    }
    run.Set = BuildMetasprites(run.Frames, plan.Options);
    // The palette comes from the first sheet, since all sheets were loaded with one palette.
    // resize then makes it exactly 16 entries, cutting any extra.
    run.Palette = PadPaletteTo16(run.Sheets.at(0).Image.Palette);
    run.Palette.resize(16);
    return run;
}

std::vector<OutputFile> MakeSpriteOutputs(const SpritesPlan& plan, const SpritesRun& run) {
    std::vector<OutputFile> outputs;
    // The entry tables are copied out of the set because the binary encoder, the listings and the
    // preview all take plain tables.
    std::vector<std::vector<MetaspriteEntry>> tables;
    for (const MetaspriteFrame& frame : run.Set.Frames) {
        tables.push_back(frame.Entries);
    }
    // Without a tile file the preview uses the tiles as built; with one it uses the tiles decoded
    // from the encoded bytes.
    std::vector<Tile> writtenTiles = run.Set.Tiles;
    if (!plan.TilesPath.empty()) {
        Bytes tiles;
        try {
            tiles = EncodeTilesBin(run.Set.Tiles, plan.TilesFormat, plan.TilesEncoding);
            // Decoding straight after encoding makes a compressor that cannot round-trip fail
            // here, with the tile file named, instead of giving a wrong preview.
            writtenTiles = DecodeTilesBin(tiles, plan.TilesFormat);
        } catch (const std::exception& error) {
            throw std::runtime_error("Couldn't make the tile file " + Quoted(plan.TilesPath) +
                                     ": " + error.what());
        }
        outputs.push_back({plan.TilesPath, tiles,
                           "Saved " + CountOf(run.Set.Tiles.size(), "tile") + " (" +
                               CompressionFormatName(plan.TilesFormat) + ") to " +
                               Quoted(plan.TilesPath) + "."});
    }
    if (!plan.PalettePath.empty()) {
        outputs.push_back({plan.PalettePath, EncodePaletteBin(run.Palette, plan.PaletteFileFormat),
                           "Saved " + CountOf(run.Palette.size(), "colour") + " to " +
                               Quoted(plan.PalettePath) + "."});
    }
    // The binary tables are encoded even when no binary file is written, because the preview
    // decodes them.
    const Bytes binary = EncodeMetaspriteBin(tables);
    if (!plan.MetaspritesPath.empty()) {
        MetaspriteListing listing;
        listing.Name = plan.Name;
        listing.Frames = tables;
        listing.Tags = run.Tags;
        listing.MirroredFrom = run.MirroredFrom;
        listing.FirstTile = plan.Options.FirstTile;
        listing.TileCount = run.Set.Tiles.size();
        listing.Sprite8x16 = plan.Options.Sprite8x16;
        const std::string saved = "Saved " + CountOf(tables.size(), "frame");
        const std::string& path = plan.MetaspritesPath;
        switch (plan.TableForm) {
        case MetaspriteTableForm::CSource: {
            const std::string header = HeaderPathOf(plan);
            // The C source refers to the header by file name only, without its folder.
            outputs.push_back({path,
                               BytesOf(FormatMetaspritesAsC(
                                   listing, std::filesystem::path(header).filename().string())),
                               saved + " (C) to " + Quoted(path) + "."});
            outputs.push_back({header, BytesOf(FormatMetaspritesAsCHeader(listing)),
                               "Saved their declarations to " + Quoted(header) + "."});
            break;
        }
        case MetaspriteTableForm::Assembler:
            outputs.push_back({path, BytesOf(FormatMetaspritesAsAssembler(listing)),
                               saved + " (assembler) to " + Quoted(path) + "."});
            break;
        case MetaspriteTableForm::Binary:
            outputs.push_back({path, binary, saved + " (binary) to " + Quoted(path) + "."});
            break;
        }
    }
    if (!plan.PreviewPath.empty()) {
        // Drawn from the bytes as written, so that the preview shows what the console will.
        std::vector<FramePoint> origins;
        for (const SpriteFrame& frame : run.Frames) {
            origins.push_back(frame.Origin);
        }
        // The last argument to LayOutPreview is the number of mirrored frames: zero without
        // mirroring, otherwise equal to MirroredFrom.
        const IndexedImage preview = RenderMetaspritePreview(
            LayOutPreview(run.Sheets, run.Rects, run.Frames.size() - run.MirroredFrom), origins,
            DecodeMetaspriteBin(binary),
            {writtenTiles, plan.Options.FirstTile, plan.Options.Sprite8x16},
            ShownColours(run.Palette, plan.PaletteFileFormat));
        outputs.push_back(
            {plan.PreviewPath, EncodePngRgba(preview.Width, preview.Height, ToRgba(preview)),
             "Saved the preview, " + std::to_string(preview.Width) + "x" +
                 std::to_string(preview.Height) + " pixels, to " + Quoted(plan.PreviewPath) + "."});
    }
    return outputs;
}

IndexedImage RenderMetaspritePreview(const PreviewLayout& layout,
                                     const std::vector<FramePoint>& origins,
                                     const std::vector<std::vector<MetaspriteEntry>>& tables,
                                     const SpriteTiles& tiles, const std::vector<Color>& palette) {
    IndexedImage preview;
    preview.Width = layout.Width;
    preview.Height = layout.Height;
    preview.Palette = PadPaletteTo16(palette);
    // The size is multiplied in std::size_t so a large width times height cannot overflow int.
    // Every pixel starts as colour 0, the background wherever no frame draws.
    preview.Pixels.assign(
        static_cast<std::size_t>(layout.Width) * static_cast<std::size_t>(layout.Height), 0);
    // The number of tables drives the loop; a layout or origin list shorter than the tables makes
    // at() throw std::out_of_range.
    for (std::size_t f = 0; f < tables.size(); ++f) {
        const FramePoint corner = layout.FrameCorners.at(f);
        // A frame's drawing position is its layout corner plus its own origin.
        DrawMetasprite(preview, corner.X + origins.at(f).X, corner.Y + origins.at(f).Y, tables[f],
                       tiles);
    }
    return preview;
}

} // namespace kestrow
