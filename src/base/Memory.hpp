#pragma once

#include <cstddef>
#include <vector>

namespace kestrow {

// Asks the system to back a large buffer with its 2 MiB pages where it can, before the buffer is
// first written: filling a fresh 64 MiB buffer takes 16384 page faults in 4 KiB pages and 32 in
// 2 MiB ones. Buffers under a few MiB, and systems that do not offer such pages (Windows gives
// them only to programs holding a special privilege), are left as they are.
void AdviseHugePages(void* data, std::size_t size);

// Keeps freed memory in the process's heap instead of handing it back to the system, where the
// C library allows it: a run that makes a few large buffers one after the other then reuses the
// memory of one for the next, rather than having it mapped and zeroed afresh.
void KeepFreedMemoryForReuse();

// Reserves room for `count` elements, advised as above, before any of it is written.
template <typename Element>
void ReserveLarge(std::vector<Element>& buffer, std::size_t count) {
    buffer.reserve(count);
    AdviseHugePages(buffer.data(), buffer.capacity() * sizeof(Element));
}

} // namespace kestrow
