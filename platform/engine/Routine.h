// Routines: C++20 coroutines owned by a component and resumed by the engine's scheduler.
// Starting a routine runs it at once up to its first wait; the scheduler resumes it in a later
// frame when that wait is over. Stopping an owner's routines destroys the suspended ones; a
// routine that stops itself (through its owner) ends at its next wait.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

namespace sb {

class Component;

enum class WaitKind : uint8_t { None, Scaled, Real, NextFrame, EndOfFrame };

class [[nodiscard]] Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double due = 0;            // clock value at which a timed wait is over
        uint64_t resumeFrame = 0;  // the earliest frame in which the routine may go on

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(handle, {}); }
    explicit operator bool() const { return static_cast<bool>(handle); }

private:
    void Reset() {
        if (handle) handle.destroy();
        handle = {};
    }
    Handle handle;
};

// Awaitables. Each records its wait in the routine's promise; the scheduler reads it.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

using RoutineId = uint32_t;

// Keeps every started routine with its owner. Owned by the engine; all calls on the main thread.
class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineId Start(Component* owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const Component* owner);
    // Resumes routines whose scaled, real or next-frame wait is over.
    void ResumeDue(double scaledNow, double realNow, uint64_t frame);
    // Resumes routines waiting for the end of this frame.
    void ResumeEndOfFrame(uint64_t frame);
    size_t CountFor(const Component* owner) const;
    size_t Count() const;
    void StopEverything();

    // Clock values the awaitables read when a routine suspends.
    double scaledNow = 0;
    double realNow = 0;
    uint64_t frame = 0;
    bool inEndOfFramePhase = false;

private:
    struct Entry {
        Routine::Handle handle;
        Component* owner;
        RoutineId id;
        bool running;
        bool stopRequested;
    };
    void Run(size_t index);
    void Compact();
    template <class Pred>
    void StopWhere(Pred matches);
    std::vector<Entry> entries;
    RoutineId nextId = 1;
    int depth = 0;
    bool dirty = false;
};

// The scheduler the awaitables report to: the current engine's.
RoutineScheduler& CurrentScheduler();

}  // namespace sb
