// The automation console: reads commands one per line ('#' starts a comment), answers queries
// with one line of JSON each (flushed), and stops at the first command that fails, after
// printing "error: WHAT". Every front end runs it; `press` and `slide` reach only what a
// player could tap there now (the scene walk's rule of which control a point reaches). Frames are fixed steps of 1/60
// s. Numbers are parsed whole or refused; texts that are not UTF-8 are answered with replacement characters; a command
// never aborts.
#pragma once
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/common/FrameClock.h"
#include "frontends/common/SceneWalk.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"

namespace sb {

class Button;
class Slider;

// What the console needs of the game, given by the program that starts it.
struct ConsoleGame {
    // Changes scene the way the game does (through the loading scene).
    std::function<bool(const std::string& scene, std::string& error)> gotoScene;
};

class Console {
public:
    using Args = std::vector<std::string>;
    using Handler = std::function<bool(const Args& args, std::string& error)>;
    static constexpr float kFrame = kFixedStep;
    // The longest `wait` and `frames` accept: an hour of play, so that no command runs for long.
    static constexpr double kMaxWaitSeconds = 3600;
    static constexpr long kMaxFrames = 216000;

    Console(Engine& engine, ConsoleGame game, std::ostream& out);

    // Adds (or replaces) a command; a handler answers through Answer.
    void AddCommand(std::string name, Handler handler);
    // One line; false with the reason when it fails. Blank and comment lines do nothing.
    bool Execute(std::string_view line, std::string& error);
    // Every line of `in`; 0 at its end, 1 at the first failure (after printing the error).
    int Run(std::istream& in);
    // The longest line read, without its newline. A longer one is refused once one byte past
    // it has been read, so an endless line (`--script /dev/zero`) ends the run at once.
    static constexpr size_t kMaxLineBytes = size_t{1} << 20;
    enum class LineRead { Line, End, TooLong };
    // The next line of `in` into `line`; End when no byte is left. What Run and scripts read with.
    static LineRead ReadLine(std::istream& in, std::string& line);
    static constexpr const char* kLineTooLong = "a line longer than 1 MB (1048576 bytes)";
    void Answer(const Json& value);
    // Steps frames of 1/60 s (`wait` and `frames` too) the front end's way: the window and the
    // page draw each one; without a stepper the engine only steps. Stops early when the game quits.
    void StepFrames(long frames);
    void SetFrameStepper(std::function<void(long frames)> stepper) { frameStepper = std::move(stepper); }
    bool Stopped() const { return engine.device.quitRequested; }

    // Splits a command line into words; "double quotes" keep spaces together.
    static Args Split(std::string_view line);

    // The controls a player can use now that are bound to a[0] (Class.Operation) with the bound
    // arguments a[from...] (any when none are given), in scene order: what `press` and `slide`
    // choose from. False with the usage or the reason when a[0] is no binding.
    bool ButtonsBoundTo(const Args& a, size_t from, std::vector<Button*>& found, std::string& error);
    bool SlidersBoundTo(const Args& a, size_t from, std::vector<Slider*>& found, std::string& error);
    // The button a command names (a[0] Class.Operation, then its bound arguments) that a tap
    // among `targets` would reach, and where: what `press` presses, the window's `click` clicks
    // and the page's `locate` answers. None with the usage (naming `command`) or the reason.
    ButtonReach ReachButton(const Args& a, const std::vector<HitTarget>& targets, const std::string& command,
                            std::string& error);
    // Where the controls are now, as the scene walk records them (nothing is drawn): what
    // `press` and `slide` check a player could reach.
    const std::vector<HitTarget>& Targets();

private:
    void AddBuiltins();
    // The first button of every living object in walk order, kept while the trees' structure
    // stands still (GameObject::StructureVersion; a driver presses every few frames, and most
    // frames make, move or destroy nothing).
    const std::vector<Button*>& Buttons();
    std::vector<Button*> buttons;
    // The targets are walked again only when something may have moved: a frame stepped, the
    // trees' structure changed, or a command that is not a query ran.
    SceneWalk walk;
    uint64_t walkedFrame = 0, walkedStructure = 0;
    bool walkValid = false;
    uint64_t buttonsVersion = 0;
    bool buttonsValid = false;
    Engine& engine;
    ConsoleGame game;
    std::ostream& out;
    std::map<std::string, Handler, std::less<>> commands;
    std::function<void(long frames)> frameStepper;
};

}  // namespace sb
