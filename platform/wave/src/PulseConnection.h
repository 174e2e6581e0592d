// The process's one connection to the sound server: a threaded main loop and a context.
#pragma once

#include <memory>
#include <pulse/context.h>
#include <pulse/operation.h>
#include <pulse/thread-mainloop.h>

namespace win {

// Made at the first device call; the context connects lazily and again after the server went away.
// Every device shares the main loop's lock, which guards all calls made outside the loop's callbacks;
// devices hold the connection so that it outlives them.
class PulseConnection {
public:
    static std::shared_ptr<PulseConnection> Shared();

    PulseConnection();
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    void lock();
    void unlock();

    // Lock held. The ready context, connecting first when there is none or it failed; null when no server
    // answers.
    pa_context* Ready();
    // Lock held. Sleeps until a callback signals.
    void Wait();
    // In a callback of the loop: wakes Wait().
    void Signal();
    // Lock held. Waits until the operation ends; true when it ran to completion.
    bool Finish(pa_operation* operation);

private:
    struct LoopDeleter {
        void operator()(pa_threaded_mainloop* loop) const;
    };
    struct ContextDeleter {
        void operator()(pa_context* context) const;
    };
    static void OnContextState(pa_context* context, void* self);

    std::unique_ptr<pa_threaded_mainloop, LoopDeleter> loop_;
    std::unique_ptr<pa_context, ContextDeleter> context_;
};

} // namespace win
