// A PNG is the 8-byte signature and then chunks: a 4-byte big-endian data length, a 4-byte type,
// the data and a 4-byte checksum. IHDR comes first (its tenth data byte is the colour type);
// an indexed image keeps its palette in PLTE (three bytes, red, green and blue, per entry) and
// the opacity of its first entries in tRNS (one byte each), both before the image data (IDAT).
#include "image/PngPalette.hpp"

#include <algorithm>
#include <cstdint>

namespace kestrow {
namespace {

constexpr std::size_t SignatureSize = 8;
constexpr std::uint8_t IndexedColourType = 3;

std::uint32_t ReadBe32(const Bytes& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

constexpr std::uint32_t ChunkType(const char (&name)[5]) {
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
           std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint8_t(name[3]);
}

} // namespace

std::optional<std::vector<RgbaColor>> ReadPngPalette(const Bytes& bytes) {
    static constexpr std::uint8_t Signature[SignatureSize] = {0x89, 'P',  'N',  'G',
                                                              '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < SignatureSize ||
        !std::equal(Signature, Signature + SignatureSize, bytes.begin())) {
        return std::nullopt;
    }
    std::vector<RgbaColor> palette;
    std::vector<std::uint8_t> opacity;
    bool indexed = false;
    for (std::size_t at = SignatureSize; at + 8 <= bytes.size();) {
        const std::uint64_t length = ReadBe32(bytes, at);
        const std::uint32_t type = ReadBe32(bytes, at + 4);
        const std::size_t data = at + 8;
        if (length > bytes.size() - data) {
            return std::nullopt;
        }
        if (at == SignatureSize) {
            if (type != ChunkType("IHDR") || length < 10 || bytes[data + 9] != IndexedColourType) {
                return std::nullopt;
            }
            indexed = true;
        } else if (type == ChunkType("PLTE")) {
            palette.clear();
            for (std::size_t k = 0; k + 3 <= length; k += 3) {
                palette.push_back(
                    RgbaColor{bytes[data + k], bytes[data + k + 1], bytes[data + k + 2], 255});
            }
        } else if (type == ChunkType("tRNS")) {
            opacity.assign(bytes.begin() + static_cast<std::ptrdiff_t>(data),
                           bytes.begin() + static_cast<std::ptrdiff_t>(data + length));
        } else if (type == ChunkType("IDAT") || type == ChunkType("IEND")) {
            break;
        }
        at = data + length + 4;
    }
    if (!indexed || palette.empty()) {
        return std::nullopt;
    }
    for (std::size_t k = 0; k < palette.size() && k < opacity.size(); ++k) {
        palette[k].A = opacity[k];
    }
    return palette;
}

} // namespace kestrow
