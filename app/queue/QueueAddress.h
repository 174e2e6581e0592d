// The address of a queue entry, opened by the desktop when its recording has started (GUI thread only).
#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// What the desktop is asked to open: an http(s) address, or an existing local file; nothing otherwise.
std::optional<QUrl> QueueAddressUrl(const QString& Text);

// Hands the address to QueueAddressOpener; false (nothing opened) when it is neither kind.
bool OpenQueueAddress(const QString& Text);

// Opens one URL, as one argument; QDesktopServices unless a test puts a recorder here.
extern std::function<void(const QUrl&)> QueueAddressOpener;
