// The process's one connection to the sound server: a threaded main loop and a context.
#include "PulseConnection.h"

#include <mutex>

namespace win {

namespace {
// Runs the main loop's thread and keeps one context on it for callers that hold the lock. Ready()
// connects and sleeps in Wait() until OnContextState signals; Finish() sleeps the same way until
// an operation ends. Both check the state again after each wake-up, because one signal serves all
// waiters. Without a loop, locking does nothing and Ready() returns null.
constexpr const char* ClientName = "Zorvane";
} // namespace

std::shared_ptr<PulseConnection> PulseConnection::Shared() {
    static const std::shared_ptr<PulseConnection> connection = std::make_shared<PulseConnection>();
    return connection;
}

void PulseConnection::LoopDeleter::operator()(pa_threaded_mainloop* loop) const {
    pa_threaded_mainloop_stop(loop);
    pa_threaded_mainloop_free(loop);
}

void PulseConnection::ContextDeleter::operator()(pa_context* context) const {
    // Cleared first, since disconnecting changes the state and would call back into the
    // connection.
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_disconnect(context);
    pa_context_unref(context);
}

PulseConnection::PulseConnection() : loop_(pa_threaded_mainloop_new()) {
    if (loop_ && pa_threaded_mainloop_start(loop_.get()) < 0) {
        // Released past LoopDeleter, which would stop a thread that never started; loop_ is then
        // null.
        pa_threaded_mainloop_free(loop_.release());
    }
}

PulseConnection::~PulseConnection() {
    if (loop_) {
        // The context goes under the lock while the loop still runs. The guard ends before loop_
        // is destroyed, as stopping the loop with the lock held would deadlock.
        std::lock_guard guard(*this);
        context_.reset();
    }
}

void PulseConnection::lock() {
    if (loop_) {
        pa_threaded_mainloop_lock(loop_.get());
    }
}

void PulseConnection::unlock() {
    if (loop_) {
        pa_threaded_mainloop_unlock(loop_.get());
    }
}

void PulseConnection::Wait() {
    pa_threaded_mainloop_wait(loop_.get());
}

void PulseConnection::Signal() {
    pa_threaded_mainloop_signal(loop_.get(), 0);
}

void PulseConnection::OnContextState(pa_context*, void* self) {
    static_cast<PulseConnection*>(self)->Signal();
}

pa_context* PulseConnection::Ready() {
    if (!loop_) {
        return nullptr;
    }
    if (context_ && pa_context_get_state(context_.get()) == PA_CONTEXT_READY) {
        return context_.get();
    }
    // A failed context cannot connect again, so a new one replaces it.
    context_.reset(pa_context_new(pa_threaded_mainloop_get_api(loop_.get()), ClientName));
    if (!context_) {
        return nullptr;
    }
    pa_context_set_state_callback(context_.get(), &PulseConnection::OnContextState, this);
    // Never start a server of our own: without one the devices report that there is no driver.
    if (pa_context_connect(context_.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        context_.reset();
        return nullptr;
    }
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(context_.get());
        if (state == PA_CONTEXT_READY) {
            return context_.get();
        }
        if (!PA_CONTEXT_IS_GOOD(state)) {
            context_.reset();
            return nullptr;
        }
        Wait();
    }
}

bool PulseConnection::Finish(pa_operation* operation) {
    if (operation == nullptr) {
        return false;
    }
    // Waiting releases the lock, so the loop's thread can run the callback that signals.
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
        Wait();
    }
    // A cancelled operation ends the wait too, but gives false. The caller's reference is used up
    // here.
    const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    return done;
}

} // namespace win
