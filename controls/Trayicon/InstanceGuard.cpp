// Per-user single-instance guard: lock file and local socket in the runtime folder. The socket is a plain
// Unix socket watched by the event loop: a knock is a connection and nothing more.
#include "Trayicon/InstanceGuard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int KnockWaitMs = 1000;
constexpr int Backlog = 8;

// Names may hold any character, so the files are named by a hash of the name.
QString GuardPath(const QString& Name, const char* Ending) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        return {};
    }
    const QByteArray hash = QCryptographicHash::hash(Name.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(folder).filePath(QStringLiteral("instance-%1.%2").arg(QString::fromLatin1(hash), Ending));
}

// The socket's address; false when the path does not fit into one.
bool SocketAddress(const QString& Path, sockaddr_un& Address) {
    const QByteArray file = QFile::encodeName(Path);
    Address = {};
    Address.sun_family = AF_UNIX;
    if (file.isEmpty() || static_cast<std::size_t>(file.size()) >= sizeof Address.sun_path) {
        return false;
    }
    std::memcpy(Address.sun_path, file.constData(), static_cast<std::size_t>(file.size()));
    return true;
}

class Socket {
public:
    Socket() : FFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~Socket() {
        if (FFd >= 0) {
            ::close(FFd);
        }
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Fd() const { return FFd; }

private:
    int FFd;
};

} // namespace

// The listening socket and its file, which goes with it.
class InstanceGuard::Listener {
public:
    explicit Listener(QString File) : FFile(std::move(File)) {}
    ~Listener() {
        if (FBound) {
            QFile::remove(FFile);
        }
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Holding the lock, this instance owns the socket's name: whatever lies there was left behind.
    bool Listen() {
        sockaddr_un address{};
        if (!SocketAddress(FFile, address) || FSocket.Fd() < 0) {
            return false;
        }
        ::unlink(address.sun_path);
        if (::bind(FSocket.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            return false;
        }
        FBound = true;
        // Only the user knocks, whatever the folder's own rights.
        ::chmod(address.sun_path, S_IRUSR | S_IWUSR);
        return ::listen(FSocket.Fd(), Backlog) == 0;
    }
    int Fd() const { return FSocket.Fd(); }

private:
    Socket FSocket;
    QString FFile;
    bool FBound = false;
};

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
    Listen();
}

InstanceGuard::~InstanceGuard() = default;

void InstanceGuard::Listen() {
    auto listener = std::make_unique<Listener>(FSocketPath);
    if (!listener->Listen()) {
        return;
    }
    FListener = std::move(listener);
    FKnocks = std::make_unique<QSocketNotifier>(FListener->Fd(), QSocketNotifier::Read);
    connect(FKnocks.get(), &QSocketNotifier::activated, this, [this] { TakeKnocks(); });
}

void InstanceGuard::TakeKnocks() {
    for (;;) {
        const int knock = ::accept4(FListener->Fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (knock < 0) {
            return;
        }
        ::close(knock);
        if (OnKnock) {
            OnKnock();
        }
    }
}

bool InstanceGuard::Knock() const {
    sockaddr_un address{};
    const Socket socket;
    if (!SocketAddress(FSocketPath, address) || socket.Fd() < 0) {
        return false;
    }
    if (::connect(socket.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        return true;
    }
    if (errno != EAGAIN && errno != EINPROGRESS) {
        return false;
    }
    // A full backlog: wait for the holder to take the knock.
    pollfd ready{socket.Fd(), POLLOUT, 0};
    int error = 0;
    socklen_t size = sizeof error;
    return ::poll(&ready, 1, KnockWaitMs) == 1 &&
           ::getsockopt(socket.Fd(), SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}
