// The one place the image decoder's implementation is compiled. Only the readers the loader
// accepts are built: PNG, JPEG, BMP and GIF. Its large buffers (the inflated data, the pixels)
// ask for huge pages, so that filling them costs few page faults.
#include "image/StbImage.hpp"

#include "base/Memory.hpp"

#include <cstdlib>

namespace {

thread_local bool allocationFailed = false;

void* DecoderAllocate(std::size_t size) {
    void* data = std::malloc(size);
    allocationFailed = allocationFailed || (data == nullptr && size != 0);
    kestrow::AdviseHugePages(data, size);
    return data;
}

void* DecoderReallocate(void* data, std::size_t size) {
    void* moved = std::realloc(data, size);
    allocationFailed = allocationFailed || (moved == nullptr && size != 0);
    kestrow::AdviseHugePages(moved, size);
    return moved;
}

} // namespace

#define STBI_MALLOC(size) DecoderAllocate(size)
#define STBI_REALLOC(data, size) DecoderReallocate(data, size)
#define STBI_FREE(data) std::free(data)

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#include <stb/stb_image.h>

namespace kestrow {

void ResetDecoderState() {
    stbi__g_failure_reason = nullptr;
    allocationFailed = false;
}

bool DecoderRanOutOfMemory() {
    return allocationFailed;
}

} // namespace kestrow
