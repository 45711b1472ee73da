#include "frontends/sdl/Window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iostream>
#include <map>
#include <sstream>

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include "frontends/common/FrameClock.h"
#include "frontends/common/PointerInput.h"
#include "frontends/common/SceneWalk.h"
#include "frontends/sdl/Compositor.h"
#include "frontends/sdl/Painter.h"
#include "frontends/sdl/Pictures.h"
#include "frontends/sdl/SceneDrawer.h"
#include "frontends/sdl/Sound.h"
#include "frontends/sdl/WindowBench.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

namespace sb {
namespace {
constexpr int kCanvasW = 1280, kCanvasH = 720;

bool ParseSize(const std::string& v, int& w, int& h) {
    const auto x = v.find('x');
    if (x == std::string::npos) return false;
    try {
        size_t used = 0;
        w = std::stoi(v.substr(0, x), &used);
        if (used != x) return false;
        h = std::stoi(v.substr(x + 1), &used);
        if (used != v.size() - x - 1) return false;
    } catch (...) {
        return false;
    }
    return w >= 160 && h >= 90 && w <= 8192 && h <= 8192;
}

// Seconds since this process started, by the kernel's record of its start (whole clock ticks,
// so at most a tick more than the truth); negative when that cannot be read.
double SecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line)) return -1;
    const auto close = line.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // The start time is the 22nd field; the 3rd follows the command's name.
    for (int i = 3; i <= 22; ++i)
        if (!(fields >> field)) return -1;
    timespec now{};
    const long ticks = sysconf(_SC_CLK_TCK);
    if (ticks <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    try {
        const double started = static_cast<double>(std::stoull(field)) / static_cast<double>(ticks);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - started;
    } catch (...) {
        return -1;
    }
}

bool NoDisplayDriver() {
    const char* d = SDL_GetCurrentVideoDriver();
    return d && (std::string(d) == "offscreen" || std::string(d) == "dummy");
}
}  // namespace

bool ParseWindowArgs(const std::vector<std::string>& args, WindowOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--bench") {
            o.bench = true;
        } else if (a == "--screenshot" && hasValue) {
            o.screenshot = args[++i];
        } else if (a == "--after" && hasValue) {
            try {
                size_t used = 0;
                o.after = std::stod(args[i + 1], &used);
                if (used != args[i + 1].size() || !std::isfinite(o.after) || o.after < 0 || o.after > 3600) throw 0;
            } catch (...) {
                return error = "--after takes seconds from 0 to 3600", false;
            }
            ++i;
        } else if (a == "--renderer" && hasValue) {
            o.renderer = args[++i];
        } else if (a == "--size" && hasValue) {
            if (!ParseSize(args[++i], o.width, o.height)) return error = "--size takes WxH, e.g. 1280x720", false;
        } else {
            return error = "unknown window option " + a, false;
        }
    }
    return true;
}

struct Window::Impl {
    Engine& engine;
    WindowGame game;
    WindowOptions opt;
    std::ostream& out;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Painter> painter;
    std::unique_ptr<Pictures> pictures;
    SceneWalk walk;
    std::unique_ptr<SceneDrawer> drawer;
    PointerInput input{engine, walk};
    std::unique_ptr<WindowSound> sound;
    // The audio device opens on a worker while the first frames draw: a slow or missing sound
    // card never holds up the picture. Sources are followed from the frame it is open.
    std::future<WindowSound::Opened> soundPending;
    std::unique_ptr<Console> console;
    WindowStats stats;
    std::chrono::steady_clock::time_point opened;
    double startedBeforeOpen = 0;  // seconds from the process start to Open
    bool vsync = false;
    bool paced = false;  // fixed steps kept to real time, so that a scripted session can be watched
    bool background = false;
    bool closed = false;
    bool screenKeptOn = false;
    Button* lastTap = nullptr;       // the button the last tap went to, as the queue saw it
    float mouseX = -1, mouseY = -1;  // where the mouse was last seen, in canvas units

    Impl(Engine& e, WindowGame g, WindowOptions o, std::ostream& s)
        : engine(e), game(std::move(g)), opt(std::move(o)), out(s) {
        input.SetListeners({[this](Button* b) { lastTap = b; }, nullptr, nullptr});
    }
    ~Impl() {
        AdoptSound(true);
        console.reset();
        sound.reset();
        drawer.reset();
        pictures.reset();
        painter.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (TTF_WasInit()) TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }

    void Fail(const std::string& what) {
        ++stats.drawErrors;
        stats.lastError = what + ": " + SDL_GetError();
        Log::Error("Window: " + stats.lastError);
    }

    // The plain path draws every object every frame on a cleared screen, off-canvas ones too:
    // the reference the layered drawing is compared against.
    void SetPlainDrawing(bool plain) {
        painter->compositor().SetLayered(!plain);
        painter->List().cull = !plain;
        drawer->SetGrouping(!plain);
    }

    void UpdateOutputScale() {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer, &w, &h) == 0 && w > 0 && h > 0)
            painter->SetOutputScale(std::min(static_cast<float>(w) / kCanvasW, static_cast<float>(h) / kCanvasH));
    }

    void AdoptSound(bool wait) {
        if (!soundPending.valid()) return;
        if (!wait && soundPending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        WindowSound::Opened opened = soundPending.get();
        sound = std::move(opened.sound);
        if (!sound) Log::Warning("Window runs silent: " + opened.error);
        if (sound && background) sound->SetBackground(true);
    }

    void SetBackground(bool value) {
        if (background == value) return;
        background = value;
        engine.SendApplicationPause(value);
        if (sound) sound->SetBackground(value);
    }

    void PollEvents() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                case SDL_APP_TERMINATING:
                    closed = true;
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                case SDL_APP_DIDENTERBACKGROUND:
                    SetBackground(true);
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    SetBackground(false);
                    break;
                case SDL_WINDOWEVENT:
                    // Whatever happened to the window, the next frame is drawn whole.
                    painter->compositor().Invalidate();
                    if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                        SetBackground(true);
                    else if (e.window.event == SDL_WINDOWEVENT_RESTORED)
                        SetBackground(false);
                    else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                        UpdateOutputScale();
                    break;
                case SDL_KEYDOWN:
                    if (!e.key.repeat &&
                        (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
                        engine.PressBackKey();
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                        input.Down(kMousePointer, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                    break;
                case SDL_MOUSEMOTION:
                    mouseX = static_cast<float>(e.motion.x);
                    mouseY = static_cast<float>(e.motion.y);
                    if (e.motion.which != SDL_TOUCH_MOUSEID)
                        input.Move(kMousePointer, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                        input.Up(kMousePointer, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                    break;
                case SDL_MOUSEWHEEL:
                    input.Wheel(mouseX, mouseY, e.wheel.preciseY);
                    break;
                // The renderer gives finger positions as fractions of the letterboxed canvas.
                case SDL_FINGERDOWN:
                    input.Down(static_cast<int64_t>(e.tfinger.fingerId), e.tfinger.x * kCanvasW,
                               e.tfinger.y * kCanvasH);
                    break;
                case SDL_FINGERMOTION:
                    input.Move(static_cast<int64_t>(e.tfinger.fingerId), e.tfinger.x * kCanvasW,
                               e.tfinger.y * kCanvasH);
                    break;
                case SDL_FINGERUP:
                    input.Up(static_cast<int64_t>(e.tfinger.fingerId), e.tfinger.x * kCanvasW, e.tfinger.y * kCanvasH);
                    break;
                default:
                    break;
            }
        }
    }

    void Draw() {
        const std::vector<Button*>& pressed = input.Pressed();
        const uint64_t before = painter->failures;
        const double began = ThreadCpuSeconds();
        painter->BeginFrame();
        walk.Draw(engine, pressed, drawer.get());
        const double recorded = ThreadCpuSeconds();
        painter->compositor().Draw(painter->List(), painter->failures);
        stats.recordSeconds += recorded - began;
        stats.compositeSeconds += ThreadCpuSeconds() - recorded;
        stats.repaintedPixels += painter->compositor().stats().repaintedPixels;
        if (painter->failures != before) Fail("draw");
        // The pictures' caches keep what this frame drew: trimmed before the painter's frame moves on.
        pictures->EndFrame();
        painter->EndFrame();
        stats.objectsDrawn = walk.ObjectsDrawn();
        stats.opsDrawn = painter->compositor().stats().layerOps + painter->compositor().stats().liveOps;
        stats.liveOps = painter->compositor().stats().liveOps;
        stats.layerBuilds = painter->compositor().stats().layerBuilds;
        stats.labelsRendered = painter->labelsRendered;
        stats.labelsExtended = painter->labelsExtended;
        stats.runsRendered = painter->runsRendered;
        stats.cacheMegabytes = static_cast<double>(painter->CacheBytes() + pictures->CacheBytes()) / (1 << 20);
    }

    void Present() {
        const double began = ThreadCpuSeconds();
        SDL_RenderPresent(renderer);
        stats.presentSeconds += ThreadCpuSeconds() - began;
        ++stats.framesDrawn;
        if (stats.framesDrawn == 1) {
            stats.openToFirstFrameSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
            stats.startupSeconds = startedBeforeOpen + stats.openToFirstFrameSeconds;
        }
    }

    // The device's screen sleep time-out: -1 keeps the screen on while the game runs.
    void KeepAwake() {
        const bool awake = engine.device.sleepTimeout == -1;
        if (awake == screenKeptOn) return;
        screenKeptOn = awake;
        if (awake)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }

    bool Frame(float dt) {
        PollEvents();
        if (closed || engine.device.quitRequested) return false;
        if (background) {
            // The game is suspended while in the background, as on a phone.
            SDL_Delay(20);
            return true;
        }
        engine.Step(std::clamp(dt, 0.f, kLongestFrame));
        input.ForgetStale();
        AdoptSound(false);
        if (sound) {
            // The game's sound sleeps with it under a full-screen ad.
            sound->SetBackground(engine.applicationPaused());
            sound->Sync(engine);
        }
        KeepAwake();
        Draw();
        Present();
        return !(closed || engine.device.quitRequested);
    }

    // The player's session: frames of the real frame time until the game quits or the window
    // closes. Without vertical sync the loop rests to about 60 frames a second.
    void Play() {
        auto last = std::chrono::steady_clock::now();
        while (true) {
            const auto now = std::chrono::steady_clock::now();
            const float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            const bool wasBackground = background;
            if (!Frame(dt)) return;
            // Time in the background is not game time.
            if (wasBackground || background) last = std::chrono::steady_clock::now();
            if (!vsync) {
                const auto spent = std::chrono::steady_clock::now() - now;
                if (spent < std::chrono::milliseconds(16))
                    SDL_Delay(static_cast<Uint32>(
                        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::milliseconds(16) - spent)
                            .count()));
            }
        }
    }

    bool Quitting() const { return closed || engine.device.quitRequested; }

    bool Frames(long count) {
        auto next = std::chrono::steady_clock::now();
        for (long i = 0; i < count; ++i) {
            if (!Frame(kFixedStep)) return false;
            if (paced) {
                next += std::chrono::microseconds(16667);
                const auto now = std::chrono::steady_clock::now();
                if (next > now)
                    SDL_Delay(
                        static_cast<Uint32>(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()));
                else
                    next = now;
            }
        }
        return true;
    }

    std::vector<uint8_t> Read(int& w, int& h) {
        std::vector<uint8_t> pixels;
        w = h = 0;
        if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
            Fail("output size");
            return pixels;
        }
        // SDL reads only the canvas's viewport out of the rect; the bars beside it are black.
        pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
        const SDL_Rect all{0, 0, w, h};
        if (SDL_RenderReadPixels(renderer, &all, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
            Fail("read pixels");
            pixels.clear();
        }
        return pixels;
    }

    bool Screenshot(const std::string& file, std::string& error) {
        Draw();
        int w = 0, h = 0;
        auto pixels = Read(w, h);
        Present();
        if (pixels.empty()) return error = "cannot read the frame: " + stats.lastError, false;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
        if (!s) return error = std::string("cannot make the picture: ") + SDL_GetError(), false;
        const int rc = IMG_SavePNG(s, file.c_str());
        SDL_FreeSurface(s);
        if (rc != 0) return error = "cannot write " + file + ": " + IMG_GetError(), false;
        return true;
    }

    void AddCommands() {
        console = std::make_unique<Console>(engine, game.console, out);
        // Waiting in the window draws every frame it advances.
        console->SetFrameStepper([this](long frames) { Frames(frames); });
        // Runs a command and goes on when it fails (noted in the log), so that a tour of the
        // screens can be written before every screen's controls exist.
        console->AddCommand("try", [this](const Console::Args& a, std::string& e) {
            if (a.empty()) return e = "try takes a command", false;
            std::string line;
            for (const auto& word : a) line += (line.empty() ? "\"" : " \"") + word + "\"";
            std::string error;
            if (!console->Execute(line, error)) Log::Warning("try " + a[0] + ": " + error);
            return true;
        });
        // Repeats a command every frame until it succeeds, as a player waits for a control to
        // appear or to come free; after S seconds it fails with the command's last error.
        console->AddCommand("until", [this](const Console::Args& a, std::string& e) {
            float seconds = 0;
            if (a.size() < 2 || !ParseNumber(a[0], seconds) || seconds < 0)
                return e = "until takes S and a command", false;
            // `until S DO… ; CHECK…`: DO runs every frame (its failure only logged), then CHECK.
            std::string line, each;
            size_t from = 1;
            if (auto semi = std::find(a.begin() + 1, a.end(), ";"); semi != a.end()) {
                for (auto it = a.begin() + 1; it != semi; ++it) each += (each.empty() ? "\"" : " \"") + *it + "\"";
                from = static_cast<size_t>(semi - a.begin()) + 1;
            }
            if (from >= a.size()) return e = "until takes S and a command", false;
            for (size_t i = from; i < a.size(); ++i) line += (i == from ? "\"" : " \"") + a[i] + "\"";
            const long frames = std::lround(seconds * 60.0);
            for (long f = 0;; ++f) {
                std::string error;
                if (!each.empty() && !console->Execute(each, error)) Log::Warning("until: " + error);
                if (console->Execute(line, error)) return true;
                if (f >= frames || Quitting()) return e = "until " + a[1] + ": " + error, false;
                if (!Frames(1)) return e = "until " + a[1] + ": the window closed", false;
            }
        });
        // Steps frames until SCENE is the active one, within 20 seconds (a loading scene takes six).
        console->AddCommand("reach", [this](const Console::Args& a, std::string& e) {
            if (a.size() != 1) return e = "reach takes SCENE", false;
            for (long f = 0; engine.ActiveSceneName() != a[0]; ++f)
                if (f >= 20 * 60 || !Frames(1))
                    return e = "still in " + engine.ActiveSceneName() + ", not " + a[0], false;
            return true;
        });
        console->AddCommand("screenshot", [this](const Console::Args& a, std::string& e) {
            if (a.size() != 1) return e = "screenshot takes FILE", false;
            return Screenshot(a[0], e);
        });
        console->AddCommand("click", [this](const Console::Args& a, std::string& e) { return Click(a, e); });
        // Succeeds when a player could click that button now (as `click` finds it), without
        // clicking: `until S see ...` waits for a screen to settle.
        console->AddCommand(
            "see", [this](const Console::Args& a, std::string& e) { return ReachableButton("see", a, e).target != nullptr; });
        console->AddCommand("tap", [this](const Console::Args& a, std::string& e) {
            float x = 0, y = 0;
            if (a.size() != 2 || !ParseNumber(a[0], x) || !ParseNumber(a[1], y))
                return e = "tap takes X Y on the 1280 x 720 canvas", false;
            ShowFrame();
            PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
            PushMouse(SDL_MOUSEBUTTONUP, x, y);
            Frames(1);
            return true;
        });
        console->AddCommand("drag", [this](const Console::Args& a, std::string& e) { return DragSlider(a, e); });
        // The mouse moved to a point of the canvas and its wheel turned (notches, up positive).
        console->AddCommand("wheel", [this](const Console::Args& a, std::string& e) {
            float x = 0, y = 0, notches = 0;
            if (a.size() != 3 || !ParseNumber(a[0], x) || !ParseNumber(a[1], y) || !ParseNumber(a[2], notches))
                return e = "wheel takes X Y NOTCHES", false;
            ShowFrame();
            PushMouseMove(x, y, 0);
            SDL_Event w{};
            w.type = SDL_MOUSEWHEEL;
            w.wheel.windowID = SDL_GetWindowID(window);
            w.wheel.y = static_cast<Sint32>(std::lround(notches));
            w.wheel.preciseY = notches;
            w.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
            if (SDL_PushEvent(&w) < 0) Fail("push wheel event");
            Frames(1);
            return true;
        });
        // A press at one point, a move in steps to another and a release: a finger's drag.
        console->AddCommand("swipe", [this](const Console::Args& a, std::string& e) {
            float v[4] = {};
            if (a.size() != 4) return e = "swipe takes X0 Y0 X1 Y1", false;
            for (int i = 0; i < 4; ++i)
                if (!ParseNumber(a[static_cast<size_t>(i)], v[i])) return e = "swipe takes X0 Y0 X1 Y1", false;
            ShowFrame();
            constexpr int kSteps = 8;
            PushMouse(SDL_MOUSEBUTTONDOWN, v[0], v[1]);
            Frames(1);
            for (int i = 1; i <= kSteps; ++i) {
                PushMouse(SDL_MOUSEMOTION, v[0] + (v[2] - v[0]) * i / kSteps, v[1] + (v[3] - v[1]) * i / kSteps);
                Frames(1);
            }
            PushMouse(SDL_MOUSEBUTTONUP, v[2], v[3]);
            Frames(1);
            return true;
        });
    }

    static bool ParseNumber(const std::string& text, float& v) {
        try {
            size_t used = 0;
            v = std::stof(text, &used);
            return used == text.size() && std::isfinite(v);
        } catch (...) {
            return false;
        }
    }

    // Draws and shows the state as it is now, so that what a script points at is what the
    // player sees, also after commands that changed the tree between frames.
    void ShowFrame() {
        Draw();
        Present();
    }

    // A mouse event as the real mouse makes it: in window pixels, which the renderer's event
    // watch turns into canvas units when the event is queued, then read by PollEvents.
    void PushMouse(Uint32 type, float x, float y) {
        int wx = 0, wy = 0;
        SDL_RenderLogicalToWindow(renderer, x, y, &wx, &wy);
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(window);
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = wx;
            e.motion.y = wy;
        } else {
            e.button.windowID = SDL_GetWindowID(window);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = wx;
            e.button.y = wy;
        }
        if (SDL_PushEvent(&e) < 0) Fail("push mouse event");
    }

    // The mouse moved to a point without a button held (the wheel acts where the mouse is).
    void PushMouseMove(float x, float y, Uint32 buttons) {
        int wx = 0, wy = 0;
        SDL_RenderLogicalToWindow(renderer, x, y, &wx, &wy);
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(window);
        e.motion.state = buttons;
        e.motion.x = wx;
        e.motion.y = wy;
        if (SDL_PushEvent(&e) < 0) Fail("push mouse event");
    }

    // The drawn button that `press` would choose and where a tap reaches it now, in what the
    // window shows.
    ButtonReach ReachableButton(const std::string& command, const Console::Args& a, std::string& e) {
        ShowFrame();
        return console->ReachButton(a, walk.Targets(), command, e);
    }

    // `click Class.Operation [ARG...]`: a mouse press and release where `press` would tap that
    // button (its centre, unless something covers that), through SDL's event queue and the
    // window's hit testing, then one frame.
    bool Click(const Console::Args& a, std::string& e) {
        const ButtonReach chosen = ReachableButton("click", a, e);
        if (!chosen.target) return false;
        Button* target = chosen.target->button;
        const std::string name = Describe(*chosen.target);
        const float x = chosen.x, y = chosen.y;
        lastTap = nullptr;
        PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
        PushMouse(SDL_MOUSEBUTTONUP, x, y);
        Frames(1);
        if (lastTap != target)
            return e = "the mouse at " + std::to_string(std::lround(x)) + "," + std::to_string(std::lround(y)) +
                       " did not tap " + name,
                   false;
        return true;
    }

    // `drag Class.Operation VALUE [ARG...]`: takes the slider by its handle with the mouse and
    // moves it along its length to where VALUE lies (to the nearest pixel), then lets go.
    bool DragSlider(const Console::Args& a, std::string& e) {
        float value = 0;
        std::vector<Slider*> found;
        if (a.size() < 2 || !ParseNumber(a[1], value) || !console->SlidersBoundTo(a, 2, found, e))
            return e = "drag takes Class.Operation VALUE [ARG...]", false;
        if (found.empty()) return e = "no slider a player can move is bound to " + a[0], false;
        ShowFrame();
        Slider* s = found.front();
        const HitTarget* own = DrawnRect(walk.Targets(), nullptr, s);
        if (!own) return e = a[0] + " is not drawn", false;
        const HitTarget rect = *own;
        const float w = rect.right - rect.left, h = rect.bottom - rect.top;
        const float range = s->maxValue - s->minValue;
        // Mouse positions are whole window pixels: the handle is taken a little inside the
        // ends, where a rounded position still lies on the slider.
        auto pointAt = [&](float v, float& x, float& y) {
            const float u = range != 0 ? std::clamp((v - s->minValue) / range, 0.f, 1.f) : 0.f;
            x = h > w ? (rect.left + rect.right) / 2 : std::clamp(rect.left + u * w, rect.left + 2, rect.right - 2);
            y = h > w ? std::clamp(rect.bottom - u * h, rect.top + 2, rect.bottom - 2) : (rect.top + rect.bottom) / 2;
        };
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        pointAt(s->value(), x0, y0);
        pointAt(value, x1, y1);
        std::string why;
        if (!Reaches(walk.Targets(), rect, x0, y0, why)) return e = Describe(rect) + " " + why, false;
        PushMouse(SDL_MOUSEBUTTONDOWN, x0, y0);
        Frames(1);
        constexpr int kSteps = 6;
        for (int i = 1; i <= kSteps; ++i) {
            PushMouse(SDL_MOUSEMOTION, x0 + (x1 - x0) * i / kSteps, y0 + (y1 - y0) * i / kSteps);
            Frames(1);
        }
        PushMouse(SDL_MOUSEBUTTONUP, x1, y1);
        Frames(1);
        return true;
    }
};

