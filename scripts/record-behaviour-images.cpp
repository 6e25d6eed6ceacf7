// Writes the generated inputs of scripts/record-behaviour.sh into one folder: indexed BMPs of
// every depth, palette, grey and truecolour PNGs, palette files, and a few broken or odd files,
// each drawn to reach a path of the programs that real artwork seldom reaches (sizes that are not
// multiples of 8, more than 512 or exactly 512 unique tiles, maps 255 and 257 cells wide,
// mirrored 8x8 and 8x16 content, 2 and 4 colour art, more than 16 colours, palettes off the
// console's levels, a transparent palette entry, a picture of 65536 colours, screens of one
// palette that share tiles).
//
// It is deliberately self-contained (no project headers, its own BMP and PNG writers) so the
// inputs stay byte-identical however the project's own code is reorganised: the recorder
// compiles it with the system compiler and nothing else. Every picture comes from a fixed seed.
//
//   record-behaviour-images <folder>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Rgb {
    std::uint8_t R = 0, G = 0, B = 0, A = 255;
};

// Pixels are palette indices, row-major from the top row.
struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<Rgb> Palette;
    std::vector<std::uint8_t> Pixels;

    Picture(int width, int height, std::vector<Rgb> palette)
        : Width(width), Height(height), Palette(std::move(palette)),
          Pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {}

    std::uint8_t& At(int x, int y) {
        return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                      static_cast<std::size_t>(x)];
    }
};

