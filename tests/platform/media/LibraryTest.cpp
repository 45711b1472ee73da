#include "platform/media/Library.h"

#include "platform/EngineFixture.h"

namespace sb {
namespace {

TEST(LibraryTest, AResourcePathNeverLeavesTheResourceRoot) {
    struct Case {
        const char* path;
        bool safe;
    };
    for (const Case& c : {Case{"Level1/17", true}, Case{"clips.json", true}, Case{"auctions/GamePlay1.json", true},
                          Case{"", false}, Case{"/etc/passwd", false}, Case{"../prefs.json", false},
                          Case{"Level1/../../x", false}, Case{"Level1/./17", false}, Case{"Level1//17", false},
                          Case{"Level1/", false}, Case{"Level1\\17", false}, Case{"..", false}})
        EXPECT_EQ(Library::IsSafeResourcePath(c.path), c.safe) << c.path;
}

class LibraryFileTest : public EngineFixture {};

TEST_F(LibraryFileTest, AContentFileThatIsMissingUnsafeOrNotJsonIsNullWithAnError) {
    WriteContent("items.json", R"({"17": {"name": "lamp"}})");
    WriteContent("broken.json", "{\"17\": ");
    test::WriteFile(temp.path() / "outside.json", "{}");
    const Json* items = engine->library.ContentFile("items.json");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ((*items)["17"]["name"], "lamp");

    for (const char* path : {"absent.json", "broken.json", "../outside.json"}) {
        Log::Clear();
        EXPECT_EQ(engine->library.ContentFile(path), nullptr) << path;
        EXPECT_TRUE(test::LoggedError(path)) << path;
    }
}

// Engines that share a store parse each file once, and each still reports the files it cannot use.
TEST_F(LibraryFileTest, EnginesSharingAContentStoreParseOnceAndEachLogsWhatIsMissing) {
    WriteContent("items.json", R"({"17": {"name": "lamp"}})");
    WriteContent("broken.json", "[");
    const auto store = std::make_shared<ContentStore>();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        engine.reset();
        Log::Clear();
        engine = std::make_unique<Engine>(EngineConfig{DataDir(), ContentDir(), 1, true, nullptr, store});
        const Json* items = engine->library.ContentFile("items.json");
        ASSERT_NE(items, nullptr);
        EXPECT_EQ((*items)["17"]["name"], "lamp");  // the first round's parse, not the rewritten file
        EXPECT_EQ(engine->library.LoadSprite("Level1/17"), "Level1/17");
        for (const char* path : {"absent.json", "broken.json"}) {
            EXPECT_EQ(engine->library.ContentFile(path), nullptr) << path;
            EXPECT_TRUE(test::LoggedError(path)) << path;
        }
        WriteContent("items.json", R"({"18": {"name": "clock"}})");
    }
}

}  // namespace
}  // namespace sb
