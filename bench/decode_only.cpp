// The least any converter must do with an image file, as the baseline of the whole-process
// benchmark: decode it to RGBA with the same decoder kestrow uses (linked from kestrow_core, so
// the same compiled copy), or, for a BMP, only read its bytes into memory. Its heap is set up as
// kestrow's is, so that the two differ only in kestrow's own work.
#include "base/Memory.hpp"

#include <cstdio>
#include <fstream>
#include <stb/stb_image.h>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <image>\n", argv[0]);
        return 1;
    }
    kestrow::KeepFreedMemoryForReuse();
    const std::string path = argv[1];
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".bmp") == 0) {
        std::ifstream file(path, std::ios::binary | std::ios::ate);
        const std::streamoff size = file.tellg();
        file.seekg(0);
        std::vector<char> bytes(static_cast<std::size_t>(size < 0 ? 0 : size));
        if (!file || !file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
            std::fprintf(stderr, "couldn't read %s\n", path.c_str());
            return 1;
        }
        std::printf("%zu bytes\n", bytes.size());
        return 0;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        std::fprintf(stderr, "couldn't decode %s: %s\n", path.c_str(), stbi_failure_reason());
        return 1;
    }
    stbi_image_free(pixels);
    std::printf("%dx%d\n", width, height);
    return 0;
}
