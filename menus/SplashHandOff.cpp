/*
 * Waits on the real clock, so the time scale cannot stretch the delay.
 */
#include "menus/SplashHandOff.h"

#include "core/SceneNames.h"
#include "platform/engine/Engine.h"

namespace sb {

Routine SplashHandOff::HandOff() {
    co_await WaitForSecondsRealtime{delaySeconds};
    Engine::Get().LoadScene(scenes::MainMenu);
}

}  // namespace sb
