// The settings file's reader and writer: the profile functions' reading rules, one write per key, and
// lines kept byte for byte.
#include "settings/IniFile.h"

#include "CaseNames.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FFolder.isValid()); }
    QString Path() const { return FFolder.filePath(QStringLiteral("set.ini")); }
    void Write(const QByteArray& text) const {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Gives an empty array when the file can't be opened, so comparing with the expected text
    // fails instead of stopping the test.
    QByteArray Read() const {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir FFolder;
};

// An Expected of "default" means the line must not count as the key at all, so the caller's
// default comes back.
struct StringCase {
    const char* Line;
    const char* Expected;
};

void PrintTo(const StringCase& c, std::ostream* out) {
    *out << "Line=" << testsupport::Quoted(c.Line);
}

class ReadStringTest : public IniFileTest, public ::testing::WithParamInterface<StringCase> {};

// The file says "AutoName" and "Path" while the call asks for "autoname" and "PATH", so these rows
// also depend on names being matched without regard to case.
TEST_P(ReadStringTest, TrimsBlanksAndOnePairOfQuotes) {
    Write(QByteArray("[AutoName]\n") + GetParam().Line + "\n");
    EXPECT_EQ(TIniFile(Path()).ReadString("autoname", "PATH", "default").toStdString(), GetParam().Expected)
        << GetParam().Line;
}

// Just one pair of quotes goes, so ""x"" keeps its inner pair, and an opening quote without its
// partner stays. The first "=" splits the line, which lets a value contain more of them: "a=b"
// comes back whole. A leading ";" makes the line a comment.
INSTANTIATE_TEST_SUITE_P(
    Values, ReadStringTest,
    ::testing::Values(StringCase{"Path=/music/", "/music/"}, StringCase{"  path  =  /music/  ", "/music/"},
                      StringCase{"Path=\"/a b/\"", "/a b/"}, StringCase{"Path='/a b/'", "/a b/"},
                      StringCase{"Path=\"\"x\"\"", "\"x\""}, StringCase{"Path=\"open", "\"open"},
                      StringCase{"Path=", ""}, StringCase{"Path=a=b", "a=b"},
                      StringCase{"Other=x", "default"}, StringCase{";Path=x", "default"}));

// A value that is too long is shortened, not refused: the caller gets the first 2047 of the 3000
// characters and neither an error nor the default.
TEST_F(IniFileTest, LongValueIsCutTo2047Characters) {
    Write("[s]\nk=" + QByteArray(3000, 'v') + "\n");
    EXPECT_EQ(TIniFile(Path()).ReadString("s", "k", "").size(), 2047);
}

TEST_F(IniFileTest, SectionsAndKeysAreFoundWithoutRegardToCase) {
    Write("[General]\nDeviceId=3\n[SET]\nSample Rate=22050\n");
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadInteger("general", "deviceid", -1), 3);
    // The blank inside "Sample Rate" is part of the key; trimming applies to its ends.
    EXPECT_EQ(ini.ReadInteger("set", "SAMPLE RATE", 0), 22050);
    EXPECT_EQ(ini.ReadInteger("Missing", "DeviceId", -1), -1);
}

// An Expected of 77 marks text that isn't accepted as a number. No row has 77 as its value, so the
// two can't be confused.
struct IntegerCase {
    const char* Value;
    std::int32_t Expected; // with the default 77
};

void PrintTo(const IntegerCase& c, std::ostream* out) {
    *out << "Value=" << testsupport::Quoted(c.Value);
}

class ReadIntegerTest : public IniFileTest, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(ReadIntegerTest, ReadsDecimalOrHexadecimal) {
    Write(QByteArray("[s]\nk=") + GetParam().Value + "\n");
    EXPECT_EQ(TIniFile(Path()).ReadInteger("s", "k", 77), GetParam().Expected) << GetParam().Value;
}

// The number has to fill the whole value: "12abc" isn't read as 12. Hexadecimal may use all 32
// bits and wraps into the sign, so 0xFFFFFFFF is -1, while decimal 2147483648 is out of range and
// gives the default. 0x1FFFFFFFF needs 33 bits and gives the default too.
INSTANTIATE_TEST_SUITE_P(Values, ReadIntegerTest,
                         ::testing::Values(IntegerCase{"12", 12}, IntegerCase{"-1", -1},
                                           IntegerCase{"0x10", 16}, IntegerCase{"0XfF", 255},
                                           IntegerCase{"0xFFFFFFFF", -1}, IntegerCase{"", 77},
                                           IntegerCase{"yes", 77}, IntegerCase{"12abc", 77},
                                           IntegerCase{"0x", 77}, IntegerCase{"2147483648", 77},
                                           IntegerCase{"0x1FFFFFFFF", 77}, IntegerCase{" 8 ", 8}));

