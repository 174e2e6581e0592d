// The recording rules that need no window: decibels and meter pictures, extensions and the record-type
// check, automatic names, the save dialog's filters, and when a stop opens the tag editor.
#include "CaseNames.h"
#include "dialogs/SaveDialog.h"
#include "window/Meters.h"
#include "window/RecordingControl.h"
#include "window/TargetFile.h"
#include "window/Zorvane.h"

#include <gtest/gtest.h>

namespace {

// Checks the recording rules as plain functions: values go in, the result is compared, and no
// window or engine takes part. Most tests run over a table whose rows pair the input with the
// expected result, printed through PrintTo when a row fails. The record types 0, 1 and 2 stand for
// WAV, MP3 and WMA throughout, and types beyond them appear in the tables to pin down what the
// functions do with a value they do not know.
struct DecibelCase {
    std::int32_t Peak;
    std::int32_t Db;
};

void PrintTo(const DecibelCase& c, std::ostream* out) {
    *out << "Peak=" << c.Peak;
}

class DecibelTest : public ::testing::TestWithParam<DecibelCase> {};

TEST_P(DecibelTest, PeakGivesRoundedDecibels) {
    EXPECT_EQ(PeakDecibels(GetParam().Peak), GetParam().Db) << GetParam().Peak;
}

// The value is 20 * log10(Peak / 32767): 16384 gives about -6.02 and reads -6. Rounding is not
// downwards, since 1036 gives about -30.002 and must read -30. Zero and negative peaks have no
// logarithm and get the fixed value -76, which is higher than the -90 of a peak of 1.
INSTANTIATE_TEST_SUITE_P(Peaks, DecibelTest,
                         ::testing::Values(DecibelCase{32767, 0}, DecibelCase{16384, -6}, DecibelCase{1, -90},
                                           DecibelCase{0, -76}, DecibelCase{-3, -76}, DecibelCase{919, -31},
                                           DecibelCase{918, -31}, DecibelCase{917, -31},
                                           DecibelCase{1036, -30}));

// The strips are black except for one coloured pixel, so the test can tell a copied black pixel
// from the grey background. Black is copied like any other colour and does not count as
// transparent.
TEST(MeterPictureTest, CopiesBarAndMarkerWithTheirBlackPixels) {
    QImage back(228, 7, QImage::Format_RGB32);
    back.fill(QColor(80, 80, 80));
    QImage lit(228, 7, QImage::Format_RGB32);
    lit.fill(Qt::black);
    lit.setPixelColor(4, 1, QColor(0, 255, 0));
    QImage peak(228, 7, QImage::Format_RGB32);
    peak.fill(Qt::black);
    peak.setPixelColor(1, 5, Qt::white);
    // A bar of 2 covers columns 0 to 5 of the lit strip. The marker starts at column 225, so its
    // pixel (1, 5) lands at (226, 5) and the background returns at column 227.
    const QImage picture = MeterPicture(back, lit, peak, 2, 225);
    EXPECT_EQ(picture.pixelColor(4, 1), QColor(0, 255, 0));
    EXPECT_EQ(picture.pixelColor(5, 0), QColor(Qt::black)) << "the lit strip's first 6 columns";
    EXPECT_EQ(picture.pixelColor(6, 0), QColor(80, 80, 80)) << "back after the bar";
    EXPECT_EQ(picture.pixelColor(226, 5), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(225, 5), QColor(Qt::black)) << "the marker's black comes along";
    EXPECT_EQ(picture.pixelColor(227, 5), QColor(80, 80, 80)) << "the marker is 2 pixels wide";
    // 76 is the full bar: at the three columns a step that the first picture shows, it fills all
    // 228. The marker starts at 228, just past the last column, and must be cut off without making
    // the picture wider.
    const QImage clipped = MeterPicture(back, lit, peak, 76, 228);
    EXPECT_EQ(clipped.size(), QSize(228, 7));
    EXPECT_EQ(clipped.pixelColor(227, 6), QColor(Qt::black)) << "a full bar reaches the right edge";
}

struct AutoNameCase {
    // Year, month, day, hour, minute and second, in this order.
    std::array<bool, 6> Parts;
    const char* Folder;
    std::int32_t RecordType;
    const char* Name;
};

void PrintTo(const AutoNameCase& c, std::ostream* out) {
    *out << "Parts=";
    for (const bool part : c.Parts) {
        *out << (part ? '1' : '0');
    }
    *out << " Folder=" << testsupport::Quoted(c.Folder) << " RecordType=" << c.RecordType;
}

class AutoNameTest : public ::testing::TestWithParam<AutoNameCase> {};

TEST_P(AutoNameTest, IsBuiltFromTheSwitchedOnParts) {
    // Month, hour, minute and second include values below ten, so missing padding would show in
    // the names.
    const QDateTime moment(QDate(2024, 1, 31), QTime(10, 5, 7));
    const AutoNameCase& c = GetParam();
    EXPECT_EQ(AutoNameFor(moment, c.Parts, QString::fromUtf8(c.Folder), c.RecordType), c.Name);
}

// Date parts are joined without a separator and time parts with a hyphen; the blank appears when
// both groups have a part, as in "2024 07". A folder without a closing slash gets one. Type 7 has
// no extension to add, and with every part off the result is empty, without even the folder.
INSTANTIATE_TEST_SUITE_P(
    Examples, AutoNameTest,
    ::testing::Values(
        AutoNameCase{{true, true, true, true, true, true}, "/music/", 1, "/music/20240131 10-05-07.mp3"},
        AutoNameCase{{true, true, true, false, false, false}, "/music/", 1, "/music/20240131.mp3"},
        AutoNameCase{{false, false, false, true, true, true}, "/music/", 1, "/music/10-05-07.mp3"},
        AutoNameCase{{true, false, false, false, false, true}, "/music/", 1, "/music/2024 07.mp3"},
        AutoNameCase{
            {true, true, true, true, true, true}, "/music/rec", 1, "/music/rec/20240131 10-05-07.mp3"},
        AutoNameCase{{false, true, false, true, false, false}, "/m", 0, "/m/01 10.wav"},
        AutoNameCase{{false, false, true, false, false, false}, "/m", 2, "/m/31.wma"},
        AutoNameCase{{true, false, false, false, false, false}, "/m", 7, "/m/2024"},
        AutoNameCase{{false, false, false, false, false, false}, "/m", 1, ""}));

struct TypeCase {
    std::int32_t RecordType;
    const char* Name;
    bool Accepted;
};

void PrintTo(const TypeCase& c, std::ostream* out) {
    *out << "RecordType=" << c.RecordType << " Name=" << testsupport::Quoted(c.Name);
}

class RecordTypeCheckTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(RecordTypeCheckTest, RefusesTheExtensionsOfOtherTypes) {
    EXPECT_EQ(RecordTypeAccepts(GetParam().RecordType, GetParam().Name), GetParam().Accepted)
        << GetParam().RecordType << " " << GetParam().Name;
}

// A name is refused when its extension belongs to one of the other two known types, whatever its
// case. An unknown extension or none is accepted. Only the last extension of the file name counts:
// "/a.wav/b" has none, and "/a/b.wav.ogg" counts as .ogg. Type 5 has no extension of its own, so
// .wav is foreign to it.
INSTANTIATE_TEST_SUITE_P(Names, RecordTypeCheckTest,
                         ::testing::Values(TypeCase{0, "/a/b.wav", true}, TypeCase{0, "/a/b.WAV", true},
                                           TypeCase{0, "/a/b.mp3", false}, TypeCase{0, "/a/b.Wma", false},
                                           TypeCase{1, "/a/b.wav", false}, TypeCase{1, "/a/b.mp3", true},
                                           TypeCase{2, "/a/b.mp3", false}, TypeCase{2, "/a/b.wma", true},
                                           TypeCase{0, "/a/b.ogg", true}, TypeCase{1, "/a/b", true},
                                           TypeCase{1, "/a.wav/b", true}, TypeCase{1, "/a/b.wav.ogg", true},
                                           TypeCase{5, "/a/b.wav", false}));

// A dot in a folder name does not count, and a name that ends in a dot gives the bare dot instead
// of an empty text.
TEST(ExtensionTest, IsTakenFromTheFileNamePart) {
    EXPECT_EQ(UpperExtension("/a.b/c.Mp3"), ".MP3");
    EXPECT_EQ(UpperExtension("/a.b/c"), "");
    EXPECT_EQ(UpperExtension("c."), ".");
}

// A zero is put before the single digits 0 to 9; longer and negative numbers come out unchanged.
TEST(TwoDigitStrTest, PadsOneDigit) {
    EXPECT_EQ(TZorvane::TwoDigitStr(0), "00");
    EXPECT_EQ(TZorvane::TwoDigitStr(7), "07");
    EXPECT_EQ(TZorvane::TwoDigitStr(42), "42");
    EXPECT_EQ(TZorvane::TwoDigitStr(100), "100");
    EXPECT_EQ(TZorvane::TwoDigitStr(-5), "-5");
}

// The input is a list of description and pattern pairs split by bars. The pattern is put in
// parentheses after the description, replacing a parenthesised one already there, so "Wav(*.wav)"
// does not show it twice.
TEST(SaveDialogFilterTest, BecomesQtNameFilters) {
    EXPECT_EQ(QtNameFilters("Wav(*.wav)|*.wav"), QStringList{"Wav (*.wav)"});
    // The outer parentheses keep the comma of the list from splitting the macro's arguments.
    EXPECT_EQ(QtNameFilters("Mp3(*.mp3)|*.mp3|All|*"), (QStringList{"Mp3 (*.mp3)", "All (*)"}));
}

struct TagEditorCase {
    bool Setting;
    const char* FileName;
    bool RestartFollows;
    bool Opens;
};

void PrintTo(const TagEditorCase& c, std::ostream* out) {
    *out << "Setting=" << testsupport::TrueFalse(c.Setting) << " FileName=" << testsupport::Quoted(c.FileName)
         << " RestartFollows=" << testsupport::TrueFalse(c.RestartFollows);
}

class TagEditorAfterStopTest : public ::testing::TestWithParam<TagEditorCase> {};

// Three conditions have to hold together: the setting is on, the extension is .mp3 in either case,
// and no restart follows. The rows after the first two break one condition at a time.
TEST_P(TagEditorAfterStopTest, OpensOnlyForMp3WithoutARestart) {
    const TagEditorCase& c = GetParam();
    EXPECT_EQ(TagEditorFollowsStop(c.Setting, c.FileName, c.RestartFollows), c.Opens) << c.FileName;
}

INSTANTIATE_TEST_SUITE_P(Stops, TagEditorAfterStopTest,
                         ::testing::Values(TagEditorCase{true, "/a/b.mp3", false, true},
                                           TagEditorCase{true, "/a/b.MP3", false, true},
                                           TagEditorCase{true, "/a/b.mp3", true, false},
                                           TagEditorCase{false, "/a/b.mp3", false, false},
                                           TagEditorCase{true, "/a/b.wav", false, false},
                                           TagEditorCase{true, "/a/b.wma", false, false}));

} // namespace
