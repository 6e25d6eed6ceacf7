#pragma once

#include "image/IndexedImage.hpp"

#include <cmath>

namespace kestrow {

// Colours in Oklab, the perceptual space in which kestrow-prepare measures how different two
// colours look. Oklab was chosen over CIEDE2000 because its plain Euclidean distance already
// tracks perceived difference well, which makes it a true metric: nearest-colour search,
// averaging (clustering) and "total error" all mean what they say, and a distance costs a few
// multiplications instead of CIEDE2000's trigonometry. Distances are small numbers (black to
// white is 1.0); reports show them multiplied by 100.
struct Lab {
    float L = 0;
    float A = 0;
    float B = 0;
};

// Light intensity per channel, 0 to 1: the sRGB transfer curve undone, where colours mix.
struct LinearRgb {
    float R = 0;
    float G = 0;
    float B = 0;
};

LinearRgb ToLinear(const Color& colour);
Lab LinearToOklab(const LinearRgb& linear);
Lab ToOklab(const Color& colour);
// The nearest 8-bit sRGB colour of an Oklab colour, each channel clamped to 0-255.
Color OklabToColor(const Lab& lab);

inline float DistanceSquared(const Lab& a, const Lab& b) {
    const float dl = a.L - b.L;
    const float da = a.A - b.A;
    const float db = a.B - b.B;
    return dl * dl + da * da + db * db;
}

inline float Distance(const Lab& a, const Lab& b) {
    return std::sqrt(DistanceSquared(a, b));
}

} // namespace kestrow
