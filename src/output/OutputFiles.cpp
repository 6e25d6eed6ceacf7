/*
 * Guards and writes a run's files. The Check functions refuse, before anything is read or written,
 * a file named twice, an output that lands on another listed file or an input, an output in a
 * missing folder, and a picture extension that contradicts the format written. WriteOutputFiles
 * then writes the prepared contents in order and, if one fails, removes the files written before
 * it. The name-pattern functions turn one output pattern and several inputs into one output path
 * per input, each keyed by the input's file stem.
 */
#include "output/OutputFiles.hpp"

#include "base/Files.hpp"
#include "base/Platform.hpp"
#include "base/Text.hpp"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace kestrow {
// The stem drops the folder and the last extension: "art/hero.png" gives "hero".
std::string NameOfInput(const std::string& path) {
    return Utf8FromPath(PathFromUtf8(path).stem());
}

void CheckNoFileTwice(const std::vector<NamedFile>& files) {
    // Each file is compared once with every file listed before it, so every pair is checked
    // exactly once.
    for (std::size_t later = 0; later < files.size(); ++later) {
        const NamedFile& file = files[later];
        const std::filesystem::path target = PathFromUtf8(file.Path).lexically_normal();
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            const NamedFile& other = files[earlier];
            if (!file.Written && !other.Written) {
                continue; // reading a file twice harms neither
            }
            // Equal spellings after lexical normalisation are reported as naming one file twice;
            // only paths spelled differently reach the IsSameFile test.
            if (PathFromUtf8(other.Path).lexically_normal() == target) {
                throw std::runtime_error(Quoted(file.Path) + " is named twice: as " + other.Role +
                                         " and as " + file.Role + ".");
            }
            if (IsSameFile(file.Path, other.Path)) {
                // The one written goes over the other; an earlier output over a later input.
                const NamedFile& over = file.Written ? file : other;
                const NamedFile& under = file.Written ? other : file;
                throw std::runtime_error(Quoted(file.Path) + " is the same file as " +
                                         Quoted(other.Path) + ": " + over.Role +
                                         " would overwrite " + under.Role + ".");
            }
        }
    }
}

void WriteOutputFiles(const std::vector<OutputFile>& files) {
    for (std::size_t k = 0; k < files.size(); ++k) {
        try {
            WriteBinaryFile(files[k].Path, files[k].Contents);
        } catch (const std::exception&) {
            // Files already written in this run are removed, with errors ignored, so that the
            // original exception rethrown below is the one reported.
            for (std::size_t earlier = 0; earlier < k; ++earlier) {
                std::error_code ignored;
                std::filesystem::remove(PathFromUtf8(files[earlier].Path), ignored);
            }
            throw;
        }
    }
}

void CheckOutputPaths(const std::vector<NamedFile>& files) {
    CheckNoFileTwice(files);
    for (const NamedFile& file : files) {
        if (!file.Written) {
            continue;
        }
        // The path is normalised before parent_path, so "out/./a.bin" checks the folder "out".
        const std::filesystem::path folder = PathFromUtf8(file.Path).lexically_normal().parent_path();
        std::error_code ignored;
        // An empty folder means a bare file name in the current folder, which is not checked. An
        // is_directory error counts as no folder.
        if (!folder.empty() && !std::filesystem::is_directory(folder, ignored)) {
            throw std::runtime_error("Can't write " + Quoted(file.Path) + ": there is no folder " +
                                     Quoted(Utf8FromPath(folder)) + ".");
        }
    }
}

void CheckNotOverwriting(const std::string& output, const NamedFile& input) {
    if (!IsSameFile(output, input.Path)) {
        return;
    }
    // An identical spelling gives the shorter message; any other spelling of the same file also
    // names the input's own path.
    if (output == input.Path) {
        throw std::runtime_error(Quoted(output) + " is " + input.Role + ".");
    }
    throw std::runtime_error(Quoted(output) + " is the same file as " + input.Role + " " +
                             Quoted(input.Path) + ".");
}

