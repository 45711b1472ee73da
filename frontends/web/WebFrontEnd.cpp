#include "frontends/web/WebFrontEnd.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "frontends/web/WebAccess.h"
#include "frontends/web/WebSound.h"
#include "platform/engine/Log.h"
#include "platform/engine/Numbers.h"
#include "platform/services/AdServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

namespace sb::web {
namespace {
constexpr float kCanvasW = 1280, kCanvasH = 720;
// The longest frame the game is told about: after a stall (a tab in the background) it
// catches up in one ordinary step, as the window does.
constexpr float kMaxFrame = 1.f / 3.f;
// How far a finger moves on a list before the press becomes a drag of the list, and how far a
// notch of the mouse wheel moves it (canvas units), as in the window.
constexpr float kDragStart = 12;
constexpr float kWheelStep = 90;

// How a script names a drawn control: its binding and its object's path.
std::string Describe(const HitTarget& t) {
    std::string what;
    const std::vector<Listener>* listeners = t.button   ? &t.button->onClick
                                             : t.slider ? &t.slider->onValueChanged
                                                        : nullptr;
    if (listeners && !listeners->empty() && listeners->front().target)
        what = std::string(listeners->front().target->TypeName()) + "." + listeners->front().operation + " ";
    return what + "(" + (t.object ? t.object->Path() : std::string("?")) + ")";
}

// A listener as the console names it: Class.Operation, then `value` when it is a slider's, then
// the bound arguments, each quoted when it holds a space; empty when no line could name it (a
// console line ends at a '#', and a quote only groups words).
std::string LineFor(const Listener& l, const std::string& value) {
    if (!l.target) return "";
    std::string line = std::string(l.target->TypeName()) + "." + l.operation + value;
    for (const auto& arg : l.args) {
        const std::string text = ArgText(arg);
        if (text.find_first_of("\"#") != std::string::npos) return "";
        const bool quote = text.empty() || text.find_first_of(" \t\r") != std::string::npos;
        line += quote ? " \"" + text + "\"" : " " + text;
    }
    return line;
}

// The console's lines that change nothing in the game (queries, and the page's own commands),
// and the frame steps, which the script's frame counts carry: the rest are written down.
bool ChangesTheGame(const std::string& command) {
    static const std::set<std::string> unchanged{"scene",     "buttons", "get",     "check",  "pref",
                                                 "timescale", "log",     "locate",  "handle", "objects",
                                                 "script",    "hold",    "release", "wait",   "frames",
                                                 "access"};
    return !unchanged.count(command);
}
}  // namespace

WebFrontEnd::WebFrontEnd(EngineConfig config, WebGame g)
    : engine(std::move(config)), game(std::move(g)), sound(std::make_unique<WebSound>()) {
    game.registerScenes(engine);
    AddCommands();
}

WebFrontEnd::~WebFrontEnd() = default;

const DrawList& WebFrontEnd::SoundOrders() const { return sound->Orders(); }

bool WebFrontEnd::Start(const std::string& scene, bool fixed) {
    fixedSteps = held = fixed;
    if (!game.start(engine, scene)) return false;
    script.Begin(engine.frameCount);
    Draw();
    return true;
}

void WebFrontEnd::SetBackground(bool value) {
    if (background == value) return;
    background = value;
    engine.SendApplicationPause(value);
    // A window steps on under its pause notice; the hidden page does not step at all.
    script.Lose("the page was hidden");
}

void WebFrontEnd::BackKey() {
    engine.PressBackKey();
    // The window's `key back` holds the key for the one frame it steps.
    script.Add(engine.frameCount, "key back", 1);
}

void WebFrontEnd::Frame(float dt) {
    if (engine.device.quitRequested) return;
    // The game is suspended while the page is hidden, as on a phone in the background.
    if (background) return;
    if (!held) Advance(fixedSteps ? Console::kFrame : std::clamp(dt, 0.f, kMaxFrame));
    // Also the frames the console stepped since the last page frame are heard from here on.
    sound->Sync(engine);
}

void WebFrontEnd::Advance(float dt) {
    engine.Step(dt);
    ForgetStale();
    Draw();
}

void WebFrontEnd::WriteTap(Button* button) {
    const std::string line = button->onClick.empty() ? "" : LineFor(button->onClick.front(), "");
    std::string why;
    const HitTarget* chosen = line.empty() ? nullptr : ReachableButton(sb::Console::Split(line), why);
    if (!chosen || chosen->button != button)
        return script.Lose("a tap on " + button->gameObject()->Path() + ", which `click` does not name");
    script.Add(engine.frameCount, "click " + line, 1);
}

void WebFrontEnd::WriteSlide(Slider* slider) {
    const float v = slider->value();
    // The shortest text that reads back as the same float, also through a double.
    const std::string value = fmt::format("{}", v);
    double back = 0;
    const std::string line = slider->onValueChanged.empty() ? "" : LineFor(slider->onValueChanged.front(), " " + value);
    std::vector<Slider*> found;
    std::string why;
    if (line.empty() || !ReadWholeDouble(value, back) || static_cast<float>(back) != v ||
        !console->SlidersBoundTo(sb::Console::Split(line), 2, found, why) || found.empty() || found.front() != slider)
        return script.Lose("a move of " + slider->gameObject()->Path() + ", which `slide` does not name");
    script.Add(engine.frameCount, "slide " + line, 0);
}

void WebFrontEnd::Draw() {
    ForgetStale();
    pressed.clear();
    for (const auto& [id, p] : pointers)
        if (p.button) pressed.push_back(p.button);
    drawing.Clear();
    drawer.Draw(engine, pressed, drawing);
    drawnSceneLoads = engine.sceneLoadCount;
}

// A scene load frees the objects the pointers and the drawn controls refer to: pointers are
// dropped, and until the next frame is drawn nothing is under any point.
void WebFrontEnd::ForgetStale() {
    if (sceneLoads == engine.sceneLoadCount) return;
    sceneLoads = engine.sceneLoadCount;
    pointers.clear();
}

const HitTarget* WebFrontEnd::TargetAt(float x, float y) const {
    return drawnSceneLoads == engine.sceneLoadCount ? drawer.TargetAt(x, y) : nullptr;
}

namespace {
float ScrollValueAt(const HitTarget& bar, float size, float x, float y) {
    const float w = bar.right - bar.left, h = bar.bottom - bar.top;
    const bool vertical = h > w;
    const float travel = (vertical ? h : w) * (1 - size);
    if (travel <= 0) return 0;
    return (vertical ? (bar.bottom - y) - h * size / 2 : (x - bar.left) - w * size / 2) / travel;
}
}  // namespace

void WebFrontEnd::Drag(Pointer& p, float x, float y) {
    if (drawnSceneLoads == engine.sceneLoadCount)
        for (const auto& t : drawer.Targets())
            if ((p.slider && t.slider == p.slider) || (p.scrollbar && t.scrollbar == p.scrollbar)) p.rect = t;
    const float w = p.rect.right - p.rect.left, h = p.rect.bottom - p.rect.top;
    if (p.slider && p.slider->CanBeUsed()) {
        const float u = h > w ? (p.rect.bottom - y) / std::max(1.f, h) : (x - p.rect.left) / std::max(1.f, w);
        const float before = p.slider->value();
        p.slider->SetValue(p.slider->minValue + std::clamp(u, 0.f, 1.f) * (p.slider->maxValue - p.slider->minValue));
        if (p.slider->value() != before) WriteSlide(p.slider);
    }
    if (p.scrollbar && p.scrollbar->isActiveAndEnabled()) {
        const float size = std::clamp(p.scrollbar->size, 0.05f, 1.f);
        p.scrollbar->SetValue(std::clamp(ScrollValueAt(p.rect, size, x, y) + p.grab, 0.f, 1.f));
        script.Lose("a scroll bar was dragged");
    }
}

void WebFrontEnd::PointerDown(int id, float x, float y) {
    ForgetStale();
    if (!engine.device.multiTouchEnabled && !pointers.empty() && !pointers.count(id)) return;
    Pointer p;
    if (const HitTarget* t = TargetAt(x, y)) {
        p.rect = *t;
        if (t->button && t->button->CanBeTapped()) p.button = t->button;
        if (t->slider && t->slider->CanBeUsed()) p.slider = t->slider;
        if (t->scrollbar && t->scrollbar->isActiveAndEnabled()) {
            p.scrollbar = t->scrollbar;
            // Taken by the handle, the bar keeps the handle where the finger holds it.
            const float size = std::clamp(t->scrollbar->size, 0.05f, 1.f);
            const float w = t->right - t->left, h = t->bottom - t->top;
            const float handleHalf = ScrollValueAt(*t, size, t->left + w * size, t->bottom - h * size) / 2;
            const float at = ScrollValueAt(*t, size, x, y), v = t->scrollbar->value();
            if (std::fabs(at - v) <= std::fabs(handleHalf)) p.grab = v - at;
        }
    }
    if (!p.slider && !p.scrollbar && drawnSceneLoads == engine.sceneLoadCount) p.list = drawer.ScrollAt(x, y);
    p.downY = p.lastY = y;
    pointers[id] = p;
    if (p.slider || p.scrollbar) Drag(pointers[id], x, y);
}

void WebFrontEnd::PointerMove(int id, float x, float y) {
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
    if (p.dragging && p.list && p.list->isActiveAndEnabled()) {
        p.list->DragBy(y - p.lastY);
        script.Lose("a list was dragged by a pointer");
    }
    p.lastY = y;
}

void WebFrontEnd::Wheel(float x, float y, float notches) {
    ForgetStale();
    if (drawnSceneLoads != engine.sceneLoadCount) return;
    // The window's `wheel` turns it with the mouse there and steps a frame.
    script.Add(engine.frameCount, fmt::format("wheel {} {} {}", x, y, notches), 1);
    // The wheel moves the list or the scroll bar under the mouse, or the only bar there is.
    if (ScrollView* list = drawer.ScrollAt(x, y); list && list->isActiveAndEnabled()) {
        list->DragBy(notches * kWheelStep);
        return;
    }
    Scrollbar* target = nullptr;
    bool under = false;
    for (const auto& t : drawer.Targets())
        if (t.scrollbar && t.scrollbar->isActiveAndEnabled() && !under) {
            under = t.Contains(x, y);
            if (!target || under) target = t.scrollbar;
        }
    if (target) target->SetValue(target->value() + notches * 0.1f);
}

void WebFrontEnd::PointerUp(int id, float x, float y) {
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
            WriteTap(p.button);
        }
    }
}

