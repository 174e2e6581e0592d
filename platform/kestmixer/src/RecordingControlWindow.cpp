// The recording-control window of the mixer library.
#include "RecordingControlWindow.h"

#include "MixerState.h"
#include "kestmixer/Kestmixer.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace kestmixer {
namespace {

constexpr int MaxVolumePercent = 150;

QString PercentText(int percent) {
    return QString::number(percent) + QStringLiteral(" %");
}

} // namespace

RecordingControlWindow* RecordingControlWindow::Open(QWidget* owner, const MixerSource& source) {
    // Owned by the owner window as a Qt child object, and deleted earlier when the user closes it.
    return new RecordingControlWindow(owner, source);
}

// The name and ports are copied, so the window keeps acting on its own source even after another
// device becomes the current one.
RecordingControlWindow::RecordingControlWindow(QWidget* owner, const MixerSource& source)
    : QWidget(owner, Qt::Window), FSource(source.Name), FPorts(source.Ports), FLines(new QButtonGroup(this)),
      FVolume(new QSlider(Qt::Horizontal)), FVolumeText(new QLabel) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false); // closing it never ends the program
    setObjectName(QStringLiteral("RecordingControl"));
    setWindowTitle(QStringLiteral("Recording Control"));

    auto* lineBox = new QGroupBox(QStringLiteral("Recording line"));
    auto* lineLayout = new QVBoxLayout(lineBox);
    for (std::size_t i = 0; i < FPorts.size(); ++i) {
        auto* button = new QRadioButton(QString::fromStdString(FPorts[i].Description));
        button->setChecked(static_cast<int>(i) == source.ActivePort);
        // The button's id is the port's index, which idClicked hands to SelectLine. With an
        // ActivePort of -1 no button starts checked.
        FLines->addButton(button, static_cast<int>(i));
        lineLayout->addWidget(button);
    }
    if (FPorts.empty()) {
        lineLayout->addWidget(new QLabel(QStringLiteral("This device has a single input.")));
    }

    auto* volumeBox = new QGroupBox(QStringLiteral("Input volume"));
    auto* volumeLayout = new QHBoxLayout(volumeBox);
    FVolume->setRange(0, MaxVolumePercent);
    FVolume->setValue(source.VolumePercent);
    FVolume->setPageStep(10);
    FVolumeText->setText(PercentText(source.VolumePercent));
    // Room for the text of the highest slider value keeps the layout from shifting as the number
    // of digits changes.
    FVolumeText->setMinimumWidth(FVolumeText->fontMetrics().horizontalAdvance(PercentText(MaxVolumePercent)));
    volumeLayout->addWidget(FVolume);
    volumeLayout->addWidget(FVolumeText);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromStdString(source.Description)));
    layout->addWidget(lineBox);
    layout->addWidget(volumeBox);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Connected only after the slider has its value, so opening the window does not send a volume
    // to the server. The group reports clicks alone, not setChecked.
    connect(FLines, &QButtonGroup::idClicked, this, &RecordingControlWindow::SelectLine);
    connect(FVolume, &QSlider::valueChanged, this, &RecordingControlWindow::SetVolume);
}

void RecordingControlWindow::SelectLine(int line) {
    // The library's state follows only when the server accepted the port. UpdateCurrentLine
    // changes the current device only if it is still this source.
    if (CurrentBackend().SetActivePort(FSource, FPorts[static_cast<std::size_t>(line)].Name)) {
        UpdateCurrentLine(FSource, line);
    }
}

void RecordingControlWindow::SetVolume(int percent) {
    FVolumeText->setText(PercentText(percent));
    CurrentBackend().SetVolume(FSource, percent);
    // A server state read ahead still holds the old volume. Dropping it makes the next
    // OpenRecordMixer ask the server again; SelectLine gets the same through UpdateCurrentLine.
    ForgetDevicesTakenAhead();
}

} // namespace kestmixer
