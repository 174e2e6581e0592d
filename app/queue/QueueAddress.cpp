// Opening a queue entry's address: checked first, then handed over whole, never through a shell.
#include "queue/QueueAddress.h"

#include <QDesktopServices>
#include <QFileInfo>

std::function<void(const QUrl&)> QueueAddressOpener = [](const QUrl& Url) { QDesktopServices::openUrl(Url); };

std::optional<QUrl> QueueAddressUrl(const QString& Text) {
    const QUrl web(Text.trimmed());
    const QString scheme = web.scheme().toLower();
    if (web.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
        !web.host().isEmpty()) {
        return web;
    }
    const QFileInfo file(Text);
    if (file.isAbsolute() && file.isFile()) {
        return QUrl::fromLocalFile(file.absoluteFilePath());
    }
    return std::nullopt;
}

bool OpenQueueAddress(const QString& Text) {
    const std::optional<QUrl> url = QueueAddressUrl(Text);
    if (url) {
        QueueAddressOpener(*url);
    }
    return url.has_value();
}
