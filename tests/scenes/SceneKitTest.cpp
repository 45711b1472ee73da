// Scene layouts are content: a layout with values of the wrong type builds what it can and
// reports each fault with the file and the field, never an exception out of the build.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "scenes/SceneKit.h"

namespace sb::test {
namespace {

TEST(SceneKitTest, WrongTypesInALayoutAreContentErrorsNamingFileAndField) {
    Log::SetEcho(false);
    const auto dir = std::filesystem::temp_directory_path() / ("sb-kit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "Bad.json") << R"({"layout": {"name": "Canvas", "rect": [0, 0, "wide", 720],
        "children": [
          {"name": "Label", "text": {"text": 42, "size": "big"}},
          {"name": "Ok", "button": {"interactable": false}, "text": {"text": "fine"}},
          {"name": "Odd", "image": "red", "active": "yes", "children": {"name": "x"}}
        ]}})";
    Engine engine(EngineConfig{dir, dir, 1, true});
    Scene scene("Bad", 0);
    SceneKit kit(scene, "scenes/Bad.json");
    kit.BuildLayout();

    const std::vector<std::string> expected = {
        "content/scenes/Bad.json: layout Canvas.rect must be four numbers",
        "content/scenes/Bad.json: layout Canvas/Label.text.text has the wrong type",
        "content/scenes/Bad.json: layout Canvas/Label.text.size has the wrong type",
        "content/scenes/Bad.json: layout Canvas/Odd.active has the wrong type",
        "content/scenes/Bad.json: layout Canvas/Odd.image must be an object",
        "content/scenes/Bad.json: layout Canvas/Odd.children must be a list",
    };
    EXPECT_EQ(kit.Errors(), expected);
    // What was well formed is built all the same.
    auto* ok = scene.Find("Canvas/Ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->GetComponent<Button>()->interactable);
    EXPECT_EQ(ok->GetComponent<Text>()->text, "fine");
    EXPECT_EQ(kit.Obj("Canvas/Missing"), nullptr);
    EXPECT_EQ(kit.Errors().back(), "content/scenes/Bad.json: Canvas/Missing names no object of the layout");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sb::test
