#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

namespace kestrow {

// Asks the system to back a large buffer with its 2 MiB pages where it can, before the buffer is
// first written: filling a fresh 64 MiB buffer takes 16384 page faults in 4 KiB pages and 32 in
// 2 MiB ones. Buffers under 1 MiB, and systems that do not offer such pages, are left as they
// are.
void AdviseHugePages(void* data, std::size_t size);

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
