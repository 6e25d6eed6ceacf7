// Checks run on a file's bytes before the image decoder sees it. Each one stands in only where
// the decoder would misbehave on the file: reserve memory for data that is not there, read past a
// table, or decode with memory it never set. Wherever the decoder refuses a file safely, the
// checks let it through, so that its own reason is what the user reads. To know that, each check
// walks the file as the decoder does and steps aside at every point where the decoder would stop.
#include "image/DecoderGuards.hpp"

#include "base/Text.hpp"
#include "image/ImageLimits.hpp"
#include "image/IndexedImage.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <stb/stb_image.h>
#include <zlib.h>

namespace kestrow {
namespace {

constexpr std::size_t BmpFileHeaderSize = 14;

// A field of a file that may be too short to hold it; missing bytes read as 0, as the decoder
// reads them.
std::uint32_t ReadLe(const Bytes& bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size && at + i < bytes.size(); ++i) {
        value |= std::uint32_t{bytes[at + i]} << (8 * i);
    }
    return value;
}

std::uint32_t ReadBe(const Bytes& bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        value = value << 8 | (at + i < bytes.size() ? bytes[at + i] : 0);
    }
    return value;
}

// A PNG chunk type read as a big-endian word.
constexpr std::uint32_t PngChunkType(const char (&name)[5]) {
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
           std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint8_t(name[3]);
}

// A PNG chunk's type in words for a reason: its four letters, or, when it holds other bytes
// (which would print as garbage, or with a zero byte as nothing at all), those bytes in hex.
std::string PngChunkTypeName(std::uint32_t type) {
    std::string letters;
    std::string hex;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = static_cast<std::uint8_t>(type >> shift);
        letters += static_cast<char>(byte);
        hex += (hex.empty() ? "" : " ") + HexByte(byte);
    }
    const bool allLetters = std::all_of(letters.begin(), letters.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
    return allLetters ? letters : "of type " + hex;
}

// Whether the decoder gets as far as reading the pixel rows of a BMP: it is asked to decode the
// same file cut down to one pixel, which it refuses for every reason it has before the rows (the
// header, the masks, the palette size, the depth, the pixel data offset) and for none after.
bool DecoderReadsBmpRows(const Bytes& bytes, bool os2) {
    Bytes probe(bytes);
    probe.resize(std::max<std::size_t>(probe.size(), os2 ? 26 : 54));
    const std::size_t sizeAt = 18;
    const std::size_t fieldSize = os2 ? 2 : 4;
    for (std::size_t i = 0; i < 2 * fieldSize; ++i) {
        probe[sizeAt + i] = (i == 0 || i == fieldSize) ? 1 : 0; // width 1, height 1
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(probe.data(), static_cast<int>(probe.size()), &width,
                                            &height, &channels, 4);
    stbi_image_free(pixels);
    return pixels != nullptr;
}

} // namespace

bool DecoderRefusesSize(const Bytes& bytes, std::int64_t width, std::int64_t height) {
    // Its BMP reader counts the bytes of the RGBA pixels in an int, and refuses an image whose
    // count does not fit ("too large") before it allocates anything.
    const bool bmp = bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
    constexpr std::int64_t MaxCount = std::numeric_limits<int>::max();
    return bmp && width > 0 && height > 0 &&
           (width > MaxCount / 4 || 4 * width > MaxCount / height);
}