Window::Window(std::unique_ptr<Impl> i) : impl(std::move(i)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::Open(Engine& engine, WindowGame game, const WindowOptions& options, std::ostream& out,
                                     std::string& error) {
    auto d = std::make_unique<Impl>(engine, std::move(game), options, out);
    d->opened = std::chrono::steady_clock::now();
    d->startedBeforeOpen = std::max(0.0, SecondsSinceProcessStart());
    // The drawing caches let textures of a few hundred kilobytes go as they fill: such blocks
    // are mapped on their own, so that a freed one goes back to the system at once instead of
    // raising the heap that the allocator's moving threshold would otherwise keep them in.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    if (options.offscreen) {
        // No display needed: SDL's offscreen video unless one was chosen, and no sound card.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    // Software drawing goes straight to the window's surface; otherwise SDL may carry that
    // surface to the screen through a GL renderer, which without a display is a slow emulation.
    if (options.offscreen) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    d->window = SDL_CreateWindow("Shutterbid", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                 options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!d->window) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    const bool software = options.offscreen || NoDisplayDriver();
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!options.renderer.empty()) {
        // A renderer chosen by name (a bench of the accelerated one, even without a display).
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, options.renderer.c_str());
        d->renderer = SDL_CreateRenderer(d->window, -1, 0);
        if (!d->renderer) {
            error = "cannot draw with the " + options.renderer + " renderer: " + SDL_GetError();
            return nullptr;
        }
    } else if (!software) {
        d->renderer = SDL_CreateRenderer(d->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        d->vsync = d->renderer != nullptr;
    }
    if (!d->renderer) d->renderer = SDL_CreateRenderer(d->window, -1, SDL_RENDERER_SOFTWARE);
    if (!d->renderer) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    // The canvas keeps 16:9 in any window, with bars at the sides or above and below.
    SDL_RenderSetLogicalSize(d->renderer, kCanvasW, kCanvasH);
    SDL_SetRenderDrawBlendMode(d->renderer, SDL_BLENDMODE_BLEND);
    d->painter = std::make_unique<Painter>(d->renderer);
    d->pictures = std::make_unique<Pictures>(*d->painter, engine.library);
    d->drawer = std::make_unique<SceneDrawer>(*d->painter, *d->pictures);
    d->SetPlainDrawing(options.plainDrawing);
    d->UpdateOutputScale();
    d->paced = !software && !options.fixedStep;
    if (SDL_RendererInfo info{}; SDL_GetRendererInfo(d->renderer, &info) == 0 && info.name)
        d->stats.renderer = info.name;

    d->soundPending = WindowSound::OpenLater(engine.library, engine.config.dataDir / "cache");
    engine.device.launchUrls = !software;
    d->AddCommands();
    return std::unique_ptr<Window>(new Window(std::move(d)));
}

