// The per-user single-instance guard behind IDMessage: who holds a name, the knock of a later instance,
// the release, an unusable runtime folder, and a second program instance ending itself.
#include "Trayicon/InstanceGuard.h"

#include "Trayicon/TTrayIcon.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test gets a runtime folder of its own.
class InstanceGuardTest : public testing::Test {
protected:
    // Runs ahead of the test body, so a guard built there already sees the new folder. The old
    // value is read before it is overwritten, because TearDown puts it back.
    void SetUp() override {
        ASSERT_TRUE(Folder.isValid());
        Saved = qgetenv("XDG_RUNTIME_DIR");
        // The XDG convention wants the runtime folder open to its owner alone, which is mode 0700.
        QFile::setPermissions(Folder.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", Folder.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", Saved); }

    // QDir::System is needed to list sockets, which QDir::Files leaves out because they are not
    // regular files.
    QStringList Files() const { return QDir(Folder.path()).entryList(QDir::Files | QDir::System); }

    QTemporaryDir Folder;
    QByteArray Saved;
};

// All three guards live to the end of the test, so the second is built while the first still holds
// the name. The third shows that holding goes by name and not by folder.
TEST_F(InstanceGuardTest, FirstHoldsTheNameAndALaterOneFindsItRunning) {
    InstanceGuard first(QStringLiteral("Zorvane/one"));
    EXPECT_TRUE(first.Holds());
    EXPECT_FALSE(first.AlreadyRunning());
    InstanceGuard second(QStringLiteral("Zorvane/one"));
    EXPECT_FALSE(second.Holds());
    EXPECT_TRUE(second.AlreadyRunning());
    InstanceGuard other(QStringLiteral("Zorvane/two"));
    EXPECT_TRUE(other.Holds());
    for (const QString& file : Files()) {
        EXPECT_TRUE(file.startsWith("instance-")) << file.toStdString();
    }
}

TEST_F(InstanceGuardTest, KnockReachesTheHolder) {
    InstanceGuard first(QStringLiteral("knock"));
    int knocks = 0;
    first.OnKnock = [&] { ++knocks; };
    // The temporary guard is gone at the end of this statement, before the wait starts, so the
    // knock has to outlive its sender. The wait runs the event loop, which lets OnKnock be called.
    EXPECT_TRUE(InstanceGuard(QStringLiteral("knock")).Knock());
    EXPECT_TRUE(QTest::qWaitFor([&] { return knocks == 1; }));
}

TEST_F(InstanceGuardTest, NameIsFreeAgainOnceTheHolderIsGone) {
    {
        // The inner scope ends the holder's life before the folder is looked at and the name is
        // taken again.
        InstanceGuard first(QStringLiteral("again"));
        ASSERT_TRUE(first.Holds());
    }
    EXPECT_TRUE(Files().isEmpty()) << Files().join(' ').toStdString();
    InstanceGuard next(QStringLiteral("again"));
    EXPECT_TRUE(next.Holds());
}

TEST_F(InstanceGuardTest, LockThatCannotBeMadeLetsStartUpGoOn) {
    QStringList made;
    {
        // The probe shows which file names a guard uses for this name, so the test need not spell
        // them out.
        const InstanceGuard probe(QStringLiteral("blocked"));
        made = Files();
    }
    // Something else lies where the lock file goes.
    for (const QString& name : made) {
        // A folder under the same name can't be opened as a file. This works only because the
        // probe has already removed its own files.
        ASSERT_TRUE(QDir(Folder.path()).mkdir(name)) << name.toStdString();
    }
    const InstanceGuard guard(QStringLiteral("blocked"));
    EXPECT_FALSE(guard.Holds());
    EXPECT_FALSE(guard.Knock()) << "nobody answers for the name";
    TTrayIcon icon;
    icon.SetIDMessage("blocked");
    icon.Loaded(); // would end this test's process if it took the leftover for a running instance
}

TEST_F(InstanceGuardTest, EmptyIDMessageMakesNoGuard) {
    // The second Loaded must return although the first icon is still alive, and neither may leave
    // a file.
    TTrayIcon first, second;
    first.Loaded();
    second.Loaded();
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(InstanceGuardTest, TrayIconHearsALaterInstance) {
    TTrayIcon running;
    running.SetIDMessage("Zorvane");
    int heard = 0;
    // The comparison adds 1 only when the sender is this icon, so a count of 1 checks both the
    // call and its argument.
    running.OnIDMessage = [&](QObject* Sender) { heard += Sender == &running; };
    running.Loaded();
    running.Loaded(); // would end this test's process if it set up a second guard
    EXPECT_FALSE(Files().isEmpty());
    InstanceGuard(QStringLiteral("Zorvane")).Knock();
    EXPECT_TRUE(QTest::qWaitFor([&] { return heard == 1; }));
}

TEST_F(InstanceGuardTest, SecondInstanceWithTheSameIDMessageEndsWithExitCode0) {
    // In this style the child process runs the test program anew up to the death test, instead of
    // going on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Code 3 is reached only if the second Loaded returns, so code 0 proves that the process ended
    // inside it.
    EXPECT_EXIT(
        {
            TTrayIcon running;
            running.SetIDMessage("Zorvane");
            running.Loaded();
            TTrayIcon second;
            second.SetIDMessage("Zorvane");
            second.Loaded();
            std::exit(3);
        },
        testing::ExitedWithCode(0), "");
    // The counterpart: with another name the second Loaded returns and the process gets as far as
    // its own exit with 3.
    EXPECT_EXIT(
        {
            TTrayIcon running;
            running.SetIDMessage("Zorvane");
            running.Loaded();
            TTrayIcon second;
            second.SetIDMessage("Other");
            second.Loaded();
            std::exit(3);
        },
        testing::ExitedWithCode(3), "");
}

} // namespace
