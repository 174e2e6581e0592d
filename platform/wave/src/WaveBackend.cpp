// Where wave-in and wave-out devices come from.
#include "WaveBackend.h"

#include "TestBackend.h"

namespace win {

WaveBackend& CurrentBackend() {
    return wavetest::IsEnabled() ? TestBackend() : PulseBackend();
}

} // namespace win
