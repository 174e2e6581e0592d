#include "StartupPrefetch.h"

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
    std::packaged_task<void()> readFonts([] { FcInit(); });
    FontsRead() = readFonts.get_future().share();
    FFonts = std::jthread(std::move(readFonts));
    kestmixer::TakeDevicesAhead();
}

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
