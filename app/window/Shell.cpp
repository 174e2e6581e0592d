// The window shell: drag and hot zones, LED digits, reels, the visibility rule, the file name's shortening,
// always-on-top, and hiding to and restoring from the notification area.
#include "ui_Zorvane.h"
#include "window/Zorvane.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QUrl>
#include <QWindow>

namespace {

// Hot zones in the title strip, measured from the window's right edge (bounds exclusive).
bool InZone(int X, int Y, int W, int fromRight, int toRight) {
    return Y < 20 && W - fromRight < X && X < W - toRight;
}

} // namespace

bool TZorvane::eventFilter(QObject* Watched, QEvent* Event) {
    const bool face = Watched == ui->imMain;
    if (!face && Watched != ui->imTrackButton) {
        return QWidget::eventFilter(Watched, Event);
    }
    auto* mouse = static_cast<QMouseEvent*>(Event);
    const QPoint at = Event->type() == QEvent::MouseButtonPress ||
                              Event->type() == QEvent::MouseButtonRelease ||
                              Event->type() == QEvent::MouseMove
                          ? mouse->position().toPoint()
                          : QPoint();
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
        face ? imMainMouseDown(Watched, mouse->button(), mouse->modifiers(), at.x(), at.y())
             : imTrackButtonMouseDown(Watched, mouse->button(), mouse->modifiers(), at.x(), at.y());
        return true;
    case QEvent::MouseMove:
        face ? imMainMouseMove(Watched, mouse->modifiers(), at.x(), at.y())
             : imTrackButtonMouseMove(Watched, mouse->modifiers(), at.x(), at.y());
        return true;
    case QEvent::MouseButtonRelease:
        face ? imMainMouseUp(Watched, mouse->button(), mouse->modifiers(), at.x(), at.y())
             : imTrackButtonMouseUp(Watched, mouse->button(), mouse->modifiers(), at.x(), at.y());
        return true;
    default:
        return QWidget::eventFilter(Watched, Event);
    }
}

void TZorvane::contextMenuEvent(QContextMenuEvent* Event) {
    PopupMenu1->popup(Event->globalPos());
}

void TZorvane::imMainMouseDown(QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y) {
    if (Button != Qt::LeftButton || Y >= 20 || X <= 40 || X > width() - 54) {
        return;
    }
    FDragging = true;
    FDragCursor = QCursor::pos();
    FDragLeft = x();
    FDragTop = y();
    // Wayland lets only the compositor move a window.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && windowHandle() != nullptr) {
        windowHandle()->startSystemMove();
    }
}

void TZorvane::imMainMouseMove(QObject*, Qt::KeyboardModifiers, int, int) {
    if (!FDragging) {
        return;
    }
    const QPoint cursor = QCursor::pos();
    move(cursor.x() - FDragCursor.x() + FDragLeft, cursor.y() - FDragCursor.y() + FDragTop);
    if (FMixerWnd && FMixerWnd->isVisible()) {
        PlaceMixerWindow();
        FMixerWnd->showNormal();
    }
}

void TZorvane::imMainMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y) {
    FDragging = false;
    const int W = width();
    if (InZone(X, Y, W, 30, 20)) {
        MinimizeApplication();
    } else if (InZone(X, Y, W, 18, 8)) {
        close();
    } else if (InZone(X, Y, W, 42, 32)) {
        OpenHelp();
    } else if (InZone(X, Y, W, 54, 44)) {
        About1Click(this);
    } else if (0 < X && X < 40 && 0 < Y && Y < 40) {
        PopupMenu1->popup(ui->imMain->mapToGlobal(QPoint(X, Y)));
    }
}

void TZorvane::ShowLedTime(std::int32_t Seconds) {
    const std::int32_t hours = Seconds / 3600;
    const std::int32_t minutes = Seconds % 3600 / 60;
    const std::int32_t seconds = Seconds % 60;
    ui->n1->SetImageIndex(hours / 10);
    ui->n2->SetImageIndex(hours % 10);
    ui->n3->SetImageIndex(minutes / 10);
    ui->n4->SetImageIndex(minutes % 10);
    ui->n5->SetImageIndex(seconds / 10);
    ui->n6->SetImageIndex(seconds % 10);
}

void TZorvane::tmRecordCircleTimer(QObject*) {
    for (TIndexImage* reel : {ui->tb1, ui->tb2}) {
        reel->SetImageIndex(reel->ImageIndex() >= 11 ? 0 : reel->ImageIndex() + 1);
    }
}

