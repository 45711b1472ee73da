/*
 * Derives the row's x anew each frame: a value of 0.5 with a travel of 800 gives -400.
 */
#include "menus/CardRowScroll.h"

#include "platform/ui/Button.h"

namespace sb {

void CardRowScroll::Update() {
    if (scrollbar && content) content->transform.localPosition.x = -scrollbar->value() * travel;
}

void CardRowScroll::Reflect(Reflector& r) {
    r.Field("scrollbar", scrollbar);
    r.Field("content", content);
    r.Field("travel", travel);
}

}  // namespace sb
