#include "image/IndexedImage.hpp"
#include "support/Bytes.hpp"
#include "support/PngFiles.hpp"
#include "support/TestFiles.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace kestrow {
namespace {

using test::Bytes;

std::string LoadResultOf(const test::ScratchDir& scratch, const Bytes& file) {
    const std::string path = scratch.File("input");
    test::WriteFileBytes(path, file);
    try {
        const IndexedImage image = LoadImage(path, 16);
        return "loaded " + std::to_string(image.Width) + "x" + std::to_string(image.Height);
    } catch (const ImageLoadError& error) {
        return error.what();
    }
}

// A BMP file header and 40-byte info header (or the 12-byte one) with the given fields.
Bytes BmpHeader(std::uint32_t pixelOffset, std::uint32_t headerSize, std::uint32_t width,
                std::uint32_t height, std::uint16_t bits) {
    Bytes bmp(14 + headerSize, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    test::PutLe32(bmp, 10, pixelOffset);
    test::PutLe32(bmp, 14, headerSize);
    if (headerSize == 12) {
        test::PutLe16(bmp, 18, width);
        test::PutLe16(bmp, 20, height);
        test::PutLe16(bmp, 22, 1);
        test::PutLe16(bmp, 24, bits);
    } else {
        test::PutLe32(bmp, 18, width);
        test::PutLe32(bmp, 22, height);
        test::PutLe16(bmp, 26, 1);
        test::PutLe16(bmp, 28, bits);
    }
    return bmp;
}

Bytes WithBytes(Bytes head, std::size_t count) {
    head.resize(head.size() + count, 0x7F);
    return head;
}

Bytes CutTo(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

Bytes WithCompression(Bytes bmp, std::uint32_t compression) {
    test::PutLe32(bmp, 30, compression);
    return bmp;
}

// The decoder reads missing BMP rows as zeros, so a few bytes could stand for millions of pixels
// (a fuzzer found a 45-byte file that decoded to 9240585x3). Every BMP it gets must hold its rows;
// only the padding after the last pixel byte may be missing.
TEST(LoadImageDecoderGuard, RefusesBmpsWhoseRowsAreCutOff) {
    const struct {
        std::string Name;
        Bytes File;
        std::string Result;
    } cases[] = {
        {"1-bit, 9240585x3, header cut at 45 bytes", CutTo(BmpHeader(62, 40, 9240585, 3, 1), 45),
         "BMP pixel data is truncated."},
        // 24 bits, 3x2: rows of 9 pixel bytes padded to 12.
        {"24-bit, last row missing", WithBytes(BmpHeader(54, 40, 3, 2, 24), 12),
         "BMP pixel data is truncated."},
        {"24-bit, last padding missing", WithBytes(BmpHeader(54, 40, 3, 2, 24), 21), "loaded 3x2"},
        {"24-bit, complete", WithBytes(BmpHeader(54, 40, 3, 2, 24), 24), "loaded 3x2"},
        // The 12-byte header keeps 16-bit sizes; 2x1 at 24 bits is 6 bytes and 2 of padding.
        {"12-byte header, complete", WithBytes(BmpHeader(26, 12, 2, 1, 24), 8), "loaded 2x1"},
        {"12-byte header, cut", WithBytes(BmpHeader(26, 12, 2, 1, 24), 5),
         "BMP pixel data is truncated."},
        // The decoder reads the compression field as signed: from 2^31 up it reads plain rows
        // (found by fuzzing: 43 bytes that decoded to 1x2697473 in 10 seconds).
        {"8-bit, compression 0xF0F0F000, cut at 43 bytes",
         CutTo(WithCompression(BmpHeader(1078, 108, 1, 2697473, 8), 0xF0F0F000), 43),
         "BMP pixel data is truncated."},
        {"24-bit, compression 0x80000000, complete",
         WithBytes(WithCompression(BmpHeader(54, 40, 3, 2, 24), 0x80000000), 24), "loaded 3x2"},
    };
    test::ScratchDir scratch;
    for (const auto& c : cases) {
        EXPECT_EQ(LoadResultOf(scratch, c.File), c.Result) << c.Name;
    }
}

// The decoder returned a 24-bit BMP of height 0 as an image, which then had no pixels at all
// (found by fuzzing: a 53-byte file claiming 263424x0).
TEST(LoadImageDecoderGuard, RefusesImagesWithoutPixels) {
    test::ScratchDir scratch;
    EXPECT_EQ(LoadResultOf(scratch, BmpHeader(54, 40, 263424, 0, 24)),
              "Couldn't decode image: empty image (263424x0 pixels)");
}

// A JPEG Huffman table whose sixteen code counts add up to more than 256 made the decoder write
// past its tables (found by fuzzing; reported by the undefined-behaviour sanitizer). This one
// claims 16 x 17 = 272 codes.
TEST(LoadImageDecoderGuard, RefusesJpegHuffmanTablesOfMoreThan256Codes) {
    // Start of image; Huffman tables, 289 bytes with the length; table class 0, number 0; the 16
    // code counts; 272 code values; end of image.
    Bytes jpeg(2 + 4 + 1 + 16 + 272 + 2, 0x01);
    const Bytes head = {0xFF, 0xD8, 0xFF, 0xC4, 0x01, 0x23, 0x00};
    std::copy(head.begin(), head.end(), jpeg.begin());
    std::fill_n(jpeg.begin() + 7, 16, 17);
    jpeg[jpeg.size() - 2] = 0xFF;
    jpeg[jpeg.size() - 1] = 0xD9;
    // The decoder skips 0xFF fill bytes before the start of image, so the check must too.
    Bytes filled = {0xFF, 0xFF};
    filled.insert(filled.end(), jpeg.begin(), jpeg.end());
    test::ScratchDir scratch;
    for (const Bytes& file : {jpeg, filled}) {
        EXPECT_EQ(LoadResultOf(scratch, file),
                  "Couldn't decode image: JPEG Huffman table holds more than 256 codes");
    }
}

// An 8x8 one-component JPEG, sequential or progressive, with one quantisation table and a Huffman
// table holding a single one-bit code for value 0 (a DC difference of 0, or the end of a block)
// for each of `tables` ("dc" or "ac" plus a number). Each scan is given as its table byte
// (DC number << 4 | AC number), spectral start and spectral end; its data is one zero byte, which
// reads as one block of a DC difference of 0 and an immediate end of block.
struct JpegScan {
    std::uint8_t Tables;
    std::uint8_t SpectralStart;
    std::uint8_t SpectralEnd;
};
Bytes TinyJpeg(bool progressive, std::initializer_list<std::uint8_t> tables,
               std::initializer_list<JpegScan> scans) {
    const std::uint8_t frameMarker = progressive ? 0xC2 : 0xC0;
    Bytes jpeg = test::Concat({{0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00},
                               test::Repeat({1}, 64),
                               {0xFF, frameMarker, 0x00, 0x0B, 8, 0, 8, 0, 8, 1, 1, 0x11, 0}});
    for (const std::uint8_t table : tables) { // class << 4 | number
        jpeg = test::Concat({jpeg, {0xFF, 0xC4, 0x00, 0x14, table, 1}, Bytes(15, 0), {0}});
    }
    for (const JpegScan& scan : scans) {
        jpeg = test::Concat({jpeg,
                             {0xFF, 0xDA, 0x00, 0x08, 1, 1, scan.Tables, scan.SpectralStart,
                              scan.SpectralEnd, 0, 0x00}});
    }
    return test::Concat({jpeg, {0xFF, 0xD9}});
}

// A scan naming a Huffman table the file never defined made the decoder decode with memory it
// never set and read far outside its tables (found by fuzzing; reported by the undefined-behaviour
// sanitizer). A progressive scan only needs the tables of the coefficients it carries.
TEST(LoadImageDecoderGuard, RefusesJpegScansThatUseUndefinedHuffmanTables) {
    constexpr std::uint8_t Dc0 = 0x00, Ac0 = 0x10, Dc1 = 0x01;
    const std::string refused =
        "Couldn't decode image: JPEG scan uses a Huffman table the file never defines";
    const struct {
        const char* Name;
        Bytes File;
        std::string Expected;
    } cases[] = {
        {"sequential, both tables", TinyJpeg(false, {Dc0, Ac0}, {{0x00, 0, 63}}), "loaded 8x8"},
        {"sequential, no AC table", TinyJpeg(false, {Dc0}, {{0x00, 0, 63}}), refused},
        {"sequential, names DC table 1", TinyJpeg(false, {Dc0, Ac0}, {{0x10, 0, 63}}), refused},
        {"sequential, names AC table 1, only DC table 1 defined",
         TinyJpeg(false, {Dc0, Dc1}, {{0x01, 0, 63}}), refused},
        {"progressive DC scan, no AC table", TinyJpeg(true, {Dc0}, {{0x00, 0, 0}}), "loaded 8x8"},
        {"progressive AC scan, no AC table", TinyJpeg(true, {Dc0}, {{0x00, 0, 0}, {0x00, 1, 63}}),
         refused},
    };
    test::ScratchDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(LoadResultOf(scratch, c.File), c.Expected);
    }
}

// The decoder grew its buffer to a data chunk's declared length before reading the chunk: this
// 58-byte file made it allocate 2 GiB (found by fuzzing, as a unit that took seconds under the
// address sanitizer). Its chunks' check values are left 0; they are never looked at.
TEST(LoadImageDecoderGuard, RefusesPngChunksThatRunPastTheEndOfTheFile) {
    // clang-format off
    const Bytes png = {
        0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',                          // signature
        0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 8, 0, 0, 0, 8, 8, 0, 0, 0, 0, // 8x8 grey
        0, 0, 0, 0,                                                          // its check value
        0x7F, 0xFF, 0xFF, 0xF0, 'I', 'D', 'A', 'T', 0x78, 0x01, 0, 0, 0,     // 2 GiB claimed
        0, 0, 0, 0, 'I', 'E', 'N', 'D', 0, 0, 0, 0};
    // clang-format on
    test::ScratchDir scratch;
    EXPECT_EQ(LoadResultOf(scratch, png),
              "Couldn't decode image: PNG chunk runs past the end of the file");
}

// A PNG signature and an 8x8 header chunk of the given bit depth, check values left 0 (the decoder
// never looks at them), then the given chunks.
Bytes PngWithChunks(std::uint8_t bitDepth, const Bytes& chunks) {
    return test::Concat(
        {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',     0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
          0,    0,   8,   0,   0,    0,    8,    bitDepth, 0, 0, 0, 0,  0,   0,   0,   0},
         chunks});
}

// A data chunk that claims 2 GiB and holds five bytes.
const Bytes OverlongDataChunk = {0x7F, 0xFF, 0xFF, 0xF0, 'I', 'D', 'A', 'T', 0x78, 0x01, 0, 0, 0};

// The checks step in only where the decoder would misbehave. Where it refuses a file by itself,
// before it gets to the fault a check looks for, its own reason is what the user reads.
TEST(LoadImageDecoderGuard, LeavesTheDecodersOwnRefusalsToIt) {
    const std::string decoder = "Couldn't decode image: ";
    const std::string truncated = "BMP pixel data is truncated.";
    // 24 bits, 3x2 stored top row first: rows of 9 pixel bytes padded to 12.
    const Bytes topDown = BmpHeader(54, 40, 3, static_cast<std::uint32_t>(-2), 24);
    Bytes zeroMasks = WithCompression(BmpHeader(66, 40, 3, 2, 16), 3);
    zeroMasks.resize(66, 0);
    const Bytes jpegBadQuantisation =
        test::Concat({{0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x20}, test::Repeat({1}, 64)});
    Bytes jpegBadSelection = TinyJpeg(false, {0x00}, {{0x00, 1, 63}});
    const struct {
        const char* Name;
        Bytes File;
        std::string Expected;
    } cases[] = {
        {"PNG signature, then garbage",
         test::Concat({{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, test::Repeat({0x5A}, 40)}),
         decoder + "first not IHDR"},
        {"PNG of bit depth 3, overlong data", PngWithChunks(3, OverlongDataChunk),
         decoder + "1/2/4/8/16-bit only"},
        {"PNG with an unknown critical chunk before overlong data",
         PngWithChunks(
             8, test::Concat({{0, 0, 0, 0, 'Q', 'u', 'U', 'x', 0, 0, 0, 0}, OverlongDataChunk})),
         decoder + "QuUx PNG chunk not known"},
        {"PNG with an ancillary chunk before overlong data",
         PngWithChunks(
             8, test::Concat({{0, 0, 0, 0, 'q', 'u', 'U', 'x', 0, 0, 0, 0}, OverlongDataChunk})),
         decoder + "PNG chunk runs past the end of the file"},
        {"BMP of negative width, rows cut",
         BmpHeader(54, 40, static_cast<std::uint32_t>(-3), 2, 24), decoder + "too large"},
        {"BMP of 2 bits per pixel, rows cut", WithBytes(BmpHeader(62, 40, 64, 64, 2), 8),
         decoder + "bad bpp"},
        // Pixels that would take more bytes than the decoder counts: it refuses them first.
        {"BMP of 3000000x2000000 pixels in 24 bits, rows cut",
         WithBytes(BmpHeader(54, 40, 3000000, 2000000, 24), 30), decoder + "too large"},
        // The gap before the pixels is closed only for the depths the decoder reads.
        {"BMP of 30000 bits per pixel, a gap before its rows",
         WithBytes(BmpHeader(62, 40, 127, 64, 30000), 1032), decoder + "bad offset"},
        {"BMP bit fields with three equal masks, rows cut", zeroMasks, decoder + "bad BMP"},
        {"BMP top-down, complete", WithBytes(topDown, 21), "loaded 3x2"},
        {"BMP top-down, last row missing", WithBytes(topDown, 12), truncated},
        {"JPEG with a bad quantisation table before an oversized Huffman table",
         test::Concat({jpegBadQuantisation,
                       {0xFF, 0xC4, 0x01, 0x23, 0x00},
                       test::Repeat({17}, 16),
                       test::Repeat({1}, 272)}),
         decoder + "bad DQT type"},
        {"JPEG sequential scan with a spectral start, no AC table", jpegBadSelection,
         decoder + "bad SOS"},
    };
    test::ScratchDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(LoadResultOf(scratch, c.File), c.Expected);
    }
}

// The decoder names an unknown chunk that must not be skipped by its type's bytes as they are,
// which for a type that is not four letters print as garbage or, cut at a zero byte, as almost
// nothing; such a type is named in hex instead.
TEST(LoadImageDecoderGuard, NamesAnUnknownChunkWhoseTypeIsNotLetters) {
    const std::string decoder = "Couldn't decode image: ";
    const struct {
        Bytes Type;
        std::string Expected;
    } cases[] = {
        {{'Q', 'u', 'U', 'x'}, decoder + "QuUx PNG chunk not known"},
        {{'_', ' ', 0, 0}, decoder + "PNG chunk of type 5F 20 00 00 not known"},
        {{'A', 0xC4, 'b', '1'}, decoder + "PNG chunk of type 41 C4 62 31 not known"},
    };
    test::ScratchDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Expected);
        // The chunk claims more data than the file holds, as the fuzzer's file did.
        const Bytes chunk = test::Concat({{0, 0, 0xFF, 0xFF}, c.Type, {0, 0, 0, 0}});
        EXPECT_EQ(LoadResultOf(scratch, PngWithChunks(8, chunk)), c.Expected);
    }
}

