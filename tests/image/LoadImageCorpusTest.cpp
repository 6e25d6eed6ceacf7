// The loader on every image of the shared corpus, against the same conformance table as the
// whole-program run (tests/data/corpus-outcomes.tsv, see tests/cli/CorpusRunTest.cpp): a file the
// table says converts loads as a well-formed image of its size and colour count, every pixel
// index within the palette; any other file fails with an ImageLoadError carrying the table's
// reason. Run under the sanitizers this also shows any read outside the file's bytes.

#include "image/IndexedImage.hpp"
#include "support/CorpusTable.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace kestrow {
namespace {

// What loading the row's file does that the row does not expect, or "" when it does as expected.
std::string LoadFault(const std::string& path, const test::CorpusRow& row) {
    try {
        const IndexedImage image = LoadImage(path, 16);
        if (row.Refused()) {
            return "loaded as " + std::to_string(image.Width) + "x" + std::to_string(image.Height) +
                   ", " + std::to_string(image.Palette.size()) + " colours";
        }
        if (image.Width != row.Width || image.Height != row.Height ||
            (row.Colours && image.Palette.size() != static_cast<std::size_t>(*row.Colours))) {
            return "loaded as " + std::to_string(image.Width) + "x" + std::to_string(image.Height) +
                   ", " + std::to_string(image.Palette.size()) + " colours";
        }
        if (image.Palette.empty() ||
            image.Pixels.size() != static_cast<std::size_t>(image.Width) * image.Height) {
            return "image is not well-formed";
        }
        const std::uint8_t highest = *std::max_element(image.Pixels.begin(), image.Pixels.end());
        if (highest >= image.Palette.size()) {
            return "pixel index " + std::to_string(highest) + " is beyond the palette";
        }
        return "";
    } catch (const ImageLoadError& error) {
        const std::optional<std::string> reason = row.ExpectedReason();
        if (!row.Refused() || (reason && error.what() != *reason)) {
            return std::string("refused: ") + error.what();
        }
        return "";
    } catch (const std::exception& error) {
        return std::string("failed with something other than ImageLoadError: ") + error.what();
    }
}

TEST(LoadImageCorpus, EveryImageLoadsAsTheTableSays) {
    const std::filesystem::path folder = test::CorpusFolder();
    if (!std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << "no image corpus at " << folder;
    }
    int checked = 0;
    int differing = 0;
    for (const test::CorpusRow& row : test::ReadCorpusTable().Rows) {
        const std::filesystem::path file = folder / row.Path;
        if (!std::filesystem::is_regular_file(file)) {
            continue; // reported by CorpusTable.CoversEveryCorpusImageAndNothingElse
        }
        ++checked;
        const std::string fault = LoadFault(file.string(), row);
        if (!fault.empty()) {
            ++differing;
            ADD_FAILURE() << row.Path << " (table line " << row.Line << ")\n  expected "
                          << row.Describe() << ": " << row.Note << "\n  got: " << fault;
        }
    }
    EXPECT_EQ(differing, 0) << differing << " of " << checked << " corpus images differ from "
                            << test::CorpusTablePath().string();
}

} // namespace
} // namespace kestrow