std::string WebFrontEnd::TakeOpenedUrls() {
    std::string urls;
    const auto& opened = engine.device.openedUrls;
    for (; urlsTaken < opened.size(); ++urlsTaken) urls += opened[urlsTaken] + "\n";
    return urls;
}

std::string WebFrontEnd::Console(const std::string& line) {
    answers.str("");
    answers.clear();
    std::string error;
    const uint64_t before = engine.frameCount;
    if (!console->Execute(line, error)) return answers.str() + "error: " + error + "\n";
    const auto words = sb::Console::Split(line.substr(0, line.find('#')));
    if (!words.empty() && ChangesTheGame(words.front())) script.Add(before, line, engine.frameCount - before);
    // A line that stepped the game without drawing it (`key back`): the page shows where it is.
    if (engine.frameCount != before) Draw();
    return answers.str();
}

const HitTarget* WebFrontEnd::DrawnRect(const Button* b, const Slider* s) const {
    for (const auto& t : drawer.Targets())
        if ((b && t.button == b) || (s && t.slider == s)) return &t;
    return nullptr;
}

bool WebFrontEnd::Reaches(const HitTarget& own, float x, float y, std::string& why) const {
    if (x < 0 || y < 0 || x > kCanvasW || y > kCanvasH) return why = "is off the canvas", false;
    const auto& targets = drawer.Targets();
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        if (it->kind == HitTarget::Kind::Picture || !it->Contains(x, y)) continue;
        if ((own.button && it->button == own.button) || (own.slider && it->slider == own.slider)) return true;
        return why = "is covered by " + Describe(*it), false;
    }
    return why = "is not drawn", false;
}

