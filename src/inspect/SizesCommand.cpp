// kestrow-inspect sizes: converts an image in memory and lists the size of its tile and tilemap
// files in every format.
#include "analysis/FormatSizes.hpp"
#include "formats/FormatCatalogue.hpp"
#include "frontend/ExtractionOptions.hpp"
#include "inspect/Commands.hpp"
#include "tiles/Conversion.hpp"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace kestrow {
namespace {

void PrintSizeTable(const char* heading, const std::vector<FormatSize>& sizes) {
    std::optional<std::size_t> uncompressed;
    for (const FormatSize& size : sizes) {
        if (size.Format == CompressionFormat::Uncompressed) {
            uncompressed = size.Bytes;
        }
    }
    // The smallest encoding is what kestrow-bank and kestrow-sprites write with --best.
    std::printf("%-14s %9s %7s  %s\n", heading, "Bytes", "Share", "Extension");
    for (const FormatSize& size : sizes) {
        const std::string name = std::string(CompressionFormatName(size.Format)) +
                                 (size.Encoding == Encoding::Smallest ? " --best" : "");
        if (!size.Bytes) {
            std::printf("%-14s %9s          %s\n", name.c_str(), "-", size.Refusal.c_str());
            continue;
        }
        std::string share = "-";
        if (uncompressed && *uncompressed > 0) {
            char text[16];
            std::snprintf(text, sizeof text, "%.1f%%",
                          100.0 * static_cast<double>(*size.Bytes) /
                              static_cast<double>(*uncompressed));
            share = text;
        }
        std::printf("%-14s %9zu %7s  .%s\n", name.c_str(), *size.Bytes, share.c_str(),
                    CompressionFormatFileExtension(size.Format));
    }
}

} // namespace

void AddSizesOptions(CLI::App& sizes, SizesArgs& args) {
    // The synopsis and the description name IMAGE; the list takes every other argument, so that
    // RunSizes can say what is missing or one too many.
    sizes.add_option("IMAGE", args.ImagePaths)->group("");
    std::string options = DescribeExtractionOptions();
    options.pop_back(); // the library ends the footer's line itself
    sizes.footer("Extraction options, as for kestrow (check takes them too):\n" + options);
}

int RunSizes(const SizesArgs& args) {
    if (args.ImagePaths.empty()) {
        throw UsageError("sizes needs an image file.");
    }
    if (args.ImagePaths.size() > 1) {
        throw UsageError("sizes takes one image (already have " + Quoted(args.ImagePaths[0]) +
                         ", also got " + Quoted(args.ImagePaths[1]) + ").");
    }
    const std::string& path = args.ImagePaths.front();
    const ExtractionOptions& extraction = args.Extraction;
    const Conversion conversion = ConvertImage(path, extraction);
    const TileSet& tileSet = conversion.Tiles;
    const FormatSizeTable table = MeasureFormatSizes(tileSet, extraction.TileOffset);
    std::printf("%s: %dx%d pixels, %zu unique tile%s, %dx%d tilemap (%s cells).\n\n",
                Quoted(path).c_str(), conversion.Image.Width, conversion.Image.Height,
                tileSet.Tiles.size(), tileSet.Tiles.size() == 1 ? "" : "s", tileSet.TilesWide,
                tileSet.TilesHigh, extraction.Sprite8x16 ? "8x16" : "8x8");
    PrintSizeTable("Tiles", table.Tiles);
    std::printf("\n");
    PrintSizeTable("Tilemap", table.Tilemap);
    return 0;
}

} // namespace kestrow
