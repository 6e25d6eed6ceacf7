// sRGB to Oklab and back, with the published matrices of the space: linear sRGB to cone
// responses, a cube root, then to lightness and two opponent axes.
#include "quantise/Oklab.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace kestrow {
namespace {

// The n-th root of a positive value by Newton's steps from basic arithmetic alone, so that every
// system gives the same bits: the C libraries' pow and cbrt differ in the last one, and a colour
// choice that hangs on a tie would then differ between systems. The exponent is split off
// exactly, leaving a mantissa in [1, 2^n) whose root lies in [1, 2); the steps start above it.
double RootOf(double value, int n, int steps) {
    int exponent = 0;
    double mantissa = 2.0 * std::frexp(value, &exponent);
    exponent -= 1;
    int rest = exponent % n;
    if (rest < 0) {
        rest += n;
    }
    mantissa = std::ldexp(mantissa, rest);
    exponent -= rest;
    double root = 2.0;
    for (int step = 0; step < steps; ++step) {
        double power = 1.0;
        for (int k = 1; k < n; ++k) {
            power *= root;
        }
        root -= (power * root - mantissa) / (n * power);
    }
    return std::ldexp(root, exponent / n);
}

float CubeRoot(float value) {
    if (value == 0.0f) {
        return 0.0f;
    }
    const double root = RootOf(std::abs(static_cast<double>(value)), 3, 7);
    return static_cast<float>(value < 0.0f ? -root : root);
}

float DecodeSrgb(float value) {
    if (value <= 0.04045f) {
        return value / 12.92f;
    }
    // x^2.4 = x^2 * (x^2)^(1/5)
    const double base = (static_cast<double>(value) + 0.055) / 1.055;
    const double square = base * base;
    return static_cast<float>(square * RootOf(square, 5, 64));
}

float EncodeSrgb(float value) {
    return value <= 0.0031308f ? value * 12.92f : 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

// Each 8-bit channel value's light intensity, worked out once.
std::array<float, 256> MakeLinearTable() {
    std::array<float, 256> table{};
    for (std::size_t k = 0; k < table.size(); ++k) {
        table[k] = DecodeSrgb(static_cast<float>(k) / 255.0f);
    }
    return table;
}

const std::array<float, 256> LinearOfChannel = MakeLinearTable();

std::uint8_t ToChannel(float linear) {
    const float encoded = EncodeSrgb(std::clamp(linear, 0.0f, 1.0f));
    return static_cast<std::uint8_t>(std::lround(encoded * 255.0f));
}

} // namespace

LinearRgb ToLinear(const Color& colour) {
    return LinearRgb{LinearOfChannel[colour.R], LinearOfChannel[colour.G],
                     LinearOfChannel[colour.B]};
}

Lab LinearToOklab(const LinearRgb& c) {
    const float l = CubeRoot(0.4122214708f * c.R + 0.5363325363f * c.G + 0.0514459929f * c.B);
    const float m = CubeRoot(0.2119034982f * c.R + 0.6806995451f * c.G + 0.1073969566f * c.B);
    const float s = CubeRoot(0.0883024619f * c.R + 0.2817188376f * c.G + 0.6299787005f * c.B);
    return Lab{0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
               1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
               0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

Lab ToOklab(const Color& colour) {
    return LinearToOklab(ToLinear(colour));
}

Color OklabToColor(const Lab& lab) {
    const float l = lab.L + 0.3963377774f * lab.A + 0.2158037573f * lab.B;
    const float m = lab.L - 0.1055613458f * lab.A - 0.0638541728f * lab.B;
    const float s = lab.L - 0.0894841775f * lab.A - 1.2914855480f * lab.B;
    const float l3 = l * l * l;
    const float m3 = m * m * m;
    const float s3 = s * s * s;
    return Color{ToChannel(4.0767416621f * l3 - 3.3077115913f * m3 + 0.2309699292f * s3),
                 ToChannel(-1.2684380046f * l3 + 2.6097574011f * m3 - 0.3413193965f * s3),
                 ToChannel(-0.0041960863f * l3 - 0.7034186147f * m3 + 1.7076147010f * s3)};
}

} // namespace kestrow
