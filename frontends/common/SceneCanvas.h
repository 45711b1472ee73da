// What the scene walk draws on: the few primitives a frame of the game is made of, in canvas
// units (1280 x 720, y down). The window's painter and the browser's draw list each implement
// it; the walk decides every look (colours, sizes, where the coins fly) before it calls here, so
// a back end only puts the shapes where it is told.
#pragma once
#include <string>

#include "frontends/common/RichText.h"
#include "platform/engine/Math.h"

namespace sb {

class GameObject;

inline constexpr float kCanvasWidth = 1280, kCanvasHeight = 720;

struct Quad {
    float cx = 0, cy = 0;  // centre
    float w = 0, h = 0;
    float angle = 0;  // degrees, counter-clockwise on screen
    float fill = 1;   // the part of the width shown, from the left
    Color color;
};

// A text label: the object's text with its rich-text tags, wrapped and shrunk into its box.
struct LabelDraw {
    const std::string* text = nullptr;
    TextStyle style;
    int align = 1;             // 0 left, 1 centre, 2 right
    float boxW = 0, boxH = 0;  // the label's own rect, before the scales above it
    Quad rect;                 // where it lands, with the tint in rect.color
    float scale = 1;           // the scale the label's object is drawn at
};

// How a moving object's picture at rest is put on screen: every point (x, y) of the drawing at
// rest lands at (cx + (x - cx) * scale + dx, cy + (y - cy) * scale), faded by alpha.
struct GroupMove {
    float cx = 0, cy = 0, scale = 1, dx = 0, alpha = 1;
    void Apply(float x, float y, float& ox, float& oy) const {
        ox = cx + (x - cx) * scale + dx;
        oy = cy + (y - cy) * scale;
    }
};

class SceneCanvas {
public:
    virtual ~SceneCanvas() = default;
    // A frame begins and ends; what the canvas keeps from frame to frame is its own.
    virtual void BeginFrame() {}
    virtual void EndFrame() {}
    // A plain panel (no picture).
    virtual void Panel(const Quad& q) = 0;
    // A picture by its path in content (pictures.json, or an item of the catalogue), tinted.
    virtual void Picture(const std::string& path, const Quad& q) = 0;
    // Whether a path names a picture the canvas can draw (else the walk draws a stand-in).
    virtual bool HasPicture(const std::string& path) = 0;
    virtual void RoundRect(float cx, float cy, float w, float h, float radius, Color c) = 0;
    virtual void Circle(float cx, float cy, float radius, Color c) = 0;
    // Draws a label; false when nothing of it shows.
    virtual bool Label(const LabelDraw& label) = 0;
    // A ring round a still rect: `radius` its corners', `width` its band's, `color.a` its strength.
    virtual void Glow(float cx, float cy, float w, float h, float radius, float width, Color color) = 0;
    // What follows draws only inside the rect (nested clips are cut to each other by the walk).
    virtual void PushClip(float left, float top, float right, float bottom) = 0;
    virtual void PopClip() = 0;
    // The scale the running motions give what follows (a back end may keep rasterised shapes
    // at their rest size and stretch them while they move).
    virtual void SetMotionScale(float) {}

    // A canvas that can draw a moving object as one picture of it at rest, moved each frame,
    // answers true here. The walk then begins a group, draws the object at rest into it and
    // ends it; EndGroup answers false when the group could not be used (the object is drawn in
    // place after all, and what the group recorded is dropped).
    virtual bool Groups() const { return false; }
    virtual void BeginGroup() {}
    virtual bool EndGroup(const GameObject& /*object*/, const GroupMove& /*move*/) { return false; }
};

}  // namespace sb