// The decoder reads a BMP whose rows are cut off as if the missing bytes were 0, so a few dozen
// bytes could claim a picture of any size and be "converted". Any BMP that reaches it must hold
// every row it claims, up to the last pixel byte; only the last row's padding may be missing.
void CheckDecodedBmpLength(const Bytes& bytes) {
    int width = 0;
    int storedHeight = 0;
    int channels = 0;
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &storedHeight,
                              &channels) == 0) {
        return; // a header the decoder refuses
    }
    // The decoder takes a negative height as rows stored top row first.
    const std::int64_t rows = std::abs(std::int64_t{storedHeight});
    if (width < 1 || rows < 1 || width > DecoderMaxDimension || rows > DecoderMaxDimension ||
        DecoderRefusesSize(bytes, width, rows)) {
        return; // refused by the decoder, or an image without pixels
    }
    const std::uint32_t headerSize = ReadLe(bytes, 14, 4);
    const bool os2 = headerSize == 12;
    const std::uint32_t bitsPerPixel = ReadLe(bytes, os2 ? 24 : 28, 2);
    const bool bitfields = ReadLe(bytes, 30, 4) == 3 && (headerSize == 40 || headerSize == 56);

    // Bytes the decoder reads per row: the packed pixels, then padding to four bytes, except at
    // depths it reads a 32-bit word per pixel for.
    const auto columns = static_cast<std::uint64_t>(width);
    std::uint64_t rowBytes = 0;
    std::uint64_t padding = 0;
    if (bitsPerPixel < 16 || bitsPerPixel == 16 || bitsPerPixel == 24) {
        rowBytes = (columns * bitsPerPixel + 7) / 8;
        padding = (4 - rowBytes % 4) % 4;
    } else {
        rowBytes = 4 * columns;
    }
    // The pixels begin at the stored offset, and never before the end of the headers.
    const std::uint64_t headersEnd = BmpFileHeaderSize + headerSize + (bitfields ? 12 : 0);
    const std::uint64_t pixelOffset = std::max<std::uint64_t>(ReadLe(bytes, 10, 4), headersEnd);
    const std::uint64_t needed =
        pixelOffset + (rowBytes + padding) * static_cast<std::uint64_t>(rows - 1) + rowBytes;
    if (needed > bytes.size() && DecoderReadsBmpRows(bytes, os2)) {
        throw ImageLoadError("BMP pixel data is truncated.");
    }
}

