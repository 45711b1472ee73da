// The game state that outlives a scene: the chosen auction and the settings-panel flag. A plain
// object, made on first access and kept for the life of the process (of the thread, in a
// simulation); never saved.
#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/Reflection.h"

namespace sb {

class GameManager {
public:
    static GameManager& Instance();
    // Forgets the instance, so that the next access makes a fresh one (a new game process;
    // tests use it between cases).
    static void ResetForNewProcess();

    bool ForUI = false;
    bool ForHint = false;
    int32_t ModeNumber = 0;
    int32_t LevelNumber = 0;
    int32_t AutoNextLevel = 0;
    bool HintPopupOneTime = false;
    int32_t AdsCounter = 0;
    int32_t NumberOfItselfSound = 0;
    int32_t NumberOfOverallSound = 0;
    bool itself = false;
    bool overall = false;
    std::string BackScene;
    std::string NextScene;
    bool NetPopupCheck = false;

    void Reflect(Reflector& r);

private:
    GameManager() = default;
};

}  // namespace sb
