// The notification area reached through QSystemTrayIcon.
#pragma once

#include "Trayicon/TrayShell.h"

#include <QSystemTrayIcon>
#include <vector>

// The mouse activity that one activation of the icon stands for. A double click arrives as a click and
// then a double click; the double click also ends with a release, so it gives the double click and the
// second release.
std::vector<TrayMouse> TrayMouseFromReason(QSystemTrayIcon::ActivationReason Reason);

class QtTrayShell : public TrayShell {
public:
    QtTrayShell();

    bool Available() const override;
    void Add(const TrayIconData& Data) override;
    void Modify(const TrayIconData& Data) override;
    void Delete(const TrayIconData& Data) override;

private:
    QSystemTrayIcon Icon;
};
