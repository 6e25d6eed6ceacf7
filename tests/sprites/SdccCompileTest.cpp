// The C tables kestrow-sprites writes compile with the Z80 C compiler console programs use, and
// a program that uses every symbol the header declares links against them. Skipped where the
// compiler is not installed (scripts/setup.sh test installs it).
#include "support/SpriteArt.hpp"
#include "support/TestFiles.hpp"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kestrow {
namespace {

// The ten frames sit side by side in one 160x16 strip, and the test runs the sprite converter and
// then sdcc in a scratch folder, so the relative file names in every command resolve there.
TEST(SpritesCSource, CompilesAndLinksWithTheZ80Compiler) {
    const test::ScratchDir dir;
    // `command -v` exits nonzero when the shell finds no sdcc on the path, and the test is then
    // skipped rather than failed.
    if (test::RunProgram("sh", {"-c", "command -v sdcc"}, dir.Path()).ExitStatus != 0) {
        GTEST_SKIP() << "sdcc is not installed; scripts/setup.sh test installs it";
    }
    // Ten 8x16 frames (more than one line of the frame list), with tags and mirrors.
    std::vector<std::string> art(16, std::string(160, '.'));
    // Frame f covers columns 16f to 16f+15. It gets one pixel at local (f, f), for example column
    // 51 of row 3 for frame 3, and one in its bottom-right corner, so the content of each frame
    // differs from every other's.
    for (int f = 0; f < 10; ++f) {
        art[static_cast<std::size_t>(f)][static_cast<std::size_t>(16 * f + f)] = '5';
        art[15][static_cast<std::size_t>(16 * f + 15)] = 'c';
    }
    test::WriteFileBytes(dir.File("hero.bmp"),
                         test::BuildBmpOf(test::ImageOfArt(art, {{0, 0, 0}, {255, 255, 255}})));
    // The lambda builds the frame entries "hero 0" to "hero 9", each a 16x16 rectangle at x = 16f,
    // joined by commas with none before the first. The meta part then adds two tags, walk over
    // frames 0 to 3 and a pingpong jump-up over frames 4 to 9.
    const std::string json = R"({"frames": {)" + [] {
        std::string frames;
        for (int f = 0; f < 10; ++f) {
            frames += std::string(f == 0 ? "" : ",") + "\"hero " + std::to_string(f) +
                      "\": {\"frame\": {\"x\": " + std::to_string(16 * f) +
                      ", \"y\": 0, \"w\": 16, \"h\": 16}}";
        }
        return frames;
    }() + R"(}, "meta": {"frameTags": [{"name": "walk", "from": 0, "to": 3},
                 {"name": "jump-up", "from": 4, "to": 9, "direction": "pingpong"}]}})";
    test::WriteFileBytes(dir.File("hero.json"), test::Bytes(json.begin(), json.end()));
    const test::ProcessResult run =
        test::RunProgram(KESTROW_SPRITES_BINARY,
                         {"hero.bmp", "--frames-json", "hero.json", "-sprite8x16",
                          "--mirror-frames", "--first-tile", "128", "--metasprites", "hero.c"},
                         dir.Path());
    ASSERT_EQ(run.ExitStatus, 0) << run.Err;

    // A program that takes the address of every declared table and uses every macro.
    std::string uses;
    // From a line such as "extern const unsigned char hero_frames[...];", the name runs from just
    // after the last space before the first '[' up to that '['.
    std::istringstream header(test::ReadFileText(dir.File("hero.h")));
    for (std::string line; std::getline(header, line);) {
        const std::string lead = "extern const unsigned char";
        if (line.rfind(lead, 0) == 0) {
            const std::size_t end = line.find('[');
            const std::size_t start = line.rfind(' ', end) + 1;
            uses += "    (const void*)" + line.substr(start, end - start) + ",\n";
        }
    }
    // Checks that the header declares the mirrored table of the jump-up tag, with its '-' turned
    // into '_'.
    ASSERT_NE(uses.find("hero_anim_jump_up_mirrored"), std::string::npos) << uses;
    // main.c refers to each collected table and each macro, so linking fails if any of them lacks
    // a definition in hero.c.
    test::WriteFileBytes(dir.File("main.c"), [&uses] {
        const std::string main =
            "#include \"hero.h\"\n"
            "const void* const used[] = {\n" +
            uses +
            "};\n"
            "unsigned char sum;\n"
            "void main(void) {\n"
            "    sum = HERO_FRAME_COUNT + HERO_FIRST_TILE + HERO_TILE_COUNT + HERO_MIRRORED_FROM "
            "+\n"
            "          HERO_ANIM_WALK_LENGTH + HERO_ANIM_JUMP_UP_MIRRORED_LENGTH +\n"
            "          hero_frames[HERO_FRAME_COUNT - 1][0] + hero_anim_walk[0][1];\n"
            "}\n";
        return test::Bytes(main.begin(), main.end());
    }());

    // Each file is compiled to its own .rel. Any text on the compiler's stderr counts as a warning
    // and fails the test, even when the exit status is 0.
    const test::ProcessResult tables =
        test::RunProgram("sdcc", {"-mz80", "-c", "hero.c"}, dir.Path());
    EXPECT_EQ(tables.ExitStatus, 0) << tables.Err;
    EXPECT_EQ(tables.Err, "") << "the compiler warned about the tables";
    const test::ProcessResult program =
        test::RunProgram("sdcc", {"-mz80", "-c", "main.c"}, dir.Path());
    EXPECT_EQ(program.ExitStatus, 0) << program.Err;
    const test::ProcessResult link =
        test::RunProgram("sdcc", {"-mz80", "main.rel", "hero.rel", "-o", "game.ihx"}, dir.Path());
    EXPECT_EQ(link.ExitStatus, 0) << link.Err;
    EXPECT_EQ(link.Err, "") << "the linker found a symbol missing";
}

} // namespace
} // namespace kestrow
