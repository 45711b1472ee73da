// The notice that tells the player about their saved progress, among the surviving objects: a
// band while saving fails ("Your progress cannot be saved: …", until every failed save has been
// written), and a band for each file that could not be read and was set aside, saying where the
// copy is (until the player acknowledges it with its OK button). Its look comes from content.
#pragma once
#include <cstddef>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

namespace sb {

class SaveNotice final : public Component {
    SB_COMPONENT(SaveNotice)
public:
    static constexpr const char* kProblemText = "Your progress cannot be saved: ";
    static constexpr const char* kSetAsideText =
        "A saved file could not be read and was set aside: {0}. The copy is {1}";

    GameObject* ProblemBand = nullptr;
    Text* ProblemText = nullptr;
    GameObject* SetAsideBand = nullptr;
    Text* SetAsideText = nullptr;
    // How many of the data folder's set-aside files the player has acknowledged.
    size_t setAsideSeen = 0;

    void Start() override;
    void Update() override;
    void Reflect(Reflector& r) override;

    // The set-aside band's OK: hides it until another file is set aside.
    void SetAsideOk();

private:
    void Refresh();
    std::string shownProblem;
    size_t shownSetAside = 0;
};

}  // namespace sb
