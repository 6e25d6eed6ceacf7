// kestrow-prepare's and kestrow-inspect check's inputs from arbitrary bytes: the bytes as a
// picture (indexed PNG through its own reader, indexed BMP, everything else through the
// decoder), as an image loaded with its opacity and own indices, and as a palette file of every
// kind. A picture that loads must be well formed; the only failures allowed out are the readers'
// own, each with a message.
#include "FuzzSupport.hpp"
#include "image/Picture.hpp"
#include "palette/PaletteFiles.hpp"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <stb/stb_image.h>
#include <string>

namespace {

// Pictures whose header claims more are passed over: decoding them is right but slow under the
// sanitizers, and the size limit has tests of its own.
constexpr std::int64_t MaxFuzzPixels = std::int64_t{1} << 22;

bool ClaimsTooManyPixels(const std::uint8_t* data, std::size_t size) {
    int width = 0;
    int height = 0;
    int channels = 0;
    if (size > static_cast<std::size_t>(INT32_MAX) || (size >= 1 && data[0] == 0xFF) ||
        stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels) == 0) {
        return false;
    }
    return std::int64_t{width} * std::abs(std::int64_t{height}) > MaxFuzzPixels;
}

void CheckWellFormed(const kestrow::Picture& picture) {
    using kestrow::fuzz::CheckFuzz;
    const auto pixels =
        static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(picture.Height);
    CheckFuzz(picture.Width >= 1 && picture.Height >= 1, "a picture without pixels");
    CheckFuzz(picture.Pixels.size() == pixels, "pixels for another size");
    if (kestrow::HasPalette(picture)) {
        CheckFuzz(picture.Indices.size() == pixels, "palette entries for another size");
        for (std::size_t i = 0; i < pixels; ++i) {
            CheckFuzz(picture.Indices[i] < picture.Palette.size(), "an entry past the palette");
            CheckFuzz(picture.Pixels[i] == picture.Palette[picture.Indices[i]],
                      "a pixel that is not its entry's colour");
        }
    }
}

// kestrow-inspect check's loading is kestrow's, with the opacity and an indexed PNG's own indices
// beside it: it loads the same image from the same files and fails on the same ones.
void CheckAnnotatedLoading(const std::string& path) {
    using kestrow::fuzz::CheckFuzz;
    std::optional<kestrow::IndexedImage> plain;
    try {
        plain = kestrow::LoadImage(path, 16);
    } catch (const kestrow::ImageLoadError&) {
    }
    try {
        const kestrow::AnnotatedImage annotated = kestrow::LoadAnnotatedImage(path, 16);
        CheckFuzz(plain.has_value(), "LoadAnnotatedImage loads what LoadImage refuses");
        CheckFuzz(annotated.Image.Palette == plain->Palette &&
                      annotated.Image.Pixels == plain->Pixels,
                  "LoadAnnotatedImage loads another image than LoadImage");
        CheckFuzz(annotated.Alpha.empty() ||
                      annotated.Alpha.size() == annotated.Image.Pixels.size(),
                  "opacity for another size");
        CheckFuzz(annotated.FileIndicesOfEntry.empty() ||
                      annotated.FileIndicesOfEntry.size() == annotated.Image.Palette.size(),
                  "file indices for another palette");
    } catch (const kestrow::ImageLoadError& error) {
        CheckFuzz(!plain.has_value(), "LoadAnnotatedImage refuses what LoadImage loads");
        CheckFuzz(error.what()[0] != '\0', "ImageLoadError without a message");
    } catch (const std::exception& error) {
        kestrow::fuzz::FailFuzz(std::string("LoadAnnotatedImage let out a non-load error: ") +
                                error.what());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrow;
    static const std::filesystem::path folder = fuzz::MakeScratchFolder("picture");
    const kestrow::Bytes bytes(data, data + size);
    for (const char* name : {"input.pal", "input.gpl", "input.act", "input.hex"}) {
        std::vector<Color> colours;
        try {
            colours = ParsePaletteFile(bytes, name, std::nullopt).Colours;
        } catch (const std::runtime_error& error) {
            fuzz::CheckFuzz(error.what()[0] != '\0', "a palette refusal without a message");
        }
        // Whatever was read, each paint program's format gives it back.
        if (colours.empty() || colours.size() > 256) {
            continue;
        }
        for (const char* written : {"out.pal", "out.gpl", "out.act", "out.hex"}) {
            const Bytes file = EncodePaletteFile({colours, Console::MasterSystem, std::nullopt},
                                                 written);
            fuzz::CheckFuzz(ParsePaletteFile(file, written, std::nullopt).Colours == colours,
                            "a palette file written and read back differs");
        }
    }
    for (const PaletteFormat format : {PaletteFormat::Sms, PaletteFormat::Gg}) {
        try {
            ParsePaletteFile(bytes, "input.bin", format);
        } catch (const std::runtime_error& error) {
            fuzz::CheckFuzz(error.what()[0] != '\0', "a palette refusal without a message");
        }
    }
    if (ClaimsTooManyPixels(data, size)) {
        return 0;
    }
    const std::string path = (folder / "input.img").string();
    fuzz::WriteBytes(path, data, size);
    try {
        CheckWellFormed(LoadPicture(path));
    } catch (const ImageLoadError& error) {
        fuzz::CheckFuzz(error.what()[0] != '\0', "ImageLoadError without a message");
    } catch (const std::exception& error) {
        fuzz::FailFuzz(std::string("LoadPicture let out a non-load error: ") + error.what());
    }
    CheckAnnotatedLoading(path);
    return 0;
}
