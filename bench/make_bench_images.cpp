// Writes the pictures that the whole-process benchmark converts, one set per name given as
// WIDTHxHEIGHT or WIDTHxHEIGHT-uPERCENT (the share of cells with content of their own, 25 when
// not given): <folder>/NAME.png (4-bit palette PNG), NAME.bmp (4-bit BMP) and NAME-rgba.png (the
// same picture as a truecolour PNG). The pictures depend on the name alone.
#include "BenchImage.hpp"
#include "base/Files.hpp"
#include "output/PngWriter.hpp"
#include "readback/Render.hpp"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder> <width>x<height>[-u<percent>]...\n", argv[0]);
        return 1;
    }
    try {
        const std::string folder = argv[1];
        for (int i = 2; i < argc; ++i) {
            int width = 0;
            int height = 0;
            unsigned unique = 25;
            if (std::sscanf(argv[i], "%dx%d-u%u", &width, &height, &unique) < 2 || width < 1 ||
                height < 1 || unique > 100) {
                std::fprintf(stderr, "not a picture name: %s\n", argv[i]);
                return 1;
            }
            const kestrow::IndexedImage picture =
                kestrow::bench::MakeBenchPicture(width, height, unique);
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
