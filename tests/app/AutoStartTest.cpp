// The desktop entry: the Exec value's quoting, read back by a splitter written from the Desktop Entry rules
// and checked by desktop-file-validate; the autostart entry written atomically, replaced and removed; its
// place under the configuration folder; failures told as text.
#include "settings/AutoStart.h"

#include "CaseNames.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

using testsupport::PrintTo;

// The arguments of an Exec value, as a launcher reads them: string escapes first, then the quoting, then
// the field codes (only %% here). Nothing when the value breaks the rules.
std::optional<QStringList> SplitExec(const QString& Value) {
    // The first pass undoes the string escapes over the whole value, before any quote is looked
    // at. In the file a quote inside the path stands as \\", which becomes \" here and a bare " in
    // the second pass; four backslashes become two and then one.
    QString unescaped;
    for (qsizetype i = 0; i < Value.size(); ++i) {
        if (Value[i] != u'\\') {
            unescaped += Value[i];
            continue;
        }
        // Steps on to the escaped character; a backslash with nothing after it breaks the rules.
        if (++i == Value.size()) {
            return std::nullopt;
        }
        const QChar next = Value[i];
        // A character with no special meaning stands for itself, which is also how a doubled
        // backslash becomes a single one.
        unescaped += next == u's'   ? QChar(u' ')
                     : next == u'n' ? QChar(u'\n')
                     : next == u't' ? QChar(u'\t')
                     : next == u'r' ? QChar(u'\r')
                                    : next;
    }
    QStringList arguments;
    QString current;
    bool inQuotes = false;
    // Kept apart from current being empty: a quoted empty string "" still counts as an argument,
    // while two blanks in a row add none.
    bool started = false;
    const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        if (inQuotes) {
            if (c == u'"') {
                inQuotes = false;
            } else if (c == u'\\') {
                // Inside quotes a backslash may stand only before a quote, backtick, dollar sign
                // or another backslash; anything else rejects the value instead of being passed
                // through.
                if (++i == unescaped.size() || !QStringLiteral("\"`$\\").contains(unescaped[i])) {
                    return std::nullopt;
                }
                current += unescaped[i];
            } else if (c == u'`' || c == u'$') {
                return std::nullopt; // must be escaped inside quotes
            } else {
                current += c;
            }
        } else if (c == u' ') {
            if (started) {
                arguments << current;
            }
            current.clear();
            started = false;
        } else if (c == u'"') {
            // The quotes themselves are dropped and current is not reset, so quoted and bare
            // pieces that touch join up: a"b c" gives the one argument ab c.
            inQuotes = true;
            started = true;
        } else if (reserved.contains(c)) {
            return std::nullopt; // a reserved character outside quotes
        } else {
            current += c;
            started = true;
        }
    }
    // A quote that was opened and never closed makes the whole value invalid.
    if (inQuotes) {
        return std::nullopt;
    }
    // The last argument has no blank after it, so the loop has not stored it yet.
    if (started) {
        arguments << current;
    }
    for (QString& argument : arguments) {
        QString expanded;
        for (qsizetype i = 0; i < argument.size(); ++i) {
            // On a percent sign the index moves to the next character, which must be a second one;
            // that one is then appended, so 100%% gives 100%. The size is tested first, so a lone
            // sign at the end is not read past.
            if (argument[i] == u'%' && (++i == argument.size() || argument[i] != u'%')) {
                return std::nullopt; // a field code; the entry names none
            }
            expanded += argument[i];
        }
        argument = expanded;
    }
    return arguments;
}

