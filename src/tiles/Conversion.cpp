#include "tiles/Conversion.hpp"

#include <exception>
#include <new>
#include <stdexcept>

namespace kestrow {
namespace {

// What `load` returns, its failures named with the path.
template <typename Load>
auto LoadNamingThePath(const std::string& path, Load load) {
    try {
        return load();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const TooManyColoursError& error) {
        throw TooManyColoursError("Couldn't load '" + path + "': " + error.what());
    } catch (const std::exception& error) {
        throw std::runtime_error("Couldn't load '" + path + "': " + error.what());
    }
}

} // namespace

Conversion ConvertImage(const std::string& path, const ExtractionOptions& options) {
    Conversion conversion;
    conversion.Image = LoadNamingThePath(path, [&] { return LoadImage(path, 16); });
    conversion.Tiles = ExtractTiles(conversion.Image, options);
    return conversion;
}

AnnotatedConversion ConvertAnnotatedImage(const std::string& path,
                                          const ExtractionOptions& options) {
    AnnotatedConversion conversion;
    conversion.Source = LoadNamingThePath(path, [&] { return LoadAnnotatedImage(path, 16); });
    conversion.Tiles = ExtractTiles(conversion.Source.Image, options);
    return conversion;
}

} // namespace kestrow
