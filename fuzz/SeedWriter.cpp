// Writes a small starting corpus for every fuzz target: kestrow_fuzz_seeds <folder> creates
// <folder>/<target>/ with a handful of well-formed inputs each, so the fuzzers begin from files
// that get deep into the code instead of having to discover the formats byte by byte.
#include "FuzzSupport.hpp"
#include "output/PngWriter.hpp"
#include "support/BmpFiles.hpp"
#include "support/Bytes.hpp"
#include "support/PngFiles.hpp"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace test = kestrow::test;
using kestrow::fuzz::Bytes;

void Put(const fs::path& folder, const std::string& name, const Bytes& bytes) {
    fs::create_directories(folder);
    kestrow::fuzz::WriteBytes(folder / name, bytes);
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

void WriteLoadImageSeeds(const fs::path& folder) {
    using namespace kestrow;
    const Bytes picture = fuzz::MirroredPicture();
    const test::BmpFields indexed4 = {.Width = 16,
                                      .Height = 16,
                                      .BitsPerPixel = 4,
                                      .Palette = fuzz::FourColours(),
                                      .Pixels = picture,
                                      .ColoursUsed = 4};
    Put(folder, "indexed4.bmp", test::BuildIndexedBmp(indexed4));
    test::BmpFields indexed8 = indexed4;
    indexed8.BitsPerPixel = 8;
    indexed8.TopDown = true;
    Put(folder, "indexed8-topdown.bmp", test::BuildIndexedBmp(indexed8));
    test::BmpFields indexed1 = {.Width = 9,
                                .Height = 3,
                                .BitsPerPixel = 1,
                                .Palette = {{0, 0, 0}, {255, 255, 255}},
                                .Pixels = Bytes(9 * 3),
                                .ColoursUsed = 2};
    for (std::size_t i = 0; i < indexed1.Pixels.size(); ++i) {
        indexed1.Pixels[i] = static_cast<std::uint8_t>(i % 3 == 0);
    }
    Put(folder, "indexed1-odd.bmp", test::BuildIndexedBmp(indexed1));
    std::vector<Color> rgb(5 * 4);
    const auto level = [](std::size_t i) {
        return static_cast<std::uint8_t>(i % 7 < 3 ? 0x40 : 0xC0);
    };
    for (std::size_t p = 0; p < rgb.size(); ++p) {
        rgb[p] = Color{level(3 * p + 2), level(3 * p + 1), level(3 * p)};
    }
    Put(folder, "rgb24.bmp", test::BuildRgbBmp(5, 4, rgb));
    Put(folder, "tiny.gif", fuzz::TinyGif());

    Bytes rgba(10 * 9 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        rgba[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 255 : (i / 4) % 3 * 100);
    }
    const fs::path png = folder / "rgba.png";
    SavePngRgba(png.string(), 10, 9, rgba);

    // A seed that does not load would only test the refusals.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        fuzz::CheckWellFormed(LoadImage(entry.path().string(), 16));
    }
}

void WriteCliSeeds(const fs::path& folder) {
    const auto line = [](std::initializer_list<std::string> arguments) {
        std::string joined;
        for (const std::string& argument : arguments) {
            joined += argument;
            joined.push_back('\0');
        }
        joined.pop_back();
        return Text(joined);
    };
    Put(folder, "all-outputs",
        line({"a.bmp", "-savetiles", "t.bin", "zx7", "-savetilemap", "m.bin", "stm", "-savepalette",
              "p.bin", "gg", "-palettetext", "cl123"}));
    Put(folder, "sprites",
        line({"b.png", "-sprite8x16", "-savetiles", "t.psg", "psgaiden", "-tileoffset", "-3",
              "-savetilemap", "m.ap", "aplib"}));
    Put(folder, "flags",
        line({"c.gif", "-noremovedupes", "-nomirror", "-spritepalette", "-infrontofsprites",
              "-emit16colours", "-savetiles", "t", "stc4", "-palettetext", "sms"}));
    Put(folder, "raw",
        line({"-savetiles", "t", "2bpp", "a.bmp", "-savetilemap", "m", "-tileoffset", "500"}));
    Put(folder, "help", line({"-help", "a.bmp"}));
    Put(folder, "missing", line({"nosuch.png", "-savepalette", "p"}));
}

void WriteTilesSeeds(const fs::path& folder) {
    // Width 16 (little-endian), height 16, 4 colours, duplicates and mirrors on, offset 0.
    const Bytes head = {16, 0, 15, 3, 0x03, 0};
    Put(folder, "mirrored", test::Concat({head, kestrow::fuzz::MirroredPicture()}));
    Put(folder, "sprites", test::Concat({{8, 0, 31, 1, 0x1F, 0x05}, {0, 1, 1, 0, 1, 0, 0, 1}}));
    // 2041 pixels wide: a map wider than the STM header can hold.
    Put(folder, "wide-map", test::Concat({{0xF8, 0x07, 0, 255, 0x01, 0}, {7, 1, 200, 3}}));
    Put(folder, "offset", {24, 0, 8, 15, 0x23, 0xF0, 0x01, 0, 0, 1, 2, 3});
}

