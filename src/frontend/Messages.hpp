#pragma once

namespace kestrow {

// What the programs print. Only the front ends call these.

// printf to standard output.
[[gnu::format(printf, 1, 2)]] void PrintProgress(const char* format, ...);
// printf to standard error. Progress written so far goes out first, so a log that merges both
// streams keeps the order.
[[gnu::format(printf, 1, 2)]] void PrintError(const char* format, ...);

} // namespace kestrow
