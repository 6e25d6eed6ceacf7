// Every palette file format gives its colours in file order; broken files are refused with the
// file and line named.
#include "palette/PaletteFiles.hpp"

#include "support/Bytes.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kestrow {
namespace {

Bytes BytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Three colours in an order no sorting would give.
const std::vector<Color> Expected = {{255, 0, 85}, {0, 0, 0}, {17, 34, 255}};

TEST(ParsePaletteFile, EachFormatGivesItsColoursInOrder) {
    Bytes act(772, 0);
    act[0] = 255, act[1] = 0, act[2] = 85;
    act[6] = 17, act[7] = 34, act[8] = 255;
    act[769] = 3;               // three colours
    act[770] = act[771] = 0xFF; // no transparent entry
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
        {"a.HEX", BytesOf("ff0055\n000000\n\n#1122FF\n"), {}},
        {"a.bin", {0x13, 0x00, 0x3C}, PaletteFormat::Sms},
        {"a.bin", {0x0F, 0x05, 0x00, 0x00, 0x21, 0x0F}, PaletteFormat::Gg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        const std::vector<Color> colours = ParsePaletteFile(c.Contents, c.Path, c.Format);
        if (c.Format == PaletteFormat::Sms) {
            // Two bits per channel hold no (17, 34, 255): this file's third colour is cyan.
            EXPECT_EQ(colours, (std::vector<Color>{{255, 0, 85}, {0, 0, 0}, {0, 255, 255}}));
        } else {
            EXPECT_EQ(colours, Expected);
        }
    }
}

TEST(ParsePaletteFile, AnActWithoutCountHolds256Colours) {
    Bytes act(768, 0);
    act[765] = 9;
    const std::vector<Color> colours = ParsePaletteFile(act, "x.act", {});
    ASSERT_EQ(colours.size(), 256u);
    EXPECT_EQ(colours[255], (Color{9, 0, 0}));
}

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
        {"a.pal", "RIFF", "'a.pal' is not a JASC palette: its first line must be JASC-PAL."},
        {"a.gpl", "GIMP Palette\n1 2\n",
         "'a.gpl' line 2: expected three numbers 0-255 and a "
         "name, got '1 2'."},
        {"a.gpl", "GIMP Palette\n# nothing\n", "Palette file 'a.gpl' holds no colours."},
        {"a.hex", "12345\n", "'a.hex' line 1: expected RRGGBB, got '12345'."},
        {"a.act", "abc",
         "'a.act' is not a Photoshop colour table: it has 3 bytes, not 768 or "
         "772."},
        {"a.txt", "1 2 3",
         "Can't tell the format of palette file 'a.txt': give a JASC .pal, "
         "GIMP .gpl, Photoshop .act or .hex file, or --palette-format sms|gg "
         "for a kestrow palette file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Contents);
        try {
            ParsePaletteFile(BytesOf(c.Contents), c.Path, {});
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), c.Message);
        }
    }
}

TEST(ParseHexColour, TakesSixDigitsWithOrWithoutHash) {
    EXPECT_EQ(ParseHexColour("#00aAfF"), (Color{0, 0xAA, 0xFF}));
    EXPECT_EQ(ParseHexColour("102030"), (Color{0x10, 0x20, 0x30}));
    for (const char* text : {"", "#", "#12345", "#1234567", "12345g", " 123456"}) {
        EXPECT_FALSE(ParseHexColour(text)) << text;
    }
}

} // namespace
} // namespace kestrow
