// The browser's front end: the same engine and frame order as the window, stepped from the
// page's animation frames. Each frame it draws the object tree into a list the page's script
// paints on a canvas, turns the audio sources' state into play and stop orders for Web Audio,
// takes the mouse and one finger at canvas coordinates, and runs the automation console's lines
// for the page (tests wait on scenes and find controls through it). With fixed steps it also
// writes the session down as a window script that replays it (SessionScript).
//
// The module is a WebAssembly reactor: the page calls the exported sb_* functions (WebExports.cpp).
#pragma once
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "frontends/common/Console.h"
#include "frontends/common/OrderCanvas.h"
#include "frontends/common/OrderList.h"
#include "frontends/common/PointerInput.h"
#include "frontends/common/SceneWalk.h"
#include "frontends/web/SessionScript.h"
#include "platform/engine/Engine.h"

namespace sb::web {

// What the front end needs of the game, handed in by the program (front ends never include it).
struct WebGame {
    std::function<void(Engine& engine)> registerScenes;
    std::function<bool(Engine& engine, const std::string& scene)> start;
    ConsoleGame console;
};
// Given by the program (app/web.cpp).
WebGame TheGame();

class WebSound;

class WebFrontEnd {
public:
    WebFrontEnd(EngineConfig config, WebGame game);
    ~WebFrontEnd();
    // With fixed steps every frame of the page is one step of 1/60 s, whatever its length, the
    // game waits held until the console's `release`, and the session is written down as a
    // window script (the console's `script`).
    bool Start(const std::string& scene, bool fixedSteps);
    // One frame of the page, `dt` real seconds after the last: input already queued,
    // Engine::Step, sound, drawing. Nothing moves while the game is held (the page paints the
    // last drawing again).
    void Frame(float dt);
    void PointerDown(int pointer, float x, float y);
    void PointerMove(int pointer, float x, float y);
    void PointerUp(int pointer, float x, float y);
    // The mouse wheel turned `notches` (up positive) with the mouse at a point.
    void Wheel(float x, float y, float notches);
    void BackKey();
    void SetBackground(bool background);
    // A console line; the answer lines, or "error: WHAT".
    std::string Console(const std::string& line);

    const OrderList& Drawing() const { return drawing; }
    const OrderList& SoundOrders() const;
    // Web addresses the game asked to open since the last call, one per line.
    std::string TakeOpenedUrls();
    bool Quitting() const { return engine.device.quitRequested; }

    // The least side of a control's target for a finger, in canvas units (the page sets 44 CSS
    // pixels at its scale); 0 for the mouse's exact rects.
    void SetMinTargetSize(float canvasUnits) { walk.SetMinTargetSize(canvasUnits); }

private:
    // One step of the game, then its drawing (the sound follows once a page frame).
    void Advance(float dt);
    void Draw();
    // Writes down a tap or a slider's move for the session's script, named as the window's
    // `click` and the console's `slide` would choose the control.
    void WriteTap(Button* button);
    void WriteSlide(Slider* slider);
    void AddCommands();
    ButtonReach ReachableButton(const Console::Args& a, std::string& e);

    Engine engine;
    WebGame game;
    std::ostringstream answers;
    std::unique_ptr<sb::Console> console;
    OrderList drawing;
    SceneWalk walk;
    OrderCanvas drawer;
    PointerInput input;
    std::unique_ptr<WebSound> sound;
    size_t urlsTaken = 0;
    bool background = false;
    bool fixedSteps = false;
    bool held = false;
    SessionScript script;
};

}  // namespace sb::web
