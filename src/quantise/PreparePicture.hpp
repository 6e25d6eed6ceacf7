#pragma once

#include "image/IndexedImage.hpp"
#include "image/Picture.hpp"
#include "quantise/ConsoleColours.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrow {

// Which pixels become colour 0, the console's transparent colour.
enum class TransparencyMode {
    Auto,   // pixels with alpha below 128
    None,   // no pixel: alpha is ignored
    Colour, // pixels of one colour, and pixels with alpha below 128
};

enum class DitherMethod {
    None,      // each pixel takes its own rounding, or else its nearest colour
    Ordered,   // an 8x8 threshold pattern mixes the two colours that best make up each colour
    Diffusion, // each pixel's error is spread to the pixels after it (Floyd-Steinberg)
};

struct PrepareOptions {
    Console Target = Console::MasterSystem;
    std::int32_t MaxColours = 16; // 1 to 16
    // The colours of a palette file, in its order: the output palette is exactly these.
    std::optional<std::vector<Color>> Palette;
    TransparencyMode Transparency = TransparencyMode::Auto;
    Color TransparentColour; // for TransparencyMode::Colour
    DitherMethod Dither = DitherMethod::None;
    // Keep every entry of an indexed picture at its index, up to entry 31 (both halves of
    // colour memory), and refuse a picture that can't: see PreparePictures.
    bool KeepOrder = false;
};

// How the palette was arrived at.
enum class PaletteSource {
    KeptIndices, // an indexed picture's own entries, each pixel keeping its index
    Remapped,    // an indexed picture's colours moved to the entries of the first picture's
    PaletteFile, // the given palette, each pixel taking its own rounding or its nearest entry
    Rounded,     // the console's rounding of every colour, which fits the colour limit
    Chosen,      // some of those roundings, chosen because they all don't fit
};

// A source colour and the pixels that show it.
struct SourceColour {
    Color Colour;
    std::uint64_t Pixels = 0;
};

// Source colours that the console shows as one colour; most pixels first.
struct MergedColours {
    Color ConsoleColour;
    std::vector<SourceColour> Sources;
};

// A console colour that source colours round to, left out of a chosen palette, and the colour
// most of its pixels are shown as instead.
struct DroppedColour {
    Color Colour;
    std::uint64_t Pixels = 0;
    Color ShownAs;
};

struct PreparedPicture {
    // The picture's pixels as palette entries 0-15, and a palette of 16 console colours (entries
    // past those in use are black); with KeepOrder, 32 entries when some picture uses 16-31.
    IndexedImage Image;
    PaletteSource Source = PaletteSource::Chosen;
    std::int32_t ColoursUsed = 0; // entries that some pixel shows
    // The mean Oklab distance between each shown (not transparent) pixel's colour and the
    // console colour it gets, times 100; 0 for a picture without such pixels.
    double MeanError = 0;
    std::vector<MergedColours> Merged;
    // With PaletteSource::Chosen, the roundings left out; most pixels first.
    std::vector<DroppedColour> Dropped;
    // Complete sentences for the user about what could not be done as the picture asks.
    std::vector<std::string> Warnings;
};

// Turns a picture into 16 console colours and an index per pixel, kestrow-ready. Every colour
// becomes a console colour by the console's own rounding (RoundToConsole), as kestrow's palette
// file and kestrow-inspect check have it:
//  1. A picture with a palette whose used entries all lie below MaxColours keeps every pixel's
//     index, and its palette entries (rounded) stay where they are. With
//     TransparencyMode::Colour, the first entry of that colour moves to 0 and the entries
//     before it move up one. A used transparent entry other than 0 gets a warning.
//  2. With a palette file, its colours in its order, rounded; each pixel takes the entry of its
//     own rounding, or else the one ShowingRank picks (entry 0 is kept for transparent pixels
//     when there are any).
//  3. Otherwise, when the picture's colours round to at most MaxColours console colours, those
//     are the palette and every pixel is its own rounding, dithered or not. When they round to
//     more, the at most MaxColours of them that make the total visible error lowest are chosen
//     (see ChooseConsoleColours), and the others are reported as dropped. A picture with a
//     palette that can't keep its indices gets a warning naming the entries. Transparent pixels
//     take colour 0; the other colours follow in order of first appearance from the top-left
//     pixel.
// Dithering only touches pixels whose own rounding the palette lacks. Throws std::runtime_error
// when the options can't be met (a palette file of more than MaxColours colours, or no colour
// left for the opaque pixels).
PreparedPicture PreparePicture(const Picture& picture, const PrepareOptions& options);

// Several pictures given one palette, each written with it.
struct PreparedSet {
    std::vector<PreparedPicture> Pictures; // in the order given, each holding Palette
    std::vector<Color> Palette;            // 16 entries, or 32 (KeepOrder only)
    PaletteSource Source = PaletteSource::Chosen; // KeptIndices also when some were remapped
    std::int32_t ColoursUsed = 0;                 // entries that some pixel of some picture shows
    bool TransparentZero = false; // entry 0 is kept for transparent pixels
    // Complete sentences about the set as a whole.
    std::vector<std::string> Warnings;
};

// PreparePicture's rules over several pictures at once (one picture gives exactly what
// PreparePicture gives); `names` (one per picture) name them in messages.
//  - With a palette file, every picture is mapped to it.
//  - When every picture is indexed and each keeps its indices alone, the first keeps its
//    entries and the later ones are remapped to them: each used colour (rounded) goes to the
//    entry of the same index when that holds it, else to the first entry that does, else to an
//    entry no picture uses yet, so no pixel changes colour. When the colours don't fit, a
//    warning says so and the next rule applies.
//  - Otherwise the colours of all the pictures together are rounded, or chosen when they round
//    to more than fit, and numbered in order of first appearance over the pictures in turn.
//  - With KeepOrder, every picture must be indexed, use no entry past 31 and no two used
//    entries that round to one console colour, and the pictures must agree on every entry two
//    of them use; every entry stays where it is. Throws std::runtime_error naming the picture
//    and the entries otherwise.
// When any picture has transparent pixels, entry 0 is theirs in every picture.
PreparedSet PreparePictures(const std::vector<Picture>& pictures,
                            const std::vector<std::string>& names, const PrepareOptions& options);

} // namespace kestrow
