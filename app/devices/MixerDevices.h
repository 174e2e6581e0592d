// The recording devices and their recording lines, taken once at start-up through the mixer library.
// Entry 0 is the system's default device, entry i + 1 mixer device i (GUI thread only).
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

struct TMixerDeviceEntry {
    QStringList Lines;            // the device's recording lines; list index = line index
    std::int32_t CurrentLine = 0; // the line selected when the list was built
};

extern std::vector<std::unique_ptr<TMixerDeviceEntry>> MixerDevices;

// Builds MixerDevices the first time it is called.
void InitMixerUnit();
void BuildMixerDeviceList();
void AddMixerDevice(std::int32_t DeviceId);
// Makes the line the recording line of the device (device number: -1 = the system default).
void SelectDeviceLine(std::int32_t DeviceId, std::int32_t LineIndex);

// The device list's text for a device number: "System Default" for -1, else the mixer device's name,
// empty when the device is gone.
QString MixerDeviceName(std::int32_t DeviceId);
