// Ends record or playback streams from the server's side, as a lost device does.
#include "StreamKiller.h"

#include <cstdint>
#include <memory>
#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <vector>

namespace wavetests {

namespace {

struct LoopDeleter {
    void operator()(pa_mainloop* loop) const { pa_mainloop_free(loop); }
};
// Disconnecting first ends the connection explicitly; dropping the reference then releases the
// context.
struct ContextDeleter {
    void operator()(pa_context* context) const {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};

// Runs the loop until the operation has ended.
bool Await(pa_mainloop* loop, pa_operation* operation) {
    // The library returns null when a request could not even be sent, and there is then nothing to
    // wait for or release.
    if (operation == nullptr) {
        return false;
    }
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
        // The argument 1 makes each turn block until something happens, so the wait does not spin.
        // A negative result means that the loop failed or was told to quit.
        if (pa_mainloop_iterate(loop, 1, nullptr) < 0) {
            break;
        }
    }
    // A cancelled operation also stops running, so only the done state counts as success. It is
    // read before the reference is given up.
    const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    return done;
}

// Lists the streams of one direction with list(context, collect, into) and kills each with kill(context,
// index).
template <typename Info, typename List, typename Kill>
int KillStreams(std::string& error, const char* what, List list, Kill kill) {
    // The loop is declared before the context so that it is destroyed after it: the context works
    // through the loop's API until it is released.
    std::unique_ptr<pa_mainloop, LoopDeleter> loop(pa_mainloop_new());
    std::unique_ptr<pa_context, ContextDeleter> context(
        pa_context_new(pa_mainloop_get_api(loop.get()), "wave-test-killer"));
    // Without autospawn a missing server is an error here, not a reason to start a new one.
    if (pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        error = pa_strerror(pa_context_errno(context.get()));
        return -1;
    }
    // Connecting only begins here, and the state moves on only while the loop is run. A failed or
    // terminated context will never become ready, so it ends the wait with an error.
    while (pa_context_get_state(context.get()) != PA_CONTEXT_READY) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context.get())) ||
            pa_mainloop_iterate(loop.get(), 1, nullptr) < 0) {
            error = pa_strerror(pa_context_errno(context.get()));
            return -1;
        }
    }
    std::vector<std::uint32_t> streams;
    // The callback runs once per stream with eol at 0, then once more with another value at the
    // end or on an error, when info must not be read. It captures nothing, as the C API needs a
    // plain function pointer; the vector travels through the last argument.
    const auto collect = [](pa_context*, const Info* info, int eol, void* into) {
        if (eol == 0) {
            static_cast<std::vector<std::uint32_t>*>(into)->push_back(info->index);
        }
    };
    if (!Await(loop.get(), list(context.get(), collect, &streams))) {
        error = std::string("listing the ") + what + " streams failed";
        return -1;
    }
    // Killing starts after the list is complete, so streams that appear later are left alone. The
    // first failure stops the run, with earlier streams already killed.
    for (const std::uint32_t index : streams) {
        if (!Await(loop.get(), kill(context.get(), index))) {
            error = std::string("killing ") + what + " stream " + std::to_string(index) + " failed";
            return -1;
        }
    }
    // No streams at all gives 0, which is distinct from the -1 of a failure.
    return static_cast<int>(streams.size());
}

} // namespace

int KillRecordStreams(std::string& error) {
    // The server calls a record stream a source output and a playback stream a sink input. The
    // list covers those of all its clients, not just of this process.
    return KillStreams<pa_source_output_info>(error, "record", pa_context_get_source_output_info_list,
                                              [](pa_context* context, std::uint32_t index) {
                                                  return pa_context_kill_source_output(context, index,
                                                                                       nullptr, nullptr);
                                              });
}

int KillPlaybackStreams(std::string& error) {
    return KillStreams<pa_sink_input_info>(
        error, "playback", pa_context_get_sink_input_info_list, [](pa_context* context, std::uint32_t index) {
            return pa_context_kill_sink_input(context, index, nullptr, nullptr);
        });
}

} // namespace wavetests
