/*
 * Turns text lines into calls of named handlers, which answer in JSON or give an error that ends
 * the run. Run reads lines and hands them to Execute, which splits each one, looks its first word
 * up and calls the handler with the rest. Commands that act on a control first gather candidates
 * by their binding, then test them against the rects that Targets recorded. The recorded walk and
 * the button list are cached separately, and both depend on GameObject::StructureVersion; Execute
 * also drops the walk around commands that are not queries.
 */
#include "frontends/common/Console.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <set>
#include <streambuf>

#include "platform/engine/Guarded.h"
#include "platform/engine/Inspect.h"
#include "platform/engine/Log.h"
#include "platform/engine/Numbers.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/engine/Utf8.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayout.h"

namespace sb {
namespace {
// A whole decimal integer within long's range ("-12", "7"); anything else is refused.
bool ParseLong(const std::string& s, long& out) {
    // from_chars skips no spaces and takes no plus sign, so " 7" and "+7" are refused. "12x" stops
    // at the x, short of end, and is refused too, though out may already hold 12. A number too
    // large for long comes back as an error code.
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return !s.empty() && ec == std::errc() && ptr == end;
}
// A whole finite decimal number ("2.5", "-1", "1e3"); no hex, no infinities, no trailing text.
bool ParseDouble(const std::string& s, double& out) {
    // The character test shuts out words such as "inf" and "nan" and the x of a hex number before
    // the general reader sees them.
    if (s.empty() || s.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    return ReadWholeDouble(s, out) && std::isfinite(out);
}
// Splits at the first dot: "A.b.c" gives class "A" and operation "b.c". With no dot, or nothing on
// one side of it, cls and op stay untouched.
bool SplitBinding(const std::string& text, std::string& cls, std::string& op) {
    const size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 >= text.size()) return false;
    cls = text.substr(0, dot);
    op = text.substr(dot + 1);
    return true;
}
// Compares the words from index `from` on, as text, with the listener's bound arguments. With from
// = 1, the words "A.B 3" match a listener whose single argument reads "3", but not one with two
// arguments; "A.B" alone matches whatever the arguments are.
bool ArgsMatch(const Listener& l, const Console::Args& args, size_t from) {
    if (args.size() <= from) return true;
    if (l.args.size() != args.size() - from) return false;
    for (size_t i = 0; i < l.args.size(); ++i)
        if (ArgText(l.args[i]) != args[from + i]) return false;
    return true;
}
// The target is tested first because TypeName is called through it; a listener without a target
// matches no binding.
bool Names(const Listener& l, const std::string& cls, const std::string& op) {
    return l.target && cls == l.target->TypeName() && l.operation == op;
}
}  // namespace

// The engine and the stream are kept by reference, so both must outlive the console. The built-ins
// are registered first, so a later AddCommand with the same name takes their place.
Console::Console(Engine& e, ConsoleGame g, std::ostream& o) : engine(e), game(std::move(g)), out(o) { AddBuiltins(); }

void Console::AddCommand(std::string name, Handler handler) { commands[std::move(name)] = std::move(handler); }

// An indent of -1 keeps the JSON on one line, and endl flushes it, so a program reading through a
// pipe gets the answer before it sends its next command.
void Console::Answer(const Json& value) {
    // Texts that are not UTF-8 (a damaged file's names, a folder's bytes) answer with U+FFFD.
    out << value.dump(-1, ' ', false, Json::error_handler_t::replace) << std::endl;
}

void Console::StepFrames(long frames) {
    // A stepper takes over the whole count, and stopping at a quit is then its job. The loop below
    // tests before each step: a quit during the third of 100 frames leaves 97 unstepped.
    if (frameStepper) return frameStepper(frames);
    for (long i = 0; i < frames && !Stopped(); ++i) engine.Step(kFrame);
}

// A quote switches the mode without ending the word, so a"b c"d is the single word "ab cd". There
// is no escape for a quote, and an unclosed one runs to the end of the line. Counting '\r' as a
// space lets lines with Windows endings work.
Console::Args Console::Split(std::string_view line) {
    Args words;
    std::string word;
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            // Records that a word has begun even if it has no characters, so a pair of quotes with
            // nothing between them yields an empty argument instead of vanishing.
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word.push_back(c);
            any = true;
        }
    }
    if (any) words.push_back(word);
    return words;
}