bool Window::Start() {
    if (!impl->game.start) return false;
    return impl->game.start(impl->engine, impl->opt.start);
}
bool Window::Frame(float dt) { return impl->Frame(dt); }
bool Window::Frames(long count) { return impl->Frames(count); }
void Window::EmptyFrames(long count) {
    for (long i = 0; i < count; ++i) {
        SDL_SetRenderDrawColor(impl->renderer, 0, 0, 0, 255);
        SDL_RenderClear(impl->renderer);
        SDL_RenderPresent(impl->renderer);
    }
    impl->painter->compositor().Invalidate();
}
void Window::Play() { impl->Play(); }
bool Window::Screenshot(const std::string& file, std::string& error) { return impl->Screenshot(file, error); }
std::vector<uint8_t> Window::Pixels(int& width, int& height) {
    impl->Draw();
    auto pixels = impl->Read(width, height);
    impl->Present();
    return pixels;
}
void Window::SetPlainDrawing(bool plain) { impl->SetPlainDrawing(plain); }
void Window::SetRepaint(bool on) { impl->painter->compositor().SetRepaint(on); }
bool Window::Execute(const std::string& line, std::string& error) { return impl->console->Execute(line, error); }
int Window::RunScript(std::istream& in) {
    std::string line;
    for (Console::LineRead read; !Quitting() && (read = Console::ReadLine(in, line)) != Console::LineRead::End;) {
        std::string error;
        if (read == Console::LineRead::TooLong) error = Console::kLineTooLong;
        if (!error.empty() || !impl->console->Execute(line, error)) {
            impl->out << "error: " << error << std::endl;
            return 1;
        }
    }
    return 0;
}
void Window::PointerDown(int64_t p, float x, float y) { impl->input.Down(p, x, y); }
void Window::PointerMove(int64_t p, float x, float y) { impl->input.Move(p, x, y); }
void Window::PointerUp(int64_t p, float x, float y) { impl->input.Up(p, x, y); }
bool Window::DrawnRectOf(const GameObject& object, CanvasRect& rect) const {
    if (!impl->walk.Current(impl->engine)) return false;
    for (const auto& t : impl->walk.Targets())
        if (t.object == &object) {
            rect = {t.left, t.top, t.right, t.bottom};
            return true;
        }
    return false;
}
const Button* Window::ButtonAt(float x, float y) const {
    const HitTarget* t = impl->walk.TargetAt(impl->engine, x, y);
    return t ? t->button : nullptr;
}
const WindowStats& Window::stats() const { return impl->stats; }
bool Window::Quitting() const { return impl->Quitting(); }
const WindowSound* Window::sound() const {
    impl->AdoptSound(true);
    return impl->sound.get();
}

