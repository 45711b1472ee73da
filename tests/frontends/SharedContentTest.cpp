// A simulation's engines share their content: each file parsed once for all of them, while each
// engine still reports the files it cannot use.
#include "frontends/simulator/SharedContent.h"

#include "platform/EngineFixture.h"
#include "platform/engine/ReflectionJson.h"

namespace sb {
namespace {

class SharedContentTest : public EngineFixture {};

TEST_F(SharedContentTest, EnginesSharingAContentStoreParseOnceAndEachLogsWhatIsMissing) {
    WriteContent("items.json", R"({"17": {"name": "lamp"}})");
    WriteContent("broken.json", "[");
    const auto store = std::make_shared<sim::SharedContent>();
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
