// The browser build's program: hands the game to the browser's front end, as main.cpp hands it
// to the window.
#include "frontends/web/WebFrontEnd.h"
#include "scenes/Game.h"

namespace sb::web {

WebGame TheGame() {
    WebGame game;
    game.registerScenes = [](Engine& engine) { RegisterGame(engine); };
    game.start = [](Engine& engine, const std::string& scene) { return StartGame(engine, scene); };
    game.console.gotoScene = [](const std::string& scene, std::string&) {
        GoToScene(scene);
        return true;
    };
    return game;
}

}  // namespace sb::web
