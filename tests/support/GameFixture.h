// A whole game in a test: a fresh data folder, the real content, every scene registered, and the
// console's inspection and commands, on the fixed 1/60 s clock.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "frontends/common/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Inspect.h"
#include "platform/engine/Log.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/services/AdServices.h"
#include "scenes/Game.h"

namespace sb::test {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        ResetGameStatics();
        dataDir = std::filesystem::temp_directory_path() /
                  ("shutterbid-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
    }
    void TearDown() override {
        console.reset();
        engine.reset();
        ResetGameStatics();
        std::filesystem::remove_all(dataDir);
    }

    // Makes the engine (once per test). Preferences and files written before this are seen.
    Engine& MakeEngine(uint64_t seed = 1) {
        console.reset();
        engine.reset();
        ResetGameStatics();
        engine = std::make_unique<Engine>(EngineConfig{dataDir, SHUTTERBID_CONTENT_DIR, seed, true});
        RegisterGame(*engine);
        ConsoleGame game;
        game.gotoScene = [](const std::string& scene, std::string&) {
            GoToScene(scene);
            return true;
        };
        console = std::make_unique<Console>(*engine, game, output);
        // Tests do not depend on the machine's network: a local network unless a test says.
        engine->device.SetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
        console->AddCommand("ads", services::AdsSandboxCommand);
        return *engine;
    }
    // Starts at a scene as `--start SCENE` does (empty: the splash, as a player's run starts).
    void Start(const std::string& scene, uint64_t seed = 1) {
        if (!engine) MakeEngine(seed);
        ASSERT_TRUE(StartGame(*engine, scene)) << scene;
    }

    // A new player's first run: the ad sandbox asks for consent on the splash (a fresh data
    // folder, a reachable network); answering it starts the two-second hand-off to the menu.
    void AnswerConsentForm() {
        for (int frame = 0; frame < 600; ++frame) {
            Json form;
            std::string error;
            if (Inspect(*engine, "AdsSandbox.consentForm", form, error) && form.is_object() &&
                form.value("active", false))
                break;
            Frames(1);
        }
        ASSERT_TRUE(Press("AdsSandbox.Consent"));
    }

    void Frames(long n) { console->StepFrames(n); }
    void Wait(double seconds) { console->StepFrames(std::lround(seconds * 60.0)); }

    // Runs console lines; fails the test on the first error. Returns what they answered.
    std::string Run(const std::string& script) {
        output.str("");
        std::istringstream in(script);
        std::string line;
        while (std::getline(in, line)) {
            std::string error;
            if (!console->Execute(line, error)) {
                ADD_FAILURE() << "console: " << line << ": " << error;
                break;
            }
        }
        return output.str();
    }
    // The value at a console PATH; fails the test when the path is unknown.
    Json Get(const std::string& path) {
        Json out;
        std::string error;
        if (!Inspect(*engine, path, out, error)) ADD_FAILURE() << "get " << path << ": " << error;
        return out;
    }
    bool Press(const std::string& binding) {
        std::string error;
        return console->Execute("press " + binding, error);
    }
    // Closes the full-screen ad on screen, if any, as a player would; the game under it resumes
    // in the frame after the close.
    void CloseAnyAd() {
        Json showing;
        std::string error;
        if (!Inspect(*engine, "AdsSandbox.showing", showing, error) || showing == "") return;
        ASSERT_TRUE(Press("AdsSandbox.CloseAd"));
        Frames(2);
    }
    int32_t Pref(const std::string& key) { return engine->prefs.GetInt(key); }
    void SetPref(const std::string& key, int32_t v) { engine->prefs.SetInt(key, v); }
    std::string SceneName() { return engine->ActiveSceneName(); }
    // Whether a line holding `fragment` was logged, at any level.
    bool LogHas(const std::string& fragment) {
        for (const auto& l : Log::Lines())
            if (l.text.find(fragment) != std::string::npos) return true;
        return false;
    }
    // The lines logged at `level`, one per line, so that a failure shows them; empty: none.
    std::string LoggedAt(LogLevel level) {
        std::string lines;
        for (const auto& l : Log::Lines())
            if (l.level == level) lines += l.text + "\n";
        return lines;
    }

    std::filesystem::path dataDir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Console> console;
    std::ostringstream output;
    static inline int counter = 0;
};

}  // namespace sb::test
