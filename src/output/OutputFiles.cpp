#include "output/OutputFiles.hpp"

#include "base/Platform.hpp"
#include "base/Text.hpp"

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace kestrow {
std::string NameOfInput(const std::string& path) {
    return Utf8FromPath(PathFromUtf8(path).stem());
}

void CheckOutputPaths(const std::vector<NamedFile>& files) {
    namespace fs = std::filesystem;
    for (std::size_t later = 0; later < files.size(); ++later) {
        if (!files[later].Written) {
            continue;
        }
        const fs::path target = PathFromUtf8(files[later].Path).lexically_normal();
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            if (PathFromUtf8(files[earlier].Path).lexically_normal() == target) {
                throw std::runtime_error(Quoted(files[later].Path) + " is named twice: as " +
                                         files[earlier].Role + " and as " + files[later].Role +
                                         ".");
            }
        }
        const fs::path folder = target.parent_path();
        std::error_code ignored;
        if (!folder.empty() && !fs::is_directory(folder, ignored)) {
            throw std::runtime_error("Can't write " + Quoted(files[later].Path) +
                                     ": there is no folder " + Quoted(Utf8FromPath(folder)) + ".");
        }
    }
}

std::string ExpandNamePattern(const std::string& pattern, const std::string& name) {
    std::string path;
    std::size_t from = 0;
    const std::string_view placeholder = NamePlaceholder;
    for (std::size_t at = pattern.find(placeholder); at != std::string::npos;
         at = pattern.find(placeholder, from)) {
        path.append(pattern, from, at - from).append(name);
        from = at + placeholder.size();
    }
    return path.append(pattern, from);
}

} // namespace kestrow