std::size_t ChunkLength(const Bytes& png, std::size_t at);

// The decoder reads a PNG cut off before its end chunk on past the end, as zeros, and names the
// chunk of zeros it finds there in its reason, which prints as nothing. Wherever the file is
// cut, the reason says what is wrong; once the end chunk's type is there, the file loads.
TEST(LoadImageDecoderGuard, GivesAReasonWhereverAPngIsCutOff) {
    Bytes png = test::BuildIndexedPng(
        test::IndexedPngFields{2, 1, 8, {{0, 0, 0, 255}, {255, 255, 255, 255}}, false, {0, 1}});
    // An ancillary text chunk after the header chunk (8 + 25 bytes), passed over by the decoder.
    const Bytes text = {0, 0, 0, 3, 't', 'E', 'X', 't', 'a', 0, 'b', 0, 0, 0, 0};
    png.insert(png.begin() + 33, text.begin(), text.end());
    // Where each chunk starts, the end chunk last.
    std::vector<std::size_t> chunks;
    for (std::size_t at = 8; at < png.size(); at += 12 + ChunkLength(png, at)) {
        chunks.push_back(at);
    }
    ASSERT_EQ(std::string(png.end() - 8, png.end() - 4), "IEND");
    const std::string endsEarly = "Couldn't decode image: PNG file ends before its end chunk";
    const std::string runsPast = "Couldn't decode image: PNG chunk runs past the end of the file";
    test::ScratchDir scratch;
    // From the header chunk's colour type on, the zeros the decoder reads for what is missing
    // make a header it takes (before, a bit depth of 0, say, it refuses itself).
    for (std::size_t size = 25; size < png.size(); ++size) {
        SCOPED_TRACE(size);
        // The last chunk that starts before the cut.
        const std::size_t chunk = *std::prev(std::upper_bound(chunks.begin(), chunks.end(), size));
        std::string expected = size < chunk + 8 ? endsEarly : runsPast;
        if (chunk == png.size() - 12 && size >= chunk + 8) {
            expected = "loaded 2x1";
        }
        EXPECT_EQ(LoadResultOf(scratch, CutTo(png, size)), expected);
    }
}

