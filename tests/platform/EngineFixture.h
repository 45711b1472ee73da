// The engine-level test fixture: a fresh data and content folder per test, an engine with a
// fixed seed, frames of 1/60 s on the fixed clock, and the log captured without echo.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace sb::test {

inline constexpr float kFrame = 1.f / 60.f;

// A folder of its own under the system's temporary folder, removed with its contents.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "shutterbid-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary folder";
        folder = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return folder; }

private:
    std::filesystem::path folder;
};

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The names of the entries of a folder, sorted.
inline std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Whether a line of that level containing `part` was logged since the log was last cleared.
inline bool Logged(LogLevel level, std::string_view part) {
    const auto& lines = Log::Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const LogLine& l) { return l.level == level && l.text.find(part) != std::string::npos; });
}
inline bool LoggedError(std::string_view part) { return Logged(LogLevel::Error, part); }

}  // namespace sb::test

namespace sb {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        std::filesystem::create_directories(DataDir());
        std::filesystem::create_directories(ContentDir());
        engine.reset();  // one engine is current at a time: the old one goes first
        engine = std::make_unique<Engine>(EngineConfig{DataDir(), ContentDir(), 1234, true});
    }
    void TearDown() override { engine.reset(); }

    std::filesystem::path DataDir() const { return temp.path() / "data"; }
    std::filesystem::path ContentDir() const { return temp.path() / "content"; }
    // Content is read on first use, so a test may write it after the engine is made.
    void WriteContent(std::string_view name, std::string_view json) {
        test::WriteFile(ContentDir() / std::string(name), json);
    }

    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) engine->Step(test::kFrame);
    }
    // Steps frames until `done` holds, at most `limit` of them; the number stepped (limit + 1
    // when it never held).
    template <class Pred>
    int FramesUntil(Pred done, int limit = 1000) {
        for (int i = 1; i <= limit; ++i) {
            engine->Step(test::kFrame);
            if (done()) return i;
        }
        return limit + 1;
    }

    test::TempFolder temp;
    std::unique_ptr<Engine> engine;
};

}  // namespace sb
