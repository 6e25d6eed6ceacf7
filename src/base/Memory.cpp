#include "base/Memory.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#ifdef __linux__
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace kestrow {

#ifdef __linux__

namespace {

constexpr std::size_t HugePageSize = std::size_t{2} << 20;

// Asks for the 4 KiB pages already present in a range to be merged into one 2 MiB page at once
// (MADV_COLLAPSE, Linux 6.1 on; the C library's headers do not name it yet).
constexpr int CollapseAdvice = 25;

// The heap's range before its first 2 MiB boundary, held for the whole run (see below).
void* volatile HeapStart = nullptr;

// The aligned ranges already advised and merged, as one span: the heap is one piece of memory,
// and the buffers of a run mostly come and go inside what earlier ones covered.
thread_local std::uintptr_t AdvisedFirst = 0;
thread_local std::uintptr_t AdvisedEnd = 0;

} // namespace

void AdviseHugePages(void* data, std::size_t size) {
    // A 2 MiB page is cleared in about the time of 10 to 15 first touches of 4 KiB pages here,
    // so buffers from 64 KiB up are worth one.
    if (data == nullptr || size < HugePageSize / 32) {
        return;
    }
    // A 2 MiB page backs an aligned 2 MiB range only when all of the range is advised, so the
    // advice covers every range the buffer touches, the two at its ends whole: they reach into
    // neighbouring memory of the same heap, or past it (the system skips what is not mapped).
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = start / HugePageSize * HugePageSize;
    const std::uintptr_t end = (start + size + HugePageSize - 1) / HugePageSize * HugePageSize;
    if (first >= AdvisedFirst && end <= AdvisedEnd) {
        return;
    }
    // Only advice; a system without such pages refuses it and nothing changes.
    const bool advised = ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE) == 0;
    // The allocator has already written its bookkeeping beside the buffer, so the two end ranges
    // hold 4 KiB pages, and the rest of each would be filled 4 KiB at a time: 500 page faults
    // each, where merging them now costs about one.
    const bool merged =
        ::madvise(reinterpret_cast<void*>(first), HugePageSize, CollapseAdvice) == 0 &&
        ::madvise(reinterpret_cast<void*>(end - HugePageSize), HugePageSize, CollapseAdvice) == 0;
    // A range only partly inside the heap, or on a system that refuses, is asked again next time.
    if (advised && merged) {
        if (first <= AdvisedEnd && end >= AdvisedFirst && AdvisedEnd != 0) {
            AdvisedFirst = std::min(AdvisedFirst, first);
            AdvisedEnd = std::max(AdvisedEnd, end);
        } else {
            AdvisedFirst = first;
            AdvisedEnd = end;
        }
    }
}

void KeepFreedMemoryForReuse() {
    ::mallopt(M_MMAP_THRESHOLD, 1 << 30);
    ::mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // The heap grows with 64 MiB to spare (address space only, until it is written), so that a
    // buffer carved from its top still ends well inside it: the 2 MiB pages asked for a buffer's
    // last bytes can only be given where the heap already reaches, and a buffer that ended
    // within 2 MiB of the top filled its last range 4 KiB at a time.
    ::mallopt(M_TOP_PAD, 64 << 20);
    // The heap begins wherever the system put it, seldom on a 2 MiB boundary, so its range up to
    // the first one can never be a 2 MiB page, and a large buffer placed there would fill it 4 KiB
    // at a time. What is left of that range is taken by one block, held for the whole run and
    // never written past its bookkeeping, so that every later allocation lies past the boundary.
    // Done once however often this is called (a fuzzer runs a program's main again and again).
    if (HeapStart != nullptr) {
        return;
    }
    void* probe = std::malloc(1);
    const auto at = reinterpret_cast<std::uintptr_t>(probe);
    std::free(probe);
    const std::size_t toBoundary = (HugePageSize - at % HugePageSize) % HugePageSize;
    constexpr std::size_t ChunkOverhead = 64;
    HeapStart = std::malloc(std::max(toBoundary, 2 * ChunkOverhead) - ChunkOverhead);
}

#else

void AdviseHugePages(void*, std::size_t) {}

void KeepFreedMemoryForReuse() {}

#endif

} // namespace kestrow
