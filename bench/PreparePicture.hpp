#pragma once

// A truecolour picture for the kestrow-prepare benchmarks: a painted scene (a sky gradient, a
// sun with a soft edge, shaded hills and a lake) whose content depends on the position relative
// to the size alone, so larger sizes show the same scene at a finer grain, as a larger
// rendering of the same art would.

#include "image/Picture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kestrow::bench {

inline Picture MakeTruecolourScene(std::int32_t width, std::int32_t height) {
    Picture picture;
    picture.Width = width;
    picture.Height = height;
    picture.Pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const auto channel = [](double value) {
        return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
    };
    for (std::int32_t y = 0; y < height; ++y) {
        const double v = (y + 0.5) / height;
        for (std::int32_t x = 0; x < width; ++x) {
            const double u = (x + 0.5) / width;
            // Sky: deep blue at the top to orange at the horizon.
            double r = 40 + 200 * v;
            double g = 60 + 110 * v;
            double b = 200 - 120 * v;
            // Sun with a soft rim.
            const double sun = std::hypot(u - 0.7, v - 0.3) / 0.12;
            const double glow = std::clamp(1.5 - sun, 0.0, 1.0);
            r += (255 - r) * glow;
            g += (230 - g) * glow;
            b += (120 - b) * glow;
            // Two rows of hills, lit from the right.
            const double far = 0.55 + 0.06 * std::sin(9 * u) + 0.03 * std::sin(23 * u + 1);
            const double near = 0.7 + 0.08 * std::sin(5 * u + 2) + 0.02 * std::sin(31 * u);
            if (v > far) {
                const double shade = 0.6 + 0.4 * std::cos(9 * u);
                r = 60 * shade;
                g = 110 * shade;
                b = 90 * shade;
            }
            if (v > near) {
                const double shade = 0.5 + 0.5 * (v - near) / (1 - near);
                r = 40 + 60 * shade;
                g = 120 + 70 * shade;
                b = 30 + 20 * shade;
            }
            // A lake in front, darker with depth.
            if (v > 0.85 && std::abs(u - 0.4) < 0.25 - (v - 0.85)) {
                r = 30;
                g = 80 + 80 * (1 - v);
                b = 150 + 60 * (1 - v);
            }
            picture.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)] =
                RgbaColor{channel(r), channel(g), channel(b), 255};
        }
    }
    return picture;
}

} // namespace kestrow::bench
