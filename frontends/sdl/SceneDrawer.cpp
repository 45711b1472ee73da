/*
 * Passes a scene's drawing calls on to the painter and the pictures, and decides when a moving
 * object's group can be drawn as one scaled texture. For that it compares each group's signature
 * with the one the same object had a frame earlier, so BeginFrame and EndFrame must enclose every
 * frame.
 */
#include "frontends/sdl/SceneDrawer.h"

namespace sb {

SceneDrawer::SceneDrawer(Painter& p, Pictures& pics) : painter(p), pictures(pics) {}

void SceneDrawer::BeginFrame() { restDrawingsNext.clear(); }

// The swap makes this frame's signatures the ones to compare with next; objects not drawn this
// frame drop out.
void SceneDrawer::EndFrame() { restDrawings.swap(restDrawingsNext); }

void SceneDrawer::Panel(const Quad& q) { painter.DrawQuad(q); }

void SceneDrawer::Picture(const std::string& path, const Quad& q) { pictures.Draw(path, q); }

bool SceneDrawer::HasPicture(const std::string& path) { return pictures.Describe(path).known; }

void SceneDrawer::RoundRect(float cx, float cy, float w, float h, float radius, Color c) {
    painter.DrawRoundRect(cx, cy, w, h, radius, c);
}

void SceneDrawer::Circle(float cx, float cy, float radius, Color c) { painter.DrawCircle(cx, cy, radius, c); }

bool SceneDrawer::Label(const LabelDraw& l) {
    // The type is qualified because the method Picture hides its name here. l.text must not be
    // null.
    const sb::Picture label = painter.Label(LabelLook{*l.text, l.style, l.align, l.boxW, l.boxH});
    painter.DrawLabel(label, l.align, l.rect, l.scale);
    return label.texture != nullptr;
}

void SceneDrawer::Glow(float cx, float cy, float w, float h, float radius, float width, Color color) {
    painter.DrawGlow(cx, cy, w, h, radius, width, color);
}

void SceneDrawer::PushClip(float left, float top, float right, float bottom) {
    painter.PushClip(left, top, right, bottom);
}

void SceneDrawer::PopClip() { painter.PopClip(); }

void SceneDrawer::SetMotionScale(float scale) { painter.SetMotionScale(scale); }

void SceneDrawer::BeginGroup() { painter.BeginGroup(); }

bool SceneDrawer::EndGroup(const GameObject& o, const GroupMove& move) {
    DrawList group = painter.EndGroup();
    const uint64_t drawing = group.Signature();
    // Recorded before the comparison, so a changed drawing can match next frame: signatures A, A,
    // B, B give false, true, false, true.
    restDrawingsNext[&o] = drawing;
    auto last = restDrawings.find(&o);
    // What a frame's drawing does not hold yet (a particle effect, a nested motion, a label
    // that changes) is drawn in place.
    if (last == restDrawings.end() || last->second != drawing || group.Ops().empty()) return false;
    // A moving object wholly off the canvas (a card scrolled out of view) is not made a picture.
    const SDL_FRect b = group.Bounds();
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    move.Apply(b.x, b.y, x0, y0);
    move.Apply(b.x + b.w, b.y + b.h, x1, y1);
    // True tells the caller the group is dealt with, though nothing is drawn.
    if (x1 <= 0 || y1 <= 0 || x0 >= kCanvasWidth || y0 >= kCanvasHeight) return true;
    const Painter::GroupPicture picture = painter.Group(group);
    if (!picture.texture) return true;
    move.Apply(picture.at.x, picture.at.y, x0, y0);
    move.Apply(picture.at.x + picture.at.w, picture.at.y + picture.at.h, x1, y1);
    // The corners already include the motion, so the quad must not be scaled again; the motion
    // scale is still 1 on return.
    painter.SetMotionScale(1);
    painter.DrawQuad({(x0 + x1) / 2, (y0 + y1) / 2, x1 - x0, y1 - y0, 0, 1, {1, 1, 1, move.alpha}}, picture.texture);
    return true;
}

}  // namespace sb