// Any number other than zero is true, as "two" shows. The word "yes" is no number, so the default
// decides, and it is asked for with both defaults to prove that.
TEST_F(IniFileTest, BooleansAreIntegers) {
    Write("[s]\nzero=0\none=1\ntwo=2\nyes=yes\n");
    TIniFile ini(Path());
    EXPECT_FALSE(ini.ReadBool("s", "zero", true));
    EXPECT_TRUE(ini.ReadBool("s", "one", false));
    EXPECT_TRUE(ini.ReadBool("s", "two", false));
    EXPECT_FALSE(ini.ReadBool("s", "yes", false));
    EXPECT_TRUE(ini.ReadBool("s", "yes", true));
    EXPECT_TRUE(ini.ReadBool("s", "absent", true));
}

// The first write creates the file. "SET" finds the section already there as "set", whose spelling
// stays, and Channels goes to the end of that section, ahead of the blank line that separates it
// from the next.
TEST_F(IniFileTest, NewFileGetsSectionsAndKeysInWriteOrder) {
    TIniFile ini(Path());
    ini.WriteBool("AlwaysOnTop", "AlwaysOnTop", true);
    ini.WriteInteger("set", "RecordType", 1);
    ini.WriteString("General", "Name", "x");
    ini.WriteInteger("SET", "Channels", 2);
    EXPECT_EQ(Read().toStdString(),
              "[AlwaysOnTop]\nAlwaysOnTop=1\n\n[set]\nRecordType=1\nChannels=2\n\n[General]\nName=x\n");
}

// Replacing a value keeps the key's spelling from the file: "recordtype" changes the line
// "RecordType". The new Channels key goes after the section's last filled line, before the blank
// one. Line ends become a single line feed, while the trailing blank after "keep me" and the bytes
// that aren't valid UTF-8 stay.
TEST_F(IniFileTest, WritesKeepEveryOtherLineByteForByte) {
    const QByteArray before = "; made by hand\r\n[set]\r\nRecordType=0\r\nUnknown = keep me \r\n\r\n"
                              "[Extra]\r\nfoo=\"bar\"\r\n\xff\xfe junk\r\n";
    Write(before);
    TIniFile ini(Path());
    ini.WriteInteger("Set", "recordtype", 2);
    ini.WriteInteger("set", "Channels", 1);
    EXPECT_EQ(Read().toStdString(), std::string("; made by hand\n[set]\nRecordType=2\nUnknown = keep me \n"
                                                "Channels=1\n\n[Extra]\nfoo=\"bar\"\n\xff\xfe junk\n"));
}

// A line break left in a value would begin a new line and could be read back as another key or
// section. The second key checks that the next entry still starts on its own line.
TEST_F(IniFileTest, CarriageReturnsAndLineFeedsAreTakenOutOfValues) {
    TIniFile ini(Path());
    ini.WriteString("s", "k", "one\r\ntwo\nthree\r");
    ini.WriteString("s", "next", "n");
    EXPECT_EQ(Read().toStdString(), "[s]\nk=onetwothree\nnext=n\n");
    EXPECT_EQ(TIniFile(Path()).ReadString("s", "k", "").toStdString(), "onetwothree");
}

TEST_F(IniFileTest, FailedWriteThrowsAndLeavesTheFileAsItWas) {
    Write("[s]\nk=1\n");
    // A temporary folder is open to its owner alone. Others get the right to pass through so that
    // the unprivileged code can reach the file, but no right to write, either in the folder or to
    // the file.
    QFile::setPermissions(FFolder.path(), QFile::permissions(FFolder.path()) | QFile::ExeOther);
    QFile::setPermissions(Path(), QFile::ReadOwner | QFile::ReadOther);
    // Root isn't held back by permission bits, so the write is tried with those rights given up.
    // The outcome travels back as a string, and the assertions are made out here.
    const std::optional<std::string> thrown = testsupport::RunUnprivileged([&] {
        TIniFile ini(Path());
        try {
            ini.WriteInteger("s", "k", 2);
        } catch (const EIniFileException& error) {
            return std::string(error.what());
        }
        // Reached when no exception came. This text can't equal the expected message, so a write
        // that goes through fails the comparison below.
        return std::string("the write was reported as done");
    });
    if (!thrown) {
        GTEST_SKIP() << "cannot give up root's rights here, so the case cannot arise";
    }
    EXPECT_EQ(*thrown, "Unable to write to " + Path().toStdString());
    EXPECT_EQ(Read().toStdString(), "[s]\nk=1\n");
}

// The writer doesn't create folders on the way to its file; a missing parent ends in the
// exception.
TEST_F(IniFileTest, WriteIntoAMissingFolderFails) {
    TIniFile ini(FFolder.filePath("missing/set.ini"));
    EXPECT_THROW(ini.WriteBool("s", "k", true), EIniFileException);
}

// Reading treats the folder like a file without the key and gives the default 5. Writing has to
// throw and leave the folder in place, not move a new file over it.
TEST_F(IniFileTest, AFolderInThePlaceOfTheFileIsNeverReplaced) {
    QDir().mkpath(Path());
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadInteger("s", "k", 5), 5);
    EXPECT_THROW(ini.WriteBool("s", "k", true), EIniFileException);
    EXPECT_TRUE(QFileInfo(Path()).isDir());
}

} // namespace
