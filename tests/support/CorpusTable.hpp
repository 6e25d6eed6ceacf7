#pragma once

// The shared image corpus and its conformance table (tests/data/corpus-outcomes.tsv): where the
// corpus is, which of its files are images, and what each image must do. The table's header
// explains the outcomes; this reads it for the tests that run the program or the loader on it.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kestrow::test {

// KESTROW_CORPUS names the folder, else the shared folder beside the checkout.
inline std::filesystem::path CorpusFolder() {
    const char* configured = std::getenv("KESTROW_CORPUS");
    return configured != nullptr ? std::filesystem::path(configured)
                                 : std::filesystem::path(KESTROW_SOURCE_DIR) / "../shared/corpus";
}

// The homebrew games' pictures within it: real console art.
inline std::filesystem::path HomebrewFolder() {
    return CorpusFolder() / "homebrew";
}

inline std::filesystem::path CorpusTablePath() {
    return std::filesystem::path(KESTROW_SOURCE_DIR) / "tests/data/corpus-outcomes.tsv";
}

// The corpus's own documents; every other file in it is an image the table must cover, so an
// image of a format nobody thought of cannot slip past unlisted.
inline bool IsCorpusDocument(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".md" || extension == ".txt" || extension == ".tsv" ||
           extension == ".html" || extension == ".license";
}

// Every image file under the folder, relative to it with '/' separators, sorted.
inline std::vector<std::string> CorpusImages(const std::filesystem::path& folder) {
    std::vector<std::string> images;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && !IsCorpusDocument(entry.path())) {
            images.push_back(entry.path().lexically_relative(folder).generic_string());
        }
    }
    std::sort(images.begin(), images.end());
    return images;
}

enum class CorpusOutcome { Converts, TooManyColours, Unsupported, Malformed };

// The loader's reason for refusing a file decoded to more than 16 distinct colours.
inline const std::string TooManyColoursReason =
    "Image uses more than 16 colours -- reduce it to an indexed palette first (this is also why "
    "indexed BMP is the recommended input format).";

struct CorpusRow {
    int Line = 0;
    std::string Path; // relative to the corpus folder
    CorpusOutcome Outcome = CorpusOutcome::Malformed;
    std::string Expect; // the column as written
    // Converts: the loaded size, and the colour count where the table gives one.
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::optional<std::int32_t> Colours;
    // Refusals: the exact reason, where the table gives one.
    std::optional<std::string> Reason;
    std::string Note;

    bool Refused() const { return Outcome != CorpusOutcome::Converts; }

    // The reason a refusal must give exactly, or nothing where any reason is right.
    std::optional<std::string> ExpectedReason() const {
        return Outcome == CorpusOutcome::TooManyColours ? std::optional<std::string>(TooManyColoursReason)
                                                        : Reason;
    }

    std::string Describe() const {
        static const char* const names[] = {"converts", "too-many-colours", "unsupported",
                                            "malformed"};
        return std::string(names[static_cast<int>(Outcome)]) + " (" + Expect + ")";
    }
};

struct CorpusTable {
    std::vector<CorpusRow> Rows;
    std::vector<std::string> Problems; // lines that are not well-formed rows
};

namespace detail {

inline std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

inline std::optional<std::int32_t> ParseCount(const std::string& text) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(std::stol(text));
}

// "WxH" or "WxH, N colours".
inline bool ParseConverts(const std::string& expect, CorpusRow& row) {
    const std::size_t comma = expect.find(", ");
    const std::string size = expect.substr(0, comma);
    const std::size_t x = size.find('x');
    if (x == std::string::npos) {
        return false;
    }
    const auto width = ParseCount(size.substr(0, x));
    const auto height = ParseCount(size.substr(x + 1));
    if (!width || !height || *width < 1 || *height < 1) {
        return false;
    }
    row.Width = *width;
    row.Height = *height;
    if (comma == std::string::npos) {
        return true;
    }
    const std::string colours = expect.substr(comma + 2);
    const std::string suffix = " colours";
    if (colours.size() <= suffix.size() ||
        colours.compare(colours.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    row.Colours = ParseCount(colours.substr(0, colours.size() - suffix.size()));
    return row.Colours.has_value() && *row.Colours >= 1;
}

} // namespace detail

inline CorpusTable ReadCorpusTable() {
    CorpusTable table;
    std::ifstream in(CorpusTablePath());
    if (!in) {
        table.Problems.push_back("cannot open " + CorpusTablePath().string());
        return table;
    }
    std::set<std::string> seen;
    bool headerSeen = false;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = "line " + std::to_string(number) + ": ";
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::vector<std::string> fields = detail::SplitTabs(line);
        if (!headerSeen) {
            headerSeen = true;
            if (line != "path\toutcome\texpect\tnote") {
                table.Problems.push_back(where + "expected the column header, got '" + line + "'");
            }
            continue;
        }
        if (fields.size() != 4 || fields[0].empty() || fields[2].empty() || fields[3].empty()) {
            table.Problems.push_back(where + "expected 4 non-empty tab-separated fields");
            continue;
        }
        CorpusRow row;
        row.Line = number;
        row.Path = fields[0];
        row.Expect = fields[2];
        row.Note = fields[3];
        const std::string& outcome = fields[1];
        bool expectValid = true;
        if (outcome == "converts") {
            row.Outcome = CorpusOutcome::Converts;
            expectValid = detail::ParseConverts(row.Expect, row);
        } else if (outcome == "too-many-colours") {
            row.Outcome = CorpusOutcome::TooManyColours;
            expectValid = row.Expect == "-";
        } else if (outcome == "unsupported" || outcome == "malformed") {
            row.Outcome =
                outcome == "unsupported" ? CorpusOutcome::Unsupported : CorpusOutcome::Malformed;
            if (row.Expect != "-") {
                row.Reason = row.Expect;
            }
        } else {
            table.Problems.push_back(where + "unknown outcome '" + outcome + "'");
            continue;
        }
        if (!expectValid) {
            table.Problems.push_back(where + "expect column '" + row.Expect + "' does not fit " +
                                     outcome);
            continue;
        }
        if (!seen.insert(row.Path).second) {
            table.Problems.push_back(where + "second row for " + row.Path);
            continue;
        }
        table.Rows.push_back(std::move(row));
    }
    if (!headerSeen) {
        table.Problems.push_back("no column header and no rows");
    }
    return table;
}

} // namespace kestrow::test