namespace {

// Which Huffman tables the file has defined so far: [0] for DC tables, [1] for AC tables, each
// numbered 0 to 3.
using HuffmanTablesDefined = std::array<std::array<bool, 4>, 2>;

// The component identifiers of a frame header, as a scan names them.
struct JpegFrame {
    bool Seen = false;
    bool Progressive = false;
    std::array<std::uint32_t, 4> ComponentIds{};
    std::uint32_t Components = 0;
};

// Reads a frame header (at its length field) as the decoder does; false where it refuses it.
bool ReadJpegFrame(const Bytes& bytes, std::size_t at, JpegFrame& frame) {
    const std::uint32_t length = ReadBe(bytes, at, 2);
    const std::uint32_t components = ReadBe(bytes, at + 7, 1);
    if (length < 11 || ReadBe(bytes, at + 2, 1) != 8 || ReadBe(bytes, at + 3, 2) == 0 ||
        ReadBe(bytes, at + 5, 2) == 0 || (components != 1 && components != 3 && components != 4) ||
        length != 8 + 3 * components) {
        return false;
    }
    for (std::uint32_t i = 0; i < components; ++i) {
        const std::size_t component = at + 8 + 3 * i;
        const std::uint32_t sampling = ReadBe(bytes, component + 1, 1);
        const std::uint32_t horizontal = sampling >> 4;
        const std::uint32_t vertical = sampling & 15;
        if (horizontal < 1 || horizontal > 4 || vertical < 1 || vertical > 4 ||
            ReadBe(bytes, component + 2, 1) > 3) {
            return false;
        }
        frame.ComponentIds[i] = ReadBe(bytes, component, 1);
    }
    frame.Components = components;
    frame.Seen = true;
    return true;
}

// Checks a scan header (at its length field) against the tables defined before it; false where the
// decoder refuses the header itself. A sequential scan decodes with both tables of each component;
// a progressive scan decodes DC coefficients with the DC table only on its first pass and AC
// coefficients with the AC table only, so only those are required.
bool CheckJpegScan(const Bytes& bytes, std::size_t at, const JpegFrame& frame,
                   const HuffmanTablesDefined& defined) {
    const std::uint32_t components = ReadBe(bytes, at + 2, 1);
    if (components < 1 || components > frame.Components ||
        ReadBe(bytes, at, 2) != 6 + 2 * components) {
        return false;
    }
    const std::size_t selection = at + 3 + 2 * components;
    const std::uint32_t spectralStart = ReadBe(bytes, selection, 1);
    const std::uint32_t spectralEnd = ReadBe(bytes, selection + 1, 1);
    const std::uint32_t approximationHigh = ReadBe(bytes, selection + 2, 1) >> 4;
    const std::uint32_t approximationLow = ReadBe(bytes, selection + 2, 1) & 15;
    const bool validSelection =
        frame.Progressive
            ? spectralStart <= spectralEnd && spectralEnd <= 63 && approximationHigh <= 13
            : spectralStart == 0 && approximationHigh == 0 && approximationLow == 0;
    const bool usesDc = !frame.Progressive || (spectralStart == 0 && approximationHigh == 0);
    const bool usesAc = !frame.Progressive || spectralStart != 0;
    bool undefinedTable = false;
    for (std::uint32_t i = 0; i < components; ++i) {
        const std::uint32_t id = ReadBe(bytes, at + 3 + 2 * i, 1);
        const std::uint32_t tables = ReadBe(bytes, at + 4 + 2 * i, 1);
        const std::uint32_t dc = tables >> 4;
        const std::uint32_t ac = tables & 15;
        const auto ids = frame.ComponentIds.begin();
        if (std::find(ids, ids + frame.Components, id) == ids + frame.Components || dc > 3 ||
            ac > 3) {
            return false;
        }
        undefinedTable |= (usesDc && !defined[0][dc]) || (usesAc && !defined[1][ac]);
    }
    if (!validSelection) {
        return false;
    }
    if (undefinedTable) {
        throw ImageLoadError(
            "Couldn't decode image: JPEG scan uses a Huffman table the file never defines");
    }
    return true;
}

// Reads a Huffman table segment (at its length field); false where the decoder refuses it.
bool ReadJpegHuffmanTables(const Bytes& bytes, std::size_t at, HuffmanTablesDefined& defined) {
    // Tables follow each other until the segment's length is used up; like the decoder, read a
    // table's counts even where they run past the segment.
    std::int64_t left = static_cast<std::int64_t>(ReadBe(bytes, at, 2)) - 2;
    std::size_t table = at + 2;
    while (left > 0) {
        const std::uint32_t tableClass = ReadBe(bytes, table, 1) >> 4;
        const std::uint32_t number = ReadBe(bytes, table, 1) & 15;
        if (tableClass > 1 || number > 3) {
            return false;
        }
        std::uint32_t codes = 0;
        for (std::size_t i = 1; i <= 16; ++i) {
            codes += ReadBe(bytes, table + i, 1);
        }
        if (codes > 256) {
            throw ImageLoadError(
                "Couldn't decode image: JPEG Huffman table holds more than 256 codes");
        }
        defined[tableClass][number] = true;
        table += 17 + codes;
        left -= 17 + static_cast<std::int64_t>(codes);
    }
    return left == 0;
}

// Reads a quantisation table segment (at its length field); false where the decoder refuses it.
bool CheckJpegQuantisationTables(const Bytes& bytes, std::size_t at) {
    std::int64_t left = static_cast<std::int64_t>(ReadBe(bytes, at, 2)) - 2;
    std::size_t table = at + 2;
    while (left > 0) {
        const std::uint32_t precision = ReadBe(bytes, table, 1) >> 4;
        const std::uint32_t number = ReadBe(bytes, table, 1) & 15;
        if (precision > 1 || number > 3) {
            return false;
        }
        const std::int64_t size = 1 + (precision == 1 ? 128 : 64);
        table += static_cast<std::size_t>(size);
        left -= size;
    }
    return left == 0;
}

} // namespace

