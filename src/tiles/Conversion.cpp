/*
 * Loads an image and cuts it into tiles in memory. Running out of memory passes through unchanged,
 * while other load failures are rethrown naming the path, with the cause nested.
 */
#include "tiles/Conversion.hpp"

#include <exception>
#include <new>
#include <stdexcept>

namespace kestrow {

Conversion ConvertImage(const std::string& path, const ExtractionOptions& options) {
    Conversion conversion;
    try {
        conversion.Image = LoadImage(path, 16);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        std::throw_with_nested(std::runtime_error("Couldn't load '" + path + "': " + error.what()));
    }
    conversion.Tiles = ExtractTiles(conversion.Image, options);
    return conversion;
}

} // namespace kestrow
