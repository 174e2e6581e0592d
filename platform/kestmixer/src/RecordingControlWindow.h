// The recording-control window: the current device's recording lines to choose from and its input volume.
// A top-level window owned by the caller's window; it deletes itself when closed (GUI thread only).
#pragma once

#include "kestmixer/MixerBackend.h"

#include <QWidget>

class QButtonGroup;
class QLabel;
class QSlider;

namespace kestmixer {

class RecordingControlWindow final : public QWidget {
public:
    // Made hidden: the caller places and shows it.
    static RecordingControlWindow* Open(QWidget* owner, const MixerSource& source);

private:
    RecordingControlWindow(QWidget* owner, const MixerSource& source);
    void SelectLine(int line);
    void SetVolume(int percent);

    std::string FSource;
    std::vector<MixerPort> FPorts;
    QButtonGroup* FLines;
    QSlider* FVolume;
    QLabel* FVolumeText;
};

} // namespace kestmixer
