#pragma once

// The pure colours the tests draw their small pictures with: every channel 0 or 255, which every
// console level and every mask depth holds exactly.

#include "image/IndexedImage.hpp"

namespace kestrow::test {

inline constexpr Color Black{0, 0, 0};
inline constexpr Color White{255, 255, 255};
inline constexpr Color Red{255, 0, 0};
inline constexpr Color Green{0, 255, 0};
inline constexpr Color Blue{0, 0, 255};
inline constexpr Color Yellow{255, 255, 0};
inline constexpr Color Cyan{0, 255, 255};
inline constexpr Color Magenta{255, 0, 255};

} // namespace kestrow::test
