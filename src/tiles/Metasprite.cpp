/*
 * Encodes lists of metasprite entries, one list per frame, into a single binary table file, and
 * decodes such a file back into lists. Encoding first reserves two bytes per frame for the
 * offsets. It then appends each frame's checked entry bytes and an end marker, and fills in that
 * frame's offset with the file's size just before the frame's bytes go in. Decoding reads the
 * first offset to learn the frame count, then walks each frame from its own offset until it
 * reaches the end marker.
 */
#include "tiles/Metasprite.hpp"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace kestrow {
namespace {

// Keeps the low eight bits, which is the two's-complement byte for the checked range, so -1
// becomes 0xFF.
std::uint8_t ByteOf(std::int32_t value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

} // namespace

void CheckMetaspriteEntry(const MetaspriteEntry& entry) {
    // Because std::abs is used, -128 is refused; its byte, 0x80, would read as the end marker.
    if (std::abs(entry.Dx) > MaxSpriteOffset || std::abs(entry.Dy) > MaxSpriteOffset ||
        entry.Tile < 0 || entry.Tile > 255) {
        throw std::runtime_error("The entry (" + std::to_string(entry.Dx) + ", " +
                                 std::to_string(entry.Dy) + ", " + std::to_string(entry.Tile) +
                                 ") does not fit a table's bytes.");
    }
}

Bytes EncodeMetaspriteBin(const std::vector<std::vector<MetaspriteEntry>>& frames) {
    // Zeros hold the offset slots until each frame fills its own. With two frames the file starts
    // as 4 bytes, so frame 0's offset is 4.
    Bytes file(2 * frames.size(), 0);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        // Checked before the offset is written, because a frame starting at byte 65536 would be
        // stored as 0.
        if (file.size() > 0xFFFF) {
            throw std::runtime_error("Frame " + std::to_string(f) + " would start at byte " +
                                     std::to_string(file.size()) +
                                     ", past what a 16-bit offset reaches.");
        }
        file[2 * f] = static_cast<std::uint8_t>(file.size() & 0xFF);
        file[2 * f + 1] = static_cast<std::uint8_t>(file.size() >> 8);
        for (const MetaspriteEntry& entry : frames[f]) {
            CheckMetaspriteEntry(entry);
            file.insert(file.end(), {ByteOf(entry.Dx), ByteOf(entry.Dy), ByteOf(entry.Tile)});
        }
        // A frame with no entries is just this one byte.
        file.push_back(MetaspriteEnd);
    }
    return file;
}

std::vector<std::vector<MetaspriteEntry>> DecodeMetaspriteBin(const Bytes& file) {
    std::vector<std::vector<MetaspriteEntry>> frames;
    // An empty file decodes to no frames, which matches what encoding an empty frame list
    // produces.
    if (file.empty()) {
        return frames;
    }
    const auto wordAt = [&file](std::size_t at) {
        return static_cast<std::size_t>(file[at] | (file[at + 1] << 8));
    };
    // The first offset also marks the end of the offset table, so it must be even, at least 2 and
    // inside the file. A value of 6, for example, means 3 frames.
    if (file.size() < 2 || wordAt(0) % 2 != 0 || wordAt(0) < 2 || wordAt(0) > file.size()) {
        throw std::runtime_error("The first offset does not end the table of offsets within the "
                                 "file.");
    }
    const std::size_t count = wordAt(0) / 2;
    for (std::size_t f = 0; f < count; ++f) {
        std::size_t at = wordAt(2 * f);
        // Offsets need not increase and may repeat, so two frames can share bytes. Each offset
        // only has to lie past the table and before the end of the file.
        if (at < 2 * count || at >= file.size()) {
            throw std::runtime_error("Frame " + std::to_string(f) + " starts at byte " +
                                     std::to_string(at) + ", outside the frames.");
        }
        std::vector<MetaspriteEntry>& entries = frames.emplace_back();
        while (true) {
            if (at >= file.size()) {
                throw std::runtime_error("Frame " + std::to_string(f) +
                                         " runs off the end of the file.");
            }
            // The marker is tested only where a dx byte would start, so 0x80 is allowed as a dy or
            // tile byte.
            if (file[at] == MetaspriteEnd) {
                break;
            }
            if (at + 3 > file.size()) {
                throw std::runtime_error("Frame " + std::to_string(f) +
                                         " runs off the end of the file.");
            }
            // Casting to int8_t restores the sign, so the byte 0xFF gives -1.
            entries.push_back({static_cast<std::int8_t>(file[at]),
                               static_cast<std::int8_t>(file[at + 1]), file[at + 2]});
            at += 3;
        }
    }
    return frames;
}

} // namespace kestrow