bool Console::Execute(std::string_view line, std::string& error) {
    // The cut is made before Split looks at quotes, so a '#' inside a quoted word also starts a
    // comment.
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    Args words = Split(line);
    if (words.empty()) return true;
    // Copied out before the erase shifts the words, so that handlers find their own arguments from
    // index 0.
    const std::string name = words.front();
    words.erase(words.begin());
    auto it = commands.find(name);
    if (it == commands.end()) return error = "unknown command " + name, false;
    // A command missing from this list costs no more than a new walk. One that moves controls must
    // not be listed, or Targets could go on answering with the old rects within the same frame.
    static const std::set<std::string, std::less<>> queries{"scene", "buttons",   "get", "check",
                                                            "pref",  "timescale", "log"};
    // Targets is public, so a walk may have been cached between commands. Dropping it makes press
    // and slide judge the scene as it stands when they run.
    if (!queries.count(name)) walkValid = false;
    // The console is the game's boundary with whatever drives it: nothing a line holds may end
    // the program except through an error line.
    const bool done = RunGuardedOr([&] { return it->second(words, error); },
                                   [&](const char* what) { return error = name + " failed: " + what, false; });
    // Cleared again because the handler may have walked the scene itself before changing it: press
    // calls Targets and then clicks. This also happens when the handler failed.
    if (!queries.count(name)) walkValid = false;
    return done;
}

// Filters in two stages: the binding picks the candidates, then ReachableButton takes the first
// that a tap reaches. The returned target points into `targets`, so it is good only while that
// vector is left alone.
ButtonReach Console::ReachButton(const Args& a, const std::vector<HitTarget>& targets, const std::string& command,
                                 std::string& error) {
    std::vector<Button*> found;
    // Replaces the shorter "not a binding" with a usage text that names the calling command.
    if (!ButtonsBoundTo(a, 1, found, error)) return error = command + " takes Class.Operation [ARG...]", ButtonReach{};
    if (found.empty()) return error = "no button a player can tap is bound to " + a[0], ButtonReach{};
    return ReachableButton(targets, found, a[0], error);
}

const std::vector<HitTarget>& Console::Targets() {
    // The frame count alone would miss a command that changes something between two frames; the
    // flag covers that case.
    if (walkValid && walkedFrame == engine.frameCount && walkedStructure == GameObject::StructureVersion())
        return walk.Targets();
    // A press between frames is the next frame's input, and that frame lays its grids out before
    // anything is drawn: entries a command just added are judged where they will be, not piled
    // up where they were made.
    engine.ForEachObject([](GameObject& o) {
        if (auto* grid = o.GetComponent<GridLayout>(); grid && grid->isActiveAndEnabled()) grid->Arrange();
    });
    walk.Draw(engine, {}, nullptr);
    // The stamps are taken after the grids are arranged and walked, so a version change made on
    // the way does not make the new walk look outdated at the next call.
    walkedFrame = engine.frameCount;
    walkedStructure = GameObject::StructureVersion();
    walkValid = true;
    return walk.Targets();
}

Console::LineRead Console::ReadLine(std::istream& in, std::string& line) {
    line.clear();
    // Reading from the buffer directly leaves the stream's own eof and fail flags unset; the
    // returned LineRead is how a caller learns of the end.
    std::streambuf* buffer = in.rdbuf();
    if (!buffer) return LineRead::End;
    // `any` turns true once a byte is stored. Input ending in "ab" without a newline therefore
    // still gives a Line, and the call after it gives End, while a bare newline gives an empty
    // Line.
    for (bool any = false;; any = true) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) return any ? LineRead::Line : LineRead::End;
        if (c == '\n') return LineRead::Line;
        // Tested after the newline, so a line of exactly kMaxLineBytes is still accepted when its
        // newline follows.
        if (line.size() == kMaxLineBytes) return LineRead::TooLong;
        line.push_back(static_cast<char>(c));
    }
}

