// Where wave-in devices come from.
#include "WaveBackend.h"

#include "TestBackend.h"

namespace win {

WaveBackend& CurrentBackend() {
    return wavetest::IsEnabled() ? TestBackend() : PulseBackend();
}

} // namespace win