std::size_t ChunkLength(const Bytes& png, std::size_t at) {
    return std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
           std::size_t{png[at + 2]} << 8 | png[at + 3];
}

// The offset of the first chunk of the given type.
std::size_t ChunkOf(const Bytes& png, const std::string& type) {
    std::size_t at = 8;
    while (std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                       png.begin() + static_cast<std::ptrdiff_t>(at + 8)) != type) {
        at += 12 + ChunkLength(png, at);
    }
    return at;
}

// The offset of the checksum of the first chunk of the given type.
std::size_t ChecksumOf(const Bytes& png, const std::string& type) {
    const std::size_t at = ChunkOf(png, type);
    return at + 8 + ChunkLength(png, at);
}

Bytes WithChecksumBroken(Bytes png, const std::string& type) {
    png[ChecksumOf(png, type)] ^= 0x01;
    return png;
}

// The decoder reads a PNG whatever its checksums say, so a damaged file could be converted as if
// it were sound. A critical chunk that fails its checksum is refused, but only once the decoder
// has found nothing of its own to refuse.
TEST(LoadImageDecoderGuard, RefusesPngsWhoseCriticalChunksFailTheirChecksums) {
    const Bytes png = test::BuildIndexedPng(
        test::IndexedPngFields{2, 1, 8, {{0, 0, 0, 255}, {255, 255, 255, 255}}, false, {0, 1}});
    Bytes withText = png;
    // An ancillary text chunk with a wrong checksum, after the header chunk (8 + 25 bytes).
    const Bytes text = {0, 0, 0, 1, 't', 'E', 'X', 't', 'a', 0, 0, 0, 0};
    withText.insert(withText.begin() + 33, text.begin(), text.end());
    // An empty image data chunk (its checksum right) before the one that holds the data: legal,
    // and a path on which the decoder copies zero bytes into a buffer it has not allocated yet.
    Bytes withEmptyData = png;
    const Bytes emptyData = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    withEmptyData.insert(withEmptyData.begin() + static_cast<std::ptrdiff_t>(ChunkOf(png, "IDAT")),
                         emptyData.begin(), emptyData.end());
    const struct {
        const char* Name;
        Bytes File;
        std::string Expected;
    } cases[] = {
        {"sound", png, "loaded 2x1"},
        {"image data damaged", WithChecksumBroken(png, "IDAT"),
         "Couldn't decode image: PNG chunk IDAT is damaged (its checksum does not match)"},
        {"palette damaged", WithChecksumBroken(png, "PLTE"),
         "Couldn't decode image: PNG chunk PLTE is damaged (its checksum does not match)"},
        {"ancillary chunk damaged", withText, "loaded 2x1"},
        {"sound, an empty image data chunk first", withEmptyData, "loaded 2x1"},
        {"damaged and of bit depth 3", PngWithChunks(3, OverlongDataChunk),
         "Couldn't decode image: 1/2/4/8/16-bit only"},
    };
    test::ScratchDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(LoadResultOf(scratch, c.File), c.Expected);
    }
}

} // namespace
} // namespace kestrow