// The drawn button that `press` would choose from whose centre the player can reach now, as
// the window's `click` finds it; null with the reason about the first one otherwise.
const HitTarget* WebFrontEnd::ReachableButton(const Console::Args& a, std::string& e) {
    std::vector<Button*> found;
    if (!console->ButtonsBoundTo(a, 1, found, e)) return e = "locate takes Class.Operation [ARG...]", nullptr;
    if (found.empty()) return e = "no button a player can tap is bound to " + a[0], nullptr;
    if (drawnSceneLoads != engine.sceneLoadCount) return e = "the scene has not been drawn yet", nullptr;
    for (Button* b : found) {
        const HitTarget* own = DrawnRect(b, nullptr);
        std::string why = "is not drawn";
        if (own && Reaches(*own, (own->left + own->right) / 2, (own->top + own->bottom) / 2, why)) return own;
        if (b == found.front()) e = (own ? Describe(*own) : a[0]) + " " + why;
    }
    return nullptr;
}

void WebFrontEnd::AddCommands() {
    ConsoleGame consoleGame = game.console;
    console = std::make_unique<sb::Console>(engine, consoleGame, answers);
    console->AddCommand("ads", services::AdsSandboxCommand);
    // `locate Class.Operation [ARG...]`: where on the 1280 x 720 canvas a player would tap that
    // button now (the centre of the one `click` in the window would choose), as drawn in the
    // last frame; fails when something covers it. The page's tests tap there with the mouse or
    // a finger.
    console->AddCommand("locate", [this](const Console::Args& a, std::string& e) {
        const HitTarget* t = ReachableButton(a, e);
        if (!t) return false;
        // Beside the point, the area a tap there may land on (grown for a finger).
        const HitArea area = AreaOf(*t, drawer.MinTargetSize());
        console->Answer(Json{{"x", (t->left + t->right) / 2},
                             {"y", (t->top + t->bottom) / 2},
                             {"hit", {area.left, area.top, area.right - area.left, area.bottom - area.top}}});
        return true;
    });
    // `handle Class.Operation VALUE [ARG...]`: where to press the slider (its centre; failing
    // when something covers it), where VALUE lies along it, and its value now, for a drag by
    // the page's tests.
    console->AddCommand("handle", [this](const Console::Args& a, std::string& e) {
        double value = 0;
        std::vector<Slider*> found;
        if (a.size() < 2 || !ReadWholeDouble(a[1], value) || !console->SlidersBoundTo(a, 2, found, e))
            return e = "handle takes Class.Operation VALUE [ARG...]", false;
        if (found.empty()) return e = "no slider a player can move is bound to " + a[0], false;
        Slider* s = found.front();
        const HitTarget* own = DrawnRect(nullptr, s);
        if (!own) return e = a[0] + " is not drawn", false;
        const HitTarget r = *own;
        const float w = r.right - r.left, h = r.bottom - r.top, range = s->maxValue - s->minValue;
        auto at = [&](float v) {
            const float u = range != 0 ? std::clamp((v - s->minValue) / range, 0.f, 1.f) : 0.f;
            return h > w ? Json{{"x", (r.left + r.right) / 2},
                                {"y", std::clamp(r.bottom - u * h, r.top + 2, r.bottom - 2)}}
                         : Json{{"x", std::clamp(r.left + u * w, r.left + 2, r.right - 2)},
                                {"y", (r.top + r.bottom) / 2}};
        };
        // A press anywhere on the slider takes it (the value jumps there): its centre, which
        // stays on it while its panel moves, must be where the player can press.
        const Json centre{{"x", (r.left + r.right) / 2}, {"y", (r.top + r.bottom) / 2}};
        std::string why;
        if (!Reaches(r, centre["x"].get<float>(), centre["y"].get<float>(), why))
            return e = Describe(r) + " " + why, false;
        console->Answer(Json{{"from", centre}, {"to", at(static_cast<float>(value))}, {"value", s->value()}});
        return true;
    });
    // `access`: what the page mirrors into its accessibility tree — each control a player can
    // tap now (the one `locate` finds for its binding), with the words it shows, and the labels
    // on screen (WebAccess).
    console->AddCommand("access", [this](const Console::Args&, std::string&) {
        Json controls = Json::array();
        std::set<std::string> named;
        for (const auto& t : drawer.Targets()) {
            const std::string line = t.button && t.button->CanBeTapped() && !t.button->onClick.empty()
                                         ? LineFor(t.button->onClick.front(), "")
                                         : "";
            std::string why;
            if (line.empty() || named.count(line) || ReachableButton(sb::Console::Split(line), why) != &t) continue;
            named.insert(line);
            controls.push_back(Json{{"press", line},
                                    {"label", t.object ? ControlLabel(*t.object) : ""},
                                    {"rect", Json::array({t.left, t.top, t.right - t.left, t.bottom - t.top})}});
        }
        console->Answer(Json{{"controls", controls}, {"labels", LabelsOnScreen(engine)}});
        return true;
    });
    console->AddCommand("objects", [this](const Console::Args&, std::string&) {
        console->Answer(drawer.ObjectsDrawn());
        return true;
    });
    // `wait S` and `frames N` step as the page's frames do, each one drawn, as in the window.
    console->AddCommand("wait", [this](const Console::Args& a, std::string& e) {
        double seconds = 0;
        if (a.size() != 1 || a[0].find_first_not_of("0123456789.") != std::string::npos ||
            !ReadWholeDouble(a[0], seconds) || seconds > Console::kMaxWaitSeconds)
            return e = "wait takes seconds from 0 to 3600", false;
        for (long i = std::lround(seconds * 60.0); i > 0 && !Quitting(); --i) Advance(Console::kFrame);
        return true;
    });
    console->AddCommand("frames", [this](const Console::Args& a, std::string& e) {
        long n = 0;
        if (a.size() != 1 || a[0].empty() || a[0].find_first_not_of("0123456789") != std::string::npos ||
            a[0].size() > 6 || (n = std::stol(a[0])) > Console::kMaxFrames)
            return e = "frames takes a count from 0 to 216000", false;
        for (; n > 0 && !Quitting(); --n) Advance(Console::kFrame);
        return true;
    });
    // `hold` stops the page's frames from stepping the game (they paint its last frame again)
    // and answers how many frames it has stepped; `release` lets them step it again. A test
    // holds the game to take the page's picture of one known frame.
    console->AddCommand("hold", [this](const Console::Args& a, std::string& e) {
        if (!a.empty()) return e = "hold takes nothing", false;
        held = true;
        console->Answer(engine.frameCount);
        return true;
    });
    console->AddCommand("release", [this](const Console::Args& a, std::string& e) {
        if (!a.empty()) return e = "release takes nothing", false;
        held = false;
        return true;
    });
    // `script` answers the session so far as a window script (a list of lines) that replays
    // it from the same saved data and seed; `script add LINE…` writes a line of the test's own
    // into it at this frame (a `screenshot`, a `get` to compare).
    console->AddCommand("script", [this](const Console::Args& a, std::string& e) {
        if (!fixedSteps) return e = "only a session of fixed steps (?steps=fixed) replays in the window", false;
        if (!a.empty()) {
            if (a.front() != "add" || a.size() < 2) return e = "script takes nothing, or add LINE", false;
            std::string line;
            for (size_t i = 1; i < a.size(); ++i)
                line += (i > 1 ? " " : "") + (a[i].find(' ') != std::string::npos ? "\"" + a[i] + "\"" : a[i]);
            script.Add(engine.frameCount, line, 0);
            return true;
        }
        std::vector<std::string> lines;
        if (!script.Write(engine.frameCount, lines, e)) return false;
        console->Answer(lines);
        return true;
    });
}

}  // namespace sb::web
