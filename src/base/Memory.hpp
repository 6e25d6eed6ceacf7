#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

namespace kestrow {

// Asks the system to back a large buffer with its 2 MiB pages where it can, before the buffer is
// first written: filling a fresh 64 MiB buffer takes 16384 page faults in 4 KiB pages and 32 in
// 2 MiB ones. Buffers under 64 KiB, and systems that do not offer such pages (Windows gives them
// only to programs holding a special privilege), are left as they are.
void AdviseHugePages(void* data, std::size_t size);

// Keeps freed memory in the process's heap instead of handing it back to the system, where the
// C library allows it: a run that makes a few large buffers one after the other then reuses the
// memory of one for the next, rather than having it mapped and zeroed afresh. Also places every
// later allocation past the heap's first 2 MiB boundary, so that any large buffer can be given
// 2 MiB pages. Called once, first thing in main.
void KeepFreedMemoryForReuse();

// Reserves room for `count` elements, advised as above before any of it is written: the
// elements already held are moved into the new room after the advice.
template <typename Element>
void ReserveLarge(std::vector<Element>& buffer, std::size_t count) {
    if (count <= buffer.capacity()) {
        return;
    }
    std::vector<Element> larger;
    larger.reserve(count);
    AdviseHugePages(larger.data(), larger.capacity() * sizeof(Element));
    larger.insert(larger.end(), std::make_move_iterator(buffer.begin()),
                  std::make_move_iterator(buffer.end()));
    buffer.swap(larger);
}

} // namespace kestrow
