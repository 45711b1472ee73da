// The one walk of the object tree that every front end draws and takes taps by: the active
// scene's roots in order, then the surviving objects (so their overlays are on top), each object
// before its children, depth first. It decides each control's look (a button's states, a
// slider's and a scroll bar's colours, fills, motion, glows, the coin burst) and draws it on a
// SceneCanvas; on the way it records where the tappable and draggable controls ended up, in the
// same order, so that a tap goes to what the player sees on top. Without a canvas it only
// records the targets (the headless console's `press` reads them).
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "frontends/common/HitTargets.h"
#include "frontends/common/Motion.h"
#include "frontends/common/SceneCanvas.h"
#include "platform/engine/Engine.h"

namespace sb {

class Button;
class ParticleEffect;

class SceneWalk {
public:
    // Walks one frame of the engine's objects onto `canvas` (null: the targets only).
    // `pressed` buttons show their pressed look.
    void Draw(Engine& engine, const std::vector<Button*>& pressed, SceneCanvas* canvas);
    // Where the controls were in the last frame walked, bottom first.
    const std::vector<HitTarget>& Targets() const { return targets; }
    // Whether the targets are of the scene now loaded (a scene load frees what they point to).
    bool Current(const Engine& engine) const { return walkedSceneLoads == engine.sceneLoadCount; }
    // The control a point reaches, under the one rule of HitTargets.h; null when the walk is of
    // a scene since unloaded.
    const HitTarget* TargetAt(const Engine& engine, float x, float y) const;
    // The scroll view a drag or the wheel at a point moves: the one whose list is on top there.
    ScrollView* ScrollAt(const Engine& engine, float x, float y) const;
    int ObjectsDrawn() const { return objectsDrawn; }
    // The least side, in canvas units, a control's target is enlarged to for a finger (0: each
    // target is its rect). It never grows over another control's own rect.
    void SetMinTargetSize(float canvasUnits) { minTargetSize = canvasUnits; }
    float MinTargetSize() const { return minTargetSize; }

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
        TargetClip clip;         // where it may draw and take taps
    };
    void Visit(Engine& engine, GameObject& o, State s);
    // Draws a moving object as its picture at rest moved by the pose; false to draw it in place.
    bool VisitGroup(Engine& engine, GameObject& o, const State& s, const MotionPose& pose);
    void DrawCoins(Engine& engine, ParticleEffect& p, float cx, float cy, float scale);
    Color Look(Color c, const State& s) const;

    SceneCanvas* canvas = nullptr;
    const std::vector<Button*>* pressed = nullptr;
    std::vector<HitTarget> targets;
    int objectsDrawn = 0;
    float minTargetSize = 0;
    uint64_t walkedSceneLoads = ~uint64_t{0};
    // When each particle effect's current burst began (engine time), by its play count.
    struct Burst {
        int playCount = -1;
        double started = 0;
    };
    std::map<const ParticleEffect*, Burst> bursts;
    uint64_t sceneLoads = ~uint64_t{0};
    Looks looks;
};

}  // namespace sb
