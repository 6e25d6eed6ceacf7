// Sheet descriptions: the object and array forms give the same frames in file order, trimmed
// frames keep their own size, tags play in their direction, and malformed files are refused
// with a message that says what is wrong.
#include "metasprite/FramesJson.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrow {
namespace {

// Frames named out of alphabetical order, so a reader that sorts them would be caught.
const char* const ObjectForm = R"({
 "frames": {
  "hero 1.aseprite": {"frame": {"x": 16, "y": 0, "w": 16, "h": 24}, "rotated": false,
    "trimmed": false, "spriteSourceSize": {"x": 0, "y": 0, "w": 16, "h": 24},
    "sourceSize": {"w": 16, "h": 24}, "duration": 100},
  "hero 0.aseprite": {"frame": {"x": 0, "y": 0, "w": 16, "h": 24}, "duration": 100},
  "hero 2.aseprite": {"frame": {"x": 32, "y": 4, "w": 10, "h": 12}, "rotated": false,
    "trimmed": true, "spriteSourceSize": {"x": 3, "y": 8, "w": 10, "h": 12},
    "sourceSize": {"w": 16, "h": 24}, "duration": 100}
 },
 "meta": {"image": "hero.png", "size": {"w": 48, "h": 24},
  "frameTags": [
   {"name": "walk", "from": 0, "to": 2, "direction": "forward"},
   {"name": "back", "from": 0, "to": 2, "direction": "reverse"},
   {"name": "sway", "from": 0, "to": 2, "direction": "pingpong"},
   {"name": "sway back", "from": 0, "to": 2, "direction": "pingpong_reverse"},
   {"name": "stand", "from": 1, "to": 1}
  ]}
})";

// The same three frames as an array, with the name under "filename" and no tags. The middle frame
// gives neither spriteSourceSize nor sourceSize, and the expected result takes its own 16x24
// rectangle at offset 0,0 for them.
const char* const ArrayForm = R"({
 "frames": [
  {"filename": "hero 1.aseprite", "frame": {"x": 16, "y": 0, "w": 16, "h": 24},
   "spriteSourceSize": {"x": 0, "y": 0, "w": 16, "h": 24}, "sourceSize": {"w": 16, "h": 24}},
  {"filename": "hero 0.aseprite", "frame": {"x": 0, "y": 0, "w": 16, "h": 24}},
  {"filename": "hero 2.aseprite", "frame": {"x": 32, "y": 4, "w": 10, "h": 12},
   "spriteSourceSize": {"x": 3, "y": 8, "w": 10, "h": 12}, "sourceSize": {"w": 16, "h": 24}}
 ],
 "meta": {"size": {"w": 48, "h": 24}, "frameTags": []}
})";

TEST(SheetDescription, ObjectAndArrayFormsGiveTheFramesInFileOrder) {
    // Each entry holds the sheet, the picture's x, y, w and h on it, the full frame's width and
    // height, the picture's offset in that frame, and the name. For "hero 2", the 10x12 picture at
    // 32,4 sits at 3,8 of a 16x24 frame.
    const std::vector<FrameRect> expected = {
        {0, 16, 0, 16, 24, 16, 24, 0, 0, "hero 1.aseprite"},
        {0, 0, 0, 16, 24, 16, 24, 0, 0, "hero 0.aseprite"},
        {0, 32, 4, 10, 12, 16, 24, 3, 8, "hero 2.aseprite"},
    };
    const SheetDescription object = ReadSheetDescription(ObjectForm);
    const SheetDescription array = ReadSheetDescription(ArrayForm);
    EXPECT_EQ(object.Frames, expected);
    EXPECT_EQ(array.Frames, expected);
    // The sheet's size comes from "size" under "meta".
    EXPECT_EQ(object.SheetWidth, 48);
    EXPECT_EQ(object.SheetHeight, 24);
    EXPECT_TRUE(array.Tags.empty());
    // Tags become lists of frame positions in file order. Reverse runs 2 to 0. Pingpong goes out
    // and back without repeating either end, so 0 to 2 gives 0, 1, 2, 1. A tag with no direction
    // plays forward.
    EXPECT_EQ(object.Tags, (std::vector<FrameTag>{{"walk", {0, 1, 2}},
                                                  {"back", {2, 1, 0}},
                                                  {"sway", {0, 1, 2, 1}},
                                                  {"sway back", {2, 1, 0, 1}},
                                                  {"stand", {1}}}));
}

TEST(SheetDescription, RefusesWhatItCannotRead) {
    // A frame of the object form is named by its key ('a'), and one of the array form by its
    // position (0). The tag case fails because its range reaches frame 1 of a one-frame sheet.
    const struct {
        std::string Text;
        std::string Message;
    } cases[] = {
        {"{\"frames\": [", "Not JSON: ..."},
        // A number past every number type; it used to escape as the library's own exception.
        {R"({"frames": [{"frame": {"x": 1e999999, "y": 0, "w": 8, "h": 8}}]})",
         "Can't read the JSON: number overflow parsing '1e999999'"},
        {"[1, 2]", "No \"frames\" at the top level."},
        {R"({"frames": 3})", "\"frames\" is neither an object nor an array."},
        {R"({"frames": []})", "\"frames\" lists no frame."},
        {R"({"frames": {"a": {"frame": {"x": 0, "y": 0, "w": 8}}}})",
         "Frame 'a' (\"frame\") has no \"h\"."},
        {R"({"frames": [{"frame": {"x": 0, "y": "0", "w": 8, "h": 8}}]})",
         "Frame 0 (\"frame\") has a \"y\" that is no whole number."},
        {R"({"frames": [{"frame": {"x": 0, "y": 0, "w": 0, "h": 8}}]})",
         "Frame 0 has an empty rectangle."},
        {R"({"frames": [{"frame": {"x": 0, "y": 0, "w": 8, "h": 8}, "rotated": true}]})",
         "Frame 0 is stored rotated; export the sheet without rotation."},
        {R"({"frames": [{"frame": {"x": 0, "y": 0, "w": 8, "h": 8}}],
             "meta": {"frameTags": [{"name": "run", "from": 0, "to": 1}]}})",
         "Tag 'run' runs from frame 0 to 1, but the frames are 0 to 0."},
        {R"({"frames": [{"frame": {"x": 0, "y": 0, "w": 8, "h": 8}}],
             "meta": {"frameTags": [{"name": "run", "from": 0, "to": 0, "direction": "up"}]}})",
         "Tag 'run' has the direction 'up' (forward, reverse, pingpong or pingpong_reverse)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        try {
            // The result is dropped: only whether the call throws, and with what message, is
            // checked.
            ReadSheetDescription(c.Text);
            ADD_FAILURE() << "no refusal";
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            // A message ending in "..." is compared only up to those dots, as with "Not JSON:
            // ...", whose first 10 characters must match. The rest of such a message comes from
            // the JSON library.
            if (c.Message.size() > 3 && c.Message.substr(c.Message.size() - 3) == "...") {
                EXPECT_EQ(message.substr(0, c.Message.size() - 3),
                          c.Message.substr(0, c.Message.size() - 3));
            } else {
                EXPECT_EQ(message, c.Message);
            }
        }
    }
}

} // namespace
} // namespace kestrow
