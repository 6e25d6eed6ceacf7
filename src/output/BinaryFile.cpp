#include "output/BinaryFile.hpp"

#include <fstream>
#include <stdexcept>

namespace kestrow {

void WriteBinaryFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        throw std::runtime_error("Couldn't open file for writing: " + path);
    }
    if (!bytes.empty()) {
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // Buffered bytes only meet the disk on flush and close; test after both.
    file.flush();
    file.close();
    if (!file) {
        throw std::runtime_error("Couldn't write file: " + path);
    }
}

} // namespace kestrow
