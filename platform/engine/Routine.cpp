#include "platform/engine/Routine.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace sb {
namespace {
// Clock comparisons allow for the rounding of a sum of 1/60 s steps.
constexpr double kEpsilon = 1e-6;

void Suspend(Routine::Handle h, WaitKind kind, double due) {
    auto& s = CurrentScheduler();
    auto& p = h.promise();
    p.wait = kind;
    p.due = due;
    if (kind == WaitKind::EndOfFrame) {
        p.resumeFrame = s.inEndOfFramePhase ? s.frame + 1 : s.frame;
    } else {
        p.resumeFrame = s.frame + 1;
    }
}

// Destroying an object marks it at once and stops its routines when it leaves the tree at the
// end of the frame; until then the routines of its components (and of its descendants') are
// not resumed, so that nothing of a destroyed object runs again.
bool OwnerDestroyed(const Component* owner) {
    if (!owner) return false;
    for (const GameObject* o = owner->gameObject(); o; o = o->parent())
        if (o->IsDestroyed()) return true;
    return false;
}
}  // namespace

RoutineScheduler& CurrentScheduler() { return Engine::Get().routines; }

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    Suspend(h, WaitKind::Scaled, CurrentScheduler().scaledNow + seconds);
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    Suspend(h, WaitKind::Real, CurrentScheduler().realNow + seconds);
}
void NextFrame::await_suspend(Routine::Handle h) const noexcept { Suspend(h, WaitKind::NextFrame, 0); }
void WaitForEndOfFrame::await_suspend(Routine::Handle h) const noexcept { Suspend(h, WaitKind::EndOfFrame, 0); }

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineId RoutineScheduler::Start(Component* owner, Routine routine) {
    auto handle = routine.Release();
    if (!handle) return 0;
    const RoutineId id = nextId++;
    entries.push_back({handle, owner, id, false, false});
    Run(entries.size() - 1);
    if (depth == 0) Compact();
    return id;
}

void RoutineScheduler::Run(size_t index) {
    auto handle = entries[index].handle;
    const RoutineId id = entries[index].id;
    entries[index].running = true;
    ++depth;
    handle.resume();
    --depth;
    // The vector may have grown while the routine ran: find the entry again by position and id.
    auto& e = entries[index];
    if (e.id != id) return;
    e.running = false;
    if (handle.done() || e.stopRequested) {
        handle.destroy();
        e.handle = {};
        dirty = true;
    }
}

// A running routine cannot be destroyed under its own feet: it is marked and ends at its next wait.
template <class Pred>
void RoutineScheduler::StopWhere(Pred matches) {
    for (auto& e : entries) {
        if (!e.handle || !matches(e)) continue;
        if (e.running) {
            e.stopRequested = true;
        } else {
            e.handle.destroy();
            e.handle = {};
            dirty = true;
        }
    }
    if (depth == 0) Compact();
}

void RoutineScheduler::Stop(RoutineId id) {
    StopWhere([id](const Entry& e) { return e.id == id; });
}

void RoutineScheduler::StopAll(const Component* owner) {
    StopWhere([owner](const Entry& e) { return e.owner == owner; });
}

void RoutineScheduler::StopEverything() {
    StopWhere([](const Entry&) { return true; });
}

void RoutineScheduler::ResumeDue(double scaled, double real, uint64_t frameNow) {
    scaledNow = scaled;
    realNow = real;
    frame = frameNow;
    // Routines started during this phase already ran to their first wait: only those present
    // when the phase began are considered.
    const size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
        auto& e = entries[i];
        if (!e.handle || e.running) continue;
        const auto& p = e.handle.promise();
        if (frameNow < p.resumeFrame) continue;
        bool over = false;
        switch (p.wait) {
            case WaitKind::Scaled:
                over = scaled + kEpsilon >= p.due;
                break;
            case WaitKind::Real:
                over = real + kEpsilon >= p.due;
                break;
            case WaitKind::NextFrame:
                over = true;
                break;
            case WaitKind::None:
                over = true;
                break;
            case WaitKind::EndOfFrame:
                over = false;
                break;
        }
        // The owner's ancestors are looked at only for a routine whose wait is over.
        if (over && !OwnerDestroyed(e.owner)) Run(i);
    }
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame(uint64_t frameNow) {
    frame = frameNow;
    inEndOfFramePhase = true;
    const size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
        auto& e = entries[i];
        if (!e.handle || e.running) continue;
        const auto& p = e.handle.promise();
        if (p.wait == WaitKind::EndOfFrame && frameNow >= p.resumeFrame && !OwnerDestroyed(e.owner)) Run(i);
    }
    inEndOfFramePhase = false;
    Compact();
}

void RoutineScheduler::Compact() {
    if (!dirty || depth != 0) return;
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.handle; }),
                  entries.end());
    dirty = false;
}

size_t RoutineScheduler::CountFor(const Component* owner) const {
    return static_cast<size_t>(std::count_if(entries.begin(), entries.end(), [owner](const Entry& e) {
        return e.handle && e.owner == owner && !e.stopRequested;
    }));
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(
        std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.handle && !e.stopRequested; }));
}

}  // namespace sb
