// The mixer backend over a PulseAudio (or PipeWire pulse) server: one connection, made at the first call
// and kept; each call waits on the threaded main loop for its answer.
#include "kestmixer/MixerBackend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <pulse/pulseaudio.h>

namespace kestmixer {
namespace {

// The loop's thread is stopped before its memory goes. Stopping waits for that thread, so the
// caller must not hold the loop's lock here.
struct MainLoopDeleter {
    void operator()(pa_threaded_mainloop* loop) const {
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
    }
};
using MainLoopPtr = std::unique_ptr<pa_threaded_mainloop, MainLoopDeleter>;

// Called with the main loop locked.
struct ContextDeleter {
    void operator()(pa_context* context) const {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};
using ContextPtr = std::unique_ptr<pa_context, ContextDeleter>;

class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : FLoop(loop) { pa_threaded_mainloop_lock(FLoop); }
    ~LoopLock() { pa_threaded_mainloop_unlock(FLoop); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* FLoop;
};

// Filled by OnSource on the loop's thread. The server's index stands beside each source because
// MixerSource has no place for it and ReadServer sorts by it.
struct SourceListRequest {
    pa_threaded_mainloop* Loop;
    std::vector<std::pair<std::uint32_t, MixerSource>> Sources;
};

struct ServerRequest {
    pa_threaded_mainloop* Loop;
    std::string DefaultSource;
};

// Shared by two callbacks: OnSuccess sets Success and OnChannels sets Channels. The initial values
// stand for failure, so a request that never got an answer reads as refused.
struct SuccessRequest {
    pa_threaded_mainloop* Loop;
    bool Success = false;
    std::uint8_t Channels = 0;
};

// Averages the channels and rounds to the nearest percent: channels at 100 and 50 percent of
// PA_VOLUME_NORM give 75. Amplified sources give more than 100.
int ToPercent(const pa_cvolume& volume) {
    return static_cast<int>(std::lround(100.0 * pa_cvolume_avg(&volume) / PA_VOLUME_NORM));
}

class PulseMixerBackend final : public MixerBackend {
public:
    ~PulseMixerBackend() override {
        if (FContext) {
            // The context must go under the lock, and the lock must be released before FLoop's
            // deleter stops the thread. Resetting it in this inner scope gives both.
            LoopLock lock(FLoop.get());
            FContext.reset();
        }
    }

    MixerServer ReadServer() override {
        // The callbacks write into these locals through raw pointers. That holds because Run
        // returns only when no started operation is still running.
        ServerRequest server{FLoop.get(), {}};
        SourceListRequest list{FLoop.get(), {}};
        const bool read =
            Run([&](pa_context* c) { return pa_context_get_server_info(c, OnServer, &server); },
                [&](pa_context* c) { return pa_context_get_source_info_list(c, OnSource, &list); });
        MixerServer state;
        // If either question fails, the answer to the other is dropped too, and the caller gets an
        // empty server rather than half of one.
        if (!read) {
            return state;
        }
        state.DefaultSource = std::move(server.DefaultSource);
        std::sort(list.Sources.begin(), list.Sources.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& entry : list.Sources) {
            state.Sources.push_back(std::move(entry.second));
        }
        return state;
    }

    bool SetActivePort(const std::string& source, const std::string& port) override {
        SuccessRequest request{FLoop.get()};
        Run([&](pa_context* c) {
            return pa_context_set_source_port_by_name(c, source.c_str(), port.c_str(), OnSuccess, &request);
        });
        // Run's result is not needed: without a connection or an answer, OnSuccess never sets
        // Success and it stays false.
        return request.Success;
    }

