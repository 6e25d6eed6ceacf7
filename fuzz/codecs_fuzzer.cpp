// Every encoder against the decoder of its format. The first byte picks the format, the rest is
// the payload, used twice: encoded and decoded again, which must give it back (less what the
// format leaves out by design), and handed to the decoder as a stream, which must either decode
// or throw DecompressError.
#include "FuzzSupport.hpp"
#include "compress/ApLib.hpp"
#include "compress/ApLibOptimal.hpp"
#include "compress/PsGaiden.hpp"
#include "compress/RawBitplanes.hpp"
#include "compress/Stc0.hpp"
#include "compress/Stc4.hpp"
#include "compress/Stm.hpp"
#include "compress/Zx7.hpp"
#include "decompress/ApLib.hpp"
#include "decompress/PsGaiden.hpp"
#include "decompress/RawBitplanes.hpp"
#include "decompress/Stc0.hpp"
#include "decompress/Stc4.hpp"
#include "decompress/Stm.hpp"
#include "decompress/Zx7.hpp"
#include "tiles/Planar.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace {

using kestrow::fuzz::Bytes;

// Hostile streams may ask for more; this keeps one run fast without hiding the limit check.
constexpr std::size_t DecodeLimit = std::size_t{1} << 20;

// The first input byte modulo Count picks one of these. The order must match the names array in
// CheckRoundTrip, which is indexed by the enum value.
enum class Codec : std::uint8_t {
    Zx7,
    ApLib,
    PsGaiden,
    Stm,
    Stc0,
    Stc4,
    Raw1Bpp,
    Raw2Bpp,
    Zx7Long,
    ApLibOptimal,
    // Count is no codec: it serves as the modulus and equals the number of names.
    Count
};

// Drops a trailing partial tile of 32-byte planar tiles, so 70 bytes become 64; an input under 32
// bytes becomes empty.
Bytes WholeTiles(Bytes bytes) {
    bytes.resize(bytes.size() / 32 * 32);
    return bytes;
}

// Planar tile bytes with the bitplanes from `planes` on cleared, as the raw formats store them.
Bytes KeepLowPlanes(Bytes bytes, std::size_t planes) {
    // Byte i belongs to plane i % 4. With planes = 1, only bytes 0, 4, 8 and so on survive; with
    // 2, bytes 0 and 1 of each group of four survive.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 4 >= planes) {
            bytes[i] = 0;
        }
    }
    return bytes;
}

std::vector<kestrow::Tile> TilesOf(const Bytes& bytes) {
    // One tile per 64 payload bytes, one byte per pixel; leftover bytes are dropped, so 130 bytes
    // give two tiles.
    std::vector<kestrow::Tile> tiles(bytes.size() / 64);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(64 * i), 64,
                    tiles[i].Pixels.begin());
    }
    return tiles;
}

Bytes PlanarOf(const std::vector<kestrow::Tile>& tiles) {
    Bytes planar;
    for (const kestrow::Tile& tile : tiles) {
        // The expected PSGaiden data is produced by packing rather than copied from the payload,
        // so it is already in the planar form the encoder takes.
        const auto packed = kestrow::PackTilePlanar(tile);
        planar.insert(planar.end(), packed.begin(), packed.end());
    }
    return planar;
}

