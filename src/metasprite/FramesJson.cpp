/*
 * Reads a sprite-sheet description from JSON text into frame rectangles, animation tags and an
 * optional sheet size. ReadSheetDescription parses the text and turns the library's errors into
 * std::runtime_error. It then reads "frames" through ReadFrames, which accepts the object or the
 * array form and passes each entry to ReadFrame. Only after that does it read "meta", because
 * ReadTags checks each tag's range against the frame count. Each helper receives a `where` text
 * such as "Frame 3" or "Tag \"walk\"", so every refusal message names the place that failed.
 */
#include "metasprite/FramesJson.hpp"

#include "base/Text.hpp"

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace kestrow {
namespace {

// Ordered, so that the frames of the object form keep the file's order.
using Json = nlohmann::ordered_json;

// Joins place and problem into one sentence: Refuse("Frame 2", "is no object") throws "Frame 2 is
// no object.".
[[noreturn]] void Refuse(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + " " + what + ".");
}

// Returns a reference into `object`, valid only while `object` lives; a missing key throws
// instead.
const Json& Member(const Json& object, const char* key, const std::string& where) {
    const auto found = object.find(key);
    if (found == object.end()) {
        Refuse(where, std::string("has no \"") + key + "\"");
    }
    return *found;
}

std::int32_t Integer(const Json& object, const char* key, const std::string& where) {
    const Json& value = Member(object, key, where);
    // Only JSON integers inside the int32 range pass: 3.0 (a float) and 3000000000 are refused,
    // while -5 is accepted.
    if (!value.is_number_integer() ||
        value.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
        value.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
        Refuse(where, std::string("has a \"") + key + "\" that is no whole number");
    }
    return static_cast<std::int32_t>(value.get<std::int64_t>());
}

const Json& Object(const Json& object, const char* key, const std::string& where) {
    const Json& value = Member(object, key, where);
    if (!value.is_object()) {
        Refuse(where, std::string("has a \"") + key + "\" that is no object");
    }
    return value;
}

FrameRect ReadFrame(const Json& entry, const std::string& name, const std::string& where) {
    if (!entry.is_object()) {
        Refuse(where, "is no object");
    }
    // Only a boolean true is refused; a "rotated" of any other kind, or false, is ignored.
    if (entry.contains("rotated") && entry["rotated"].is_boolean() &&
        entry["rotated"].get<bool>()) {
        Refuse(where, "is stored rotated; export the sheet without rotation");
    }
    const Json& box = Object(entry, "frame", where);
    FrameRect rect;
    rect.Name = name;
    rect.X = Integer(box, "x", where + " (\"frame\")");
    rect.Y = Integer(box, "y", where + " (\"frame\")");
    rect.Width = Integer(box, "w", where + " (\"frame\")");
    rect.Height = Integer(box, "h", where + " (\"frame\")");
    // An untrimmed frame fills its whole frame, so the frame size equals the rectangle and the
    // offsets keep FrameRect's defaults.
    rect.FrameWidth = rect.Width;
    rect.FrameHeight = rect.Height;
    // Trim data counts only when both keys are present; either one alone is ignored.
    if (entry.contains("sourceSize") && entry.contains("spriteSourceSize")) {
        const Json& source = Object(entry, "sourceSize", where);
        const Json& placed = Object(entry, "spriteSourceSize", where);
        rect.FrameWidth = Integer(source, "w", where + " (\"sourceSize\")");
        rect.FrameHeight = Integer(source, "h", where + " (\"sourceSize\")");
        rect.OffsetX = Integer(placed, "x", where + " (\"spriteSourceSize\")");
        rect.OffsetY = Integer(placed, "y", where + " (\"spriteSourceSize\")");
    }
    // Checked after reading, so zero or negative "w"/"h" is refused; the source size and offsets
    // get no such check.
    if (rect.Width < 1 || rect.Height < 1) {
        Refuse(where, "has an empty rectangle");
    }
    return rect;
}

// In the object form each key is the frame's name, and ordered_json keeps the file's order. In the
// array form the name comes from "filename", or stays empty, and the place is the index.
std::vector<FrameRect> ReadFrames(const Json& frames) {
    std::vector<FrameRect> rects;
    if (frames.is_object()) {
        for (const auto& [name, entry] : frames.items()) {
            rects.push_back(ReadFrame(entry, name, "Frame " + Quoted(name)));
        }
    } else if (frames.is_array()) {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const std::string where = "Frame " + std::to_string(i);
            const Json& entry = frames[i];
            std::string name;
            // This is only a guard for reading the name; a non-object entry is refused by
            // ReadFrame just after.
            if (entry.is_object() && entry.contains("filename") && entry["filename"].is_string()) {
                name = entry["filename"].get<std::string>();
            }
            rects.push_back(ReadFrame(entry, name, where));
        }
    } else {
        throw std::runtime_error("\"frames\" is neither an object nor an array.");
    }
    // An empty object or array is refused. This also guarantees ReadTags a frame count of at least
    // 1.
    if (rects.empty()) {
        throw std::runtime_error("\"frames\" lists no frame.");
    }
    return rects;
}

