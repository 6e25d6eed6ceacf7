// Writes the pictures that the whole-process benchmark converts, one set per size given as
// WIDTHxHEIGHT: <folder>/WxH.png (4-bit palette PNG), WxH.bmp (4-bit BMP) and WxH-rgba.png
// (the same picture as a truecolour PNG). The pictures depend on the size alone.
#include "BenchImage.hpp"
#include "base/Files.hpp"
#include "readback/PngWriter.hpp"
#include "readback/Render.hpp"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder> <width>x<height>...\n", argv[0]);
        return 1;
    }
    try {
        const std::string folder = argv[1];
        for (int i = 2; i < argc; ++i) {
            int width = 0;
            int height = 0;
            if (std::sscanf(argv[i], "%dx%d", &width, &height) != 2 || width < 1 || height < 1) {
                std::fprintf(stderr, "not a size: %s\n", argv[i]);
                return 1;
            }
            const kestrow::IndexedImage picture = kestrow::bench::MakeBenchPicture(width, height);
            const std::string stem = folder + "/" + argv[i];
            kestrow::WriteBinaryFile(stem + ".bmp", kestrow::bench::EncodeBmp4(picture));
            kestrow::WriteBinaryFile(stem + ".png", kestrow::bench::EncodePng4(picture));
            kestrow::SavePngRgba(stem + "-rgba.png", width, height, kestrow::ToRgba(picture));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
