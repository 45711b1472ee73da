// The desktop window: the same frame loop as the headless runner, stepped with the real frame
// time, with the object tree drawn after every step, mouse and touch taps sent to the button
// the player sees on top, sliders and scroll bars dragged, Escape as the back key, minimising as
// the application's pause, and the audio sources played through the mixer.
//
//   shutterbid [--start SCENE] [--script FILE] [--screenshot FILE [--after S]] [--size WxH] [--bench]
//              [--renderer NAME]
//
// A script runs the console's commands between frames; `wait` and `frames` draw every frame they
// advance, `screenshot FILE` writes the frame as a PNG, and `try COMMAND...` runs a command
// whose failure is only logged. `click`, `drag` and `tap` go through the mouse: SDL events at
// the control as drawn, taken by the same hit testing as a player's, so a control that
// something covers cannot be clicked; `see` asks whether it could be, `until S COMMAND...`
// retries a command each frame and `reach SCENE` waits for a scene. With --screenshot the window draws
// with the software renderer and needs no display: after the script and S more seconds it
// writes the frame and closes.
#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "frontends/common/Console.h"
#include "platform/engine/Engine.h"

namespace sb {

// What the window needs of the game, handed in by the program (front ends never include it).
struct WindowGame {
    // Starts a run at a scene (empty: as a player's run starts); false for an unknown scene.
    std::function<bool(Engine& engine, const std::string& scene)> start;
    ConsoleGame console;
};

struct WindowOptions {
    std::string start;
    std::string script;
    std::string screenshot;
    double after = 0;
    int width = 1280, height = 720;
    // An SDL renderer by name ("software", "opengl", "opengles2"); empty: the accelerated one
    // with a display, the software one without.
    std::string renderer;
    bool bench = false;
    // The scenes the bench measures, in order (a name may repeat, for a profiler); empty: every
    // scene of the game and the busy reference screen.
    std::vector<std::string> benchScenes;
    // Drawn with the software renderer; with no display chosen, SDL's offscreen one is used.
    bool offscreen = false;
    // Where the frame clock comes from: real time (a player's window) or fixed 1/60 s steps
    // (screenshots, scripts without a display, tests).
    bool fixedStep = false;
    // Every object drawn every frame on a cleared screen, without the layer or culling: the
    // reference picture the layered drawing must match.
    bool plainDrawing = false;
};

// Reads --screenshot FILE, --after S, --size WxH, --renderer NAME and --bench into `options`.
bool ParseWindowArgs(const std::vector<std::string>& args, WindowOptions& options, std::string& error);

struct WindowStats {
    uint64_t framesDrawn = 0;
    uint64_t drawErrors = 0;                        // SDL calls that failed while drawing or presenting
    int objectsDrawn = 0;                           // in the last frame
    size_t opsDrawn = 0;                            // renderer operations in the last frame: from the layer and live
    size_t liveOps = 0;                             // of those, drawn over the layer because they change
    uint64_t layerBuilds = 0;                       // times the unchanging part was composited again
    uint64_t labelsRendered = 0, runsRendered = 0;  // text laid out, and word runs rasterised
    uint64_t labelsExtended = 0;                    // labels drawn onto the picture of the text they extend
    double cacheMegabytes = 0;                      // held by the drawing caches now
    // Since the start: main-thread CPU seconds spent recording frames' drawing, compositing them
    // and presenting them, and the pixels repainted (the whole screen when it keeps none).
    double recordSeconds = 0, compositeSeconds = 0, presentSeconds = 0;
    double repaintedPixels = 0;
    double startupSeconds = 0;           // from the process start to the first frame on screen
    double openToFirstFrameSeconds = 0;  // of which from Open
    std::string renderer;                // the SDL renderer drawing
    std::string lastError;
};

class Window {
public:
    // Opens the window, its renderer, fonts and sound. Null (with the reason) on failure. The
    // console's answers go to `out`.
    static std::unique_ptr<Window> Open(Engine& engine, WindowGame game, const WindowOptions& options,
                                        std::ostream& out, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Starts the run (WindowGame::start with the start scene).
    bool Start();
    // One frame: events, Engine::Step(dt), sound, drawing, present. False once the game asked to
    // quit or the window was closed.
    bool Frame(float dt);
    // The player's session, until the game quits or the window closes.
    void Play();
    // Frames of the fixed 1/60 s step, each drawn.
    bool Frames(long count);
    // Frames that only clear the screen and present it: what any frame costs at least.
    void EmptyFrames(long count);
    // Draws the current state (without stepping) and writes it as a PNG.
    bool Screenshot(const std::string& file, std::string& error);
    // The frame as drawn now, RGBA rows at the output size.
    std::vector<uint8_t> Pixels(int& width, int& height);
    // Switches to the plain reference drawing (true) or back to the layered one.
    void SetPlainDrawing(bool plain);
    // Off: the layered drawing copies its layer whole every frame, as with a renderer whose
    // screen keeps no pixels between frames; on (the default), only what changed is repainted.
    void SetRepaint(bool on);
    // A script's lines, between frames; 0 at its end, 1 at the first failure (printed).
    int RunScript(std::istream& in);
    bool Execute(const std::string& line, std::string& error);

    // Input at canvas coordinates (1280 x 720, y down), as the mouse or a finger gives it.
    void PointerDown(int64_t pointer, float x, float y);
    void PointerMove(int64_t pointer, float x, float y);
    void PointerUp(int64_t pointer, float x, float y);

    // The window's own lookup in the last frame drawn (canvas units, y down): where an object
    // was drawn (false when it was not), and the button a tap at a point reaches (null: none).
    struct CanvasRect {
        float left = 0, top = 0, right = 0, bottom = 0;
        bool Contains(float x, float y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    };
    bool DrawnRectOf(const GameObject& object, CanvasRect& rect) const;
    const Button* ButtonAt(float x, float y) const;

    const WindowStats& stats() const;
    bool Quitting() const;
    const class WindowSound* sound() const;

    struct Impl;

private:
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

// The program's window front end: opens, starts, runs the script or the player's session, takes
// the screenshot or the benchmark; the exit status.
int RunWindow(Engine& engine, WindowGame game, const std::string& start, const std::string& script,
              const std::vector<std::string>& windowArgs);

}  // namespace sb