void TZorvane::ApplicationEvents1Idle(QObject*) {
    const bool R = FRecording;
    auto S = [this] { return !ui->tbStopPlayback->isHidden(); };
    ui->tbOpen->setVisible(!R && !S());
    ui->tbRec->setVisible(!R);
    ui->tbrecandpause->setVisible(!R);
    ui->tbPause->setVisible(R);
    ui->tbStop->setVisible(R);
    ui->SelectFile1->setVisible(!R && !S());
    ui->StartRecording1->setVisible(!R && !S());
    ui->Startandpauserecording1->setVisible(!R && !S());
    ui->PauseRecording1->setVisible(R);
    ui->StopRecording1->setVisible(R);
    ui->tbPlayIt->setVisible(!FFileName.isEmpty() && !R);
    ui->tbStopPlayback->setVisible(!ui->tbPlayIt->isHidden() && ui->tbPlayIt->ImageIndex() == 4);
    ui->PlayIt1->setVisible(!ui->tbPlayIt->isHidden());
    ui->StopPlayback1->setVisible(S());
    ui->imTrackButton->setVisible(S());
    ui->imTrackBar->setVisible(S());
    ui->lbFileName->setVisible(!S());
    ui->EditMP3Tag1->setVisible(!ui->tbOpen->isHidden() && !FFileName.isEmpty() &&
                                !FFileName.toUpper().endsWith(QLatin1String(".WAV")));
}

QString TZorvane::ShortenFileName(const QString& Path) const {
    const QFontMetrics metrics = ui->lbFileName->fontMetrics();
    const int limit = ui->lbFileName->width();
    if (metrics.horizontalAdvance(Path) <= limit) {
        return Path;
    }
    const qsizetype slash = Path.lastIndexOf(QLatin1Char('/'));
    const QString folder = Path.left(slash + 1);
    const QString name = Path.mid(slash + 1);
    QString result = Path;
    for (qsizetype i = 1; i <= folder.size(); ++i) {
        const QString candidate = folder.left(i) + QStringLiteral(".../") + name;
        if (metrics.horizontalAdvance(candidate) > limit) {
            break;
        }
        result = candidate;
    }
    return result;
}

void TZorvane::AlwaysOnTop1Click(QObject*) {
    ui->AlwaysOnTop1->setChecked(!ui->AlwaysOnTop1->isChecked());
    const bool shown = isVisible();
    const QPoint at = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, ui->AlwaysOnTop1->isChecked());
    move(at);
    if (shown) {
        show(); // changing a window's flags hides it
    }
}

// While the options or the queue dialog is open the window leaves the topmost band, so that the dialog and
// its boxes stand above it. The flags change in place: setting them through the widget would re-create the
// native window, which hides it and shows it again.
void TZorvane::ShowOutsideTopmostBand(const std::function<void()>& ShowDialog) {
    const bool topmost = ui->AlwaysOnTop1->isChecked();
    const auto setBand = [this](bool OnTop) {
        overrideWindowFlags(windowFlags().setFlag(Qt::WindowStaysOnTopHint, OnTop));
        if (QWindow* window = windowHandle()) {
            window->setFlags(windowFlags());
        }
    };
    if (topmost) {
        setBand(false);
    }
    const auto back = qScopeGuard([&] {
        if (topmost) {
            setBand(true);
        }
    });
    ShowDialog();
}

void TZorvane::Hidetotrayicon1Click(QObject*) {
    // Without a notification area the window would be unreachable: it stays.
    if (!TrayIcon1->TrayAvailable()) {
        return;
    }
    TrayIcon1->SetActive(true);
    if (FMixerWnd && FMixerWnd->isVisible()) {
        FMixerWnd->hide();
    }
    // Withdrawn while minimised, the window manager would give it back minimised at the next show, which
    // sends it to the tray again: a click on the icon that shows nothing.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    hide();
    TrayIcon1->SetShowApp(false);
    ui->Hidetotrayicon1->setVisible(false);
    ui->Restore1->setVisible(true);
}

void TZorvane::Restore1Click(QObject*) {
    TrayIcon1->SetActive(false);
    TrayIcon1->SetShowApp(true);
    ui->Hidetotrayicon1->setVisible(true);
    ui->Restore1->setVisible(false);
    if (isMinimized()) {
        showNormal();
    }
    show();
    raise();
    activateWindow();
}

void TZorvane::TrayIcon1Click(QObject* Sender) {
    Restore1Click(Sender);
}

void TZorvane::TrayIcon1DblClick(QObject* Sender) {
    Restore1Click(Sender);
}

void TZorvane::ApplicationEvents1Minimize(QObject* Sender) {
    if (FHideToTrayAfterMin) {
        Hidetotrayicon1Click(Sender);
    }
}

void TZorvane::Minimize1Click(QObject*) {
    MinimizeApplication();
}

void TZorvane::Exit1Click(QObject*) {
    // Qt ends the loop by itself only when a shown window closes; hidden in the tray, this one is not.
    if (close()) {
        QCoreApplication::quit();
    }
}

void TZorvane::Help1Click(QObject*) {
    OpenHelp();
}

void TZorvane::MinimizeApplication() {
    showMinimized();
}

// The page opens in the desktop's browser as one local-file address; a missing page is not reported.
void TZorvane::OpenHelp() {
    const QString page = FProgramFolder + QStringLiteral("help.html");
    if (QFile::exists(page)) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(page));
    }
}
