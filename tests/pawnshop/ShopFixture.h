// A game for the inventory and pawn shop tests: the real content with a small item catalogue of
// the tests' own (ids 17, 23 and 42), helpers for the saved files in the data folder, and a
// restart that keeps the data folder as a new process would find it.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/ReflectionJson.h"
#include "support/GameFixture.h"

namespace sb::test {

class ShopFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        contentDir = dataDir.string() + "-content";
        std::filesystem::remove_all(contentDir);
        std::filesystem::copy(SHUTTERBID_CONTENT_DIR, contentDir, std::filesystem::copy_options::recursive);
        std::ofstream(contentDir / "items.json", std::ios::trunc)
            << R"({"17": {"name": "Lamp", "value": 100, "emoji": "L"}, "23": {"name": "Clock", "value": 40, "emoji": "C"},
                  "42": {"name": "Vase", "value": 250, "emoji": "V"}})";
    }
    void TearDown() override {
        GameFixture::TearDown();
        std::filesystem::remove_all(contentDir);
    }

    Engine& MakeShopEngine(uint64_t seed = 1) {
        engine = std::make_unique<Engine>(EngineConfig{dataDir, contentDir, seed, true});
        RegisterGame(*engine);
        ConsoleGame game;
        game.gotoScene = [](const std::string& scene, std::string&) {
            GoToScene(scene);
            return true;
        };
        console = std::make_unique<Console>(*engine, game, output);
        return *engine;
    }
    // The shop's hints as a player who has seen them: none covers the shop (a tap cannot reach
    // what lies under a hint). `from` 2 keeps the first one.
    void HintsSeen(int from = 1) {
        const char* hints[] = {"PawnShopSlotHint", "PawnShopSlot2Hint", "PawnShopSlot3Hint"};
        for (int i = from; i <= 3; ++i) engine->prefs.SetInt(hints[i - 1], 1);
    }
    // Starts at a scene (as `--start`) and runs its first frame, so that its controllers started.
    void Open(const std::string& scene, uint64_t seed = 1) {
        if (!engine) MakeShopEngine(seed);
        ASSERT_TRUE(StartGame(*engine, scene)) << scene;
        Frames(1);
    }
    // A new process on the same data folder.
    void Restart(const std::string& scene, uint64_t seed = 2) {
        console.reset();
        engine.reset();
        ResetGameStatics();
        Open(scene, seed);
    }

    std::filesystem::path Data(const std::string& name) const { return dataDir / name; }
    void WriteData(const std::string& name, const std::string& text) {
        std::ofstream(Data(name), std::ios::binary | std::ios::trunc) << text;
    }
    void CopyFixture(const std::string& fixture, const std::string& name) {
        std::filesystem::copy_file(std::filesystem::path(SHUTTERBID_FIXTURES) / fixture, Data(name),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::string ReadData(const std::string& name) const {
        std::ifstream in(Data(name), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    Json ReadJson(const std::string& name) const { return Json::parse(ReadData(name), nullptr, false); }
    bool HasData(const std::string& name) const { return std::filesystem::exists(Data(name)); }
    // The copies of NAME moved aside as unreadable.
    std::vector<std::filesystem::path> SetAside(const std::string& name) const {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(dataDir))
            if (e.path().filename().string().rfind(name + ".unreadable-", 0) == 0) out.push_back(e.path());
        return out;
    }
    bool HasError(const std::string& fragment) const {
        for (const auto& l : Log::Lines())
            if (l.level == LogLevel::Error && l.text.find(fragment) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path contentDir;
};

}  // namespace sb::test
