// Marks that an instance of a program runs under a name, per user: a lock file and a local socket in the
// user's runtime folder. A later instance under the same name finds the lock held and can knock on the
// socket; the first instance hears the knock. GUI thread only.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <functional>
#include <memory>

class InstanceGuard : public QObject {
    Q_OBJECT

public:
    explicit InstanceGuard(const QString& Name);
    ~InstanceGuard() override;

    // The name's lock is held elsewhere: by another running instance, or by something left behind.
    bool AlreadyRunning() const { return FAlreadyRunning; }
    // This instance holds the name; false also when the runtime folder could not be used.
    bool Holds() const { return FLock && FLock->isLocked(); }

    // Tells the instance that holds the name that this one started; false when no instance answered.
    bool Knock() const;

    // Fired in the holding instance for every knock.
    std::function<void()> OnKnock;

private:
    class Listener;
    void Listen();
    void TakeKnocks();

    QString FSocketPath;
    // Declared in this order so that the socket closes before the lock is released.
    std::unique_ptr<QLockFile> FLock;
    std::unique_ptr<Listener> FListener;
    std::unique_ptr<QSocketNotifier> FKnocks;
    bool FAlreadyRunning = false;
};