void WriteCodecsSeeds(const fs::path& folder) {
    Bytes planar;
    for (int i = 0; i < 96; ++i) {
        planar.push_back(static_cast<std::uint8_t>(i % 5 == 0 ? 0xFF : (i % 9) * 17));
    }
    Bytes text = Text("tile tile tile data data data 0000000000000000 ");
    // One of each for every codec of the target, the smallest-stream encoders included.
    for (std::uint8_t codec = 0; codec < 10; ++codec) {
        Put(folder, "codec" + std::to_string(codec) + "-planar", test::Concat({{codec}, planar}));
        Put(folder, "codec" + std::to_string(codec) + "-text", test::Concat({{codec}, text}));
    }
    // A tilemap for STM (width byte first): runs of equal, counting and high-byte words.
    Put(folder, "codec3-map",
        {3, 4, 1, 1, 1, 1, 1, 1, 2, 1, 3, 1, 4, 1, 0xFF, 1, 0, 2, 0x10, 0x0E, 0x10, 0x0E});
}

void WriteMetaspritesSeeds(const fs::path& folder) {
    Put(folder, "description-array",
        test::Concat({{0}, Text(R"({"frames": [{"filename": "a", "frame": {"x": 0, "y": 0, "w": 16, )"
                                R"("h": 16}, "sourceSize": {"w": 24, "h": 24}, "spriteSourceSize": )"
                                R"({"x": 4, "y": 8, "w": 16, "h": 16}}], "meta": {"size": {"w": 16, )"
                                R"("h": 16}, "frameTags": [{"name": "t", "from": 0, "to": 0, )"
                                R"("direction": "pingpong"}]}})")}));
    Put(folder, "description-object",
        test::Concat({{0}, Text(R"({"frames": {"b": {"frame": {"x": 8, "y": 0, "w": 8, "h": 8}}, )"
                                R"("a": {"frame": {"x": 0, "y": 0, "w": 8, "h": 8}}}})")}));
    // 8x8 sprites, packed, mirrored; 20x12 frames, origin 10,6, first tile 0, two frames.
    Put(folder, "frames", {0x09, 19, 11, 10, 6, 0, 1, 0, 0, 3, 3, 3, 0, 5, 0, 0, 7, 7, 0});
    // 8x16 sprites on the grid, an origin far outside the frame, first tile 250.
    Put(folder, "frames-far", {0x07, 40, 30, 0x90, 0x10, 250, 0, 0, 1, 2, 0, 0, 0, 9});
}

} // namespace

// kestrow-prepare's own inputs: an indexed PNG with transparency, and a palette file of each kind.
void WritePictureSeeds(const fs::path& folder) {
    using namespace kestrow;
    const test::IndexedPngFields png = {
        .Width = 16,
        .Height = 16,
        .BitDepth = 4,
        .Palette = {{0, 0, 0, 0}, {255, 255, 255, 255}, {255, 0, 0, 255}, {0, 85, 170, 255}},
        .WithTrns = true,
        .Pixels = fuzz::MirroredPicture()};
    Put(folder, "indexed4.png", test::BuildIndexedPng(png));
    const auto text = [](const std::string& contents) {
        return Bytes(contents.begin(), contents.end());
    };
    Put(folder, "palette.pal", text("JASC-PAL\r\n0100\r\n2\r\n0 0 0\r\n255 128 0\r\n"));
    Put(folder, "palette.gpl",
        text("GIMP Palette\nName: seed\n# comment\n0 0 0 black\n255 255 255\n"));
    Put(folder, "palette.hex", text("000000\n#FF8000\n"));
    Bytes act(772, 0);
    act[3] = 255;
    act[769] = 2;
    act[771] = 0;
    Put(folder, "palette.act", act);
    Bytes padded(768, 0);
    padded[3] = 255;
    Put(folder, "padded.act", padded);
    // RIFF, size, PAL , then a data chunk of 12 bytes: version 3.0, 2 colours of R, G, B, flags.
    Put(folder, "riff.pal",
        Bytes{'R', 'I', 'F', 'F', 24, 0, 0, 0, 'P', 'A', 'L', ' ', 'd', 'a', 't', 'a',
              12,  0,   0,   0,   0,  3, 2, 0, 0,   0,   0,   0,   255, 128, 0,   0});
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const fs::path root = argv[1];
    WriteLoadImageSeeds(root / "load_image");
    WriteLoadImageSeeds(root / "picture");
    WritePictureSeeds(root / "picture");
    WriteCliSeeds(root / "cli");
    WriteTilesSeeds(root / "tiles");
    WriteCodecsSeeds(root / "codecs");
    WriteMetaspritesSeeds(root / "metasprites");
    return 0;
}
