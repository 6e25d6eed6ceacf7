/*
 * Checks the decoders for tile and tilemap files. The first test runs each bad input and expects a
 * runtime_error with exactly the listed message: tile data must be whole 32-byte tiles, tilemap
 * data must be whole 2-byte words, and some formats refuse one kind of data. The second test shows
 * that an STM tilemap yields a width along with its entries, while an uncompressed one leaves the
 * width unset.
 */
#include "readback/DecodeOutputs.hpp"

#include <gtest/gtest.h>
#include <stdexcept>

namespace kestrow {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(DecodeOutputs, RefusesPartialRecordsAndWrongKindsOfFormat) {
    const struct {
        const char* Name;
        std::function<void()> Call;
        const char* Message;
    } cases[] = {
        {"tiles of 33 bytes", [] { DecodeTilesBin(Bytes(33), CompressionFormat::Uncompressed); },
         "Tile data of 33 bytes is not a whole number of 32-byte tiles."},
        {"tilemap of 3 bytes", [] { DecodeTilemapBin(Bytes(3), CompressionFormat::Uncompressed); },
         "Tilemap data of 3 bytes is not a whole number of 2-byte words."},
        {"STM tiles",
         [] {
             DecodeTilesBin(Bytes{1, 0}, CompressionFormat::Stm);
         },
         "STM doesn't support tile data."},
        {"PSGaiden tilemap", [] { DecodeTilemapBin(Bytes{}, CompressionFormat::PsGaiden); },
         "PSGaiden doesn't support tilemap data."},
    };
    // SCOPED_TRACE tags any failure with the case name. If the call returns normally, ADD_FAILURE
    // marks the case as failed. An exception of a type other than runtime_error is not caught
    // here, so it fails the whole test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            c.Call();
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.Message);
        }
    }
}

TEST(DecodeTilemapBin, StmKeepsItsWidthOthersDoNotKnowIt) {
    // Width 3, then a repeat run of three words with low byte 7, then the end byte.
    const DecodedTilemap stm = DecodeTilemapBin({0x03, 0x05, 0x07, 0x00}, CompressionFormat::Stm);
    EXPECT_EQ(stm.CellsWide, 3);
    EXPECT_EQ(stm.Entries, std::vector<TilemapEntry>(3, TilemapEntry{7}));
    // The two bytes form one word with the low byte first, 0x0007, so the result is a single entry
    // for tile 7 and no width.
    const DecodedTilemap raw = DecodeTilemapBin({0x07, 0x00}, CompressionFormat::Uncompressed);
    EXPECT_FALSE(raw.CellsWide.has_value());
    EXPECT_EQ(raw.Entries, std::vector<TilemapEntry>{TilemapEntry{7}});
}

} // namespace
} // namespace kestrow
