// The notification area through QSystemTrayIcon.
#include "Trayicon/QtTrayShell.h"

std::vector<TrayMouse> TrayMouseFromReason(QSystemTrayIcon::ActivationReason Reason) {
    switch (Reason) {
    case QSystemTrayIcon::Trigger:
        return {TrayMouse::LeftUp};
    case QSystemTrayIcon::DoubleClick:
        // TTrayIcon turns this pair into OnDblClick followed by OnClick, so the order of the list
        // matters.
        return {TrayMouse::LeftDoubleClick, TrayMouse::LeftUp};
    case QSystemTrayIcon::Context:
        return {TrayMouse::RightUp};
    // Other reasons, such as a middle click, give an empty list, and the loop in the constructor
    // then reports nothing.
    default:
        return {};
    }
}

QtTrayShell::QtTrayShell() {
    // Queued: the icon's own mouse event must have returned before the menu runs, since what the menu's
    // items do may remove the icon (hiding it destroys the window that got the event) or re-add it.
    QObject::connect(
        &Icon, &QSystemTrayIcon::activated, &Icon,
        [this](QSystemTrayIcon::ActivationReason Reason) {
            for (const TrayMouse message : TrayMouseFromReason(Reason)) {
                if (OnMouse) {
                    OnMouse(message);
                }
            }
        },
        Qt::QueuedConnection);
}

bool QtTrayShell::Available() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayShell::Add(const TrayIconData& Data) {
    // The picture and tip are set first, so the icon never appears with old ones.
    Modify(Data);
    // Without a picture Qt refuses to show the icon; it shows it once a notification area appears.
    if (!Data.Icon.isNull()) {
        Icon.show();
    }
}

void QtTrayShell::Modify(const TrayIconData& Data) {
    Icon.setIcon(Data.Icon);
    Icon.setToolTip(Data.Tip);
}

void QtTrayShell::Delete(const TrayIconData&) {
    Icon.hide();
}
