#include "image/IndexedImage.hpp"
#include "support/TestFiles.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <new>
#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace kestrow {
namespace {

using test::Bytes;

std::uint32_t Crc32(const Bytes& bytes, std::size_t from) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
        }
    }
    return ~crc;
}

void PutBe32(Bytes& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void AppendChunk(Bytes& png, const char* type, const Bytes& data) {
    PutBe32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBe32(png, Crc32(png, start));
}

// An 8-bit greyscale PNG header claiming width x height (width below 65535), followed by the
// pixels of one row only.
Bytes GreyPngClaiming(std::uint32_t width, std::uint32_t height) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBe32(header, width);
    PutBe32(header, height);
    header.insert(header.end(), {8, 0, 0, 0, 0});
    AppendChunk(png, "IHDR", header);
    // A zlib stream of one stored block holding a filter byte and `width` zero pixels.
    const std::uint32_t stored = width + 1;
    Bytes data(2 + 5 + stored, 0);
    data[0] = 0x78;
    data[1] = 0x01;
    data[2] = 1; // the last block, stored
    test::PutLe16(data, 3, stored);
    test::PutLe16(data, 5, ~stored & 0xFFFF);
    AppendChunk(png, "IDAT", data);
    AppendChunk(png, "IEND", {});
    return png;
}

std::string LoadErrorOf(const std::string& path) {
    try {
        LoadImage(path, 16);
        return "loaded";
    } catch (const ImageLoadError& error) {
        return error.what();
    }
}

// A few bytes of header can claim any size. Past 16384 x 16384 pixels the loader refuses before
// the decoder allocates; up to it the claim is believed, and the missing rows fail the decode.
TEST(LoadImageLimit, RefusesClaimedSizesBeyondTheLimitBeforeDecoding) {
    const std::string tooLarge = " (16384x16384) that can be loaded.";
    const struct {
        std::string Name;
        Bytes File;
        std::string Message;
    } cases[] = {
        {"png30000", GreyPngClaiming(30000, 30000),
         "Image is 30000x30000 pixels, more than the 268435456" + tooLarge},
        {"png16385", GreyPngClaiming(16384, 16385),
         "Image is 16384x16385 pixels, more than the 268435456" + tooLarge},
        {"pngtall", GreyPngClaiming(4096, 65537),
         "Image is 4096x65537 pixels, more than the 268435456" + tooLarge},
    };
    test::ScratchDir scratch;
    for (const auto& c : cases) {
        const std::string path = scratch.File(c.Name);
        test::WriteFileBytes(path, c.File);
        EXPECT_EQ(LoadErrorOf(path), c.Message) << c.Name;
    }
}

TEST(LoadImageLimit, BelievesClaimsUpToTheLimit) {
    test::ScratchDir scratch;
    const std::string path = scratch.File("png16384");
    test::WriteFileBytes(path, GreyPngClaiming(16384, 16384));
    EXPECT_EQ(LoadErrorOf(path).rfind("Couldn't decode image: ", 0), 0u);
}

#ifndef _WIN32
// The address space this process has mapped, in bytes.
std::uint64_t MappedBytes() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    return pages * 4096;
}

// Loads the file with 32 MiB of address space left, and ends the process: status 0 when loading
// failed for want of memory, 1 when it failed with a message, 2 when it succeeded.
[[noreturn]] void LoadWithLittleMemoryLeft(const std::string& path) {
    const rlimit limit{MappedBytes() + (32u << 20), RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    try {
        LoadImage(path, 16);
    } catch (const std::bad_alloc&) {
        std::_Exit(0);
    } catch (const ImageLoadError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        std::_Exit(1);
    }
    std::_Exit(2);
}
#endif

// When memory runs out inside the decoder, loading fails with the standard allocation failure.
// The decoder gives up then without a reason of its own, and the reason that a probe of the
// file's format had left behind ("no SOI", from the JPEG probe) used to stand in the message.
TEST(LoadImageLimit, DecoderRunningOutOfMemoryIsAnAllocationFailure) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no limit on a process's own address space to run out of";
#else
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#endif
#endif
    test::ScratchDir scratch;
    const std::string path = scratch.File("png8192");
    // The decoder's first large buffer holds the 8192 x 8193 bytes of inflated rows.
    test::WriteFileBytes(path, GreyPngClaiming(8192, 8192));
    EXPECT_EXIT(LoadWithLittleMemoryLeft(path), testing::ExitedWithCode(0), "");
#endif
}

} // namespace
} // namespace kestrow
