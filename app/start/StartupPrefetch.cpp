#include "start/StartupPrefetch.h"

#include "kestmixer/Kestmixer.h"

#include <QBuffer>
#include <QImageReader>
#include <fontconfig/fontconfig.h>
#include <future>

namespace {

// Set while a prefetch object lives.
std::shared_future<void>& FontsRead() {
    static std::shared_future<void> read;
    return read;
}

} // namespace

// fontconfig is thread-safe: the toolkit later finds the configuration read.
TStartupPrefetch::TStartupPrefetch() {
    FontsRead() = std::async(std::launch::async, [] { FcInit(); }).share();
    kestmixer::TakeDevicesAhead();
}

// Letting go of the last reference waits for the reading's thread.
TStartupPrefetch::~TStartupPrefetch() {
    FontsRead() = {};
}

void AwaitFontConfiguration() {
    if (FontsRead().valid()) {
        FontsRead().wait();
    }
}

void ReadyImagePlugins() {
    QBuffer nothing;
    nothing.open(QIODevice::ReadOnly);
    QImageReader(&nothing, "ico").canRead();
}