void CheckRoundTrip(Codec codec, const Bytes& payload) {
    using namespace kestrow;
    const char* names[] = {"ZX7",  "aPLib", "PSGaiden", "STM",      "STC0",
                           "STC4", "1bpp",  "2bpp",     "ZX7 long", "aPLib smallest"};
    // The enum value indexes names directly; Count never arrives here because the modulus keeps
    // codec below it.
    const std::string name = names[static_cast<int>(codec)];
    Bytes expected;
    Bytes decoded;
    switch (codec) {
    case Codec::Zx7:
        expected = payload;
        decoded = DecompressZx7(CompressZx7(payload));
        break;
    case Codec::ApLib:
        expected = payload;
        decoded = DecompressApLib(CompressApLib(payload));
        break;
    case Codec::Zx7Long:
        expected = payload;
        // The long encoder's stream must be readable by the ordinary ZX7 decoder.
        decoded = DecompressZx7(CompressZx7Long(payload));
        break;
    case Codec::ApLibOptimal:
        expected = payload;
        // Likewise, the smallest-stream aPLib encoder must produce what the ordinary aPLib decoder
        // reads.
        decoded = DecompressApLib(CompressApLibOptimal(payload));
        break;
    case Codec::PsGaiden: {
        const std::vector<Tile> tiles = TilesOf(payload);
        expected = PlanarOf(tiles);
        decoded = DecompressPsGaiden(CompressPsGaidenTiles(expected));
        break;
    }
    case Codec::Stm: {
        // The first byte is the map width; the words follow.
        const std::int32_t width = payload.empty() ? 0 : payload[0];
        expected.assign(payload.begin() + (payload.empty() ? 0 : 1), payload.end());
        // An odd trailing byte is dropped, so only whole 16-bit words remain.
        expected.resize(expected.size() / 2 * 2);
        // Tilemap words use bits 0-12 only, and STM holds no more.
        for (std::size_t i = 1; i < expected.size(); i += 2) {
            // Odd indices hold high bytes. Masking with 0x1F keeps word bits 8-12, so a high byte
            // of 0xFF becomes 0x1F.
            expected[i] &= 0x1F;
        }
        const StmDecoded stm = DecompressStm(CompressStm(expected, width));
        // Besides the words, the width passed in must come back unchanged from the stream.
        fuzz::CheckFuzz(stm.Width == width, "STM round trip lost the width");
        decoded = stm.Words;
        break;
    }
    case Codec::Stc0:
        expected = WholeTiles(payload);
        decoded = DecompressStc0(CompressStc0(expected));
        break;
    case Codec::Stc4:
        expected = WholeTiles(payload);
        decoded = DecompressStc4(CompressStc4(expected));
        break;
    case Codec::Raw1Bpp:
        expected = KeepLowPlanes(WholeTiles(payload), 1);
        // The encoder receives all four planes, and its decoded output is compared with the masked
        // copy.
        decoded = DecompressRaw1Bpp(CompressRaw1Bpp(WholeTiles(payload)));
        break;
    case Codec::Raw2Bpp:
        expected = KeepLowPlanes(WholeTiles(payload), 2);
        decoded = DecompressRaw2Bpp(CompressRaw2Bpp(WholeTiles(payload)));
        break;
    // Unreachable; expected and decoded would both stay empty and compare equal.
    case Codec::Count:
        break;
    }
    fuzz::CheckFuzz(decoded == expected, name + " round trip changed the data");
}

void DecodeArbitrary(Codec codec, const Bytes& stream) {
    using namespace kestrow;
    // A limit is passed only to decoders that take one; PSGaiden and the raw decoders are called
    // without it.
    switch (codec) {
    case Codec::Zx7:
    case Codec::Zx7Long:
        DecompressZx7(stream, DecodeLimit);
        break;
    case Codec::ApLib:
    case Codec::ApLibOptimal:
        DecompressApLib(stream, DecodeLimit);
        break;
    case Codec::PsGaiden:
        DecompressPsGaiden(stream);
        break;
    case Codec::Stm:
        DecompressStm(stream, DecodeLimit);
        break;
    case Codec::Stc0:
        DecompressStc0(stream, DecodeLimit);
        break;
    case Codec::Stc4:
        DecompressStc4(stream, DecodeLimit);
        break;
    case Codec::Raw1Bpp:
        DecompressRaw1Bpp(stream);
        break;
    case Codec::Raw2Bpp:
        DecompressRaw2Bpp(stream);
        break;
    case Codec::Count:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrow;
    if (size == 0) {
        return -1;
    }
    // Every first byte maps to a codec; for example, 23 modulo 10 gives 3, which is STM.
    const auto codec = static_cast<Codec>(data[0] % static_cast<std::uint8_t>(Codec::Count));
    const Bytes payload(data + 1, data + size);
    try {
        // Encoding and decoding its own output must never throw, so any exception here counts as a
        // crash.
        CheckRoundTrip(codec, payload);
    } catch (const std::exception& error) {
        fuzz::FailFuzz(std::string("round trip threw: ") + error.what());
    }
    try {
        // The same payload is now treated as an arbitrary stream; the result is discarded, and
        // only how the decoder ends is checked.
        DecodeArbitrary(codec, payload);
    } catch (const DecompressError& error) {
        // A DecompressError is an accepted outcome but must carry a non-empty message.
        fuzz::CheckFuzz(error.what()[0] != '\0', "DecompressError without a message");
    } catch (const std::exception& error) {
        // Any other std::exception leaving the decoder is recorded as a crash.
        fuzz::FailFuzz(std::string("decoder let out a non-decode error: ") + error.what());
    }
    return 0;
}
