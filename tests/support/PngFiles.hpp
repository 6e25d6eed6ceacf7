/*
 * Encodes an indexed PNG in memory with libspng from an IndexedPngFields description. The context
 * is set to encode into a buffer, then the header, the palette and the optional tRNS chunk are set
 * before the rows are packed and encoded with finalize. The finished buffer is then copied into
 * Bytes and released with free.
 */
#pragma once

// Indexed PNG files built with libspng's encoder, for the tests: palette order, tRNS opacity and
// pixel entries exactly as given.

#include "image/Picture.hpp"
#include "support/Bytes.hpp"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <spng.h>
#include <stdexcept>
#include <vector>

namespace kestrow::test {

struct IndexedPngFields {
    std::uint32_t Width = 1;
    std::uint32_t Height = 1;
    std::uint8_t BitDepth = 8; // 1, 2, 4 or 8
    std::vector<RgbaColor> Palette;
    bool WithTrns = false;            // store every entry's alpha in a tRNS chunk
    std::vector<std::uint8_t> Pixels; // one entry per pixel, rows from the top
};

inline Bytes BuildIndexedPng(const IndexedPngFields& fields) {
    // The unique_ptr frees the context on every exit, including the throw below.
    const std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> context(
        spng_ctx_new(SPNG_CTX_ENCODER), &spng_ctx_free);
    spng_ctx* png = context.get();
    spng_set_option(png, SPNG_ENCODE_TO_BUFFER, 1);
    // The three zeros are the compression, filter and interlace methods.
    spng_ihdr header{
        fields.Width, fields.Height, fields.BitDepth, SPNG_COLOR_TYPE_INDEXED, 0, 0, 0};
    spng_set_ihdr(png, &header);
    spng_plte plte{};
    plte.n_entries = static_cast<std::uint32_t>(fields.Palette.size());
    for (std::size_t k = 0; k < fields.Palette.size(); ++k) {
        plte.entries[k] =
            spng_plte_entry{fields.Palette[k].R, fields.Palette[k].G, fields.Palette[k].B, 255};
    }
    spng_set_plte(png, &plte);
    if (fields.WithTrns) {
        spng_trns trns{};
        trns.n_type3_entries = plte.n_entries;
        for (std::size_t k = 0; k < fields.Palette.size(); ++k) {
            trns.type3_alpha[k] = fields.Palette[k].A;
        }
        spng_set_trns(png, &trns);
    }
    // Packed rows are padded to whole bytes. For example, width 3 at depth 4 gives (12 + 7) / 8 =
    // 2 bytes.
    const std::size_t stride = (fields.Width * fields.BitDepth + 7) / 8;
    Bytes rows(stride * fields.Height, 0);
    for (std::size_t y = 0; y < fields.Height; ++y) {
        for (std::size_t x = 0; x < fields.Width; ++x) {
            const std::size_t bit = x * fields.BitDepth;
            // Pixels fill each byte from its high bits. For example, at depth 2, pixel 1 starts at
            // bit 2 and is shifted by 8 - 2 - 2 = 4.
            rows[y * stride + bit / 8] |= static_cast<std::uint8_t>(
                fields.Pixels[y * fields.Width + x] << (8 - fields.BitDepth - bit % 8));
        }
    }
    if (spng_encode_image(png, rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0) {
        throw std::runtime_error("BuildIndexedPng: the encoder refused the picture");
    }
    std::size_t length = 0;
    int error = 0;
    // The buffer belongs to the caller once encoding has finished, so it is copied and then freed
    // here.
    auto* encoded = static_cast<std::uint8_t*>(spng_get_png_buffer(png, &length, &error));
    Bytes bytes(encoded, encoded + length);
    std::free(encoded);
    return bytes;
}

} // namespace kestrow::test