QString ExecValue(const QString& Entry) {
    // The multiline option lets ^ and $ match at line ends, so the value is found anywhere in the
    // entry. It comes back raw, with its escapes still in place for SplitExec.
    const QRegularExpressionMatch match =
        QRegularExpression("^Exec=(.*)$", QRegularExpression::MultilineOption).match(Entry);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Quoted holds the text with both layers of escaping applied, which is why a single backslash in
// Argument appears as four.
struct QuoteCase {
    const char* Name;
    const char* Argument;
    const char* Quoted; // as it stands in the file
};

class ExecArgumentTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(ExecArgumentTest, IsQuotedAndEscapedAsTheRulesWant) {
    const QString quoted = AutoStart::ExecArgument(QString::fromUtf8(GetParam().Argument));
    EXPECT_EQ(quoted.toStdString(), GetParam().Quoted);
    // The exact text above pins the format, and reading it back shows that a launcher would get
    // the argument unchanged. An invalid value gives nullopt, which never equals a list.
    EXPECT_EQ(SplitExec(quoted), QStringList(QString::fromUtf8(GetParam().Argument)));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ExecArgumentTest,
    ::testing::Values(QuoteCase{"Plain", "/usr/lib/zorvane/zorvane", R"("/usr/lib/zorvane/zorvane")"},
                      QuoteCase{"Blank", "/opt/My Apps/zorvane", R"("/opt/My Apps/zorvane")"},
                      QuoteCase{"DoubleQuote", R"(/tmp/a"b/zorvane)", R"("/tmp/a\\"b/zorvane")"},
                      QuoteCase{"Backslash", R"(/tmp/a\b/zorvane)", R"("/tmp/a\\\\b/zorvane")"},
                      QuoteCase{"Percent", "/tmp/100%/zorvane", R"("/tmp/100%%/zorvane")"},
                      QuoteCase{"DollarAndBacktick", "/tmp/$HOME`x`/zorvane",
                                R"("/tmp/\\$HOME\\`x\\`/zorvane")"},
                      QuoteCase{"SingleQuoteAndTilde", "/tmp/it's~/zorvane", R"("/tmp/it's~/zorvane")"},
                      QuoteCase{"NonAscii", "/home/jörg/zorvane", "\"/home/jörg/zorvane\""}),
    testsupport::CaseName());

class AutoStartEntryTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a folder to write in.
    void SetUp() override { ASSERT_TRUE(FFolder.isValid()); }
    // Nothing in the fixture makes the autostart folder, so the first write has to create it.
    QString EntryPath() const { return FFolder.filePath("autostart/zorvane.desktop"); }
    QString ReadEntry() const {
        // An entry that cannot be opened reads as an empty string, so the caller's comparison
        // fails and the test goes on.
        QFile file(EntryPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QTemporaryDir FFolder;
};

// Program is a path relative to the test's folder; the test turns it into a full one.
struct ProgramCase {
    const char* Name;
    const char* Program;
};

class AutoStartProgramTest : public AutoStartEntryTest, public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(AutoStartProgramTest, EntryIsValidAndItsExecGivesBackTheProgramAndHidden) {
    const QString program = FFolder.filePath(QString::fromUtf8(GetParam().Program));
    // An empty string means success; a failure would come back as its message.
    ASSERT_EQ(AutoStart::WriteAutoStartEntry(EntryPath(), program), QString());
    const QString entry = ReadEntry();
    // The switch has to follow the quoted program as a separate word; inside the quotes it would
    // become part of the path.
    EXPECT_TRUE(ExecValue(entry).endsWith(" -h")) << entry.toStdString();
    EXPECT_EQ(SplitExec(ExecValue(entry)), QStringList({program, "-h"})) << entry.toStdString();
    // The line breaks on both sides make this match a complete line and not part of a longer one.
    EXPECT_TRUE(entry.contains("\nCategories=AudioVideo;Audio;Recorder;\n"));
    EXPECT_TRUE(entry.contains("\nIcon=zorvane\n"));

    // Without the validator the test fails instead of being skipped, so a missing tool cannot pass
    // unnoticed.
    ASSERT_FALSE(QStandardPaths::findExecutable("desktop-file-validate").isEmpty())
        << "desktop-file-validate (desktop-file-utils) is not installed: scripts/install-deps.sh test";
    QProcess validate;
    // Puts warnings and errors into one stream, so the readAll below sees both.
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start("desktop-file-validate", {EntryPath()});
    ASSERT_TRUE(validate.waitForFinished(60000));
    // The message is evaluated only when the check fails, so after a pass the output is still
    // unread for the next line.
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();
    EXPECT_TRUE(validate.readAll().isEmpty()) << "no warning either";
}

INSTANTIATE_TEST_SUITE_P(
    Programs, AutoStartProgramTest,
    ::testing::Values(ProgramCase{"Plain", "bin/zorvane"},
                      ProgramCase{"BlankQuoteAndPercent", "My \"Best\" 100% Apps/zorvane"},
                      ProgramCase{"BackslashDollarBacktick", R"(odd\ $PATH `x`/zorvane)"},
                      ProgramCase{"Tab", "tab\there/zorvane"}),
    testsupport::CaseName());

TEST_F(AutoStartEntryTest, RewriteReplacesTheEntryWholeAndLeavesNoScratchFile) {
    ASSERT_EQ(AutoStart::WriteAutoStartEntry(EntryPath(), "/old/place/zorvane"), QString());
    ASSERT_EQ(AutoStart::WriteAutoStartEntry(EntryPath(), "/new/place/zorvane"), QString());
    EXPECT_EQ(SplitExec(ExecValue(ReadEntry())), QStringList({"/new/place/zorvane", "-h"}));
    // Hidden files are listed too, because a scratch file whose name starts with a dot would
    // otherwise be missed.
    EXPECT_EQ(QDir(FFolder.filePath("autostart")).entryList(QDir::Files | QDir::Hidden),
              QStringList("zorvane.desktop"));
}

TEST_F(AutoStartEntryTest, RemoveTakesOnlyTheEntryAndAMissingOneIsNoFailure) {
    ASSERT_EQ(AutoStart::WriteAutoStartEntry(EntryPath(), "/usr/bin/zorvane"), QString());
    // An unrelated entry in the same folder shows that the removal does not take the neighbours or
    // the folder with it.
    QFile other(FFolder.filePath("autostart/other.desktop"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    EXPECT_EQ(AutoStart::RemoveAutoStartEntry(EntryPath()), QString());
    EXPECT_FALSE(QFile::exists(EntryPath()));
    EXPECT_TRUE(other.exists());
    EXPECT_EQ(AutoStart::RemoveAutoStartEntry(EntryPath()), QString());
}

TEST_F(AutoStartEntryTest, FailuresNameTheEntryAndKeepWhatWasThere) {
    // A folder that is not empty, standing at the entry's own path, can be neither replaced by a
    // file nor removed as one, so both calls fail without any change to permissions.
    ASSERT_TRUE(QDir().mkpath(EntryPath() + "/inside"));
    const QString write = AutoStart::WriteAutoStartEntry(EntryPath(), "/usr/bin/zorvane");
    EXPECT_TRUE(write.startsWith("Unable to write the autostart entry " + EntryPath()))
        << write.toStdString();
    const QString remove = AutoStart::RemoveAutoStartEntry(EntryPath());
    EXPECT_TRUE(remove.startsWith("Unable to remove the autostart entry " + EntryPath()))
        << remove.toStdString();
    EXPECT_TRUE(QFileInfo(EntryPath() + "/inside").isDir());
}

struct ConfigCase {
    const char* Name;
    // Without a value the variable is removed from the environment, which is a different case from
    // setting it to some text.
    std::optional<const char*> ConfigHome; // "@" for the test's folder
    const char* Expected;                  // "~" for the home folder, "@" for the test's folder
};

class AutoStartPlaceTest : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(AutoStartPlaceTest, EntryLivesUnderTheConfigurationFolder) {
    QTemporaryDir folder;
    // The environment belongs to the whole process, so the value is saved here and put back after
    // the check.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    if (GetParam().ConfigHome) {
        qputenv("XDG_CONFIG_HOME",
                QString::fromUtf8(*GetParam().ConfigHome).replace("@", folder.path()).toUtf8());
    } else {
        qunsetenv("XDG_CONFIG_HOME");
    }
    const QString expected =
        QString::fromUtf8(GetParam().Expected).replace("~", QDir::homePath()).replace("@", folder.path());
    // This check is not fatal, so the line that restores the variable runs even when the names
    // differ.
    EXPECT_EQ(AutoStart::AutoStartFileName(), expected);
    qputenv("XDG_CONFIG_HOME", saved);
}

// The relative value expects the same place as the unset one: a relative XDG_CONFIG_HOME is
// ignored, and cfg appears nowhere in the result.
INSTANTIATE_TEST_SUITE_P(
    Places, AutoStartPlaceTest,
    ::testing::Values(ConfigCase{"Set", "@/cfg", "@/cfg/autostart/zorvane.desktop"},
                      ConfigCase{"Unset", std::nullopt, "~/.config/autostart/zorvane.desktop"},
                      ConfigCase{"Relative", "cfg", "~/.config/autostart/zorvane.desktop"}),
    testsupport::CaseName());

} // namespace
