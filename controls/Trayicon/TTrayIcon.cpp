// Tray icon: the notification-area icon, its events and menu, taskbar presence, single-instance guard.
#include "Trayicon/TTrayIcon.h"

#include "Trayicon/InstanceGuard.h"
#include "Trayicon/QtTrayShell.h"
#include "Trayicon/TrayTip.h"

#include <QCursor>
#include <QWidget>
#include <cstdlib>

TTrayIcon::TTrayIcon(QObject* Owner) : TTrayIcon(Owner, std::make_unique<QtTrayShell>()) {}

TTrayIcon::TTrayIcon(QObject* Owner, std::unique_ptr<TrayShell> Shell)
    : QObject(Owner), TrayWindow(std::move(Shell)) {
    TrayWindow->OnMouse = [this](TrayMouse Message) { TrayMouseMessage(Message); };
    SetShowApp(false);
}

TTrayIcon::~TTrayIcon() {
    if (FActive) {
        DeleteTrayIcon();
    }
}

void TTrayIcon::SetActive(bool Value) {
    if (Value == FActive) {
        return;
    }
    FActive = Value;
    if (Value) {
        AddTrayIcon();
    } else {
        DeleteTrayIcon();
    }
}

void TTrayIcon::SetIcon(const QIcon& Value) {
    if (&Value == &FIcon) {
        return;
    }
    FIcon = Value;
    ModifyTrayIcon();
}

void TTrayIcon::SetShowApp(bool Value) {
    FShowApp = Value;
    QWidget* window = AppWindow();
    if (!window) {
        return;
    }
    if (Value) {
        window->show();
    } else if (TrayAvailable()) {
        window->hide();
    }
}

void TTrayIcon::SetToolTip(const QString& Value) {
    FToolTip = CutTrayTip(Value);
    ModifyTrayIcon();
}

bool TTrayIcon::TrayAvailable() const {
    return TrayWindow->Available();
}

void TTrayIcon::Loaded() {
    // Once per component: a second guard would find the name held by this very process.
    if (!FIDMessage.isEmpty() && !InstanceMapping) {
        InstanceMapping = std::make_unique<InstanceGuard>(FIDMessage);
        // A lock that no running instance answers for is a leftover: start-up goes on.
        if (InstanceMapping->AlreadyRunning() && PostIDMessage()) {
            // The process ends as the platform's halt ends it: exit handlers and static destructors run.
            std::exit(0);
        }
        InstanceMapping->OnKnock = [this] {
            if (OnIDMessage) {
                OnIDMessage(this);
            }
        };
    }
    SetShowApp(FShowApp);
}

void TTrayIcon::FillIconData() {
    IconData = TrayIconData{FIcon, FToolTip};
}

void TTrayIcon::AddTrayIcon() {
    FillIconData();
    TrayWindow->Add(IconData);
    if (FToolTip.isEmpty()) {
        QMetaObject::invokeMethod(
            this, [this] { SetToolTip(FToolTip); }, Qt::QueuedConnection);
    }
}

void TTrayIcon::ModifyTrayIcon() {
    FillIconData();
    if (FActive) {
        TrayWindow->Modify(IconData);
    }
}

void TTrayIcon::DeleteTrayIcon() {
    TrayWindow->Delete(IconData);
}

bool TTrayIcon::PostIDMessage() {
    return InstanceMapping->Knock();
}

void TTrayIcon::TrayMouseMessage(TrayMouse Message) {
    switch (Message) {
    case TrayMouse::LeftUp:
        if (OnClick) {
            OnClick(this);
        }
        break;
    case TrayMouse::LeftDoubleClick:
        if (OnDblClick) {
            OnDblClick(this);
        }
        break;
    case TrayMouse::RightUp:
        ShowTrayMenu();
        break;
    }
}

void TTrayIcon::ShowTrayMenu() {
    // The position of the click, read before the menu runs its own loop.
    const QPoint at = QCursor::pos();
    if (FPopupMenu) {
        const QPointer<TTrayIcon> self(this);
        FPopupMenu->exec(at);
        if (!self) {
            return;
        }
    }
    if (OnRightClick) {
        OnRightClick(this, Qt::RightButton, Qt::NoModifier, at.x(), at.y());
    }
}

QWidget* TTrayIcon::AppWindow() const {
    const auto* owner = qobject_cast<QWidget*>(parent());
    return owner ? owner->window() : nullptr;
}
