// An icon with a tip in the desktop's notification area: reports left clicks, left double clicks and
// right clicks on it, drops a popup menu at the cursor on a right click, and shows or hides the owner's
// window (its taskbar presence). Owns its icon and its notification-area shell; the menu is a guarded
// reference. Where no notification area exists it says so (TrayAvailable) and never hides the window,
// so the program stays reachable. GUI thread only.
//
// It also carries an optional single-instance guard keyed by IDMessage, per user.
#pragma once

#include "Events.h"
#include "Trayicon/TrayShell.h"

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <memory>

class InstanceGuard;
class QWidget;

class TTrayIcon : public QObject {
    Q_OBJECT

public:
    // Owner's window is the one whose taskbar presence ShowApp switches; creating the component hides
    // it where a notification area exists.
    explicit TTrayIcon(QObject* Owner = nullptr);
    TTrayIcon(QObject* Owner, std::unique_ptr<TrayShell> Shell);
    ~TTrayIcon() override;

    bool Active() const { return FActive; }
    void SetActive(bool Value);
    // There is no design time here: always false, and setting it does nothing.
    bool ShowDesigning() const { return false; }
    void SetShowDesigning(bool) {}
    const QIcon& Icon() const { return FIcon; }
    void SetIcon(const QIcon& Value);
    const QString& IDMessage() const { return FIDMessage; }
    void SetIDMessage(const QString& Value) { FIDMessage = Value; }
    bool ShowApp() const { return FShowApp; }
    void SetShowApp(bool Value);
    const QString& ToolTip() const { return FToolTip; }
    // Stores at most the first 62 characters and updates the icon, also when the text is unchanged.
    void SetToolTip(const QString& Value);
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* Value) { FPopupMenu = Value; }

    // Whether a notification area exists to show the icon in.
    bool TrayAvailable() const;

    // Runs once the owner has set the properties: the single-instance guard when IDMessage is set (a
    // second instance tells the running one and ends the process with exit code 0), then ShowApp once
    // more.
    void Loaded();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnRightClick;
    // Fired in the running instance when a later instance with the same IDMessage starts.
    TNotifyEvent OnIDMessage;

private:
    void FillIconData();
    void AddTrayIcon();
    void ModifyTrayIcon();
    void DeleteTrayIcon();
    bool PostIDMessage();
    void TrayMouseMessage(TrayMouse Message);
    void ShowTrayMenu();
    QWidget* AppWindow() const;

    std::unique_ptr<InstanceGuard> InstanceMapping;
    TrayIconData IconData;
    QIcon FIcon;
    QString FToolTip;
    std::unique_ptr<TrayShell> TrayWindow;
    bool FActive = false;
    bool FShowApp = false;
    QString FIDMessage;
    QPointer<QMenu> FPopupMenu;
};
