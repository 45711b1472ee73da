/*
 * Polls the data folder every frame and mirrors its state in two bands. The shown problem and the
 * shown count of set-aside files are remembered, so texts are rebuilt only on a change, while the
 * acknowledged count decides whether the second band is visible.
 */
#include "core/SaveNotice.h"

#include <fmt/format.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Utf8.h"

namespace sb {

void SaveNotice::Start() {
    // No real count equals this value, so the first refresh sets the set-aside band even with zero
    // files, hiding it if content left it active.
    shownSetAside = static_cast<size_t>(-1);
    Refresh();
}

void SaveNotice::Update() { Refresh(); }

void SaveNotice::Refresh() {
    const DataFolder& data = Engine::Get().data;
    const std::string& problem = data.Problem();
    // The problem stays shown while any failed save is still waiting to be written.
    const bool failing = !problem.empty() || data.Outstanding();
    if (ProblemBand && ProblemBand->activeSelf() != failing) ProblemBand->SetActive(failing);
    if (failing && problem != shownProblem && ProblemText) ProblemText->text = kProblemText + ValidUtf8Copy(problem);
    shownProblem = problem;

    const auto& aside = data.SetAside();
    if (aside.size() == shownSetAside) return;
    shownSetAside = aside.size();
    const bool unseen = aside.size() > setAsideSeen;
    if (SetAsideBand) SetAsideBand->SetActive(unseen);
    if (unseen && SetAsideText) {
        // Not empty here: unseen means the size is above a count that is at least zero.
        const auto& last = aside.back();
        SetAsideText->text =
            fmt::format(fmt::runtime(kSetAsideText), ValidUtf8Copy(last.name), ValidUtf8Copy(last.copy));
    }
}

void SaveNotice::SetAsideOk() {
    // Acknowledges all files at once: with two set aside this stores 2, and a third shows the band
    // again.
    setAsideSeen = Engine::Get().data.SetAside().size();
    if (SetAsideBand) SetAsideBand->SetActive(false);
}

void SaveNotice::Reflect(Reflector& r) {
    r.Field("ProblemBand", ProblemBand);
    r.Field("ProblemText", ProblemText);
    r.Field("SetAsideBand", SetAsideBand);
    r.Field("SetAsideText", SetAsideText);
    r.Field("setAsideSeen", setAsideSeen);
    r.Operation("SetAsideOk", this, &SaveNotice::SetAsideOk);
}

}  // namespace sb
