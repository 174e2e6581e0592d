#include "StartupPrefetch.h"

#include "kestmixer/Kestmixer.h"

#include <QBuffer>
#include <QImageReader>
#include <fontconfig/fontconfig.h>

// fontconfig is thread-safe: the toolkit later finds the configuration read.
TStartupPrefetch::TStartupPrefetch() : FFonts([] { FcInit(); }) {
    kestmixer::TakeDevicesAhead();
}

void ReadyImagePlugins() {
    QBuffer nothing;
    nothing.open(QIODevice::ReadOnly);
    QImageReader(&nothing, "ico").canRead();
}