int Console::Run(std::istream& in) {
    std::string line;
    // Stopped is tested before the read, so after a quit the console does not wait for another
    // line. A quit ends the run with 0, like the end of the input.
    for (LineRead read; !Stopped() && (read = ReadLine(in, line)) != LineRead::End;) {
        std::string error;
        if (read == LineRead::TooLong)
            error = kLineTooLong;
        else if (Execute(line, error))
            continue;
        // The error can repeat bytes of the line itself, such as an unknown command's name, so it
        // is made valid UTF-8 before it is printed.
        out << "error: " << ValidUtf8Copy(error) << std::endl;
        return 1;
    }
    return 0;
}

// Appends to `found` without clearing it. True with nothing added means that the binding is well
// formed but no usable button has it.
bool Console::ButtonsBoundTo(const Args& a, size_t from, std::vector<Button*>& found, std::string& error) {
    std::string cls, op;
    if (a.empty() || !SplitBinding(a[0], cls, op)) return error = "not a binding", false;
    for (Button* b : Buttons()) {
        // Asked on each call because the cached list holds buttons whether or not they can be
        // tapped at the moment.
        if (!b->CanBeTapped()) continue;
        for (const auto& l : b->onClick)
            if (Names(l, cls, op) && ArgsMatch(l, a, from)) {
                found.push_back(b);
                // One match is enough; without the break, a button with two matching listeners
                // would be listed twice.
                break;
            }
    }
    return true;
}

const std::vector<Button*>& Console::Buttons() {
    // The list holds raw pointers, so it must be rebuilt before use once the structure version has
    // moved. The flag forces the first build, when the version could happen to equal the initial
    // 0.
    if (buttonsValid && buttonsVersion == GameObject::StructureVersion()) return buttons;
    buttons.clear();
    engine.ForEachObject([&](GameObject& o) {
        if (auto* b = o.GetComponent<Button>()) buttons.push_back(b);
    });
    buttonsVersion = GameObject::StructureVersion();
    buttonsValid = true;
    return buttons;
}

bool Console::SlidersBoundTo(const Args& a, size_t from, std::vector<Slider*>& found, std::string& error) {
    std::string cls, op;
    if (a.empty() || !SplitBinding(a[0], cls, op)) return error = "not a binding", false;
    engine.ForEachObject([&](GameObject& o) {
        auto* s = o.GetComponent<Slider>();
        if (!s || !s->CanBeUsed()) return;
        for (const auto& l : s->onValueChanged)
            if (Names(l, cls, op) && ArgsMatch(l, a, from)) {
                found.push_back(s);
                // Leaves the visit to this object only, so a slider is listed once and the walk
                // goes on to the next object.
                return;
            }
    });
    return true;
}

