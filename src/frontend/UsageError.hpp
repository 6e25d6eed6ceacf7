#pragma once

#include <stdexcept>

namespace kestrow {

// A mistake on the command line, with a message ready for the user (no trailing newline). Every
// program reports it like any other failure, in its own form.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace kestrow