    bool SetVolume(const std::string& source, int percent) override {
        // A volume must carry as many channels as the source has, so the count is asked for first.
        // It stays 0 when the source is unknown or the server is unreachable.
        SuccessRequest channels{FLoop.get()};
        Run([&](pa_context* c) {
            return pa_context_get_source_info_by_name(c, source.c_str(), OnChannels, &channels);
        });
        if (channels.Channels == 0) {
            return false;
        }
        pa_cvolume volume;
        // Each channel gets the same value. 150 percent becomes 1.5 times PA_VOLUME_NORM, and a
        // negative percent is taken as 0.
        pa_cvolume_set(&volume, channels.Channels,
                       static_cast<pa_volume_t>(std::lround(std::max(percent, 0) / 100.0 * PA_VOLUME_NORM)));
        SuccessRequest request{FLoop.get()};
        Run([&](pa_context* c) {
            return pa_context_set_source_volume_by_name(c, source.c_str(), &volume, OnSuccess, &request);
        });
        return request.Success;
    }

private:
    // Connects when there is no ready connection. Called with the loop locked.
    bool Connect() {
        // A context that has failed or ended is not ready, so the next call replaces it here and
        // thereby reconnects.
        if (FContext && pa_context_get_state(FContext.get()) == PA_CONTEXT_READY) {
            return true;
        }
        FContext.reset(pa_context_new(pa_threaded_mainloop_get_api(FLoop.get()), "Zorvane mixer"));
        if (!FContext) {
            return false;
        }
        // Set before connecting, because the wait below is woken by this callback when the state
        // changes.
        pa_context_set_state_callback(FContext.get(), OnState, FLoop.get());
        // With this flag, no sound server is started when none is running; the connection fails
        // instead.
        if (pa_context_connect(FContext.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            FContext.reset();
            return false;
        }
        for (;;) {
            pa_context_state_t state = pa_context_get_state(FContext.get());
            if (state == PA_CONTEXT_READY) {
                return true;
            }
            if (!PA_CONTEXT_IS_GOOD(state)) {
                FContext.reset();
                return false;
            }
            // Waiting releases the lock so that the loop's thread can work, and takes it again
            // before returning. A wake-up can have other causes, so the state is read anew each
            // round.
            pa_threaded_mainloop_wait(FLoop.get());
        }
    }

    // Starts the operations together and waits until the callbacks of all have run. False when there is no
    // connection or one of them failed.
    template <class... Start> bool Run(Start... start) {
        if (!FLoop) {
            return false;
        }
        LoopLock lock(FLoop.get());
        if (!Connect()) {
            return false;
        }
        // The braces start the operations from left to right, before any waiting, so that their
        // answers overlap. A start that fails leaves a null pointer.
        const std::array<pa_operation*, sizeof...(Start)> operations{start(FContext.get())...};
        bool done = true;
        for (pa_operation* operation : operations) {
            if (operation == nullptr) {
                done = false;
                // The loop goes on after a failure, because the operations that did start still
                // point to the caller's locals and must finish first.
                continue;
            }
            // One signal serves all operations, so waking does not mean that this one has ended. A
            // lost connection cancels the operation, which ends the loop without counting as done.
            while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
                pa_threaded_mainloop_wait(FLoop.get());
            }
            done = done && pa_operation_get_state(operation) == PA_OPERATION_DONE;
            pa_operation_unref(operation);
        }
        return done;
    }

    static void OnState(pa_context*, void* loop) {
        pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
    }

    // Runs once for each source and then once more with eol set, above zero at the end of the list
    // and below zero on an error. Only that last call wakes the waiting thread.
    static void OnSource(pa_context*, const pa_source_info* info, int eol, void* data) {
        auto* request = static_cast<SourceListRequest*>(data);
        if (eol != 0 || info == nullptr) {
            pa_threaded_mainloop_signal(request->Loop, 0);
            return;
        }
        MixerSource source;
        source.Name = info->name != nullptr ? info->name : "";
        source.Description = info->description != nullptr ? info->description : source.Name;
        for (std::uint32_t i = 0; i < info->n_ports; ++i) {
            const pa_source_port_info* port = info->ports[i];
            source.Ports.push_back(
                {port->name, port->description != nullptr ? port->description : port->name});
            // The active port points to one of the entries in ports, so comparing addresses finds
            // its index. Without a match ActivePort stays -1.
            if (port == info->active_port) {
                source.ActivePort = static_cast<int>(i);
            }
        }
        source.VolumePercent = ToPercent(info->volume);
        request->Sources.emplace_back(info->index, std::move(source));
    }

    static void OnServer(pa_context*, const pa_server_info* info, void* data) {
        auto* request = static_cast<ServerRequest*>(data);
        if (info != nullptr && info->default_source_name != nullptr) {
            request->DefaultSource = info->default_source_name;
        }
        pa_threaded_mainloop_signal(request->Loop, 0);
    }

    // Like OnSource, this gets the source first and the end mark in a second call, which does the
    // signalling. For an unknown source only the end call comes.
    static void OnChannels(pa_context*, const pa_source_info* info, int eol, void* data) {
        auto* request = static_cast<SuccessRequest*>(data);
        if (eol == 0 && info != nullptr) {
            request->Channels = info->volume.channels;
            return;
        }
        pa_threaded_mainloop_signal(request->Loop, 0);
    }

    static void OnSuccess(pa_context*, int success, void* data) {
        auto* request = static_cast<SuccessRequest*>(data);
        request->Success = success != 0;
        pa_threaded_mainloop_signal(request->Loop, 0);
    }

    static MainLoopPtr StartLoop() {
        MainLoopPtr loop(pa_threaded_mainloop_new());
        if (loop && pa_threaded_mainloop_start(loop.get()) < 0) {
            // The loop is released from its pointer first, since the deleter would also stop a
            // thread that never started. The null result makes every Run return false.
            pa_threaded_mainloop_free(loop.release());
        }
        return loop;
    }

    // Declared before FContext, so it is destroyed after it; a context needs its loop until the
    // end.
    MainLoopPtr FLoop = StartLoop();
    ContextPtr FContext; // touched only with the loop locked
};

} // namespace

std::unique_ptr<MixerBackend> MakePulseMixerBackend() {
    return std::make_unique<PulseMixerBackend>();
}

} // namespace kestmixer
