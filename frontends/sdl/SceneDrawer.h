// The window's back end of the scene walk: what the walk draws goes to the painter (and the
// pictures), which record it for the compositor. A moving object (a pulse, a pop, a slide, a
// blink) is drawn at rest once into a picture and copied moved each frame, rather than drawn
// part by part, once its drawing at rest has held still for a frame.
#pragma once
#include <cstdint>
#include <map>

#include "frontends/common/SceneCanvas.h"
#include "frontends/sdl/Pictures.h"

namespace sb {

class SceneDrawer final : public SceneCanvas {
public:
    SceneDrawer(Painter& painter, Pictures& pictures);

    // Whether moving objects are drawn as pictures of them at rest (the plain path, which the
    // layered drawing is compared against, draws them part by part).
    void SetGrouping(bool on) { grouping = on; }

    void BeginFrame() override;
    void EndFrame() override;
    void Panel(const Quad& q) override;
    void Picture(const std::string& path, const Quad& q) override;
    bool HasPicture(const std::string& path) override;
    void RoundRect(float cx, float cy, float w, float h, float radius, Color c) override;
    void Circle(float cx, float cy, float radius, Color c) override;
    bool Label(const LabelDraw& label) override;
    void Glow(float cx, float cy, float w, float h, float radius, float width, Color color) override;
    void PushClip(float left, float top, float right, float bottom) override;
    void PopClip() override;
    void SetMotionScale(float scale) override;
    bool Groups() const override { return grouping; }
    void BeginGroup() override;
    bool EndGroup(const GameObject& object, const GroupMove& move) override;

private:
    Painter& painter;
    Pictures& pictures;
    bool grouping = true;
    // Each moving object's drawing at rest in the last frame and this one: a picture is made
    // only of a drawing that held still for a frame.
    std::map<const GameObject*, uint64_t> restDrawings, restDrawingsNext;
};

}  // namespace sb
