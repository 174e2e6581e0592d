// The recording-control window of the mixer library.
#include "RecordingControlWindow.h"

#include "MixerState.h"
#include "kestmixer/Kestmixer.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <algorithm>

namespace kestmixer {
namespace {

constexpr int MaxVolumePercent = 150;
// How often the shown window asks the server for the volume.
constexpr int FollowIntervalMs = 500;
// What a title bar takes beside its text: the frame, the window's icon and three buttons.
constexpr int TitleBarAllowance = 100;

QString PercentText(int percent) {
    return QString::number(percent) + QStringLiteral(" %");
}

} // namespace

RecordingControlWindow* RecordingControlWindow::Open(QWidget* owner, const MixerSource& source) {
    // Owned by the owner window as a Qt child object, and deleted earlier when the user closes it.
    return new RecordingControlWindow(owner, source);
}

RecordingControlWindow::RecordingControlWindow(QWidget* owner, const MixerSource& source)
    // A dialog's window type: the window manager keeps it above its owner, also an always-on-top one.
    : QWidget(owner, Qt::Dialog), FSource(source.Name), FPorts(source.Ports), FLines(new QButtonGroup(this)),
      FVolume(new QSlider(Qt::Horizontal)), FVolumeText(new QLabel),
      FTitleRoom(new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false); // closing it never ends the program
    setObjectName(QStringLiteral("RecordingControl"));
    setWindowTitle(QStringLiteral("Recording Control"));

    auto* lineBox = new QGroupBox(QStringLiteral("Recording line"));
    auto* lineLayout = new QVBoxLayout(lineBox);
    for (std::size_t i = 0; i < FPorts.size(); ++i) {
        auto* button = new QRadioButton(QString::fromStdString(FPorts[i].Description));
        button->setChecked(static_cast<int>(i) == source.ActivePort);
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
    FVolumeText->setMinimumWidth(FVolumeText->fontMetrics().horizontalAdvance(PercentText(MaxVolumePercent)));
    volumeLayout->addWidget(FVolume);
    volumeLayout->addWidget(FVolumeText);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromStdString(source.Description)));
    layout->addWidget(lineBox);
    layout->addWidget(volumeBox);
    layout->addSpacerItem(FTitleRoom);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FitTitle();

    FFollow.setInterval(FollowIntervalMs);
    connect(&FFollow, &QTimer::timeout, this, &RecordingControlWindow::FollowVolume);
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

void RecordingControlWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange) {
        FitTitle();
    }
}

void RecordingControlWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FollowVolume();
    FFollow.start();
}

void RecordingControlWindow::hideEvent(QHideEvent* event) {
    FFollow.stop();
    QWidget::hideEvent(event);
}

// The title as the desktop shows it: the application's name follows the window's own.
void RecordingControlWindow::FitTitle() {
    if (layout() == nullptr) {
        return; // the title set while the window is being built; fitted once the layout is there
    }
    QString title = windowTitle();
    if (!QGuiApplication::applicationDisplayName().isEmpty()) {
        title += QStringLiteral(" \u2014 ") + QGuiApplication::applicationDisplayName();
    }
    const QMargins margins = layout()->contentsMargins();
    const int width =
        fontMetrics().horizontalAdvance(title) + TitleBarAllowance - margins.left() - margins.right();
    FTitleRoom->changeSize(std::max(width, 0), 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout()->invalidate();
}

// A volume changed elsewhere shows here, without being written back; the user's drag wins.
void RecordingControlWindow::FollowVolume() {
    if (FVolume->isSliderDown()) {
        return;
    }
    for (const MixerSource& source : CurrentBackend().ReadServer().Sources) {
        if (source.Name == FSource && source.VolumePercent != FVolume->value()) {
            const QSignalBlocker quiet(FVolume);
            FVolume->setValue(source.VolumePercent);
            FVolumeText->setText(PercentText(FVolume->value()));
        }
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
