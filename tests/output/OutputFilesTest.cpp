// The checks a program makes of the paths it reads and writes before it writes any file.
#include "output/OutputFiles.hpp"

#include "support/TestFiles.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrow {
namespace {

namespace fs = std::filesystem;

// The message a check throws, or nothing when it passes.
template <typename Check>
std::optional<std::string> RefusalOf(Check check) {
    // Only runtime_error is caught, so any other exception escapes to the test.
    try {
        check();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return std::nullopt;
}

// A file read and a file written: one file under two names is refused like one name given twice,
// whichever way it is reached.
TEST(CheckOutputPaths, RefusesAnOutputThatIsAnotherFileUnderAnotherName) {
    // other.bmp holds the same byte as a.bmp but is a file of its own, so it may be written.
    // link.bin is a symbolic link to a.bmp, and hard.bin is a hard link to it.
    test::ScratchDir dir;
    test::WriteFileBytes(dir.File("a.bmp"), {1});
    test::WriteFileBytes(dir.File("other.bmp"), {1});
    test::LinkToFile("a.bmp", dir.File("link.bin"));
    fs::create_hard_link(dir.File("a.bmp"), dir.File("hard.bin"));
    fs::create_directory(dir.Path() / "sub");
    const std::string image = dir.File("a.bmp");
    // The image is passed with false and the tile and palette files with true. The refusals below
    // say that an output would overwrite the image.
    const auto run = [&](const std::string& tiles, const std::string& palette) {
        return RefusalOf([&] {
            CheckOutputPaths({{image, "an image", false},
                              {tiles, "the tile file", true},
                              {palette, "the palette file", true}});
        });
    };
    const std::string link = dir.File("link.bin");
    const std::string hard = dir.File("hard.bin");
    // sub/.. leads back to a.bmp, and this path is refused as one name given twice. The links
    // instead get the 'same file' message that names the image.
    const std::string dotted = (dir.Path() / "sub" / ".." / "a.bmp").string();
    const std::string tiles = dir.File("t.bin");
    // Messages name a folder with '/' between its parts on every system.
    std::string nowhere = dir.File("nowhere");
    // dir.File may join its parts with backslashes on some systems, so the expected folder is
    // rewritten with '/'.
    std::replace(nowhere.begin(), nowhere.end(), '\\', '/');
    const struct {
        std::string Tiles;
        std::string Palette;
        std::optional<std::string> Message;
    } cases[] = {
        {tiles, dir.File("p.bin"), std::nullopt},
        {dir.File("other.bmp"), dir.File("p.bin"), std::nullopt},
        {image, dir.File("p.bin"),
         "'" + image + "' is named twice: as an image and as the tile file."},
        {dotted, dir.File("p.bin"),
         "'" + dotted + "' is named twice: as an image and as the tile file."},
        {link, dir.File("p.bin"),
         "'" + link + "' is the same file as '" + image +
             "': the tile file would overwrite an image."},
        {tiles, hard,
         "'" + hard + "' is the same file as '" + image +
             "': the palette file would overwrite an image."},
        {tiles, tiles, "'" + tiles + "' is named twice: as the tile file and as the palette file."},
        {tiles, dir.File("nowhere/p.bin"),
         "Can't write '" + dir.File("nowhere/p.bin") + "': there is no folder '" + nowhere + "'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Tiles + " " + c.Palette);
        EXPECT_EQ(run(c.Tiles, c.Palette), c.Message);
    }
    // Two inputs may be one file: reading twice harms neither.
    EXPECT_EQ(RefusalOf([&] {
                  CheckNoFileTwice({{image, "an image", false}, {link, "the base tiles", false}});
              }),
              std::nullopt);
}

TEST(CheckNotOverwriting, NamesTheInputInItsRole) {
    test::ScratchDir dir;
    test::WriteFileBytes(dir.File("title.png"), {1});
    test::LinkToFile("title.png", dir.File("copy.png"));
    const NamedFile source{dir.File("title.png"), "the source image", false};
    const std::string title = dir.File("title.png");
    // The same path gets a message naming the input's role. A link to it gets the role and the
    // input's own path.
    EXPECT_EQ(RefusalOf([&] { CheckNotOverwriting(title, source); }),
              "'" + title + "' is the source image.");
    EXPECT_EQ(RefusalOf([&] { CheckNotOverwriting(dir.File("copy.png"), source); }),
              "'" + dir.File("copy.png") + "' is the same file as the source image '" + title +
                  "'.");
    // t.bin does not exist yet, and it passes as a new output.
    EXPECT_EQ(RefusalOf([&] { CheckNotOverwriting(dir.File("t.bin"), source); }), std::nullopt);
    // A device is written in place and destroys nothing.
    EXPECT_EQ(RefusalOf([] {
                  // Here the output and the input are both /dev/null, and the check still passes.
                  CheckNotOverwriting("/dev/null", {"/dev/null", "the source image", false});
              }),
              std::nullopt);
}

// Only the extension of another picture format is refused. .tmp, a dot in a folder name and device
// paths pass, and .DIB counts as BMP. The message keeps the extension as typed but suggests the
// lower-case extension of the output's format.
TEST(CheckPictureExtension, RefusesTheExtensionOfAnotherPicture) {
    const struct {
        std::string Path;
        PictureFileFormat Format;
        std::optional<std::string> Message;
    } cases[] = {
        {"out.bmp", PictureFileFormat::Bmp, std::nullopt},
        {"OUT.DIB", PictureFileFormat::Bmp, std::nullopt},
        {"art/out.PNG", PictureFileFormat::Png, std::nullopt},
        // Names that are no picture's: temporary files of a build, devices, no extension.
        {"out.bmp.tmp", PictureFileFormat::Bmp, std::nullopt},
        {"/dev/stdout", PictureFileFormat::Png, std::nullopt},
        {"build/v1.2/out", PictureFileFormat::Bmp, std::nullopt},
        {"title.png", PictureFileFormat::Bmp,
         "-o 'title.png' ends in .png, but the output is a BMP: name it 'title.bmp'."},
        {"art/title.Jpg", PictureFileFormat::Bmp,
         "-o 'art/title.Jpg' ends in .Jpg, but the output is a BMP: name it 'art/title.bmp'."},
        {"p.bmp", PictureFileFormat::Png,
         "-o 'p.bmp' ends in .bmp, but the output is a PNG: name it 'p.png'."},
        {"p.gif", PictureFileFormat::Png,
         "-o 'p.gif' ends in .gif, but the output is a PNG: name it 'p.png'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        // '-o' and 'the output' are the option and the role that open and fill the message.
        EXPECT_EQ(RefusalOf([&] { CheckPictureExtension(c.Path, c.Format, "-o", "the output"); }),
                  c.Message);
    }
}

} // namespace
} // namespace kestrow