namespace {

// The extensions of picture files, and the kind each is when the programs write it.
struct PictureExtension {
    std::string_view Extension;
    // Formats the programs write have a value. nullopt marks a known picture kind they never
    // write, so any format given is refused for it.
    std::optional<PictureFileFormat> Format;
};

constexpr PictureExtension PictureExtensions[] = {
    {".bmp", PictureFileFormat::Bmp}, {".dib", PictureFileFormat::Bmp},
    {".png", PictureFileFormat::Png}, {".gif", std::nullopt},
    {".jpg", std::nullopt},           {".jpeg", std::nullopt},
    {".jpe", std::nullopt},           {".jfif", std::nullopt},
    {".pcx", std::nullopt},           {".tga", std::nullopt},
    {".tif", std::nullopt},           {".tiff", std::nullopt},
    {".webp", std::nullopt},          {".qoi", std::nullopt},
    {".ico", std::nullopt},           {".psd", std::nullopt},
    {".ase", std::nullopt},           {".aseprite", std::nullopt},
};

} // namespace

void CheckPictureExtension(const std::string& path, PictureFileFormat format,
                           const std::string& option, const std::string& written) {
    const std::filesystem::path name = PathFromUtf8(path);
    // The extension is lowercased, so "A.PNG" matches ".png". The error message below keeps the
    // spelling as typed.
    const std::string extension = ToLowerAscii(Utf8FromPath(name.extension()));
    const auto* known =
        std::find_if(std::begin(PictureExtensions), std::end(PictureExtensions),
                     [&](const PictureExtension& row) { return row.Extension == extension; });
    // An extension missing from the table, such as ".bin" or none at all, is let through, as is
    // one that matches the format. For example, "out.jpg" written as PNG is refused with the
    // advice to name it "out.png".
    if (known == std::end(PictureExtensions) || known->Format == format) {
        return;
    }
    const bool bmp = format == PictureFileFormat::Bmp;
    throw std::runtime_error(
        option + " " + Quoted(path) + " ends in " + Utf8FromPath(name.extension()) + ", but " + written +
        " is a " + (bmp ? "BMP" : "PNG") + ": name it " +
        Quoted(Utf8FromPath(std::filesystem::path(name).replace_extension(bmp ? ".bmp" : ".png"))) +
        ".");
}

std::string ExpandNamePattern(const std::string& pattern, const std::string& name) {
    std::string path;
    std::size_t from = 0;
    const std::string_view placeholder = NamePlaceholder;
    // Every occurrence of the placeholder is replaced, scanning from just past the previous one. A
    // pattern without it comes back unchanged.
    for (std::size_t at = pattern.find(placeholder); at != std::string::npos;
         at = pattern.find(placeholder, from)) {
        path.append(pattern, from, at - from).append(name);
        from = at + placeholder.size();
    }
    return path.append(pattern, from);
}

std::vector<std::string> ExpandPatternForInputs(const std::vector<std::string>& inputs,
                                                const std::string& pattern,
                                                const PatternOption& option) {
    // Several inputs with no placeholder would all write one path, so that is refused with the
    // option's example.
    if (inputs.size() > 1 && pattern.find(NamePlaceholder) == std::string::npos) {
        throw std::runtime_error(option.Option + " " + Quoted(pattern) + " names one file for " +
                                 CountOf(inputs.size(), option.Input) + "; put " + NamePlaceholder +
                                 " where each " + option.Input + "'s name goes, e.g. " +
                                 option.Example + ".");
    }
    std::vector<std::string> paths;
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        const std::string name = NameOfInput(inputs[k]);
        for (std::size_t earlier = 0; earlier < k; ++earlier) {
            // Inputs in different folders or with different extensions can still share a stem,
            // such as "a/hero.png" and "b/hero.bmp". Those would expand to the same output path.
            if (inputs.size() > 1 && NameOfInput(inputs[earlier]) == name) {
                throw std::runtime_error(Quoted(inputs[earlier]) + " and " + Quoted(inputs[k]) +
                                         " have the same name " + Quoted(name) + ", so both " +
                                         option.Output + "s would be " +
                                         Quoted(ExpandNamePattern(pattern, name)) + ".");
            }
        }
        paths.push_back(ExpandNamePattern(pattern, name));
    }
    return paths;
}

} // namespace kestrow