// The decoder's JPEG reader trusts the Huffman tables it is given in two ways. It takes the sixteen
// code counts of a table as they stand: a table that claims more than 256 codes makes it write
// past the end of its tables. And it decodes a scan with whichever table numbers the scan names:
// a table the file never defined is memory the decoder never set, and decoding with it reads far
// outside its tables. No valid JPEG does either. The segments are walked here as the decoder walks
// them (marker by marker, skipping fill bytes and entropy-coded data), and the walk stops
// wherever the decoder would refuse a segment first.
void CheckJpegHuffmanTables(const Bytes& bytes) {
    // Like the decoder, take any number of 0xFF fill bytes before the start-of-image marker.
    std::size_t start = 0;
    while (start < bytes.size() && bytes[start] == 0xFF) {
        ++start;
    }
    if (start == 0 || start == bytes.size() || bytes[start] != 0xD8) {
        return;
    }
    JpegFrame frame;
    HuffmanTablesDefined defined{};
    std::size_t at = start + 1;
    while (at + 1 < bytes.size()) {
        const std::uint8_t marker = bytes[at + 1];
        if (bytes[at] != 0xFF || marker == 0xFF) {
            ++at; // entropy-coded data or a fill byte
            continue;
        }
        const bool standalone =
            marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
        if (standalone) {
            at += 2; // stuffed 0xFF, restart marker, start of image
            continue;
        }
        const std::size_t segment = at + 2;
        bool accepted = true;
        if (marker == 0xD9) {
            return;
        } else if (marker == 0xC4) {
            accepted = ReadJpegHuffmanTables(bytes, segment, defined);
        } else if (marker == 0xDB) {
            accepted = CheckJpegQuantisationTables(bytes, segment);
        } else if (marker == 0xDD) {
            accepted = ReadBe(bytes, segment, 2) == 4;
        } else if ((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE) {
            accepted = ReadBe(bytes, segment, 2) >= 2;
        } else if ((marker == 0xC0 || marker == 0xC1 || marker == 0xC2) && !frame.Seen) {
            frame.Progressive = marker == 0xC2;
            accepted = ReadJpegFrame(bytes, segment, frame);
        } else if (marker == 0xDA && frame.Seen) {
            accepted = CheckJpegScan(bytes, segment, frame, defined);
        } else if (marker != 0xDC || !frame.Seen) {
            accepted = false; // a marker the decoder does not know here
        }
        if (!accepted) {
            return; // refused by the decoder
        }
        at = segment + ReadBe(bytes, segment, 2);
    }
}

namespace {

// Whether the decoder accepts a PNG's header chunk. It is asked for the size of the file cut
// after that chunk and closed with an end chunk: it reads no further for a header it accepts,
// paletted or not, whatever follows in the file. Of a header chunk cut off, it reads the missing
// bytes as zeros, and so does the probe.
bool DecoderAcceptsPngHeader(const Bytes& bytes) {
    std::size_t at = 8;
    if (ReadBe(bytes, at + 4, 4) == PngChunkType("CgBI")) {
        at += 12 + static_cast<std::size_t>(ReadBe(bytes, at, 4));
    }
    constexpr std::size_t HeaderData = 13;
    if (at + 8 > bytes.size() || ReadBe(bytes, at, 4) != HeaderData) {
        return false;
    }
    const std::size_t headerEnd = at + 8 + HeaderData;
    Bytes probe(bytes.begin(),
                bytes.begin() + static_cast<std::ptrdiff_t>(std::min(headerEnd, bytes.size())));
    probe.resize(headerEnd, 0);
    probe.insert(probe.end(), {0, 0, 0, 0, 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
    int width = 0;
    int height = 0;
    int channels = 0;
    return stbi_info_from_memory(probe.data(), static_cast<int>(probe.size()), &width, &height,
                                 &channels) != 0;
}

} // namespace

// The decoder's PNG reader grows its buffer for compressed data to each data chunk's declared
// length before it reads the chunk, so a hundred-byte file declaring a 2 GiB chunk made it
// allocate 2 GiB. And it reads a file that ends before its end chunk on past the end, as zeros:
// a chunk type of zeros is an unknown chunk to it, and its reason then names that chunk with
// zero bytes, which print as nothing ("Couldn't decode image: "). A file cut off like that can't
// be decoded anyway, so it is refused before the decoder sees it. The chunks are walked as the
// decoder reads them, and the walk stops wherever the decoder refuses the file first.
void CheckPngChunkLengths(const Bytes& bytes) {
    constexpr std::uint8_t Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < sizeof Signature ||
        !std::equal(std::begin(Signature), std::end(Signature), bytes.begin()) ||
        !DecoderAcceptsPngHeader(bytes)) {
        return; // not a PNG, or a header the decoder refuses
    }
    // The header chunk comes first, after an optional chunk of the phones' variant.
    std::uint32_t colourType = 0;
    bool seenHeader = false;
    std::uint64_t paletteEntries = 0;
    bool seenData = false;
    std::size_t at = sizeof Signature;
    for (;;) {
        if (at + 8 > bytes.size()) {
            throw ImageLoadError("Couldn't decode image: PNG file ends before its end chunk");
        }
        const std::uint64_t length = ReadBe(bytes, at, 4);
        const std::uint32_t type = ReadBe(bytes, at + 4, 4);
        const auto is = [type](const char(&name)[5]) { return type == PngChunkType(name); };
        const bool complete = length + 12 <= bytes.size() - at;
        const bool paletted = colourType == 3;
        const std::uint32_t channelCount = (colourType & 2 ? 3 : 1) + (colourType & 4 ? 1 : 0);
        if (is("IHDR") && !seenHeader) {
            colourType = ReadBe(bytes, at + 17, 1);
            seenHeader = true;
        } else if (is("IDAT")) {
            if (paletted && paletteEntries == 0) {
                return;
            }
            seenData = true;
        } else if (is("IEND") || is("IHDR")) {
            return;
        } else if (is("PLTE")) {
            if (length > 256 * 3 || length % 3 != 0) {
                return;
            }
            paletteEntries = length / 3;
        } else if (is("tRNS")) {
            const bool refused =
                seenData || (paletted ? paletteEntries == 0 || length > paletteEntries
                                      : channelCount % 2 == 0 || length != channelCount * 2);
            if (refused) {
                return;
            }
        } else if (!is("CgBI") && (type & (1u << 29)) == 0) {
            // An unknown chunk that must not be skipped, which the decoder refuses. Its reason
            // quotes the type's bytes as they are, so a type that is not four letters is named
            // here instead.
            const std::string name = PngChunkTypeName(type);
            if (name.size() != 4) {
                throw ImageLoadError("Couldn't decode image: PNG chunk " + name + " not known");
            }
            return;
        }
        // The decoder takes the chunk, and reads its data even where the file has none.
        if (!complete) {
            throw ImageLoadError("Couldn't decode image: PNG chunk runs past the end of the file");
        }
        at += 12 + static_cast<std::size_t>(length);
    }
}

std::optional<Bytes> LayOutBmpForDecoder(const Bytes& bytes) {
    const std::uint32_t headerSize = ReadLe(bytes, 14, 4);
    const bool os2 = headerSize == 12;
    const std::uint32_t bitsPerPixel = ReadLe(bytes, os2 ? 24 : 28, 2);
    // Below these depths the decoder reads a colour table and skips to the pixels itself; at
    // depths it does not read at all, the file is left for it to refuse.
    const bool gapRefused =
        os2 ? bitsPerPixel == 24 : bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
    if (!gapRefused) {
        return std::nullopt;
    }
    const bool bitfieldMasks = (headerSize == 40 || headerSize == 56) &&
                               (bitsPerPixel == 16 || bitsPerPixel == 32) &&
                               ReadLe(bytes, 30, 4) == 3;
    const std::uint64_t headersEnd =
        BmpFileHeaderSize + std::uint64_t{headerSize} + (bitfieldMasks ? 12 : 0);
    const std::uint64_t pixelOffset = ReadLe(bytes, 10, 4);
    if (pixelOffset <= headersEnd || pixelOffset > bytes.size()) {
        return std::nullopt;
    }
    Bytes copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(headersEnd));
    copy.insert(copy.end(), bytes.begin() + static_cast<std::ptrdiff_t>(pixelOffset), bytes.end());
    for (std::size_t i = 0; i < 4; ++i) {
        copy[10 + i] = static_cast<std::uint8_t>(headersEnd >> (8 * i));
    }
    return copy;
}

std::optional<std::string> FindPngChecksumFault(const Bytes& bytes) {
    constexpr std::uint8_t Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < sizeof Signature ||
        !std::equal(std::begin(Signature), std::end(Signature), bytes.begin())) {
        return std::nullopt;
    }
    std::size_t at = sizeof Signature;
    while (at + 12 <= bytes.size()) {
        const std::uint64_t length = ReadBe(bytes, at, 4);
        if (length > bytes.size() - at - 12) {
            return std::nullopt; // a chunk cut off: the decoder's to refuse
        }
        const std::uint32_t type = ReadBe(bytes, at + 4, 4);
        // Bit 5 of a chunk type's first letter is clear for the chunks a reader must understand.
        const bool critical = (type & (1u << 29)) == 0;
        const auto data = static_cast<std::size_t>(length);
        if (critical) {
            const uLong checksum =
                crc32(crc32(0, nullptr, 0), bytes.data() + at + 4, static_cast<uInt>(4 + data));
            if (checksum != ReadBe(bytes, at + 8 + data, 4)) {
                const std::string name(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                       bytes.begin() + static_cast<std::ptrdiff_t>(at + 8));
                return "Couldn't decode image: PNG chunk " + name +
                       " is damaged (its checksum does not match)";
            }
        }
        if (type == PngChunkType("IEND")) {
            break;
        }
        at += 12 + data;
    }
    return std::nullopt;
}

} // namespace kestrow