// The frame numbers a tag plays, in order.
std::vector<std::size_t> PlayOrder(std::size_t from, std::size_t to, const std::string& direction,
                                   const std::string& where) {
    // Holds from..to inclusive. Both come from int32 values, so `to` is never the size_t maximum
    // and the loop ends.
    std::vector<std::size_t> forward;
    for (std::size_t f = from; f <= to; ++f) {
        forward.push_back(f);
    }
    const std::vector<std::size_t> backward(forward.rbegin(), forward.rend());
    // A ping-pong turns at each end without showing the end frame twice, and its last frame
    // leads back to its first.
    const auto there = [](const std::vector<std::size_t>& out,
                          const std::vector<std::size_t>& back) {
        // Appends the return run without its first and last frame. For from 2 to 5 in pingpong:
        // 2,3,4,5 then 4,3, giving 2,3,4,5,4,3. For two frames, 0,1 stays 0,1; for one frame, 0.
        std::vector<std::size_t> order = out;
        if (back.size() > 2) {
            order.insert(order.end(), back.begin() + 1, back.end() - 1);
        }
        return order;
    };
    if (direction == "forward") {
        return forward;
    }
    if (direction == "reverse") {
        return backward;
    }
    if (direction == "pingpong") {
        return there(forward, backward);
    }
    if (direction == "pingpong_reverse") {
        return there(backward, forward);
    }
    // Refuse never returns, so no return is needed after an unknown direction.
    Refuse(where, "has the direction " + Quoted(direction) +
                      " (forward, reverse, pingpong or pingpong_reverse)");
}

std::vector<FrameTag> ReadTags(const Json& tags, std::size_t frameCount) {
    if (!tags.is_array()) {
        throw std::runtime_error("\"frameTags\" is no array.");
    }
    std::vector<FrameTag> read;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const Json& tag = tags[i];
        std::string where = "Tag " + std::to_string(i);
        // The name is checked while the place is still the index; after this, messages name the
        // tag instead.
        if (!tag.is_object() || !tag.contains("name") || !tag["name"].is_string()) {
            Refuse(where, "has no \"name\"");
        }
        const std::string name = tag["name"].get<std::string>();
        where = "Tag " + Quoted(name);
        const std::int32_t from = Integer(tag, "from", where);
        const std::int32_t to = Integer(tag, "to", where);
        // With 4 frames, a tag to frame 4 is refused with "the frames are 0 to 3". frameCount is
        // at least 1 here, so frameCount - 1 cannot wrap.
        if (from < 0 || to < from || static_cast<std::size_t>(to) >= frameCount) {
            Refuse(where, "runs from frame " + std::to_string(from) + " to " + std::to_string(to) +
                              ", but the frames are 0 to " + std::to_string(frameCount - 1));
        }
        // A missing direction means forward. A non-text direction is refused here; an unknown word
        // is refused by PlayOrder.
        std::string direction = "forward";
        if (tag.contains("direction")) {
            if (!tag["direction"].is_string()) {
                Refuse(where, "has a \"direction\" that is no text");
            }
            direction = tag["direction"].get<std::string>();
        }
        read.push_back({name, PlayOrder(static_cast<std::size_t>(from),
                                        static_cast<std::size_t>(to), direction, where)});
    }
    return read;
}

} // namespace

SheetDescription ReadSheetDescription(const std::string& text) {
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::exception& error) {
        // The library's message starts with its own tag in brackets. Besides text that is not
        // JSON, it refuses a number too large for any number type (a different exception).
        std::string message = error.what();
        // Drops everything up to and including the first "] "; a message without it stays whole.
        const std::size_t tagEnd = message.find("] ");
        if (tagEnd != std::string::npos) {
            message.erase(0, tagEnd + 2);
        }
        // Only parse_error counts as "Not JSON"; any other library exception, such as an oversized
        // number, gets the second wording.
        const bool syntax = dynamic_cast<const Json::parse_error*>(&error) != nullptr;
        throw std::runtime_error((syntax ? "Not JSON: " : "Can't read the JSON: ") + message);
    }
    if (!json.is_object() || !json.contains("frames")) {
        throw std::runtime_error("No \"frames\" at the top level.");
    }
    SheetDescription description;
    description.Frames = ReadFrames(json["frames"]);
    // A missing or non-object "meta" is skipped silently. A "size" that is present, however, must
    // be an object with integer "w" and "h".
    if (json.contains("meta") && json["meta"].is_object()) {
        const Json& meta = json["meta"];
        if (meta.contains("size")) {
            const Json& size = Object(meta, "size", "\"meta\"");
            description.SheetWidth = Integer(size, "w", "\"meta\" (\"size\")");
            description.SheetHeight = Integer(size, "h", "\"meta\" (\"size\")");
        }
        if (meta.contains("frameTags")) {
            description.Tags = ReadTags(meta["frameTags"], description.Frames.size());
        }
    }
    return description;
}

} // namespace kestrow
