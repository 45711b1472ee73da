// Draws the object tree: the active scene's roots in order, then the surviving objects (so
// their overlays are on top), each object before its children, depth first. On the way it
// records where the tappable and draggable controls ended up, in the same order, so that a tap
// goes to what the player sees on top.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "frontends/sdl/HitTargets.h"
#include "frontends/sdl/Motion.h"
#include "frontends/sdl/Pictures.h"
#include "platform/engine/Engine.h"

namespace sb {

class Button;
class ParticleEffect;

class SceneDrawer {
public:
    SceneDrawer(Painter& painter, Pictures& pictures);

    // Draws one frame of the engine's objects. `pressed` buttons show their pressed look.
    void Draw(Engine& engine, const std::vector<Button*>& pressed);
    // Where the controls were in the last frame drawn, bottom first.
    const std::vector<HitTarget>& Targets() const { return targets; }
    // The control a point reaches: the top-most button, slider or scroll bar under it, unless a
    // panel that is not part of a control covers it first. Null kind-less result: nothing.
    const HitTarget* TargetAt(float x, float y) const;
    // The scroll view a drag or the wheel at a point moves: the one whose list is on top there.
    ScrollView* ScrollAt(float x, float y) const;
    int ObjectsDrawn() const { return objectsDrawn; }
    // Whether an object whose motion moves it whole (a pulse, a pop, a slide, a blink) is drawn
    // at rest once into a picture and copied moved each frame, rather than drawn part by part.
    void SetGrouping(bool on) { grouping = on; }

private:
    struct State {
        float cx, cy;  // the centre of the parent
        float scale;
        float alpha;
        float angle;
        float dim;               // a button's look: 1 normal, lower is darker
        float grey;              // 0 colour, 1 grey
        float buttonAlpha;       // the nearest button's own fading (one that cannot be used now)
        Button* button;          // the nearest button this object belongs to
        float motion;            // the scale the running motions give, 1 at rest
        bool grouped;            // drawn inside a moving object's picture (or in place of one)
        const GameObject* rest;  // this object's motion is left out (its picture is moved instead)
        float clipLeft, clipTop, clipRight, clipBottom;  // where it may draw and take taps
        ScrollView* within;
    };
    // Records a control's rect, cut to the state's clip; nothing when none of it shows.
    void AddTarget(HitTarget hit, const State& s);
    void Visit(Engine& engine, GameObject& o, State s);
    // Draws a moving object as its picture at rest moved by the pose; false to draw it in place.
    bool VisitGroup(Engine& engine, GameObject& o, const State& s, const MotionPose& pose);
    void DrawCoins(Engine& engine, ParticleEffect& p, float cx, float cy, float scale);
    Color Look(Color c, const State& s) const;

    Painter& painter;
    Pictures& pictures;
    const std::vector<Button*>* pressed = nullptr;
    std::vector<HitTarget> targets;
    int objectsDrawn = 0;
    // When each particle effect's current burst began (engine time), by its play count.
    struct Burst {
        int playCount = -1;
        double started = 0;
    };
    std::map<const ParticleEffect*, Burst> bursts;
    uint64_t sceneLoads = ~uint64_t{0};
    bool grouping = true;
    Looks looks;
    // Each moving object's drawing at rest in the last frame and this one: a picture is made
    // only of a drawing that held still for a frame.
    std::map<const GameObject*, uint64_t> restDrawings, restDrawingsNext;
};

}  // namespace sb
