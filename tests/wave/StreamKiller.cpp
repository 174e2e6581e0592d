// Ends record streams from the server's side, as a lost device does.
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
struct ContextDeleter {
    void operator()(pa_context* context) const {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};

// Runs the loop until the operation has ended.
bool Await(pa_mainloop* loop, pa_operation* operation) {
    if (operation == nullptr) {
        return false;
    }
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
        if (pa_mainloop_iterate(loop, 1, nullptr) < 0) {
            break;
        }
    }
    const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    return done;
}

} // namespace

int KillRecordStreams(std::string& error) {
    std::unique_ptr<pa_mainloop, LoopDeleter> loop(pa_mainloop_new());
    std::unique_ptr<pa_context, ContextDeleter> context(
        pa_context_new(pa_mainloop_get_api(loop.get()), "wave-test-killer"));
    if (pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        error = pa_strerror(pa_context_errno(context.get()));
        return -1;
    }
    while (pa_context_get_state(context.get()) != PA_CONTEXT_READY) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context.get())) ||
            pa_mainloop_iterate(loop.get(), 1, nullptr) < 0) {
            error = pa_strerror(pa_context_errno(context.get()));
            return -1;
        }
    }
    std::vector<std::uint32_t> outputs;
    const auto collect = [](pa_context*, const pa_source_output_info* info, int eol, void* into) {
        if (eol == 0) {
            static_cast<std::vector<std::uint32_t>*>(into)->push_back(info->index);
        }
    };
    if (!Await(loop.get(), pa_context_get_source_output_info_list(context.get(), collect, &outputs))) {
        error = "listing the record streams failed";
        return -1;
    }
    for (const std::uint32_t index : outputs) {
        if (!Await(loop.get(), pa_context_kill_source_output(context.get(), index, nullptr, nullptr))) {
            error = "killing record stream " + std::to_string(index) + " failed";
            return -1;
        }
    }
    return static_cast<int>(outputs.size());
}

} // namespace wavetests