// splitmix64: the same numbers on every platform and library.
class Random {
public:
    explicit Random(std::uint64_t seed) : State(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (State += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    unsigned Below(unsigned n) { return static_cast<unsigned>(Next() % n); }

private:
    std::uint64_t State;
};

// A block of width 8 and height 8 or 16, indices row-major.
struct Block {
    int Height = 8;
    std::vector<std::uint8_t> Pixels;
};

// Runs of a few colours along the rows, like drawn art.
Block DrawBlock(Random& random, int height, unsigned colours, unsigned perBlock = 3) {
    std::vector<std::uint8_t> chosen;
    for (unsigned i = 0; i < perBlock; ++i) {
        chosen.push_back(static_cast<std::uint8_t>(random.Below(colours)));
    }
    Block block{height, std::vector<std::uint8_t>(static_cast<std::size_t>(8 * height))};
    std::uint8_t current = chosen[0];
    for (auto& pixel : block.Pixels) {
        if (random.Below(3) == 0) {
            current = chosen[random.Below(perBlock)];
        }
        pixel = current;
    }
    return block;
}

// Bit 0 mirrors left-right, bit 1 top-bottom (the whole block, as 8x16 sprites flip).
Block Flip(const Block& block, unsigned flips) {
    Block out{block.Height, block.Pixels};
    for (int y = 0; y < block.Height; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int fromX = (flips & 1) ? 7 - x : x;
            const int fromY = (flips & 2) ? block.Height - 1 - y : y;
            out.Pixels[static_cast<std::size_t>(8 * y + x)] =
                block.Pixels[static_cast<std::size_t>(8 * fromY + fromX)];
        }
    }
    return out;
}

// Pastes a block with its top-left corner at (left, top), clipped to the picture.
void Paste(Picture& picture, const Block& block, int left, int top) {
    for (int y = 0; y < block.Height && top + y < picture.Height; ++y) {
        for (int x = 0; x < 8 && left + x < picture.Width; ++x) {
            picture.At(left + x, top + y) = block.Pixels[static_cast<std::size_t>(8 * y + x)];
        }
    }
}

// Fills the picture cell by cell: a share of the cells repeat one of the motifs, plainly or
// mirrored, the others are drawn afresh (unique with near certainty when colours > 2).
void FillFromMotifs(Picture& picture, Random& random, const std::vector<Block>& motifs,
                    unsigned freshOneIn, bool flips) {
    const auto colours = static_cast<unsigned>(picture.Palette.size());
    const int blockHeight = motifs.front().Height;
    const auto motifCount = static_cast<unsigned>(motifs.size());
    for (int top = 0; top < picture.Height; top += blockHeight) {
        for (int left = 0; left < picture.Width; left += 8) {
            if (freshOneIn != 0 && random.Below(freshOneIn) == 0) {
                Paste(picture, DrawBlock(random, blockHeight, colours, 4), left, top);
            } else {
                const Block& motif = motifs[random.Below(motifCount)];
                Paste(picture, flips ? Flip(motif, random.Below(4)) : motif, left, top);
            }
        }
    }
}

std::vector<Block> DrawMotifs(Random& random, int blockHeight, unsigned motifCount,
                              unsigned colours) {
    std::vector<Block> motifs;
    for (unsigned i = 0; i < motifCount; ++i) {
        motifs.push_back(DrawBlock(random, blockHeight, colours));
    }
    return motifs;
}

void FillWithMotifs(Picture& picture, Random& random, int blockHeight, unsigned motifCount,
                    unsigned freshOneIn, bool flips) {
    const std::vector<Block> motifs = DrawMotifs(random, blockHeight, motifCount,
                                                 static_cast<unsigned>(picture.Palette.size()));
    FillFromMotifs(picture, random, motifs, freshOneIn, flips);
}

// Every cell a different pattern: noise over all the colours.
void FillWithNoise(Picture& picture, Random& random) {
    const auto colours = static_cast<unsigned>(picture.Palette.size());
    for (auto& pixel : picture.Pixels) {
        pixel = static_cast<std::uint8_t>(random.Below(colours));
    }
}

// Palettes.
std::vector<Rgb> ConsoleLevels(unsigned count) {
    std::vector<Rgb> palette;
    for (unsigned i = 0; i < count; ++i) {
        palette.push_back(Rgb{static_cast<std::uint8_t>((i & 3) * 85),
                              static_cast<std::uint8_t>(((i >> 2) & 3) * 85),
                              static_cast<std::uint8_t>(((i * 5 + (i >> 4)) & 3) * 85)});
    }
    return palette;
}

std::vector<Rgb> OffGrid(unsigned count, std::uint64_t seed) {
    Random random(seed);
    std::vector<Rgb> palette;
    palette.push_back(Rgb{128, 64, 200});
    palette.push_back(Rgb{1, 2, 3});
    palette.push_back(Rgb{254, 127, 43});
    palette.push_back(Rgb{42, 43, 44});
    palette.push_back(Rgb{170, 171, 169});
    while (palette.size() < count) {
        palette.push_back(Rgb{static_cast<std::uint8_t>(random.Below(256)),
                              static_cast<std::uint8_t>(random.Below(256)),
                              static_cast<std::uint8_t>(random.Below(256))});
    }
    palette.resize(count);
    return palette;
}

// Little-endian and big-endian byte writers.
void Le(Bytes& out, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void Be32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// An uncompressed indexed BMP with a 40-byte header. The palette written holds paletteEntries
// colours (the picture's, then grey ramp padding), and the colours-used field says so.
Bytes IndexedBmp(const Picture& picture, int bitsPerPixel, bool topDown = false,
                 std::size_t paletteEntries = 0) {
    if (paletteEntries == 0) {
        paletteEntries = picture.Palette.size();
    }
    const std::size_t stride =
        (static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(bitsPerPixel) + 31) /
        32 * 4;
    const std::size_t pixelOffset = 14 + 40 + 4 * paletteEntries;
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    Le(out,
       static_cast<std::uint32_t>(pixelOffset + stride * static_cast<std::size_t>(picture.Height)),
       4);
    Le(out, 0, 4);
    Le(out, static_cast<std::uint32_t>(pixelOffset), 4);
    Le(out, 40, 4);
    Le(out, static_cast<std::uint32_t>(picture.Width), 4);
    Le(out, static_cast<std::uint32_t>(topDown ? -picture.Height : picture.Height), 4);
    Le(out, 1, 2);
    Le(out, static_cast<std::uint32_t>(bitsPerPixel), 2);
    Le(out, 0, 4); // no compression
    Le(out, static_cast<std::uint32_t>(stride * static_cast<std::size_t>(picture.Height)), 4);
    Le(out, 2835, 4);
    Le(out, 2835, 4);
    Le(out, static_cast<std::uint32_t>(paletteEntries), 4);
    Le(out, 0, 4);
    for (std::size_t i = 0; i < paletteEntries; ++i) {
        const Rgb colour = i < picture.Palette.size()
                               ? picture.Palette[i]
                               : Rgb{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i),
                                     static_cast<std::uint8_t>(255 - i)};
        out.push_back(colour.B);
        out.push_back(colour.G);
        out.push_back(colour.R);
        out.push_back(0);
    }
    for (int row = 0; row < picture.Height; ++row) {
        const int y = topDown ? row : picture.Height - 1 - row;
        Bytes packed(stride, 0);
        for (int x = 0; x < picture.Width; ++x) {
            const std::uint8_t v =
                picture
                    .Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.Width) +
                            static_cast<std::size_t>(x)];
            const auto bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bitsPerPixel);
            const int shift = 8 - bitsPerPixel - static_cast<int>(bit % 8);
            packed[bit / 8] |= static_cast<std::uint8_t>(v << shift);
        }
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}

