#include "frontends/web/WebFrontEnd.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "frontends/web/WebAccess.h"
#include "frontends/web/WebSound.h"
#include "platform/engine/Log.h"
#include "platform/engine/Numbers.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/services/AdServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

namespace sb::web {
namespace {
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
    : engine(std::move(config)),
      game(std::move(g)),
      drawer(engine.library, drawing),
      input(engine, walk),
      sound(std::make_unique<WebSound>()) {
    game.registerScenes(engine);
    AddCommands();
    input.SetListeners({[this](Button* b) { WriteTap(b); }, [this](Slider* s) { WriteSlide(s); },
                        [this](const char* what) { script.Lose(what); }});
}

WebFrontEnd::~WebFrontEnd() = default;

const OrderList& WebFrontEnd::SoundOrders() const { return sound->Orders(); }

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
    if (!held) Advance(fixedSteps ? Console::kFrame : std::clamp(dt, 0.f, kLongestFrame));
    // Also the frames the console stepped since the last page frame are heard from here on.
    sound->Sync(engine);
}

void WebFrontEnd::Advance(float dt) {
    engine.Step(dt);
    input.ForgetStale();
    Draw();
}

void WebFrontEnd::WriteTap(Button* button) {
    const std::string line = button->onClick.empty() ? "" : LineFor(button->onClick.front(), "");
    std::string why;
    const ButtonReach chosen = line.empty() ? ButtonReach{} : ReachableButton(sb::Console::Split(line), why);
    if (!chosen.target || chosen.target->button != button)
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

void WebFrontEnd::Draw() { walk.Draw(engine, input.Pressed(), &drawer); }

void WebFrontEnd::PointerDown(int id, float x, float y) { input.Down(id, x, y); }

void WebFrontEnd::PointerMove(int id, float x, float y) { input.Move(id, x, y); }

void WebFrontEnd::PointerUp(int id, float x, float y) { input.Up(id, x, y); }

void WebFrontEnd::Wheel(float x, float y, float notches) {
    input.ForgetStale();
    if (!walk.Current(engine)) return;
    // The window's `wheel` turns it with the mouse there and steps a frame.
    script.Add(engine.frameCount, fmt::format("wheel {} {} {}", x, y, notches), 1);
    input.Wheel(x, y, notches);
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

// The drawn button that `press` would choose and where a tap reaches it now, as the window's
// `click` finds it in the last frame drawn.
ButtonReach WebFrontEnd::ReachableButton(const Console::Args& a, std::string& e) {
    if (!walk.Current(engine)) return e = "the scene has not been drawn yet", ButtonReach{};
    return console->ReachButton(a, walk.Targets(), "locate", e);
}

void WebFrontEnd::AddCommands() {
    ConsoleGame consoleGame = game.console;
    console = std::make_unique<sb::Console>(engine, consoleGame, answers);
    console->AddCommand("ads", services::AdsSandboxCommand);
    // `locate Class.Operation [ARG...]`: where on the 1280 x 720 canvas a player would tap that
    // button now (where the window's `click` would tap it), as drawn in the
    // last frame; fails when something covers it. The page's tests tap there with the mouse or
    // a finger.
    console->AddCommand("locate", [this](const Console::Args& a, std::string& e) {
        const ButtonReach reach = ReachableButton(a, e);
        if (!reach.target) return false;
        // Beside the point, the area a tap there may land on (grown for a finger).
        const HitArea area = AreaOf(*reach.target, walk.MinTargetSize());
        console->Answer(Json{{"x", reach.x},
                             {"y", reach.y},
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
        const HitTarget* own = DrawnRect(walk.Targets(), nullptr, s);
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
        if (!Reaches(walk.Targets(), r, centre["x"].get<float>(), centre["y"].get<float>(), why))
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
        for (const auto& t : walk.Targets()) {
            const std::string line = t.button && t.button->CanBeTapped() && !t.button->onClick.empty()
                                         ? LineFor(t.button->onClick.front(), "")
                                         : "";
            std::string why;
            if (line.empty() || named.count(line) || ReachableButton(sb::Console::Split(line), why).target != &t) continue;
            named.insert(line);
            controls.push_back(Json{{"press", line},
                                    {"label", t.object ? ControlLabel(*t.object) : ""},
                                    {"rect", Json::array({t.left, t.top, t.right - t.left, t.bottom - t.top})}});
        }
        console->Answer(Json{{"controls", controls}, {"labels", LabelsOnScreen(engine)}});
        return true;
    });
    console->AddCommand("objects", [this](const Console::Args&, std::string&) {
        console->Answer(walk.ObjectsDrawn());
        return true;
    });
    // `wait S` and `frames N` step as the page's frames do, each one drawn, as in the window.
    console->SetFrameStepper([this](long frames) {
        for (; frames > 0 && !Quitting(); --frames) Advance(Console::kFrame);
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
