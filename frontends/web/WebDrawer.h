// Draws the object tree into a DrawList for the browser's canvas, the way the window's
// SceneDrawer draws it: the active scene's roots in order, then the surviving objects, each
// object before its children, with the same looks (button states, fill, motion, coins) and
// pictures (content/pictures.json and the item catalogue's emoji). On the way it records
// where the tappable and draggable controls ended up, so that a tap reaches what is on top.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "frontends/sdl/HitTargets.h"
#include "frontends/sdl/Motion.h"
#include "frontends/web/DrawList.h"
#include "platform/engine/Engine.h"

namespace sb {
class Button;
class Slider;
class Scrollbar;
class ParticleEffect;
class ScrollView;
}  // namespace sb

namespace sb::web {

struct Quad {
    float cx = 0, cy = 0, w = 0, h = 0;
    float angle = 0;  // degrees, counter-clockwise on screen
    float fill = 1;   // the part of the width shown, from the left
    Color color;
};

class WebDrawer {
public:
    void Draw(Engine& engine, const std::vector<Button*>& pressed, DrawList& out);
    const std::vector<HitTarget>& Targets() const { return targets; }
    // The top-most control under a point, unless a panel that is not a control covers it; with
    // a least target size set (a finger's), the nearest control grown to it around the point.
    const HitTarget* TargetAt(float x, float y) const { return sb::TargetAt(targets, x, y, minTargetSize); }
    // The least side of a control's target, in canvas units (0: the rect as drawn).
    void SetMinTargetSize(float canvasUnits) { minTargetSize = canvasUnits; }
    float MinTargetSize() const { return minTargetSize; }
    // The scroll view a drag or the wheel at a point moves.
    ScrollView* ScrollAt(float x, float y) const { return sb::ScrollAt(targets, x, y); }
    int ObjectsDrawn() const { return objectsDrawn; }

private:
    float minTargetSize = 0;
    struct State {
        float cx, cy, scale, alpha, angle;
        float dim, grey, buttonAlpha;  // the nearest button's own look
        Button* button;
        TargetClip clip;  // where it may draw and take taps
    };
    enum class Shape { None, Box, Round, Circle, Shutter };
    struct Picture {
        std::string emoji;
        Color color{1, 1, 1, 0};
        Shape shape = Shape::None;
        std::string label;
        bool known = false;
        bool layered = false;  // made of layers: the page paints it from content/pictures.json
    };
    void Visit(Engine& engine, GameObject& o, State s);
    Looks looks;
    void DrawCoins(Engine& engine, ParticleEffect& p, float cx, float cy, float scale);
    void DrawPicture(Engine& engine, const std::string& path, const Quad& q);
    const Picture& Describe(Engine& engine, const std::string& path);
    void Rect(const Quad& q);
    void Round(float cx, float cy, float w, float h, float radius, Color c, float angle = 0);
    void Circle(float cx, float cy, float radius, Color c);
    void Emoji(const std::string& emoji, float cx, float cy, float size, float angle, float alpha);
    void Label(const std::string& text, Color color, int size, bool bold, int align, float boxW, float boxH,
               const Quad& rect, float scale);
    Color Look(Color c, const State& s) const;

    DrawList* out = nullptr;
    const std::vector<Button*>* pressed = nullptr;
    std::vector<HitTarget> targets;
    int objectsDrawn = 0;
    std::map<std::string, Picture> pictures;
    struct Burst {
        int playCount = -1;
        double started = 0;
    };
    std::map<const ParticleEffect*, Burst> bursts;
    uint64_t sceneLoads = ~uint64_t{0};
};

}  // namespace sb::web
