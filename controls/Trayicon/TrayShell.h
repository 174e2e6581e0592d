// What the tray component asks of the notification area: add, change and remove its icon, and tell it
// about mouse activity on the icon. The component owns one shell; tests put a recording one in its place.
#pragma once

#include <QIcon>
#include <QString>
#include <functional>

// The icon's record, refilled before every add and change.
struct TrayIconData {
    QIcon Icon;
    QString Tip;
};

// Mouse activity on the icon, in the order the user made it.
enum class TrayMouse { LeftUp, LeftDoubleClick, RightUp };

class TrayShell {
public:
    virtual ~TrayShell() = default;

    // Whether a notification area exists to show the icon in.
    virtual bool Available() const = 0;
    virtual void Add(const TrayIconData& Data) = 0;
    virtual void Modify(const TrayIconData& Data) = 0;
    virtual void Delete(const TrayIconData& Data) = 0;

    std::function<void(TrayMouse)> OnMouse;
};