// A 24-bit BMP of the picture's colours.
Bytes TruecolourBmp(const Picture& picture) {
    const std::size_t stride = (static_cast<std::size_t>(picture.Width) * 3 + 3) / 4 * 4;
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    Le(out, static_cast<std::uint32_t>(54 + stride * static_cast<std::size_t>(picture.Height)), 4);
    Le(out, 0, 4);
    Le(out, 54, 4);
    Le(out, 40, 4);
    Le(out, static_cast<std::uint32_t>(picture.Width), 4);
    Le(out, static_cast<std::uint32_t>(picture.Height), 4);
    Le(out, 1, 2);
    Le(out, 24, 2);
    Le(out, 0, 4);
    Le(out, static_cast<std::uint32_t>(stride * static_cast<std::size_t>(picture.Height)), 4);
    Le(out, 2835, 4);
    Le(out, 2835, 4);
    Le(out, 0, 4);
    Le(out, 0, 4);
    for (int y = picture.Height - 1; y >= 0; --y) {
        Bytes row(stride, 0);
        for (int x = 0; x < picture.Width; ++x) {
            const Rgb& c =
                picture.Palette[picture.Pixels[static_cast<std::size_t>(y) *
                                                   static_cast<std::size_t>(picture.Width) +
                                               static_cast<std::size_t>(x)]];
            row[static_cast<std::size_t>(3 * x)] = c.B;
            row[static_cast<std::size_t>(3 * x + 1)] = c.G;
            row[static_cast<std::size_t>(3 * x + 2)] = c.R;
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

void Chunk(Bytes& png, const char* type, const Bytes& data) {
    Be32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    Be32(png, Crc32(png.data() + start, png.size() - start));
}

// A zlib stream of stored (uncompressed) deflate blocks: valid, and simple enough to write here.
Bytes StoredZlib(const Bytes& raw) {
    Bytes out{0x78, 0x01};
    std::size_t at = 0;
    do {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - at);
        out.push_back(at + length == raw.size() ? 1 : 0);
        Le(out, static_cast<std::uint32_t>(length), 2);
        Le(out, static_cast<std::uint32_t>(~length & 0xFFFF), 2);
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    Be32(out, (b << 16) | a);
    return out;
}

// The signature and header chunk of a PNG.
Bytes PngStart(int width, int height, int depth, int colourType) {
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Be32(header, static_cast<std::uint32_t>(width));
    Be32(header, static_cast<std::uint32_t>(height));
    header.push_back(static_cast<std::uint8_t>(depth));
    header.push_back(static_cast<std::uint8_t>(colourType));
    header.push_back(0);
    header.push_back(0);
    header.push_back(0);
    Chunk(png, "IHDR", header);
    return png;
}

// The image data (rows each led by their filter byte) and the end chunk.
void PngFinish(Bytes& png, const Bytes& raw) {
    Chunk(png, "IDAT", StoredZlib(raw));
    Chunk(png, "IEND", {});
}

enum class PngKind { Palette, Grey, Rgb, Rgba };

// A PNG of the picture: palette (with the given bit depth and PLTE size, and a tRNS chunk when an
// entry is not opaque), grey (the palette's red channel as the level, at the given depth), RGB or
// RGBA at 8 bits.
Bytes Png(const Picture& picture, PngKind kind, int depth = 8, std::size_t paletteEntries = 0) {
    const int colourType = kind == PngKind::Palette ? 3
                           : kind == PngKind::Grey  ? 0
                           : kind == PngKind::Rgb   ? 2
                                                    : 6;
    const int channels = kind == PngKind::Rgb ? 3 : kind == PngKind::Rgba ? 4 : 1;
    Bytes png = PngStart(picture.Width, picture.Height, depth, colourType);
    if (kind == PngKind::Palette) {
        if (paletteEntries == 0) {
            paletteEntries = picture.Palette.size();
        }
        Bytes plte;
        for (std::size_t i = 0; i < paletteEntries; ++i) {
            const Rgb c = i < picture.Palette.size() ? picture.Palette[i]
                                                     : Rgb{static_cast<std::uint8_t>(i), 0, 0};
            plte.push_back(c.R);
            plte.push_back(c.G);
            plte.push_back(c.B);
        }
        Chunk(png, "PLTE", plte);
        Bytes alpha;
        for (std::size_t i = 0; i < std::min(paletteEntries, picture.Palette.size()); ++i) {
            alpha.push_back(picture.Palette[i].A);
        }
        while (!alpha.empty() && alpha.back() == 255) {
            alpha.pop_back();
        }
        if (!alpha.empty()) {
            Chunk(png, "tRNS", alpha);
        }
    }
    Bytes raw;
    const std::size_t rowBytes =
        (static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(channels * depth) + 7) /
        8;
    for (int y = 0; y < picture.Height; ++y) {
        raw.push_back(0); // filter: none
        Bytes row(rowBytes, 0);
        for (int x = 0; x < picture.Width; ++x) {
            const std::uint8_t index =
                picture
                    .Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.Width) +
                            static_cast<std::size_t>(x)];
            const Rgb& c = picture.Palette[index];
            const auto ux = static_cast<std::size_t>(x);
            switch (kind) {
            case PngKind::Palette:
            case PngKind::Grey: {
                const std::uint8_t value = kind == PngKind::Palette
                                               ? index
                                               : static_cast<std::uint8_t>(c.R >> (8 - depth));
                const std::size_t bit = ux * static_cast<std::size_t>(depth);
                row[bit / 8] |=
                    static_cast<std::uint8_t>(value << (8 - depth - static_cast<int>(bit % 8)));
                break;
            }
            case PngKind::Rgb:
                row[3 * ux] = c.R;
                row[3 * ux + 1] = c.G;
                row[3 * ux + 2] = c.B;
                break;
            case PngKind::Rgba:
                row[4 * ux] = c.R;
                row[4 * ux + 1] = c.G;
                row[4 * ux + 2] = c.B;
                row[4 * ux + 3] = c.A;
                break;
            }
        }
        raw.insert(raw.end(), row.begin(), row.end());
    }
    PngFinish(png, raw);
    return png;
}

// An RGB PNG of a smooth two-way gradient: every pixel a colour of its own.
Bytes GradientPng(int width, int height) {
    Bytes png = PngStart(width, height, 8, 2);
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            raw.push_back(static_cast<std::uint8_t>(x * 255 / (width - 1)));
            raw.push_back(static_cast<std::uint8_t>(y * 255 / (height - 1)));
            raw.push_back(static_cast<std::uint8_t>((x + y) & 0xFF));
        }
    }
    PngFinish(png, raw);
    return png;
}

