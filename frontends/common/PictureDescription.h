// What a picture's path draws as, read from content: an entry of content/pictures.json (a shape,
// an emoji on it, a label, or layers), or an item of the catalogue ("Level1/<id>": the item's
// emoji, or its name on a box of its own colour). Both front ends read pictures through here.
#pragma once
#include <string>
#include <string_view>

#include "platform/engine/Math.h"

namespace sb {

class Library;

// The catalogue's rule for an item's picture: "Level1/<id>" is item <id> of content/items.json.
struct ItemPicture {
    bool found = false;
    std::string id;
    std::string emoji;  // empty: the item has none
    std::string name;   // the item's name, or its id when it has none
};
ItemPicture ItemPictureFor(Library& library, std::string_view path);

struct PictureDescription {
    enum class Shape { None, Box, Round, Circle, Shutter };
    std::string emoji;
    Color color{1, 1, 1, 0};  // the backing shape's colour; transparent: none
    Shape shape = Shape::None;
    std::string label;  // drawn on the box when there is no emoji
    bool known = false;
    bool composite = false;  // made of layers ("layers" in its entry)
};
// Fields of the wrong type are content errors in the log and read as absent; an unknown path is not known (and logs a warning).
PictureDescription DescribePicture(Library& library, const std::string& path);

}  // namespace sb
