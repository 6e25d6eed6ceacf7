// Indexed PNG files through libspng, which hands over the palette (PLTE) and the opacity of each
// entry (tRNS) as stored, so entry n of the paint program stays entry n.
#include "image/PngReader.hpp"

#include "image/ImageLimits.hpp"

#include <array>
#include <cstring>
#include <memory>
#include <spng.h>

namespace kestrow {
namespace {

// The eight bytes every PNG starts with; IsPngFile compares a file's first eight bytes against
// them.
constexpr std::array<std::uint8_t, 8> PngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

using SpngContext = std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)>;

// Wraps a libspng error code in an ImageLoadError carrying libspng's own text for that code.
[[noreturn]] void ThrowSpngError(int error) {
    throw ImageLoadError(std::string("Couldn't decode PNG: ") + spng_strerror(error));
}

void CheckSpng(int error) {
    if (error != 0) {
        ThrowSpngError(error);
    }
}

} // namespace

// The size test comes first, so a file shorter than the signature is refused before memcmp reads
// it.
bool IsPngFile(const Bytes& bytes) {
    return bytes.size() >= PngSignature.size() &&
           std::memcmp(bytes.data(), PngSignature.data(), PngSignature.size()) == 0;
}

std::optional<Picture> ReadIndexedPng(const Bytes& bytes) {
    const SpngContext context(spng_ctx_new(0), &spng_ctx_free);
    if (!context) {
        throw std::bad_alloc();
    }
    spng_ctx* png = context.get();
    CheckSpng(spng_set_png_buffer(png, bytes.data(), bytes.size()));
    spng_ihdr header{};
    // The header is read before the colour type is tested, so a file whose header libspng can't
    // read throws ImageLoadError rather than returning nothing.
    CheckSpng(spng_get_ihdr(png, &header));
    if (header.color_type != SPNG_COLOR_TYPE_INDEXED) {
        return std::nullopt;
    }
    CheckImageSize(header.width, header.height);

    spng_plte plte{};
    CheckSpng(spng_get_plte(png, &plte));
    spng_trns trns{};
    // tRNS is optional: SPNG_ECHUNKAVAIL means the file has none, and every entry stays opaque;
    // any other failure is thrown.
    const int trnsError = spng_get_trns(png, &trns);
    if (trnsError != 0 && trnsError != SPNG_ECHUNKAVAIL) {
        ThrowSpngError(trnsError);
    }
    // With 3 tRNS entries and 5 PLTE entries, entries 0 to 2 take their stored opacity and entries
    // 3 and 4 get 255.
    const std::uint32_t alphaCount = trnsError == 0 ? trns.n_type3_entries : 0;

    Picture picture;
    picture.Width = static_cast<std::int32_t>(header.width);
    picture.Height = static_cast<std::int32_t>(header.height);
    for (std::uint32_t k = 0; k < plte.n_entries; ++k) {
        const spng_plte_entry& entry = plte.entries[k];
        picture.Palette.push_back(
            RgbaColor{entry.red, entry.green, entry.blue,
                      k < alphaCount ? trns.type3_alpha[k] : std::uint8_t{255}});
    }

    // SPNG_FMT_PNG delivers the rows as stored: each row starts on a byte, and entries of fewer
    // than 8 bits are packed most significant bits first.
    std::size_t size = 0;
    CheckSpng(spng_decoded_image_size(png, SPNG_FMT_PNG, &size));
    Bytes packed(size);
    CheckSpng(spng_decode_image(png, packed.data(), packed.size(), SPNG_FMT_PNG, 0));

    const std::size_t columns = header.width;
    const std::size_t rows = header.height;
    const unsigned depth = header.bit_depth;
    // Bytes per packed row, rounded up: 5 columns at 2 bits are 10 bits, so (10 + 7) / 8 = 2
    // bytes.
    const std::size_t stride = (columns * depth + 7) / 8;
    const unsigned mask = (1u << depth) - 1;
    picture.Indices.resize(columns * rows);
    picture.Pixels.resize(columns * rows);
    for (std::size_t y = 0; y < rows; ++y) {
        const std::uint8_t* row = packed.data() + y * stride;
        for (std::size_t x = 0; x < columns; ++x) {
            // Pixel x starts at bit x*depth of its row, and the shift brings its bits to the
            // bottom. At 4 bits, x = 3 starts at bit 12, in byte 1, shifted by 8 - 4 - 4 = 0,
            // giving the low half of that byte.
            const std::size_t bit = x * depth;
            const auto entry =
                static_cast<std::uint8_t>((row[bit / 8] >> (8 - depth - bit % 8)) & mask);
            // An entry past the PLTE has no colour to copy into Pixels, so the file is refused
            // with the pixel's position.
            if (entry >= picture.Palette.size()) {
                throw ImageLoadError("PNG pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                     ") uses palette entry " + std::to_string(entry) +
                                     ", but the palette has only " +
                                     std::to_string(picture.Palette.size()) + " entries.");
            }
            picture.Indices[y * columns + x] = entry;
            picture.Pixels[y * columns + x] = picture.Palette[entry];
        }
    }
    return picture;
}

} // namespace kestrow
