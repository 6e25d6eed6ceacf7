// The size of each picture's tile data (kestrow's default options, saved uncompressed) in aPLib
// and ZX7, as kestrow writes them and as the smallest-stream encoders do, one row per picture
// and a total; docs/performance.md shows the table for the homebrew corpus:
//   kestrow_compression_table $(find ../shared/corpus/homebrew -type f | sort)
// Pictures that kestrow refuses are named on standard error and left out.
#include "compress/ApLib.hpp"
#include "compress/ApLibOptimal.hpp"
#include "compress/Zx7.hpp"
#include "tiles/Conversion.hpp"
#include "tiles/Planar.hpp"

#include <cstddef>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

struct Sizes {
    std::size_t Raw = 0;
    std::size_t ApLib = 0;
    std::size_t ApLibSmallest = 0;
    std::size_t Zx7 = 0;
    std::size_t Zx7Long = 0;
};

void PrintRow(const std::string& name, const Sizes& sizes) {
    std::printf(
        "| %s | %zu | %zu | %zu | %.1f%% | %zu | %zu |\n", name.c_str(), sizes.Raw, sizes.ApLib,
        sizes.ApLibSmallest,
        100.0 * (1.0 - static_cast<double>(sizes.ApLibSmallest) / static_cast<double>(sizes.ApLib)),
        sizes.Zx7, sizes.Zx7Long);
}

} // namespace

int main(int argc, char** argv) {
    std::printf("| picture | raw | aPLib | aPLib smallest | smaller by | ZX7 | ZX7 long |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
    Sizes total;
    int pictures = 0;
    for (int i = 1; i < argc; ++i) {
        std::vector<std::uint8_t> planar;
        try {
            const kestrow::Conversion conversion = kestrow::ConvertImage(argv[i], {});
            for (const kestrow::Tile& tile : conversion.Tiles.Tiles) {
                const auto packed = kestrow::PackTilePlanar(tile);
                planar.insert(planar.end(), packed.begin(), packed.end());
            }
        } catch (const std::exception& error) {
            std::fprintf(stderr, "left out: %s\n", error.what());
            continue;
        }
        const Sizes sizes = {planar.size(), kestrow::CompressApLib(planar).size(),
                             kestrow::CompressApLibOptimal(planar).size(),
                             kestrow::CompressZx7(planar).size(),
                             kestrow::CompressZx7Long(planar).size()};
        PrintRow(argv[i], sizes);
        total.Raw += sizes.Raw;
        total.ApLib += sizes.ApLib;
        total.ApLibSmallest += sizes.ApLibSmallest;
        total.Zx7 += sizes.Zx7;
        total.Zx7Long += sizes.Zx7Long;
        ++pictures;
    }
    if (pictures > 0) {
        PrintRow("total of " + std::to_string(pictures), total);
    }
    return 0;
}
