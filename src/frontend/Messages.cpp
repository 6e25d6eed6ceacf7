/*
 * Thin printf wrappers; PrintError flushes standard output before it writes to standard error.
 */
#include "frontend/Messages.hpp"

#include <cstdarg>
#include <cstdio>

namespace kestrow {

void PrintProgress(const char* format, ...) {
    va_list values;
    va_start(values, format);
    std::vprintf(format, values);
    va_end(values);
}

void PrintError(const char* format, ...) {
    std::fflush(stdout);
    va_list values;
    va_start(values, format);
    std::vfprintf(stderr, format, values);
    va_end(values);
}

} // namespace kestrow