void Console::AddBuiltins() {
    // Demands exactly n arguments, not just zero. The handlers capture it by copy because this
    // local is gone when they run.
    auto none = [](const Args& a, size_t n, std::string& error) {
        if (a.size() != n) return error = "expects " + std::to_string(n) + " argument(s)", false;
        return true;
    };

    AddCommand("scene", [this, none](const Args& a, std::string& e) {
        if (!none(a, 0, e)) return false;
        Answer(engine.ActiveSceneName());
        return true;
    });
    AddCommand("wait", [this, none](const Args& a, std::string& e) {
        double seconds = 0;
        if (!none(a, 1, e)) return false;
        if (!ParseDouble(a[0], seconds) || seconds < 0 || seconds > kMaxWaitSeconds)
            return e = "wait takes seconds from 0 to 3600", false;
        // Rounds to the nearest frame: 0.5 s gives 30 frames, 0.01 s gives 1 and 0.005 s gives 0.
        // The longest wait, 3600 s, comes to 216000 frames, the same limit that `frames` has.
        StepFrames(std::lround(seconds * 60.0));
        return true;
    });
    AddCommand("frames", [this, none](const Args& a, std::string& e) {
        long n = 0;
        if (!none(a, 1, e)) return false;
        if (!ParseLong(a[0], n) || n < 0 || n > kMaxFrames) return e = "frames takes a count from 0 to 216000", false;
        StepFrames(n);
        return true;
    });
    AddCommand("press", [this](const Args& a, std::string& e) {
        // Only what a player's tap would reach: not a button under a pop-up, a hint or a panel,
        // nor one off the canvas or scrolled out of its list's view.
        const ButtonReach reached = ReachButton(a, Targets(), "press", e);
        if (!reached.target) return false;
        // The target was found by its button pointer, so button is not null here. No frame is
        // stepped; a script does that with wait or frames.
        engine.Click(reached.target->button);
        return true;
    });
    AddCommand("slide", [this](const Args& a, std::string& e) {
        double value = 0;
        std::vector<Slider*> found;
        // a[1] is the value, so bound arguments start at index 2. The limit lies just below the
        // largest float, about 3.4028e38, so the casts to float further down stay in range. The
        // search comes last, once the numbers are known to be good.
        if (a.size() < 2 || !ParseDouble(a[1], value) || std::fabs(value) > 3.4e38 || !SlidersBoundTo(a, 2, found, e))
            return e = "slide takes Class.Operation VALUE [ARG...]", false;
        // Scroll bars are tried only when no usable slider has the binding; sliders that are all
        // out of reach fail the command here.
        if (!found.empty()) {
            Slider* reached = nullptr;
            for (Slider* s : found) {
                // The first Targets call walks the scene and the later ones return the cached
                // walk, so `own` still points into the list that ReachablePoint searches.
                const HitTarget* own = DrawnRect(Targets(), nullptr, s);
                std::string why = "is not drawn";
                float x = 0, y = 0;
                if (own && ReachablePoint(Targets(), *own, x, y, why)) {
                    reached = s;
                    break;
                }
                // Keeps the reason of the first slider. It may remain in e when a later slider is
                // reached, but Run prints an error only for a false result.
                if (s == found.front()) e = (own ? Describe(*own) : a[0]) + " " + why;
            }
            if (!reached) return false;
            reached->SetValue(static_cast<float>(value));
            return true;
        }
        // A scroll bar (a list's) moves the same way.
        std::string cls, op;
        // The result needs no check, since SlidersBoundTo has already split the same word
        // successfully.
        SplitBinding(a[0], cls, op);
        Scrollbar* bar = nullptr;
        engine.ForEachObject([&](GameObject& o) {
            auto* s = o.GetComponent<Scrollbar>();
            // Once a bar is found the remaining visits return at once, so the first in walk order
            // wins.
            if (bar || !s || !s->isActiveAndEnabled()) return;
            for (const auto& l : s->onValueChanged)
                if (Names(l, cls, op) && ArgsMatch(l, a, 2)) bar = s;
        });
        if (!bar) return e = "no slider a player can move is bound to " + a[0], false;
        const HitTarget* own = nullptr;
        // DrawnRect looks up buttons and sliders only, so the bar's first rect is searched for
        // here.
        for (const auto& t : Targets())
            if (t.scrollbar == bar && !own) own = &t;
        std::string why = "is not drawn";
        float x = 0, y = 0;
        if (!own || !ReachablePoint(Targets(), *own, x, y, why))
            return e = (own ? Describe(*own) : a[0]) + " " + why, false;
        bar->SetValue(static_cast<float>(value));
        return true;
    });
    // Prints one row per listener, not per control, such as ["A.B",3], so a button with two
    // listeners gives two rows. Rows are not tested for reach: a control covered by a panel is
    // listed although press would refuse it.
    AddCommand("buttons", [this, none](const Args& a, std::string& e) {
        if (!none(a, 0, e)) return false;
        engine.ForEachObject([&](GameObject& o) {
            auto line = [&](const Listener& l) {
                if (!l.target) return;
                Json row = Json::array();
                row.push_back(std::string(l.target->TypeName()) + "." + l.operation);
                for (const auto& arg : l.args) row.push_back(ArgJson(arg));
                Answer(row);
            };
            if (auto* b = o.GetComponent<Button>(); b && b->CanBeTapped())
                for (const auto& l : b->onClick) line(l);
            if (auto* s = o.GetComponent<Slider>(); s && s->CanBeUsed())
                for (const auto& l : s->onValueChanged) line(l);
            if (auto* s = o.GetComponent<Scrollbar>(); s && s->isActiveAndEnabled())
                for (const auto& l : s->onValueChanged) line(l);
        });
        return true;
    });
    AddCommand("get", [this, none](const Args& a, std::string& e) {
        if (!none(a, 1, e)) return false;
        Json value;
        if (!Inspect(engine, a[0], value, e)) return false;
        Answer(value);
        return true;
    });
    // Succeeds when the value at PATH holds: true, a number other than 0, a text or list that is
    // not empty, or an object's view that is active. Scripts wait on it (`until S check PATH`).
    AddCommand("check", [this, none](const Args& a, std::string& e) {
        if (!none(a, 1, e)) return false;
        Json value;
        if (!Inspect(engine, a[0], value, e)) return false;
        // A null matches none of the branches and so does not hold, nor does an object without an
        // "active" entry.
        bool holds = false;
        if (value.is_boolean())
            holds = value.get<bool>();
        else if (value.is_number())
            holds = value.get<double>() != 0;
        else if (value.is_string())
            holds = !value.get<std::string>().empty();
        else if (value.is_array())
            holds = !value.empty();
        else if (value.is_object())
            holds = value.value("active", false);
        if (!holds) return e = a[0] + " is " + value.dump(), false;
        return true;
    });
    AddCommand("goto", [this, none](const Args& a, std::string& e) {
        if (!none(a, 1, e)) return false;
        if (engine.BuildIndexOf(a[0]) < 0) return e = "unknown scene " + a[0], false;
        // An empty std::function throws when called, so a program that supplied no scene change
        // gets a plain error instead.
        if (!game.gotoScene) return e = "goto is not available", false;
        return game.gotoScene(a[0], e);
    });
    AddCommand("pref", [this, none](const Args& a, std::string& e) {
        if (!none(a, 1, e)) return false;
        Answer(engine.prefs.GetInt(a[0]));
        return true;
    });
    AddCommand("setpref", [this, none](const Args& a, std::string& e) {
        long v = 0;
        if (!none(a, 2, e)) return false;
        // long has 64 bits on some platforms, so the range is checked before the cast: 2147483648
        // is refused, not wrapped to a negative number.
        if (!ParseLong(a[1], v) || v < INT32_MIN || v > INT32_MAX)
            return e = "setpref takes KEY and a 32-bit integer", false;
        if (!ValidUtf8(a[0])) return e = "setpref takes a key that is valid UTF-8", false;
        if (!engine.prefs.SetInt(a[0], static_cast<int32_t>(v)))
            return e = "the preference was not saved: " + engine.data.Problem(), false;
        return true;
    });
    AddCommand("net", [this, none](const Args& a, std::string& e) {
        if (!none(a, 1, e)) return false;
        if (a[0] == "none")
            engine.device.SetReachability(NetworkReachability::NotReachable);
        else if (a[0] == "carrier")
            engine.device.SetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
        else if (a[0] == "lan")
            engine.device.SetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
        else
            return e = "net takes none, carrier or lan", false;
        return true;
    });
    AddCommand("key", [this, none](const Args& a, std::string& e) {
        if (!none(a, 1, e)) return false;
        if (a[0] != "back") return e = "key takes back", false;
        engine.PressBackKey();
        // One frame follows the key, so the game has had a step to react before the next command
        // looks.
        StepFrames(1);
        return true;
    });
    AddCommand("pause", [this, none](const Args& a, std::string& e) {
        if (!none(a, 0, e)) return false;
        engine.SendApplicationPause(true);
        return true;
    });
    AddCommand("resume", [this, none](const Args& a, std::string& e) {
        if (!none(a, 0, e)) return false;
        engine.SendApplicationPause(false);
        return true;
    });
    AddCommand("timescale", [this, none](const Args& a, std::string& e) {
        if (!none(a, 0, e)) return false;
        Answer(FloatJson(engine.timeScale));
        return true;
    });
    AddCommand("log", [this, none](const Args& a, std::string& e) {
        if (!none(a, 0, e)) return false;
        Json lines = Json::array();
        // The entries go out together as one array on a single line, so an empty log still
        // answers, with [].
        for (const auto& l : Log::Drain()) lines.push_back(Json{{"level", ToString(l.level)}, {"text", l.text}});
        Answer(lines);
        return true;
    });
}

}  // namespace sb
