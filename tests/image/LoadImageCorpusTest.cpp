#include "image/IndexedImage.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace kestrow {
namespace {

// A folder of real third-party images, good and deliberately broken: KESTROW_CORPUS names it,
// else the shared folder beside the checkout.
std::filesystem::path CorpusFolder() {
    const char* configured = std::getenv("KESTROW_CORPUS");
    return configured != nullptr ? std::filesystem::path(configured)
                                 : std::filesystem::path(KESTROW_SOURCE_DIR) / "../shared/corpus";
}

// Whatever a file holds, loading either gives a well-formed image or a load error; run under
// the sanitizers this also shows any read outside the file's bytes.
TEST(LoadImageCorpus, EveryImageLoadsWellFormedOrFailsWithALoadError) {
    const std::filesystem::path folder = CorpusFolder();
    if (!std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << "no image corpus at " << folder;
    }
    const std::string imageExtensions[] = {".bmp", ".png", ".gif", ".jpg", ".jpeg", ".pcx"};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (!entry.is_regular_file() ||
            std::find(std::begin(imageExtensions), std::end(imageExtensions), extension) ==
                std::end(imageExtensions)) {
            continue;
        }
        const std::string path = entry.path().string();
        for (const std::int32_t maxColours : {16, 256}) {
            try {
                const IndexedImage image = LoadImage(path, maxColours);
                ASSERT_GE(image.Width, 1) << path;
                ASSERT_GE(image.Height, 1) << path;
                ASSERT_FALSE(image.Palette.empty()) << path;
                ASSERT_EQ(image.Pixels.size(), static_cast<std::size_t>(image.Width) * image.Height)
                    << path;
                const std::uint8_t highest =
                    *std::max_element(image.Pixels.begin(), image.Pixels.end());
                ASSERT_LT(highest, image.Palette.size()) << path;
            } catch (const ImageLoadError&) {
                // A refusal with a message is a fine outcome for a broken or unsupported file.
            }
        }
    }
}

} // namespace
} // namespace kestrow
