// The frame tables as text, written out by hand: a frame is (dx, dy, tile) byte triples, dx and
// dy in two's complement, then 0x80, under symbols named after the prefix, the frames and tags.
#include "metasprite/MetaspriteTables.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrow {
namespace {

// Two frames and their mirrors (frames 2 and 3), with offsets at both ends of their range, an
// empty frame, and a tag whose name is no identifier as it stands.
MetaspriteListing Hero() {
    MetaspriteListing listing;
    listing.Name = "hero";
    // Negative offsets are written as their two's-complement byte: -8 is 256 - 8 = 0xF8, -4 is
    // 0xFC and -127 is 0x81, while 127 stays 0x7F. The range stops at ±127, so no offset byte can
    // equal the 0x80 that ends a frame.
    listing.Frames = {{{-8, -4, 10}, {0, -4, 11}}, {{127, -127, 255}}, {{-127, 0, 0}}, {}};
    // 'jump up' holds a space, so its symbols use jump_up, and its defines use JUMP_UP.
    listing.Tags = {{"walk", {0, 1}}, {"jump up", {1}}};
    // With 4 frames, mirroring from 2 pairs frame i with frame i + 2. The summary reads 'frames
    // 2-3 mirror frames 0-1', and each tag gets a _mirrored table with 2 added to every frame:
    // walk {0, 1} becomes {2, 3} and jump up {1} becomes {3}.
    listing.MirroredFrom = 2;
    listing.FirstTile = 10;
    // The tiles run from FirstTile to FirstTile + TileCount - 1, here 10 + 246 - 1 = 255.
    listing.TileCount = 246;
    return listing;
}

TEST(MetaspriteTables, CSourceAndHeader) {
    // The source includes the header name passed to it, then writes each frame's bytes with the
    // decoded triple as a comment, the table of all frames sized by the frame count, each tag's
    // table in tag order, and last the mirrored tag tables.
    EXPECT_EQ(FormatMetaspritesAsC(Hero(), "hero.h"),
              "/* hero: 4 frames of 8x8 sprites (frames 2-3 mirror frames 0-1); tiles 10-255 of "
              "the sprite half.\n"
              "   Draw frame i at x, y with SMS_addMetaSprite(x, y, hero_frames[i]). */\n"
              "#include \"hero.h\"\n"
              "\n"
              "const unsigned char hero_frame_0[] = {\n"
              "    0xF8, 0xFC, 0x0A, /* dx -8, dy -4, tile 10 */\n"
              "    0x00, 0xFC, 0x0B, /* dx 0, dy -4, tile 11 */\n"
              "    0x80\n"
              "};\n"
              "\n"
              "const unsigned char hero_frame_1[] = {\n"
              "    0x7F, 0x81, 0xFF, /* dx 127, dy -127, tile 255 */\n"
              "    0x80\n"
              "};\n"
              "\n"
              "const unsigned char hero_frame_2[] = {\n"
              "    0x81, 0x00, 0x00, /* dx -127, dy 0, tile 0 */\n"
              "    0x80\n"
              "};\n"
              "\n"
              "const unsigned char hero_frame_3[] = {\n"
              "    0x80\n"
              "};\n"
              "\n"
              "const unsigned char* const hero_frames[4] = {\n"
              "    hero_frame_0, hero_frame_1, hero_frame_2, hero_frame_3\n"
              "};\n"
              "\n"
              "const unsigned char* const hero_anim_walk[2] = {\n"
              "    hero_frame_0, hero_frame_1\n"
              "};\n"
              "\n"
              "const unsigned char* const hero_anim_jump_up[1] = {\n"
              "    hero_frame_1\n"
              "};\n"
              "\n"
              "const unsigned char* const hero_anim_walk_mirrored[2] = {\n"
              "    hero_frame_2, hero_frame_3\n"
              "};\n"
              "\n"
              "const unsigned char* const hero_anim_jump_up_mirrored[1] = {\n"
              "    hero_frame_3\n"
              "};\n");
    // The guard and the defines take the listing's name in upper case. Each animation table,
    // mirrored ones included, gets a _LENGTH define equal to its entry count, and each table of
    // the source gets an extern.
    EXPECT_EQ(FormatMetaspritesAsCHeader(Hero()),
              "/* hero: 4 frames of 8x8 sprites (frames 2-3 mirror frames 0-1); tiles 10-255 of "
              "the sprite half. */\n"
              "#ifndef HERO_METASPRITES_H\n"
              "#define HERO_METASPRITES_H\n"
              "\n"
              "#define HERO_FRAME_COUNT 4\n"
              "#define HERO_FIRST_TILE 10\n"
              "#define HERO_TILE_COUNT 246\n"
              "#define HERO_MIRRORED_FROM 2\n"
              "#define HERO_ANIM_WALK_LENGTH 2\n"
              "#define HERO_ANIM_JUMP_UP_LENGTH 1\n"
              "#define HERO_ANIM_WALK_MIRRORED_LENGTH 2\n"
              "#define HERO_ANIM_JUMP_UP_MIRRORED_LENGTH 1\n"
              "\n"
              "/* Frame i: SMS_addMetaSprite(x, y, hero_frames[i]). */\n"
              "extern const unsigned char* const hero_frames[4];\n"
              "extern const unsigned char hero_frame_0[];\n"
              "extern const unsigned char hero_frame_1[];\n"
              "extern const unsigned char hero_frame_2[];\n"
              "extern const unsigned char hero_frame_3[];\n"
              "\n"
              "/* Animations: their frames' tables in play order. */\n"
              "extern const unsigned char* const hero_anim_walk[2];\n"
              "extern const unsigned char* const hero_anim_jump_up[1];\n"
              "extern const unsigned char* const hero_anim_walk_mirrored[2];\n"
              "extern const unsigned char* const hero_anim_jump_up_mirrored[1];\n"
              "\n"
              "#endif\n");
}

TEST(MetaspriteTables, Assembler) {
    // Unlike the C source, the assembler text puts the pointer tables (.dw) ahead of the frame
    // data (.db) and writes the bytes as $ hex joined by commas with no spaces. The defines and
    // symbol names are the header's.
    EXPECT_EQ(FormatMetaspritesAsAssembler(Hero()),
              "; hero: 4 frames of 8x8 sprites (frames 2-3 mirror frames 0-1); tiles 10-255 of "
              "the sprite half.\n"
              "; A frame: (dx, dy, tile) byte triples, dx and dy signed, then $80.\n"
              ".define HERO_FRAME_COUNT 4\n"
              ".define HERO_FIRST_TILE 10\n"
              ".define HERO_TILE_COUNT 246\n"
              ".define HERO_MIRRORED_FROM 2\n"
              ".define HERO_ANIM_WALK_LENGTH 2\n"
              ".define HERO_ANIM_JUMP_UP_LENGTH 1\n"
              ".define HERO_ANIM_WALK_MIRRORED_LENGTH 2\n"
              ".define HERO_ANIM_JUMP_UP_MIRRORED_LENGTH 1\n"
              "\n"
              "hero_frames:\n"
              ".dw hero_frame_0, hero_frame_1, hero_frame_2, hero_frame_3\n"
              "hero_anim_walk:\n"
              ".dw hero_frame_0, hero_frame_1\n"
              "hero_anim_jump_up:\n"
              ".dw hero_frame_1\n"
              "hero_anim_walk_mirrored:\n"
              ".dw hero_frame_2, hero_frame_3\n"
              "hero_anim_jump_up_mirrored:\n"
              ".dw hero_frame_3\n"
              "hero_frame_0:\n"
              ".db $F8,$FC,$0A ; dx -8, dy -4, tile 10\n"
              ".db $00,$FC,$0B ; dx 0, dy -4, tile 11\n"
              ".db $80\n"
              "hero_frame_1:\n"
              ".db $7F,$81,$FF ; dx 127, dy -127, tile 255\n"
              ".db $80\n"
              "hero_frame_2:\n"
              ".db $81,$00,$00 ; dx -127, dy 0, tile 0\n"
              ".db $80\n"
              "hero_frame_3:\n"
              ".db $80\n");
}

TEST(MetaspriteTables, LongListsWrapEightToALine) {
    MetaspriteListing listing;
    listing.Name = "n";
    // Nine empty frames make a nine-entry frames table, one entry past the eight that a line
    // holds.
    listing.Frames.assign(9, {});
    listing.MirroredFrom = 9;
    const std::string eight =
        "n_frame_0, n_frame_1, n_frame_2, n_frame_3, n_frame_4, n_frame_5, n_frame_6, n_frame_7";
    // In C the line of eight ends with a comma, and the ninth entry starts an indented line of its
    // own.
    EXPECT_NE(FormatMetaspritesAsC(listing, "n.h")
                  .find("[9] = {\n    " + eight + ",\n    n_frame_8\n};\n"),
              std::string::npos);
    // In assembler each line of eight is a .dw of its own, so no comma trails the eighth entry.
    EXPECT_NE(
        FormatMetaspritesAsAssembler(listing).find("n_frames:\n.dw " + eight + "\n.dw n_frame_8\n"),
        std::string::npos);
}

TEST(MetaspriteTables, RefusesTagsThatGiveOneSymbol) {
    // Returns the runtime_error's message, or 'no refusal' when the call returns, so a missing
    // refusal shows as a mismatched string.
    const auto refusal = [](auto run) -> std::string {
        try {
            run();
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "no refusal";
    };
    MetaspriteListing clash = Hero();
    // The space and the hyphen each become an underscore, so both tags map to walk_left.
    clash.Tags = {{"walk left", {0}}, {"walk-left", {1}}};
    EXPECT_EQ(refusal([&] { FormatMetaspritesAsC(clash, "hero.h"); }),
              "The tags 'walk left' and 'walk-left' both become the symbol "
              "'hero_anim_walk_left' (case aside); rename one.");
    // A tag's own symbol can also clash with another tag's mirrored table: the tag 'x' adds
    // _mirrored to hero_anim_x, which gives the symbol of the tag 'x_mirrored'.
    clash.Tags = {{"x_mirrored", {0}}, {"x", {1}}};
    EXPECT_EQ(refusal([&] { FormatMetaspritesAsAssembler(clash); }),
              "The tags 'x_mirrored' and 'x' mirrored both become the symbol "
              "'hero_anim_x_mirrored' (case aside); rename one.");
}

TEST(MetaspriteTables, FormsAndIdentifiers) {
    // Extensions match whatever their case, as 'hero.C' shows, and the folders in front make no
    // difference.
    EXPECT_EQ(MetaspriteTableFormOf("a/hero.C"), MetaspriteTableForm::CSource);
    EXPECT_EQ(MetaspriteTableFormOf("hero.s"), MetaspriteTableForm::Assembler);
    EXPECT_EQ(MetaspriteTableFormOf("hero.asm"), MetaspriteTableForm::Assembler);
    EXPECT_EQ(MetaspriteTableFormOf("hero.inc"), MetaspriteTableForm::Assembler);
    EXPECT_EQ(MetaspriteTableFormOf("hero.bin"), MetaspriteTableForm::Binary);
    // A .h header is no table form of its own, and a name without an extension has no form.
    EXPECT_EQ(MetaspriteTableFormOf("hero.h"), std::nullopt);
    EXPECT_EQ(MetaspriteTableFormOf("hero"), std::nullopt);

    // A leading digit gets an underscore in front and empty text becomes a lone underscore. Each
    // byte past 0x7F becomes an underscore of its own, so two such bytes give '__'.
    const std::pair<std::string, std::string> identifiers[] = {
        {"hero", "hero"}, {"walk left", "walk_left"}, {"2nd", "_2nd"},
        {"", "_"},        {"h\xC3\xA9ros", "h__ros"}, {"A_b9", "A_b9"},
    };
    for (const auto& [text, id] : identifiers) {
        EXPECT_EQ(MakeIdentifier(text), id) << text;
        // For each pair, IsIdentifier holds just when MakeIdentifier leaves the text unchanged.
        EXPECT_EQ(IsIdentifier(text), text == id) << text;
    }
}

} // namespace
} // namespace kestrow
