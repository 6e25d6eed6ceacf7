// Every PNG the programs write goes through libspng's encoder, so that truecolour renders and
// indexed ones come out of the same code and the same library that reads them back.
#include "output/PngWriter.hpp"

#include "base/Files.hpp"
#include "output/IndexRows.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <spng.h>
#include <stdexcept>

namespace kestrow {
namespace {

using SpngContext = std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)>;

void CheckEncoder(int error) {
    if (error != 0) {
        throw std::runtime_error(std::string("The PNG encoder failed: ") + spng_strerror(error));
    }
}

// The whole file of one image whose rows are already in the stored layout, with its palette and
// opacities for an indexed one.
std::vector<std::uint8_t> EncodePng(const spng_ihdr& header, const spng_plte* plte,
                                    const spng_trns* trns, const std::vector<std::uint8_t>& rows) {
    const SpngContext context(spng_ctx_new(SPNG_CTX_ENCODER), &spng_ctx_free);
    if (!context) {
        throw std::bad_alloc();
    }
    spng_ctx* png = context.get();
    CheckEncoder(spng_set_option(png, SPNG_ENCODE_TO_BUFFER, 1));
    spng_ihdr headerCopy = header;
    CheckEncoder(spng_set_ihdr(png, &headerCopy));
    if (plte != nullptr) {
        spng_plte plteCopy = *plte;
        CheckEncoder(spng_set_plte(png, &plteCopy));
    }
    if (trns != nullptr) {
        spng_trns trnsCopy = *trns;
        CheckEncoder(spng_set_trns(png, &trnsCopy));
    }
    CheckEncoder(
        spng_encode_image(png, rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE));
    std::size_t length = 0;
    int error = 0;
    const std::unique_ptr<std::uint8_t, decltype(&std::free)> encoded(
        static_cast<std::uint8_t*>(spng_get_png_buffer(png, &length, &error)), &std::free);
    CheckEncoder(error);
    if (!encoded) {
        throw std::runtime_error("The PNG encoder failed.");
    }
    return std::vector<std::uint8_t>(encoded.get(), encoded.get() + length);
}

// PNG stores a width and a height of up to 2^31 - 1 each; rows longer than that are refused
// too, as no buffer here holds them.
bool IsPngSize(std::int32_t width, std::int32_t height) {
    return width >= 1 && height >= 1 &&
           std::int64_t{width} * 4 <= std::numeric_limits<std::int32_t>::max();
}

} // namespace

std::vector<std::uint8_t> EncodePngRgba(std::int32_t width, std::int32_t height,
                                        const std::vector<std::uint8_t>& rgba) {
    if (!IsPngSize(width, height) ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4 != rgba.size()) {
        throw std::invalid_argument(std::to_string(width) + "x" + std::to_string(height) +
                                    " pixels do not fill " + std::to_string(rgba.size()) +
                                    " RGBA bytes");
    }
    const spng_ihdr header{static_cast<std::uint32_t>(width),
                           static_cast<std::uint32_t>(height),
                           8,
                           SPNG_COLOR_TYPE_TRUECOLOR_ALPHA,
                           0,
                           0,
                           0};
    return EncodePng(header, nullptr, nullptr, rgba);
}

std::vector<std::uint8_t> EncodePngIndexed(const IndexedImage& image,
                                           const std::vector<std::uint8_t>& entryAlpha) {
    const std::size_t entries = image.Palette.size();
    if (!IsPngSize(image.Width, image.Height) ||
        static_cast<std::uint64_t>(image.Width) * static_cast<std::uint64_t>(image.Height) !=
            image.Pixels.size()) {
        throw std::invalid_argument(std::to_string(image.Width) + "x" +
                                    std::to_string(image.Height) + " pixels do not fill " +
                                    std::to_string(image.Pixels.size()) + " indices");
    }
    if (entries < 1 || entries > 256 || entryAlpha.size() > entries) {
        throw std::invalid_argument("an indexed PNG holds 1 to 256 palette entries, with at most "
                                    "one alpha value each");
    }
    const std::uint8_t highest = *std::max_element(image.Pixels.begin(), image.Pixels.end());
    if (highest >= entries) {
        throw std::invalid_argument("a pixel names entry " + std::to_string(highest) + " of " +
                                    std::to_string(entries));
    }

    spng_plte plte{};
    plte.n_entries = static_cast<std::uint32_t>(entries);
    for (std::size_t k = 0; k < entries; ++k) {
        const Color& colour = image.Palette[k];
        plte.entries[k] = spng_plte_entry{colour.R, colour.G, colour.B, 255};
    }
    spng_trns trns{};
    trns.n_type3_entries = static_cast<std::uint32_t>(entryAlpha.size());
    std::copy(entryAlpha.begin(), entryAlpha.end(), trns.type3_alpha);

    // Rows packed as stored, each starting on a byte.
    const std::uint8_t depth = entries <= 16 ? 4 : 8;
    const auto width = static_cast<std::size_t>(image.Width);
    const std::size_t stride = (width * depth + 7) / 8;
    std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(image.Height), 0);
    for (std::size_t y = 0; y < static_cast<std::size_t>(image.Height); ++y) {
        PackIndexRow(image.Pixels.data() + y * width, width, depth, rows.data() + y * stride);
    }
    const spng_ihdr header{static_cast<std::uint32_t>(image.Width),
                           static_cast<std::uint32_t>(image.Height),
                           depth,
                           SPNG_COLOR_TYPE_INDEXED,
                           0,
                           0,
                           0};
    return EncodePng(header, &plte, entryAlpha.empty() ? nullptr : &trns, rows);
}

namespace {

// Encodes in memory first, so the file is only created once its contents exist and every write
// failure (including one that only shows on close) is seen. An encoder's failure is reported as
// the file's.
template <typename Encode>
void SaveEncoded(const std::string& path, Encode encode) {
    std::vector<std::uint8_t> encoded;
    try {
        encoded = encode();
    } catch (const std::runtime_error&) {
        throw std::runtime_error("Couldn't write file: " + path);
    }
    WriteBinaryFile(path, encoded);
}

} // namespace

void SavePngRgba(const std::string& path, std::int32_t width, std::int32_t height,
                 const std::vector<std::uint8_t>& rgba) {
    SaveEncoded(path, [&] { return EncodePngRgba(width, height, rgba); });
}

void SavePngIndexed(const std::string& path, const IndexedImage& image,
                    const std::vector<std::uint8_t>& entryAlpha) {
    SaveEncoded(path, [&] { return EncodePngIndexed(image, entryAlpha); });
}

} // namespace kestrow
