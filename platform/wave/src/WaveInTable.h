// The open wave-in devices: the wave-in calls find a device through this table, and so do the calls on an
// open device that only the layer's tests make.
#pragma once

#include "DeviceTable.h"
#include "WaveInDevice.h"

namespace win {

DeviceTable<WaveInDevice>& WaveInDevices();

} // namespace win
