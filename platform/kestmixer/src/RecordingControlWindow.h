// The recording-control window: the current device's recording lines to choose from and its input volume,
// which it follows while shown, also when something else changes it. A window of its own, owned by the
// caller's window, which the window manager keeps above its owner; wide enough for its title; it deletes
// itself when closed (GUI thread only).
#pragma once

#include "kestmixer/MixerBackend.h"

#include <QTimer>
#include <QWidget>

class QButtonGroup;
class QSpacerItem;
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
    void FollowVolume();
    void FitTitle();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::string FSource;
    std::vector<MixerPort> FPorts;
    QButtonGroup* FLines;
    QSlider* FVolume;
    QLabel* FVolumeText;
    QSpacerItem* FTitleRoom;
    QTimer FFollow;
};

} // namespace kestmixer
