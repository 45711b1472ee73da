// The automation console: answers, errors and exit status, button presses by binding, and the
// program's own command line, run as a separate process.
#include <cstdio>
#include <fstream>

#include "platform/engine/ReflectionJson.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "support/GameFixture.h"

namespace sb::test {
namespace {

// A tiny controller with an operation of each argument kind, bound to buttons.
class Probe final : public Component {
    SB_COMPONENT(Probe)
public:
    // Grows by one entry for each operation that runs, in order, so a test can tell a press that
    // was refused (no entry) from one that ran.
    std::vector<std::string> calls;
    void Plain() { calls.push_back("Plain"); }
    void Take(int32_t n, std::string s) { calls.push_back("Take " + std::to_string(n) + " " + s); }
    void Pick(GameObject* o) { calls.push_back("Pick " + (o ? o->name : std::string("null"))); }
    // The names given here are the strings that AddListener and the console's "Probe.Take" form
    // refer to, so renaming one means changing the bindings and the script lines too.
    void Reflect(Reflector& r) override {
        r.Field("calls", calls);
        r.Operation("Plain", this, &Probe::Plain);
        r.Operation("Take", this, &Probe::Take);
        r.Operation("Pick", this, &Probe::Pick);
    }
};

class ConsoleTest : public GameFixture {
protected:
    // Null until SetUpProbe has run; a test that uses either pointer must call it first.
    Probe* probe = nullptr;
    Button* hidden = nullptr;
    void SetUpProbe() {
        Start("MainMenu");
        GameObject* root = engine->activeScene()->CreateRoot("Panel");
        probe = root->AddComponent<Probe>();
        // Side by side along the top of the canvas, over the menu (drawn after it).
        float x = -560;
        // Captures x by reference and moves it on 120 per call, so A sits at -560, B at -440, and
        // so on to F at 40. At 100 wide, that leaves 20 between neighbours and none covers
        // another's centre.
        auto button = [&](const char* name) {
            GameObject* o = root->CreateChild(name);
            o->transform.localPosition = {x, 300, 0};
            o->transform.size = {100, 60};
            x += 120;
            return o->AddComponent<Button>();
        };
        // The bound values have the exact types of Take's parameters, int32_t and std::string.
        button("A")->AddListener(probe, "Take", {int32_t{1}, std::string("one")});
        button("B")->AddListener(probe, "Take", {int32_t{2}, std::string("two")});
        button("C")->AddListener(probe, "Pick", {root->CreateChild("Slot3")});
        button("D")->AddListener(probe, "Plain");
        Button* off = button("E");
        off->AddListener(probe, "Plain");
        off->interactable = false;
        // F alone is bound to "9 nine", so a press of those arguments can fail only because the
        // object is inactive, not for want of a matching button.
        hidden = button("F");
        hidden->AddListener(probe, "Take", {int32_t{9}, std::string("nine")});
        hidden->gameObject()->SetActive(false);
    }
};

TEST_F(ConsoleTest, PressMatchesBoundArgumentsAsTextAndOnlyTappableButtons) {
    SetUpProbe();
    EXPECT_TRUE(Press("Probe.Take 2 two"));
    EXPECT_TRUE(Press("Probe.Take"));  // no arguments: the first in scene order
    EXPECT_TRUE(Press("Probe.Pick Panel/Slot3"));
    EXPECT_FALSE(Press("Probe.Take 9 nine"));  // its object is hidden
    EXPECT_FALSE(Press("Probe.Take 3 three"));
    EXPECT_FALSE(Press("Probe.Nope"));
    // The three refused presses left no entry, and the press without arguments reached A.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Take 2 two", "Take 1 one", "Pick Slot3"}));
    EXPECT_EQ(Get("Probe.calls[2]"), "Pick Slot3");

    // Each binding is listed as a JSON array: the operation, then its arguments, with numbers bare
    // and an object given by its path.
    const std::string listed = Run("buttons\n");
    EXPECT_NE(listed.find("[\"Probe.Take\",2,\"two\"]"), std::string::npos);
    EXPECT_NE(listed.find("[\"Probe.Pick\",\"Panel/Slot3\"]"), std::string::npos);
    EXPECT_EQ(listed.find("nine"), std::string::npos);
}

// `press` reaches only what a tap at the button's drawn centre would, and says why not.
TEST_F(ConsoleTest, PressRefusesAButtonAPlayerCouldNotReach) {
    SetUpProbe();
    GameObject* root = probe->gameObject();
    auto place = [&](GameObject* o, float x, float y, float w, float h) {
        o->transform.localPosition = {x, y, 0};
        o->transform.size = {w, h};
        return o;
    };
    // The child's name is also the second bound argument, so each button has a press line of its
    // own.
    auto bound = [&](GameObject* parent, const char* name, int32_t n) {
        auto* b = parent->CreateChild(name)->AddComponent<Button>();
        b->AddListener(probe, "Take", {n, std::string(name)});
        return b->gameObject();
    };
    // Creation order matters here: Sheet is made after Under and shares its centre, so its 400 x
    // 200 lies over the whole 200 x 100 button.
    place(bound(root, "Under", 10), 0, 0, 200, 100);
    place(root->CreateChild("Sheet"), 0, 0, 400, 200)->AddComponent<Image>();  // drawn over Under
    place(bound(root, "Away", 11), 1000, 0, 100, 60);                           // off the canvas
    GameObject* list = place(root->CreateChild("List"), 0, -250, 300, 100);
    list->AddComponent<ScrollView>();
    // The list is 100 high, so its view reaches 50 from its centre, while this button spans 170 to
    // 230.
    place(bound(list, "Hidden", 12), 0, 200, 100, 60);  // scrolled out of the list's view
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"press Probe.Take 10 Under", "Probe.Take (Panel/Under) is covered by (Panel/Sheet)"},
        {"press Probe.Take 11 Away", "Probe.Take (Panel/Away) is off the canvas"},
        {"press Probe.Take 12 Hidden", "Probe.Take is not drawn"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(console->Execute(c.line, error)) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
    // Checked before Sheet is hidden, so that a refused press which still ran its operation would
    // show.
    EXPECT_TRUE(probe->calls.empty());
    // Uncovered, the same press goes through.
    root->Find("Sheet")->SetActive(false);
    EXPECT_TRUE(Press("Probe.Take 10 Under"));
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Take 10 Under"}));
}

TEST_F(ConsoleTest, RejectsWhatItCannotDo) {
    Start("MainMenu");
    // Unknown words, missing or surplus arguments, malformed numbers and unknown names. The
    // twenty-digit numbers exceed even an unsigned 64-bit integer, which ends near 1.8e19, so they
    // must be refused rather than wrapped.
    for (const char* line :
         {"fly", "wait -1", "wait x", "frames 1.5", "get Nope.x", "get GameManager.Nope",
          "get LoadingScene.SceneName[0]", "goto Nowhere", "net wifi", "key home", "setpref K x", "press Probe",
          "slide Probe.Op", "scene extra", "get GameManager[99999999999999999999]", "frames 99999999999999999999"}) {
        // Declared inside the loop so that each line starts with an empty message and must set its
        // own.
        std::string error;
        EXPECT_FALSE(console->Execute(line, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
    std::string error;
    EXPECT_TRUE(console->Execute("  # only a comment", error));
    EXPECT_TRUE(console->Execute("", error));
}

// Runs the real program with a script; returns its standard output and sets the exit status.
std::string RunProgram(const std::string& args, const std::string& script, int& status) {
    // The process id keeps test processes running at once apart; calls within one process reuse
    // the name, so they must not overlap.
    const auto scriptFile = std::filesystem::temp_directory_path() / ("sb-script-" + std::to_string(::getpid()));
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the program opens it.
    std::ofstream(scriptFile) << script;
    const std::string command =
        std::string(SHUTTERBID_BINARY) + " --headless " + args + " --script " + scriptFile.string() + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // pclose waits for the program to end and returns its wait status, from which the exit code is
    // taken. The script can be removed only after this.
    status = WEXITSTATUS(::pclose(pipe));
    std::filesystem::remove(scriptFile);
    return out;
}

TEST_F(ConsoleTest, ProgramKeepsPreferencesAcrossRunsAndExitsOnTheFirstError) {
    const std::string dir = "--data-dir " + dataDir.string() + " --start MainMenu";
    int status = -1;
    EXPECT_EQ(RunProgram(dir, "setpref Music 1\n", status), "");
    EXPECT_EQ(status, 0);
    // A new process reads back the 1 written by the previous run through the shared data
    // directory; a preference never set reads as 0.
    EXPECT_EQ(RunProgram(dir, "pref Music\npref NeverWritten\nscene\n", status), "1\n0\n\"MainMenu\"\n");
    EXPECT_EQ(status, 0);
    // The second "scene" prints nothing, which shows that the script stopped at the failing line.
    EXPECT_EQ(RunProgram(dir, "scene\nget Nope\nscene\n", status), "\"MainMenu\"\nerror: unknown class Nope\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(RunProgram(dir + " --start Nowhere", "scene\n", status).substr(0, 6), "error:");
    EXPECT_EQ(status, 1);
}

}  // namespace
}  // namespace sb::test
