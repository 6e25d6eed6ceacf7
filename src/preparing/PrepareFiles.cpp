/*
 * Turns a run's file names into a checked plan and then into the bytes to write. PlanPreparePaths
 * expands the output and preview patterns once per input. CheckPreparePaths refuses wrong
 * extensions and any name that appears twice among inputs, palette and outputs. MakePrepareOutputs
 * then encodes each picture's preview and BMP, plus the saved palette, in memory.
 * MakePrepareOutputs indexes the planned paths by picture number, so the prepared set must hold
 * one picture per input, in input order.
 */
#include "preparing/PrepareFiles.hpp"

#include "base/Text.hpp"
#include "output/BmpWriter.hpp"
#include "output/PngWriter.hpp"
#include "palette/PaletteFiles.hpp"
#include "readback/Render.hpp"

#include <stdexcept>

namespace kestrow {

PreparePaths PlanPreparePaths(const std::vector<std::string>& inputs,
                              const std::string& outputPattern, const std::string& previewPattern,
                              const std::string& paletteFile, const std::string& savedPalette) {
    PreparePaths paths;
    paths.Inputs = inputs;
    paths.PaletteFile = paletteFile;
    paths.SavedPalette = savedPalette;
    // Gives one BMP path per input, in input order, which MakePrepareOutputs relies on when it
    // pairs paths with pictures.
    paths.Bmps = ExpandPatternForInputs(inputs, outputPattern, {"-o", "BMP", "out/{name}.bmp"});
    // An empty preview pattern leaves Previews empty, and MakePrepareOutputs then writes no
    // previews.
    if (!previewPattern.empty()) {
        paths.Previews = ExpandPatternForInputs(inputs, previewPattern,
                                                {"--preview", "preview", "{name}-preview.png"});
    }
    return paths;
}

void CheckPreparePaths(const PreparePaths& paths) {
    const bool several = paths.Inputs.size() > 1;
    // Labels outputs with their input only when there are several, so a single-input message stays
    // short.
    const auto of = [&](const std::string& role, std::size_t k) {
        return several ? role + " of " + Quoted(paths.Inputs[k]) : role;
    };
    for (const std::string& bmp : paths.Bmps) {
        CheckPictureExtension(bmp, PictureFileFormat::Bmp, "-o",
                              "the picture kestrow-prepare writes");
    }
    if (!paths.SavedPalette.empty() && !IsPaletteFileName(paths.SavedPalette)) {
        throw std::runtime_error("--save-palette " + Quoted(paths.SavedPalette) +
                                 " doesn't name a palette file kestrow-prepare writes: end it in " +
                                 PaletteFileExtensions() + ".");
    }
    // The third field marks files written (true) apart from files read (false), so
    // CheckNoFileTwice can refuse both two outputs with one name and an output landing on an
    // input.
    std::vector<NamedFile> files;
    for (const std::string& input : paths.Inputs) {
        files.push_back({input, several ? "an input picture" : "the input picture", false});
    }
    if (!paths.PaletteFile.empty()) {
        files.push_back({paths.PaletteFile, "the palette file", false});
    }
    for (std::size_t k = 0; k < paths.Bmps.size(); ++k) {
        files.push_back({paths.Bmps[k], of("the output BMP", k), true});
    }
    for (std::size_t k = 0; k < paths.Previews.size(); ++k) {
        CheckPictureExtension(paths.Previews[k], PictureFileFormat::Png, "--preview",
                              "the preview");
        files.push_back({paths.Previews[k], of("the preview", k), true});
    }
    if (!paths.SavedPalette.empty()) {
        files.push_back({paths.SavedPalette, "the saved palette", true});
    }
    CheckNoFileTwice(files);
}

std::vector<OutputFile> MakePrepareOutputs(const PreparePaths& paths, const PreparedSet& set,
                                           Console target) {
    std::vector<OutputFile> files;
    for (std::size_t k = 0; k < set.Pictures.size(); ++k) {
        const IndexedImage& image = set.Pictures[k].Image;
        if (!paths.Previews.empty()) {
            // The preview is padded to whole tiles and converted to RGBA, while the BMP keeps the
            // unpadded indexed image.
            const IndexedImage shown = PadToWholeTiles(image);
            files.push_back(
                {paths.Previews[k], EncodePngRgba(shown.Width, shown.Height, ToRgba(shown)), ""});
        }
        files.push_back({paths.Bmps[k], EncodeIndexedBmp(image), ""});
    }
    if (!paths.SavedPalette.empty()) {
        const PaletteToSave palette{
            set.Palette, target,
            set.TransparentZero ? std::optional<std::size_t>(0) : std::nullopt};
        files.push_back({paths.SavedPalette, EncodePaletteFile(palette, paths.SavedPalette),
                         "Saved " + CountOf(set.Palette.size(), "colour") + " to " +
                             Quoted(paths.SavedPalette) + "."});
    }
    return files;
}

} // namespace kestrow