int RunWindow(Engine& engine, WindowGame game, const std::string& start, const std::string& script,
              const std::vector<std::string>& windowArgs) {
    WindowOptions options;
    std::string error;
    if (!ParseWindowArgs(windowArgs, options, error)) {
        std::cerr << error << "\n";
        return 2;
    }
    options.start = start;
    options.script = script;
    // SHUTTERBID_BENCH_SCENES=A,B,A measures only those scenes (a profiler's run of one scene).
    if (const char* only = std::getenv("SHUTTERBID_BENCH_SCENES")) {
        std::istringstream names(only);
        for (std::string name; std::getline(names, name, ',');)
            if (!name.empty()) options.benchScenes.push_back(name);
    }
    options.offscreen = !options.screenshot.empty() || options.bench;
    options.fixedStep = options.offscreen;
    auto window = Window::Open(engine, std::move(game), options, std::cout, error);
    if (!window) {
        std::cerr << error << "\n";
        return 1;
    }
    if (!window->Start()) {
        std::cout << "error: unknown scene " << start << std::endl;
        return 1;
    }
    if (options.bench) return RunBench(*window, engine, options.benchScenes, std::cout);
    const bool watched = !options.offscreen && !NoDisplayDriver();
    if (!script.empty()) {
        std::ifstream in(script);
        if (!in) {
            std::cout << "error: cannot read " << script << std::endl;
            return 1;
        }
        if (const int rc = window->RunScript(in); rc != 0) return rc;
    }
    if (!options.screenshot.empty()) {
        window->Frames(std::lround(options.after * 60.0));
        if (!window->Screenshot(options.screenshot, error)) {
            std::cout << "error: " << error << std::endl;
            return 1;
        }
        return window->stats().drawErrors == 0 ? 0 : 1;
    }
    // Without a display a scripted session ends with its script; a player's window stays.
    if (!script.empty() && !watched) return 0;
    window->Play();
    return 0;
}

}  // namespace sb
