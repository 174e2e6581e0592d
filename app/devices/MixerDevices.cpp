// The recording-device list over the mixer library.
#include "devices/MixerDevices.h"

#include "kestmixer/Kestmixer.h"

std::vector<std::unique_ptr<TMixerDeviceEntry>> MixerDevices;

void InitMixerUnit() {
    static bool built = false;
    if (!built) {
        built = true;
        BuildMixerDeviceList();
        kestmixer::ForgetDevicesTakenAhead();
    }
}

void BuildMixerDeviceList() {
    MixerDevices.clear();
    AddMixerDevice(-1);
    const kestmixer::UINT count = kestmixer::mixerGetNumDevs();
    for (kestmixer::UINT i = 0; i < count; ++i) {
        AddMixerDevice(static_cast<std::int32_t>(i));
    }
}

void AddMixerDevice(std::int32_t DeviceId) {
    kestmixer::OpenRecordMixer(nullptr, DeviceId, nullptr, 0);
    auto entry = std::make_unique<TMixerDeviceEntry>();
    const std::int32_t count = kestmixer::GetRecordLineCount();
    for (std::int32_t i = 0; i < count; ++i) {
        char name[kestmixer::LINE_NAME_SIZE] = {};
        kestmixer::GetRecordLineName(i, name);
        entry->Lines.append(QString::fromUtf8(name));
    }
    entry->CurrentLine = kestmixer::GetSelectedRecordLine();
    MixerDevices.push_back(std::move(entry));
}

void SelectDeviceLine(std::int32_t DeviceId, std::int32_t LineIndex) {
    kestmixer::OpenRecordMixer(nullptr, DeviceId, nullptr, 0);
    kestmixer::SelectRecordLine(LineIndex);
}

QString MixerDeviceName(std::int32_t DeviceId) {
    if (DeviceId == -1) {
        return QStringLiteral("System Default");
    }
    kestmixer::MIXERCAPSA caps{};
    if (DeviceId < 0 || kestmixer::mixerGetDevCapsA(static_cast<kestmixer::UINT>(DeviceId), &caps,
                                                    sizeof caps) != kestmixer::MMSYSERR_NOERROR) {
        return {};
    }
    return QString::fromUtf8(caps.szPname);
}
