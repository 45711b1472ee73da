/*
 * Writes an image's sprite path and fill amount into its property view.
 */
#include "platform/ui/Image.h"

#include "platform/engine/ReflectionJson.h"

namespace sb {

void Image::ViewProperties(Json& view) const {
    view["sprite"] = sprite;
    view["fill"] = FloatJson(fillAmount);
}

}  // namespace sb