std::string Folder;

void Write(const std::string& name, const Bytes& bytes) {
    const std::string path = Folder + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    Folder = argv[1];
    const std::vector<Rgb> blackWhite{{0, 0, 0}, {255, 255, 255}};

    // 1 bit per pixel: smaller than one tile and not a multiple of 8; mirrored motifs.
    {
        Random random(101);
        Picture p(13, 7, blackWhite);
        FillWithNoise(p, random);
        Write("bmp1-2col-13x7.bmp", IndexedBmp(p, 1));
    }
    {
        Random random(102);
        Picture p(64, 40, blackWhite);
        FillWithMotifs(p, random, 8, 6, 0, true);
        Write("bmp1-2col-mirrors-64x40.bmp", IndexedBmp(p, 1));
    }
    // 4 colours (2bpp art), sizes that are not multiples of 8.
    {
        Random random(103);
        Picture p(100, 50, ConsoleLevels(4));
        FillWithMotifs(p, random, 8, 12, 5, true);
        Write("bmp4-4col-100x50.bmp", IndexedBmp(p, 4));
    }
    // 16 colours: every motif plainly and mirrored three ways, plus exact repeats.
    {
        Random random(104);
        Picture p(128, 64, ConsoleLevels(16));
        std::vector<Block> motifs;
        for (int i = 0; i < 32; ++i) {
            motifs.push_back(DrawBlock(random, 8, 16));
        }
        int cell = 0;
        for (int top = 0; top < p.Height; top += 8) {
            for (int left = 0; left < p.Width; left += 8, ++cell) {
                Paste(p,
                      Flip(motifs[static_cast<std::size_t>(cell / 4)],
                           static_cast<unsigned>(cell % 4)),
                      left, top);
            }
        }
        Write("bmp4-16col-mirrors-128x64.bmp", IndexedBmp(p, 4));
    }
    // 8 bits per pixel, stored top-down, colours off the console levels.
    {
        Random random(105);
        Picture p(72, 40, OffGrid(16, 5));
        FillWithMotifs(p, random, 8, 10, 3, true);
        Write("bmp8-16col-topdown-72x40.bmp", IndexedBmp(p, 8, true));
    }
    // A 256-entry palette of which only the first 10 are used, and one whose pixels reach 40.
    {
        Random random(106);
        Picture p(64, 64, ConsoleLevels(10));
        FillWithMotifs(p, random, 8, 20, 4, true);
        Write("bmp8-pal256-lowidx-64x64.bmp", IndexedBmp(p, 8, false, 256));
    }
    {
        Random random(107);
        Picture p(32, 32, OffGrid(41, 7));
        FillWithNoise(p, random);
        Write("bmp8-pal256-idx40-32x32.bmp", IndexedBmp(p, 8, false, 256));
    }
    // More than 512 unique tiles (768 cells of noise), and exactly 512.
    {
        Random random(108);
        Picture p(256, 192, ConsoleLevels(16));
        FillWithNoise(p, random);
        Write("bmp4-768tiles-256x192.bmp", IndexedBmp(p, 4));
    }
    {
        Random random(109);
        Picture p(256, 128, ConsoleLevels(16));
        FillWithNoise(p, random);
        Write("bmp4-512tiles-256x128.bmp", IndexedBmp(p, 4));
    }
    // Maps 257, 255 cells wide and 256 cells high, of few distinct tiles.
    {
        Random random(110);
        Picture p(2056, 16, ConsoleLevels(16));
        FillWithMotifs(p, random, 8, 24, 0, true);
        Write("bmp4-wide257-2056x16.bmp", IndexedBmp(p, 4));
    }
    {
        Random random(111);
        Picture p(2040, 8, ConsoleLevels(8));
        FillWithMotifs(p, random, 8, 24, 0, true);
        Write("bmp4-wide255-2040x8.bmp", IndexedBmp(p, 4));
    }
    {
        Random random(112);
        Picture p(16, 2048, ConsoleLevels(16));
        FillWithMotifs(p, random, 8, 40, 8, true);
        Write("bmp4-tall-16x2048.bmp", IndexedBmp(p, 4));
    }
    // 8x16 content: blocks repeated plainly and mirrored as whole 8x16 sprites; one height a
    // multiple of 16, one not.
    {
        Random random(113);
        Picture p(32, 48, ConsoleLevels(16));
        FillWithMotifs(p, random, 16, 3, 0, true);
        Write("bmp4-sprites-32x48.bmp", IndexedBmp(p, 4));
    }
    {
        Random random(114);
        Picture p(24, 40, OffGrid(12, 14));
        FillWithMotifs(p, random, 16, 2, 4, true);
        Write("bmp4-sprites-24x40.bmp", IndexedBmp(p, 4));
    }
    {
        Random random(115);
        Picture p(16, 32, blackWhite);
        FillWithMotifs(p, random, 16, 2, 0, true);
        Write("png-p1-sprites-16x32.png", Png(p, PngKind::Palette, 1));
    }
    // Degenerate sizes and content.
    {
        Picture p(1, 1, ConsoleLevels(3));
        p.Pixels[0] = 2;
        Write("bmp4-1x1.bmp", IndexedBmp(p, 4));
    }
    {
        Picture p(40, 24, std::vector<Rgb>{{0, 85, 170}});
        Write("bmp4-flat-40x24.bmp", IndexedBmp(p, 4));
    }
    {
        Random random(116);
        Picture p(48, 16, OffGrid(9, 16));
        FillWithMotifs(p, random, 8, 4, 2, false);
        Write("bmp4-offgrid-48x16.bmp", IndexedBmp(p, 4));
    }
    // 17 palette entries in use; two entries of one colour.
    {
        Random random(117);
        Picture p(32, 16, OffGrid(17, 17));
        FillWithNoise(p, random);
        Write("bmp8-17col-32x16.bmp", IndexedBmp(p, 8));
    }
    {
        Random random(118);
        std::vector<Rgb> palette = ConsoleLevels(16);
        palette[7] = palette[3];
        Picture p(32, 16, palette);
        FillWithNoise(p, random);
        Write("bmp4-samecolour-32x16.bmp", IndexedBmp(p, 4));
    }
    // A game-like picture: three cells in four repeat one of 256 motifs, as is or mirrored.
    {
        Random random(119);
        Picture p(512, 384, ConsoleLevels(16));
        FillWithMotifs(p, random, 8, 256, 4, true);
        Write("bmp4-game-512x384.bmp", IndexedBmp(p, 4));
    }
    {
        Random random(131);
        Picture p(2048, 2048, ConsoleLevels(16));
        FillWithMotifs(p, random, 8, 256, 4, true);
        Write("png-p4-game-2048x2048.png", Png(p, PngKind::Palette, 4));
    }
    // A 24-bit BMP of 8 colours (decoded, palette by first appearance).
    {
        Random random(120);
        Picture p(40, 40, OffGrid(8, 20));
        FillWithMotifs(p, random, 8, 6, 3, true);
        Write("bmp24-8col-40x40.bmp", TruecolourBmp(p));
    }
    // PNGs: palette at 4, 8 (256-entry PLTE, 5 used) and 2 bits; truecolour of 12, 16 and 17
    // colours; RGBA where transparent pixels differ only in colour; grey at 2 bits.
    Bytes p4;
    {
        Random random(121);
        Picture p(96, 40, ConsoleLevels(16));
        FillWithMotifs(p, random, 8, 16, 4, true);
        p4 = Png(p, PngKind::Palette, 4);
        Write("png-p4-16col-96x40.png", p4);
    }
    {
        Random random(122);
        Picture p(40, 24, OffGrid(5, 22));
        FillWithMotifs(p, random, 8, 5, 3, true);
        Write("png-p8-5col-40x24.png", Png(p, PngKind::Palette, 8, 256));
    }
    {
        Random random(123);
        Picture p(33, 17, ConsoleLevels(4));
        FillWithMotifs(p, random, 8, 4, 0, true);
        Write("png-p2-4col-33x17.png", Png(p, PngKind::Palette, 2));
    }
    {
        Random random(124);
        Picture p(81, 33, OffGrid(12, 24));
        FillWithMotifs(p, random, 8, 12, 3, true);
        Write("png-rgb-12col-81x33.png", Png(p, PngKind::Rgb));
    }
    {
        Random random(125);
        Picture p(128, 128, OffGrid(16, 25));
        FillWithMotifs(p, random, 8, 24, 0, true);
        Write("png-rgb-16col-128x128.png", Png(p, PngKind::Rgb));
    }
    {
        Random random(126);
        Picture p(64, 64, OffGrid(17, 26));
        FillWithNoise(p, random);
        Write("png-rgb-17col-64x64.png", Png(p, PngKind::Rgb));
    }
    {
        Random random(127);
        std::vector<Rgb> palette = ConsoleLevels(6);
        palette[4].A = 0;
        palette[5] = Rgb{200, 10, 10, 0};
        Picture p(32, 32, palette);
        FillWithMotifs(p, random, 8, 6, 2, true);
        Write("png-rgba-alpha-32x32.png", Png(p, PngKind::Rgba));
    }
    {
        Random random(128);
        Picture p(40, 24,
                  std::vector<Rgb>{{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}});
        FillWithMotifs(p, random, 8, 5, 3, true);
        Write("png-grey2-40x24.png", Png(p, PngKind::Grey, 2));
    }
    // A palette PNG whose entry 3 is transparent (tRNS), and a gradient of 65536 colours.
    {
        Random random(132);
        std::vector<Rgb> palette = ConsoleLevels(6);
        palette[3].A = 0;
        Picture p(24, 16, palette);
        FillWithMotifs(p, random, 8, 4, 2, true);
        Write("png-p4-trns3-24x16.png", Png(p, PngKind::Palette, 4));
    }
    Write("png-rgb-gradient-256x256.png", GradientPng(256, 256));
    // Three screens of one palette drawn from one set of motifs, as the screens of a game share
    // tiles: for banking. One is not a whole number of 8x16 blocks high.
    {
        Random random(133);
        const std::vector<Rgb> palette = OffGrid(12, 34);
        const std::vector<Block> motifs = DrawMotifs(random, 8, 40, 12);
        const struct {
            const char* Name;
            int Width, Height;
            unsigned FreshOneIn;
        } screens[] = {{"bmp4-screen-a-96x64.bmp", 96, 64, 3},
                       {"bmp4-screen-b-64x72.bmp", 64, 72, 6},
                       {"bmp4-screen-c-80x48.bmp", 80, 48, 0}};
        for (const auto& screen : screens) {
            Picture p(screen.Width, screen.Height, palette);
            FillFromMotifs(p, random, motifs, screen.FreshOneIn, true);
            Write(screen.Name, IndexedBmp(p, 4));
        }
    }
    // Broken and odd files.
    Write("png-truncated.png",
          Bytes(p4.begin(), p4.begin() + static_cast<std::ptrdiff_t>(p4.size() / 2)));
    Write("not-an-image.png", Text("This is a text file, not a picture.\n"));
    Write("empty.bmp", Bytes{});
    {
        Random random(129);
        Picture p(64, 64, ConsoleLevels(16));
        FillWithNoise(p, random);
        const Bytes full = IndexedBmp(p, 4);
        Write("bmp4-truncated.bmp",
              Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(full.size() - 700)));
    }

    // Data files for the inspector's error paths: garbage for every decoder, a tile file one
    // byte short of two tiles, palette and tilemap files of odd lengths, and empty ones.
    {
        Random random(130);
        Bytes garbage;
        for (int i = 0; i < 200; ++i) {
            garbage.push_back(static_cast<std::uint8_t>(random.Below(256)));
        }
        Write("garbage.bin", garbage);
    }
    Write("tiles-63bytes.bin", Bytes(63, 0x5A));
    Write("palette-3bytes.bin", Bytes{0x01, 0x02, 0x03});
    Write("tilemap-3bytes.bin", Bytes{0x01, 0x00, 0x02});
    Write("empty.bin", Bytes{});

    // Palette files for the preparer: one of each kind it reads, with colours off the console's
    // levels, and broken ones (a channel past 255, fewer colours than announced, more than 16
    // colours, a 256-colour table, a kind it cannot tell).
    {
        const std::vector<Rgb> colours = OffGrid(16, 33);
        std::string jasc = "JASC-PAL\r\n0100\r\n16\r\n";
        std::string gimp = "GIMP Palette\nName: record\nColumns: 4\n#\n";
        std::string hex;
        Bytes act(3 * 256, 0);
        Bytes sms;
        Bytes gg;
        for (std::size_t i = 0; i < colours.size(); ++i) {
            const Rgb& c = colours[i];
            const std::string rgb =
                std::to_string(c.R) + " " + std::to_string(c.G) + " " + std::to_string(c.B);
            jasc += rgb + "\r\n";
            if (i < 8) {
                gimp += rgb + "\tColour " + std::to_string(i) + "\n";
                act[3 * i] = c.R;
                act[3 * i + 1] = c.G;
                act[3 * i + 2] = c.B;
                gg.push_back(static_cast<std::uint8_t>((c.G >> 4) << 4 | c.R >> 4));
                gg.push_back(static_cast<std::uint8_t>(c.B >> 4));
            }
            if (i < 4) {
                char line[8];
                std::snprintf(line, sizeof line, "%02X%02x%02X", c.R, c.G, c.B);
                hex += std::string(line) + "\n";
            }
            sms.push_back(static_cast<std::uint8_t>((c.B >> 6) << 4 | (c.G >> 6) << 2 | c.R >> 6));
        }
        Write("pal-jasc-16.pal", Text(jasc));
        Write("pal-gimp-8.gpl", Text(gimp));
        Write("pal-hex-4.hex", Text(hex));
        Write("pal-sms-16.bin", sms);
        Write("pal-gg-8.bin", gg);
        Write("pal-act-256.act", act);
        act.push_back(0);
        act.push_back(8);
        act.push_back(0xFF);
        act.push_back(0xFF);
        Write("pal-act-8.act", act);
        std::string many;
        for (int i = 0; i < 17; ++i) {
            char line[8];
            std::snprintf(line, sizeof line, "%02X%02X%02X", 15 * i, 255 - 15 * i, 7 * i);
            many += std::string(line) + "\n";
        }
        Write("pal-hex-17.hex", Text(many));
        Write("pal-jasc-channel256.pal", Text("JASC-PAL\n0100\n2\n0 0 0\n1 2 256\n"));
        Write("pal-jasc-short.pal", Text("JASC-PAL\n0100\n4\n0 0 0\n85 85 85\n"));
        Write("pal-unknown.txt", Text("0 0 0\n255 255 255\n"));
    }
    return 0;
}
