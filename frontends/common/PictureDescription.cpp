/*
 * Finds what to draw for a path by trying the pictures content first and the item catalogue
 * second, so a picture entry overrides an item of the same path. Nothing is kept between calls:
 * the content is looked up again each time, and a caller that draws every frame should hold on to
 * the result.
 */
#include "frontends/common/PictureDescription.h"

#include "frontends/common/ContentColors.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/media/Library.h"

namespace sb {
namespace {
constexpr std::string_view kItems = "Level1/";
}  // namespace

ItemPicture ItemPictureFor(Library& library, std::string_view path) {
    ItemPicture p;
    if (!path.starts_with(kItems)) return p;
    // "Level1/apple" gives the id "apple". The id is filled in even when the catalogue lacks it,
    // so callers must test found.
    p.id = std::string(path.substr(kItems.size()));
    const Json* items = library.ContentFile("items.json");
    if (!items || !items->is_object() || !items->contains(p.id) || !(*items)[p.id].is_object()) return p;
    const Json& item = (*items)[p.id];
    p.found = true;
    p.emoji = ValueOr(item, "emoji", std::string());
    p.name = ValueOr(item, "name", p.id);
    return p;
}

PictureDescription DescribePicture(Library& library, const std::string& path) {
    using Shape = PictureDescription::Shape;
    PictureDescription d;
    // A path that fails this check skips both lookups and ends up unknown.
    if (Library::IsSafeResourcePath(path)) {
        const Json* pics = library.Pictures();
        if (pics && pics->is_object() && pics->contains(path) && (*pics)[path].is_object()) {
            const Json& j = (*pics)[path];
            d.known = true;
            d.composite = j.contains("layers");
            d.emoji = ValueOr(j, "emoji", std::string());
            d.color = ContentColor(j.contains("color") ? j["color"] : Json(), d.color);
            // The default shape depends on the colour, which must therefore be read first: a
            // visible colour alone gives a round box, no colour gives none.
            const std::string shape = ValueOr(j, "shape", std::string(d.color.a > 0 ? "round" : "none"));
            d.shape = shape == "box"       ? Shape::Box
                      : shape == "round"   ? Shape::Round
                      : shape == "circle"  ? Shape::Circle
                      : shape == "shutter" ? Shape::Shutter
                                           : Shape::None;
            d.label = ValueOr(j, "label", std::string());
        } else if (const ItemPicture item = ItemPictureFor(library, path); item.found) {
            d.known = true;
            d.emoji = item.emoji;
            d.label = item.name;
            // An item with an emoji gets no backing shape; one without gets a box for its name.
            if (d.emoji.empty()) {
                d.shape = Shape::Round;
                d.color = ItemBoxColor(item.id);
            }
        }
    }
    if (!d.known) Log::Warning("No picture for " + path + " in content/pictures.json; drawn as a panel");
    return d;
}

}  // namespace sb
