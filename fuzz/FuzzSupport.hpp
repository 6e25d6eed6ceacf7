#pragma once

// Helpers shared by the fuzz targets and the seed writer: failing loudly, scratch folders, and
// the pixels and palettes of small well-formed images, and a GIF, that the targets start from.
// BMP files are built with the tests' builders.

#include "image/IndexedImage.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace kestrow::fuzz {

using Bytes = std::vector<std::uint8_t>;

// A broken promise: print what was expected and abort, which libFuzzer records as a crash.
[[noreturn]] inline void FailFuzz(const std::string& what) {
    std::fprintf(stderr, "\nFUZZ CHECK FAILED: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// Taking the text as a pointer keeps checks made once per pixel free of allocations.
inline void CheckFuzz(bool holds, const char* what) {
    if (!holds) {
        FailFuzz(what);
    }
}

inline void CheckFuzz(bool holds, const std::string& what) {
    if (!holds) {
        FailFuzz(what);
    }
}

// A folder of this process under the system temp folder (several fuzzers may run side by side),
// removed when the process exits normally. One per process.
inline std::filesystem::path MakeScratchFolder(const std::string& name) {
    static std::filesystem::path folder;
    folder = std::filesystem::temp_directory_path() /
             ("kestrow-fuzz-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return folder;
}

inline void WriteBytes(const std::filesystem::path& path, const std::uint8_t* data,
                       std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
        FailFuzz("could not write scratch file " + path.string());
    }
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    WriteBytes(path, bytes.data(), bytes.size());
}

// What LoadImage promises for every image it returns.
inline void CheckWellFormed(const IndexedImage& image) {
    CheckFuzz(image.Width >= 1 && image.Height >= 1, "loaded image has a zero or negative size");
    CheckFuzz(!image.Palette.empty() && image.Palette.size() <= 256,
              "loaded image palette is empty or holds more than 256 colours");
    CheckFuzz(image.Pixels.size() ==
                  static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height),
              "loaded image pixel count is not width x height");
    for (const std::uint8_t pixel : image.Pixels) {
        CheckFuzz(pixel < image.Palette.size(), "loaded image pixel beyond the palette");
    }
}

// A 16x16 picture in 4 colours whose cells repeat plainly and mirrored, so that tile extraction
// finds duplicates and flips.
inline Bytes MirroredPicture() {
    Bytes pixels(16 * 16, 0);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const auto v = static_cast<std::uint8_t>((x + 2 * y) % 3 + (x > y ? 1 : 0));
            pixels[static_cast<std::size_t>(16 * y + x)] = v;           // the cell
            pixels[static_cast<std::size_t>(16 * y + 15 - x)] = v;      // left-right
            pixels[static_cast<std::size_t>(16 * (15 - y) + x)] = v;    // top-bottom
            pixels[static_cast<std::size_t>(16 * (8 + y) + 8 + x)] = v; // itself again
        }
    }
    return pixels;
}

inline const std::vector<Color>& FourColours() {
    static const std::vector<Color> palette = {
        {0, 0, 0}, {255, 0, 0}, {0, 255, 85}, {170, 170, 255}};
    return palette;
}

// A 2x2 GIF with a two-colour table; its LZW codes (3 bits each, clear before every pixel so the
// code size never grows) are: clear 0 clear 1 clear 1 clear 0 end.
inline Bytes TinyGif() {
    return {'G',  'I',  'F',  '8',  '9',  'a',  2, 0, 2, 0, 0x80, 0, 0, // screen, 2-entry table
            0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,                         // red, blue
            0x2C, 0,    0,    0,    0,    2,    0, 2, 0, 0,             // image descriptor
            2,    4,    0x04, 0xC3, 0x10, 0x05, 0,                      // LZW data
            0x3B};
}

} // namespace kestrow::fuzz
