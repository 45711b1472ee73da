/*
 * Checks which resource paths the library accepts and what it returns for content files it cannot
 * use.
 */
#include "platform/media/Library.h"

#include "platform/EngineFixture.h"
#include "platform/engine/ReflectionJson.h"

namespace sb {
namespace {

TEST(LibraryTest, AResourcePathNeverLeavesTheResourceRoot) {
    struct Case {
        const char* path;
        bool safe;
    };
    // A path is refused when it is empty, starts with a slash, contains a backslash, or has a
    // segment that is empty, "." or "..". The trailing slash in "Level1/" counts as an empty last
    // segment.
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
    // Really written and valid JSON, so the refusal below is due to the path and not to an absent
    // or broken file.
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

}  // namespace
}  // namespace sb
