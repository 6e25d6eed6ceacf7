#include "base/Memory.hpp"

#include <cstdint>
#ifdef __linux__
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kestrow {

#ifdef __linux__

namespace {

constexpr std::size_t HugePageSize = std::size_t{2} << 20;

} // namespace

void AdviseHugePages(void* data, std::size_t size) {
    if (data == nullptr || size < 2 * HugePageSize) {
        return;
    }
    // The advice covers whole pages: from the first page boundary inside the buffer on.
    const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + pageSize - 1) / pageSize * pageSize;
    const std::uintptr_t end = start + size;
    // Only advice; a system without such pages refuses it and nothing changes.
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

void KeepFreedMemoryForReuse() {
    ::mallopt(M_MMAP_THRESHOLD, 1 << 30);
    ::mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

#else

void AdviseHugePages(void*, std::size_t) {}

void KeepFreedMemoryForReuse() {}

#endif

} // namespace kestrow
