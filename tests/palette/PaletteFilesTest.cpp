// Every palette file format gives its colours in file order; broken files are refused with the
// file and line named.
#include "palette/PaletteFiles.hpp"

#include "support/Bytes.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kestrow {
namespace {

// One byte per char, without a terminator; TextOf undoes it.
Bytes BytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// This lets binary RIFF data travel through the string Contents of the refusal cases and come back
// unchanged through BytesOf.
std::string TextOf(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Three colours in an order no sorting would give.
const std::vector<Color> Expected = {{255, 0, 85}, {0, 0, 0}, {17, 34, 255}};

// "RIFF", the size of what follows, "PAL ", then the given chunks.
Bytes Riff(const Bytes& chunks) {
    Bytes riff = BytesOf("RIFF");
    // The size is little-endian and counts from the form type on, so it is the 4 bytes of "PAL "
    // plus the chunks. For example, 12 bytes of chunks give 16, written 10 00 00 00.
    const std::size_t size = 4 + chunks.size();
    for (int shift = 0; shift < 32; shift += 8) {
        riff.push_back(static_cast<std::uint8_t>(size >> shift));
    }
    const Bytes form = BytesOf("PAL ");
    riff.insert(riff.end(), form.begin(), form.end());
    riff.insert(riff.end(), chunks.begin(), chunks.end());
    return riff;
}

TEST(ParsePaletteFile, EachFormatGivesItsColoursInOrder) {
    // The table is 768 bytes of RGB triples, then a big-endian count in bytes 768-769 and a
    // transparent index in 770-771. Entry 1 stays zeroed, so it reads as black.
    Bytes act(772, 0);
    act[0] = 255, act[1] = 0, act[2] = 85;
    act[6] = 17, act[7] = 34, act[8] = 255;
    act[769] = 3;               // three colours
    act[770] = act[771] = 0xFF; // no transparent entry
    // A chunk to pass over (odd-sized, so a pad byte follows), then the data chunk: version 3.0,
    // three colours of red, green, blue and a flags byte.
    const Bytes riff =
        Riff({'o', 'f', 'f', 's', 3, 0, 0,   0, 1,  2, 3, 0, 'd', 'a', 't', 'a', 16,  0,
              0,   0,   0,   3,   3, 0, 255, 0, 85, 0, 0, 0, 0,   4,   17,  34,  255, 0});
    // windows.PAL.bak must still read as RIFF despite its .bak ending. The hex file skips a blank
    // line and takes digits with or without # and in either case.
    const struct {
        std::string Path;
        Bytes Contents;
        std::optional<PaletteFormat> Format;
    } cases[] = {
        {"a.pal", BytesOf("JASC-PAL\r\n0100\r\n3\r\n255 0 85\r\n0 0 0\r\n17 34 255\r\n"), {}},
        {"a.gpl",
         BytesOf("GIMP Palette\nName: Test\nColumns: 4\n#\n255   0  85\tPink\n  0   0   0\n 17  34 "
                 "255 Blue sky\n"),
         {}},
        {"a.act", act, {}},
        {"a.pal", riff, {}},
        {"windows.PAL.bak", riff, {}},
        {"a.HEX", BytesOf("ff0055\n000000\n\n#1122FF\n"), {}},
        {"a.bin", {0x13, 0x00, 0x3C}, PaletteFormat::Sms},
        {"a.bin", {0x0F, 0x05, 0x00, 0x00, 0x21, 0x0F}, PaletteFormat::Gg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        const PaletteFile palette = ParsePaletteFile(c.Contents, c.Path, c.Format);
        const std::vector<Color>& colours = palette.Colours;
        EXPECT_TRUE(palette.Warnings.empty());
        // SMS bytes are --BBGGRR at 85 a step: 0x13 gives B 1, G 0, R 3, which is (255, 0, 85),
        // and 0x3C gives B 3, G 3, R 0. The GG word 0x0F21 gives R 1, G 2, B 15, which at 17 a
        // step is (17, 34, 255).
        if (c.Format == PaletteFormat::Sms) {
            // Two bits per channel hold no (17, 34, 255): this file's third colour is cyan.
            EXPECT_EQ(colours, (std::vector<Color>{{255, 0, 85}, {0, 0, 0}, {0, 255, 255}}));
        } else {
            EXPECT_EQ(colours, Expected);
        }
    }
}

// A table without a count is always 256 entries long: the picture's colours come first, then
// padding, black or the last colour repeated, which is dropped and counted in a warning.
TEST(ParsePaletteFile, AnActWithoutCountDropsItsPadding) {
    const Color red{255, 0, 0};
    const Color blue{0, 0, 255};
    // Pads the colours to 256 and lays them out as 768 bytes with no count trailer.
    const auto table = [](std::vector<Color> colours, Color padding) {
        colours.resize(256, padding);
        Bytes act;
        for (const Color& colour : colours) {
            act.insert(act.end(), {colour.R, colour.G, colour.B});
        }
        return act;
    };
    // 256 reds at levels 0-255: the last entry differs from the one before it, so no trailing run
    // is dropped and no warning is given.
    std::vector<Color> all;
    for (int k = 0; k < 256; ++k) {
        all.push_back(Color{static_cast<std::uint8_t>(k), 0, 0});
    }
    // Only the run at the end is padding. Black at entry 0 is kept as a colour, and an all-black
    // table keeps a single entry.
    const struct {
        std::string Name;
        Bytes Contents;
        std::vector<Color> Colours;
        std::string Warning;
    } cases[] = {
        {"black padding",
         table({{0, 0, 0}, red, blue}, {0, 0, 0}),
         {{0, 0, 0}, red, blue},
         "'x.act' holds 256 entries and no colour count: took its first 3 colours, the other 253 "
         "entries being black padding."},
        {"the last colour repeated",
         table({{0, 0, 0}, red, blue}, blue),
         {{0, 0, 0}, red, blue},
         "'x.act' holds 256 entries and no colour count: took its first 3 colours, the other 253 "
         "entries being copies of the last colour, #0000FF."},
        {"all black",
         table({}, {0, 0, 0}),
         {{0, 0, 0}},
         "'x.act' holds 256 entries and no colour count: took its first 1 colour, the other 255 "
         "entries being black padding."},
        {"256 colours", table(all, {}), all, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const PaletteFile palette = ParsePaletteFile(c.Contents, "x.act", {});
        EXPECT_EQ(palette.Colours, c.Colours);
        EXPECT_EQ(palette.Warnings, c.Warning.empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{c.Warning});
    }
}

// A kestrow palette file read as one console's that holds the other's colours gets a warning.
TEST(ParsePaletteFile, WarnsOfAKestrowFileOfTheOtherConsole) {
    // Read as Game Gear, the bytes form the words 0x0000 and 0x003F: both have high byte 0 and a
    // low byte under 0x40, as an SMS black and white would. The two colours are still returned
    // alongside the warning.
    const PaletteFile palette =
        ParsePaletteFile({0x00, 0x00, 0x3F, 0x00}, "p.bin", PaletteFormat::Gg);
    EXPECT_EQ(palette.Colours.size(), 2u);
    EXPECT_EQ(palette.Warnings,
              std::vector<std::string>{
                  "every word of 'p.bin' has a high byte of 0 and a low byte with bits 6-7 clear, "
                  "as Master System colour bytes have: the file looks like a Master System "
                  "palette; give --palette-format sms."});
}

// In the RIFF cases, byte 12 is the first chunk, right after the 12-byte header. A data chunk of
// 12 bytes holds a 4-byte header and two 4-byte entries, one short of the count of 3.
TEST(ParsePaletteFile, RefusesBrokenFilesNamingWhere) {
    const struct {
        std::string Path;
        std::string Contents;
        std::string Message;
    } cases[] = {
        {"a.pal", "JASC-PAL\n0100\n2\n1 2 3\n", "'a.pal' ends after 1 of its 2 colours."},
        {"a.pal", "JASC-PAL\n0100\n1\n1 2 256\n",
         "'a.pal' line 4: expected three numbers 0-255, got '1 2 256'."},
        {"a.pal", "JASC-PAL\n0100\nmany\n",
         "'a.pal' line 3: expected a colour count of 1 to "
         "256, got 'many'."},
        {"a.pal", "RIFF",
         "'a.pal' is neither a JASC palette (its first line must be JASC-PAL) nor a Windows RIFF "
         "palette."},
        {"a.gpl", "GIMP Palette\n1 2\n",
         "'a.gpl' line 2: expected three numbers 0-255 and a "
         "name, got '1 2'."},
        {"a.gpl", "GIMP Palette\n# nothing\n", "Palette file 'a.gpl' holds no colours."},
        {"a.hex", "12345\n", "'a.hex' line 1: expected RRGGBB, got '12345'."},
        {"a.act", "abc",
         "'a.act' is not a Photoshop colour table: it has 3 bytes, not 768 or "
         "772."},
        {"a.txt", "1 2 3",
         "Can't tell the format of palette file 'a.txt': give a JASC or RIFF .pal, GIMP .gpl, "
         "Photoshop .act or .hex file, or --palette-format sms|gg for a kestrow palette file."},
        {"a.pal", TextOf(Riff({'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'})),
         "'a.pal' is a RIFF palette without a data chunk."},
        {"a.pal", TextOf(Riff({'d', 'a', 't', 'a', 40, 0, 0, 0, 0, 3, 2, 0})),
         "'a.pal' is cut off: its chunk at byte 12 runs past the end of the file."},
        // Version 3.0 and 3 colours, but room for 2.
        {"a.pal",
         TextOf(Riff({'d', 'a', 't', 'a', 12, 0, 0, 0, 0, 3, 3, 0, 1, 2, 3, 0, 4, 5, 6, 0})),
         "'a.pal' says it holds 3 colours, but its data chunk has room for 2."},
        {"a.pal", TextOf(Riff({'d', 'a', 't', 'a', 4, 0, 0, 0, 0, 3, 0, 0})),
         "Palette file 'a.pal' holds no colours."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        // Every case is parsed with no format given, so the refusal must come from the name and
        // contents alone.
        try {
            ParsePaletteFile(BytesOf(c.Contents), c.Path, {});
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), c.Message);
        }
    }
}

TEST(EncodePaletteFile, WritesTheFormatItsExtensionNames) {
    // Master System target with no transparent entry; the variants below change one field each.
    const PaletteToSave palette{{{255, 0, 85}, {0, 0, 0}}, Console::MasterSystem, std::nullopt};
    Bytes act(772, 0);
    // Entry 0 is (255, 0, 85) and entry 1 is black. The count 2 sits big-endian in 768-769, and
    // 770-771 hold 0xFFFF when no entry is transparent, or 0x0000 when entry 0 is.
    act[0] = 255, act[2] = 85;
    act[769] = 2;               // two colours
    act[770] = act[771] = 0xFF; // no transparent entry
    Bytes actTransparent = act;
    actTransparent[770] = 0, actTransparent[771] = 0;
    PaletteToSave transparent = palette;
    transparent.TransparentEntry = 0;
    PaletteToSave gameGear = palette;
    gameGear.Target = Console::GameGear;
    // The GIMP name is the file name without its extension, here "my art", and each colour line
    // ends with a tab and its hex form.
    const struct {
        std::string Path;
        PaletteToSave Palette;
        Bytes Expected;
    } cases[] = {
        {"art.pal", palette, BytesOf("JASC-PAL\r\n0100\r\n2\r\n255 0 85\r\n0 0 0\r\n")},
        {"my art.GPL", palette,
         BytesOf("GIMP Palette\nName: my art\nColumns: 16\n#\n255   0  85\t#FF0055\n  0   0   "
                 "0\t#000000\n")},
        {"art.hex", palette, BytesOf("FF0055\n000000\n")},
        {"art.act", palette, act},
        {"art.act", transparent, actTransparent},
        // --BBGGRR: red 3, blue 1; ----BBBBGGGGRRRR low byte first: red 15, blue 5.
        {"art.bin", palette, {0x13, 0x00}},
        {"art.bin", gameGear, {0x0F, 0x05, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(EncodePaletteFile(c.Palette, c.Path), c.Expected);
    }
}

TEST(EncodePaletteFile, WrittenAndReadBackGivesTheSameColoursInOrder) {
    // Console colours out of any sorted order, a colour repeated, and black inside and last.
    const std::vector<Color> sms = {{85, 170, 255}, {0, 0, 0}, {255, 0, 85}, {85, 170, 255},
                                    {0, 0, 0}};
    // Every level is one the console stores exactly: multiples of 85 for SMS, and of 17 for GG
    // (238 = 14 * 17, 119 = 7 * 17). No rounding can therefore alter a colour on the way back.
    const std::vector<Color> gg = {{17, 34, 255}, {0, 0, 0}, {238, 119, 0}, {0, 0, 0}};
    for (const Console console : {Console::MasterSystem, Console::GameGear}) {
        const std::vector<Color>& colours = console == Console::MasterSystem ? sms : gg;
        for (const char* path : {"p.pal", "p.gpl", "p.hex", "p.act", "p.bin"}) {
            SCOPED_TRACE(std::string(path) + " " + ConsoleWord(console));
            const Bytes file = EncodePaletteFile({colours, console, std::nullopt}, path);
            // Only .bin must be told its format, which is the console's own; the other names are
            // parsed with none.
            const std::optional<PaletteFormat> format =
                std::string(path) == "p.bin" ? std::optional(PaletteFormatOf(console))
                                             : std::nullopt;
            const PaletteFile read = ParsePaletteFile(file, path, format);
            EXPECT_EQ(read.Colours, colours);
            EXPECT_TRUE(read.Warnings.empty());
        }
    }
}

TEST(EncodePaletteFile, RefusesWhatItCannotWrite) {
    EXPECT_FALSE(IsPaletteFileName("art.txt"));
    // The check ignores case: ART.ACT is accepted.
    EXPECT_TRUE(IsPaletteFileName("ART.ACT"));
    try {
        EncodePaletteFile({{{0, 0, 0}}, Console::MasterSystem, std::nullopt}, "art.txt");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Can't tell which palette file to write as 'art.txt': name it "
                                   ".pal, .gpl, .hex, .act or .bin.");
    }
    // 257 colours exceed the 256 entries a colour table holds.
    EXPECT_THROW(EncodePaletteFile({std::vector<Color>(257), Console::MasterSystem, std::nullopt},
                                   "big.act"),
                 std::runtime_error);
}

TEST(ParseHexColour, TakesSixDigitsWithOrWithoutHash) {
    EXPECT_EQ(ParseHexColour("#00aAfF"), (Color{0, 0xAA, 0xFF}));
    EXPECT_EQ(ParseHexColour("102030"), (Color{0x10, 0x20, 0x30}));
    // A leading space, 5 or 7 digits, a non-hex digit, an empty string and a bare # all give an
    // empty result rather than an exception.
    for (const char* text : {"", "#", "#12345", "#1234567", "12345g", " 123456"}) {
        EXPECT_FALSE(ParseHexColour(text)) << text;
    }
}

} // namespace
} // namespace kestrow
