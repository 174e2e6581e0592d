#include "StartupPrefetch.h"

#include "kestmixer/Kestmixer.h"

#include <fontconfig/fontconfig.h>

// fontconfig is thread-safe: the toolkit later finds the configuration read.
TStartupPrefetch::TStartupPrefetch() : FFonts([] { FcInit(); }) {
    kestmixer::TakeDevicesAhead();
}
