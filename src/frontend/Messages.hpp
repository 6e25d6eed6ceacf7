#pragma once

// The printf rules the formats are checked against. MinGW's "printf" means those of Windows' own C
// library, which lacks %zu; its C++ library prints through a C99 printf instead.
#ifdef __MINGW32__
#define KESTROW_PRINTF_RULES gnu_printf
#else
#define KESTROW_PRINTF_RULES printf
#endif

namespace kestrow {

// What the programs print. Only the front ends call these.

// printf to standard output.
[[gnu::format(KESTROW_PRINTF_RULES, 1, 2)]] void PrintProgress(const char* format, ...);
// printf to standard error. Progress written so far goes out first, so a log that merges both
// streams keeps the order.
[[gnu::format(KESTROW_PRINTF_RULES, 1, 2)]] void PrintError(const char* format, ...);

} // namespace kestrow
