// The sound server's sources, in the order of the server's index.
#include "SourceList.h"

#include <algorithm>
#include <pulse/introspect.h>

namespace win {

namespace {

// Collects the server's sources through an asynchronous query: ListSources waits in Finish() while
// OnSource adds one entry per call on the loop's thread. The closing call, with eol set, carries
// no source and wakes the waiter. Listing lives on the waiter's stack, which holds because
// Finish() returns after the operation has ended.
struct Listing {
    PulseConnection& connection;
    std::vector<SourceEntry>& sources;
};

void OnSource(pa_context*, const pa_source_info* info, int eol, void* listing) {
    auto& into = *static_cast<Listing*>(listing);
    if (eol != 0) {
        into.connection.Signal();
        return;
    }
    into.sources.push_back({info->index, info->name != nullptr ? info->name : "",
                            info->description != nullptr ? info->description : "",
                            static_cast<WORD>(info->sample_spec.channels)});
}

} // namespace

bool ListSources(PulseConnection& connection, pa_context* context, std::vector<SourceEntry>& sources) {
    sources.clear();
    Listing listing{connection, sources};
    if (!connection.Finish(pa_context_get_source_info_list(context, &OnSource, &listing))) {
        return false;
    }
    // Positions become device numbers, so indices 5, 2, 9 are stored as 2, 5, 9.
    std::sort(sources.begin(), sources.end(),
              [](const SourceEntry& a, const SourceEntry& b) { return a.index < b.index; });
    return true;
}

} // namespace win
