// The Volume button: the mixer library's recording-control window under the main window, or the desktop's
// volume program on its input devices page.
#include "devices/MixerDevices.h"
#include "kestmixer/Kestmixer.h"
#include "window/Zorvane.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

// The volume program cannot be pointed at one device; its input devices page lists them all.
const QStringList VolumeProgramArguments = {QStringLiteral("--tab=4")};

} // namespace

void TZorvane::btnMixerClick(QObject* Sender) {
    if (FUseSystemMixer) {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pavucontrol"));
        if (!program.isEmpty()) {
            QProcess::startDetached(program, VolumeProgramArguments);
        }
        return;
    }
    if (FMixerWnd) {
        if (FMixerWnd->isVisible()) {
            FMixerWnd->hide();
        } else {
            PlaceMixerWindow();
            FMixerWnd->showNormal();
        }
        return;
    }
    QWidget* window = nullptr;
    if (kestmixer::OpenRecordMixer(this, FDeviceId, &window, FMixerFlag) != 0 && window != nullptr) {
        FMixerWnd = window;
        PlaceMixerWindow();
        const QString caption = FMixerWnd->windowTitle().left(255);
        FMixerWnd->setWindowTitle(caption + QStringLiteral(" - ") + MixerDeviceName(FDeviceId));
        return;
    }
    FMixerWnd = nullptr;
    FUseSystemMixer = true;
    btnMixerClick(Sender);
}

// Directly below the main window, left edges aligned, its size kept, and shown.
void TZorvane::PlaceMixerWindow() {
    FMixerWnd->move(x(), y() + height());
    FMixerWnd->show();
}
