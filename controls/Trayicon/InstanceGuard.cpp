// Per-user single-instance guard: lock file and local socket in the runtime folder.
#include "Trayicon/InstanceGuard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

constexpr int KnockWaitMs = 1000;

// Names may hold any character, so the files are named by a hash of the name.
QString GuardPath(const QString& Name, const char* Ending) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        return {};
    }
    const QByteArray hash = QCryptographicHash::hash(Name.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(folder).filePath(QStringLiteral("instance-%1.%2").arg(QString::fromLatin1(hash), Ending));
}

} // namespace

InstanceGuard::InstanceGuard(const QString& Name) : FSocketPath(GuardPath(Name, "socket")) {
    const QString lockPath = GuardPath(Name, "lock");
    if (lockPath.isEmpty()) {
        return;
    }
    FLock = std::make_unique<QLockFile>(lockPath);
    // The lock is stale only when its process is gone, never by age.
    FLock->setStaleLockTime(0);
    if (!FLock->tryLock(0)) {
        FAlreadyRunning = FLock->error() == QLockFile::LockFailedError;
        return;
    }
    QLocalServer::removeServer(FSocketPath);
    FServer.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&FServer, &QLocalServer::newConnection, this, [this] {
        while (std::unique_ptr<QLocalSocket> knock{FServer.nextPendingConnection()}) {
            if (OnKnock) {
                OnKnock();
            }
        }
    });
    FServer.listen(FSocketPath);
}

bool InstanceGuard::Knock() const {
    QLocalSocket socket;
    socket.connectToServer(FSocketPath);
    if (!socket.waitForConnected(KnockWaitMs)) {
        return false;
    }
    socket.disconnectFromServer();
    return true;
}
