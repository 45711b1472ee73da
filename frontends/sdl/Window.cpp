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
constexpr float kFixedStep = 1.f / 60.f;
// The longest frame the game is told about: after a stall it catches up in one ordinary step.
constexpr float kMaxFrame = 1.f / 3.f;
constexpr int64_t kMousePointer = -1;
// How far a finger moves on a list before the press becomes a drag of the list.
constexpr float kDragStart = 12;
// Canvas units a list moves per notch of the mouse wheel.
constexpr float kWheelStep = 90;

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
    std::unique_ptr<SceneDrawer> drawer;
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
    uint64_t sceneLoads = 0;                  // as the pointers last knew it
    uint64_t drawnSceneLoads = ~uint64_t{0};  // as the last frame drawn knew it

    struct Pointer {
        Button* button = nullptr;
        Slider* slider = nullptr;
        Scrollbar* scrollbar = nullptr;
        HitTarget rect{};
        float grab = 0;              // where on the scroll bar's handle it was taken, as a value
        ScrollView* list = nullptr;  // the list under the press, which a drag moves
        float downY = 0, lastY = 0;
        bool dragging = false;
    };
    std::map<int64_t, Pointer> pointers;
    std::vector<Button*> pressed;
    Button* lastTap = nullptr;       // the button the last tap went to, as the queue saw it
    float mouseX = -1, mouseY = -1;  // where the mouse was last seen, in canvas units

    Impl(Engine& e, WindowGame g, WindowOptions o, std::ostream& s)
        : engine(e), game(std::move(g)), opt(std::move(o)), out(s) {}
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

    // The scroll bar value that puts the handle's centre at a point.
    static float ScrollValueAt(const HitTarget& bar, float size, float x, float y) {
        const float w = bar.right - bar.left, h = bar.bottom - bar.top;
        const bool vertical = h > w;
        const float travel = (vertical ? h : w) * (1 - size);
        if (travel <= 0) return 0;
        return (vertical ? (bar.bottom - y) - h * size / 2 : (x - bar.left) - w * size / 2) / travel;
    }

    // Where a control's value lies under a point: a slider along its long side, a scroll bar's
    // handle following the finger.
    void Drag(Pointer& p, float x, float y) {
        if (drawnSceneLoads == engine.sceneLoadCount)
            for (const auto& t : drawer->Targets())
                if ((p.slider && t.slider == p.slider) || (p.scrollbar && t.scrollbar == p.scrollbar)) p.rect = t;
        const float w = p.rect.right - p.rect.left, h = p.rect.bottom - p.rect.top;
        if (p.slider && p.slider->CanBeUsed()) {
            const float u = h > w ? (p.rect.bottom - y) / std::max(1.f, h) : (x - p.rect.left) / std::max(1.f, w);
            p.slider->SetValue(p.slider->minValue +
                               std::clamp(u, 0.f, 1.f) * (p.slider->maxValue - p.slider->minValue));
        }
        if (p.scrollbar && p.scrollbar->isActiveAndEnabled()) {
            const float size = std::clamp(p.scrollbar->size, 0.05f, 1.f);
            p.scrollbar->SetValue(std::clamp(ScrollValueAt(p.rect, size, x, y) + p.grab, 0.f, 1.f));
        }
    }

    // A scene load (also one stepped by a console command between frames) frees the objects
    // the pointers and the drawn controls refer to: pointers are dropped, and until the next
    // frame is drawn nothing is under any point.
    void ForgetStale() {
        if (sceneLoads == engine.sceneLoadCount) return;
        sceneLoads = engine.sceneLoadCount;
        pointers.clear();
    }
    const HitTarget* TargetAt(float x, float y) {
        return drawnSceneLoads == engine.sceneLoadCount ? drawer->TargetAt(x, y) : nullptr;
    }

    void Down(int64_t id, float x, float y) {
        ForgetStale();
        if (!engine.device.multiTouchEnabled && !pointers.empty() && !pointers.count(id)) return;
        Pointer p;
        if (const HitTarget* t = TargetAt(x, y)) {
            p.rect = *t;
            if (t->button && t->button->CanBeTapped()) p.button = t->button;
            if (t->slider && t->slider->CanBeUsed()) p.slider = t->slider;
            if (t->scrollbar && t->scrollbar->isActiveAndEnabled()) {
                p.scrollbar = t->scrollbar;
                // Taken by the handle, the bar keeps the handle where the finger holds it;
                // elsewhere the handle jumps there.
                const float size = std::clamp(t->scrollbar->size, 0.05f, 1.f);
                const float w = t->right - t->left, h = t->bottom - t->top;
                const float handleHalf = ScrollValueAt(*t, size, t->left + w * size, t->bottom - h * size) / 2;
                const float at = ScrollValueAt(*t, size, x, y), v = t->scrollbar->value();
                if (std::fabs(at - v) <= std::fabs(handleHalf)) p.grab = v - at;
            }
        }
        if (!p.slider && !p.scrollbar && drawnSceneLoads == engine.sceneLoadCount) p.list = drawer->ScrollAt(x, y);
        p.downY = p.lastY = y;
        pointers[id] = p;
        if (p.slider || p.scrollbar) Drag(pointers[id], x, y);
    }

    void Move(int64_t id, float x, float y) {
        ForgetStale();
        auto it = pointers.find(id);
        if (it == pointers.end()) return;
        Pointer& p = it->second;
        if (p.slider || p.scrollbar) Drag(p, x, y);
        // A press on a list that moves far enough is a drag of the list, not a tap.
        if (p.list && !p.dragging && std::fabs(y - p.downY) >= kDragStart) {
            p.dragging = true;
            p.button = nullptr;
        }
        if (p.dragging && p.list && p.list->isActiveAndEnabled()) p.list->DragBy(y - p.lastY);
        p.lastY = y;
    }

    void Up(int64_t id, float x, float y) {
        ForgetStale();
        auto it = pointers.find(id);
        if (it == pointers.end()) return;
        const Pointer p = it->second;
        pointers.erase(it);
        // A tap is a press and a release on the same button.
        if (p.button) {
            const HitTarget* t = TargetAt(x, y);
            if (t && t->button == p.button && p.button->CanBeTapped()) {
                engine.QueueTap(p.button);
                lastTap = p.button;
            }
        }
    }

    void Wheel(float amount) {
        if (drawnSceneLoads != engine.sceneLoadCount) return;
        // The wheel moves the list or the scroll bar under the mouse, or the only bar there is.
        const float lx = mouseX, ly = mouseY;
        if (ScrollView* list = drawer->ScrollAt(lx, ly); list && list->isActiveAndEnabled()) {
            list->DragBy(amount * kWheelStep);
            return;
        }
        Scrollbar* target = nullptr;
        bool under = false;
        for (const auto& t : drawer->Targets())
            if (t.scrollbar && t.scrollbar->isActiveAndEnabled() && !under) {
                under = t.Contains(lx, ly);
                if (!target || under) target = t.scrollbar;
            }
        if (target) target->SetValue(target->value() + amount * 0.1f);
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
                        Down(kMousePointer, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                    break;
                case SDL_MOUSEMOTION:
                    mouseX = static_cast<float>(e.motion.x);
                    mouseY = static_cast<float>(e.motion.y);
                    if (e.motion.which != SDL_TOUCH_MOUSEID)
                        Move(kMousePointer, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                        Up(kMousePointer, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                    break;
                case SDL_MOUSEWHEEL:
                    Wheel(e.wheel.preciseY);
                    break;
                // The renderer gives finger positions as fractions of the letterboxed canvas.
                case SDL_FINGERDOWN:
                    Down(static_cast<int64_t>(e.tfinger.fingerId), e.tfinger.x * kCanvasW, e.tfinger.y * kCanvasH);
                    break;
                case SDL_FINGERMOTION:
                    Move(static_cast<int64_t>(e.tfinger.fingerId), e.tfinger.x * kCanvasW, e.tfinger.y * kCanvasH);
                    break;
                case SDL_FINGERUP:
                    Up(static_cast<int64_t>(e.tfinger.fingerId), e.tfinger.x * kCanvasW, e.tfinger.y * kCanvasH);
                    break;
                default:
                    break;
            }
        }
    }

    void Draw() {
        ForgetStale();
        pressed.clear();
        for (const auto& [id, p] : pointers)
            if (p.button) pressed.push_back(p.button);
        const uint64_t before = painter->failures;
        const double began = ThreadCpuSeconds();
        painter->BeginFrame();
        drawer->Draw(engine, pressed);
        drawnSceneLoads = engine.sceneLoadCount;
        const double recorded = ThreadCpuSeconds();
        painter->compositor().Draw(painter->List(), painter->failures);
        stats.recordSeconds += recorded - began;
        stats.compositeSeconds += ThreadCpuSeconds() - recorded;
        stats.repaintedPixels += painter->compositor().stats().repaintedPixels;
        if (painter->failures != before) Fail("draw");
        // The pictures' caches keep what this frame drew: trimmed before the painter's frame moves on.
        pictures->EndFrame();
        painter->EndFrame();
        stats.objectsDrawn = drawer->ObjectsDrawn();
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
        engine.Step(std::clamp(dt, 0.f, kMaxFrame));
        ForgetStale();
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
        console->AddCommand("wait", [this](const Console::Args& a, std::string& e) {
            double seconds = 0;
            try {
                size_t used = 0;
                if (a.size() != 1) throw 0;
                seconds = std::stod(a[0], &used);
                if (used != a[0].size() || !std::isfinite(seconds) || seconds < 0) throw 0;
            } catch (...) {
                return e = "wait takes seconds >= 0", false;
            }
            Frames(std::lround(seconds * 60.0));
            return true;
        });
        console->AddCommand("frames", [this](const Console::Args& a, std::string& e) {
            long n = 0;
            try {
                size_t used = 0;
                if (a.size() != 1) throw 0;
                n = std::stol(a[0], &used);
                if (used != a[0].size() || n < 0) throw 0;
            } catch (...) {
                return e = "frames takes a count >= 0", false;
            }
            Frames(n);
            return true;
        });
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
            "see", [this](const Console::Args& a, std::string& e) { return ReachableButton("see", a, e) != nullptr; });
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

    // How a script names a drawn control: its binding and its object's path.
    static std::string Describe(const HitTarget& t) {
        std::string what;
        const std::vector<Listener>* listeners = t.button   ? &t.button->onClick
                                                 : t.slider ? &t.slider->onValueChanged
                                                            : nullptr;
        if (listeners && !listeners->empty() && listeners->front().target)
            what = std::string(listeners->front().target->TypeName()) + "." + listeners->front().operation + " ";
        return what + "(" + (t.object ? t.object->Path() : std::string("?")) + ")";
    }

    // The rect a control's own object was drawn at (its children's pictures come later).
    const HitTarget* DrawnRect(const Button* b, const Slider* s) const {
        for (const auto& t : drawer->Targets())
            if ((b && t.button == b) || (s && t.slider == s)) return &t;
        return nullptr;
    }

    // Whether the top-most thing drawn at a point belongs to the control; otherwise why not.
    bool Reaches(const HitTarget& own, float x, float y, std::string& why) const {
        if (x < 0 || y < 0 || x > kCanvasW || y > kCanvasH) return why = "is off the canvas", false;
        const auto& targets = drawer->Targets();
        for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
            if (it->kind == HitTarget::Kind::Picture || !it->Contains(x, y)) continue;
            if ((own.button && it->button == own.button) || (own.slider && it->slider == own.slider)) return true;
            return why = "is covered by " + Describe(*it), false;
        }
        return why = "is not drawn", false;
    }

    // The drawn button that `press` would choose from whose centre the player can reach now
    // (the first such in scene order); null with the reason about the first one otherwise.
    const HitTarget* ReachableButton(const std::string& command, const Console::Args& a, std::string& e) {
        std::vector<Button*> found;
        if (!console->ButtonsBoundTo(a, 1, found, e)) return e = command + " takes Class.Operation [ARG...]", nullptr;
        if (found.empty()) return e = "no button a player can tap is bound to " + a[0], nullptr;
        ShowFrame();
        for (Button* b : found) {
            const HitTarget* own = DrawnRect(b, nullptr);
            std::string why = "is not drawn";
            if (own && Reaches(*own, (own->left + own->right) / 2, (own->top + own->bottom) / 2, why)) return own;
            if (b == found.front()) e = (own ? Describe(*own) : a[0]) + " " + why;
        }
        return nullptr;
    }

    // `click Class.Operation [ARG...]`: a mouse press and release at the centre of that
    // button, through SDL's event queue and the window's hit testing, then one frame.
    bool Click(const Console::Args& a, std::string& e) {
        const HitTarget* chosen = ReachableButton("click", a, e);
        if (!chosen) return false;
        Button* target = chosen->button;
        const std::string name = Describe(*chosen);
        const float x = (chosen->left + chosen->right) / 2, y = (chosen->top + chosen->bottom) / 2;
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
        const HitTarget* own = DrawnRect(nullptr, s);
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
        if (!Reaches(rect, x0, y0, why)) return e = Describe(rect) + " " + why, false;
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
void Window::PointerDown(int64_t p, float x, float y) { impl->Down(p, x, y); }
void Window::PointerMove(int64_t p, float x, float y) { impl->Move(p, x, y); }
void Window::PointerUp(int64_t p, float x, float y) { impl->Up(p, x, y); }
bool Window::DrawnRectOf(const GameObject& object, CanvasRect& rect) const {
    if (impl->drawnSceneLoads != impl->engine.sceneLoadCount) return false;
    for (const auto& t : impl->drawer->Targets())
        if (t.object == &object) {
            rect = {t.left, t.top, t.right, t.bottom};
            return true;
        }
    return false;
}
const Button* Window::ButtonAt(float x, float y) const {
    const HitTarget* t = impl->TargetAt(x, y);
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
