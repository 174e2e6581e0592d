// Target file selection with the real engine: the save dialog per record type, the record-type check, the
// file-exists choices, continuing files, and the automatic name.
#include "CaseNames.h"
#include "IndexImage/TIndexImage.h"
#include "RecordingFixture.h"
#include "ui_Zorvane.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <array>
#include <chrono>
#include <cstring>
#include <thread>

namespace zorvane::testing {
namespace {

// The unknown-length cases print by their file's name.
using testsupport::PrintTo;

// A file that cannot be opened gives an empty array, the same as an empty file. Comparisons with
// "old" or "RIFF" therefore still fail when the file is missing.
QByteArray ReadAll(const QString& Name) {
    QFile file(Name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held. The assertion returns from this helper only, so after a failed
// open the calling test is marked as failed but goes on running.
void WriteAll(const QString& Name, const QByteArray& Bytes) {
    QFile file(Name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Name.toStdString();
    file.write(Bytes);
}

// A 16-bit mono PCM WAV of LengthMs of silence at 8000 Hz.
void WriteSilentWav(const QString& Name, std::uint32_t LengthMs) {
    const std::uint32_t rate = 8000;
    // The product is formed before the division and has to fit 32 bits. For 125000 ms it is 8000 *
    // 2 * 125000 = 2000000000, which gives 2000000 bytes; lengths above 268435 ms would wrap
    // around.
    const std::uint32_t dataBytes = rate * 2 * LengthMs / 1000;
    QByteArray bytes;
    // WAV numbers are little-endian, so the low byte goes first whatever the host's byte order:
    // 8000 is 0x1F40 and becomes 40 1F 00 00.
    const auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes.append(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    };
    const auto put16 = [&](std::uint16_t v) {
        bytes.append(static_cast<char>(v & 0xFF));
        bytes.append(static_cast<char>(v >> 8));
    };
    bytes.append("RIFF");
    // The RIFF size counts everything after this field: 4 bytes for "WAVE", 24 for the whole "fmt
    // " chunk, 8 for the "data" header, then the samples. With 2000000 sample bytes it is 2000036.
    put32(36 + dataBytes);
    bytes.append("WAVEfmt ");
    put32(16);
    // Format tag 1 means PCM; the second 1 is the channel count.
    put16(1);
    put16(1);
    put32(rate);
    // Bytes per second, 8000 frames of 2 bytes = 16000. The two values after it are the bytes per
    // frame and the bits per sample, and all of them must agree for a reader to derive the right
    // length.
    put32(rate * 2);
    put16(2);
    put16(16);
    bytes.append("data");
    put32(dataBytes);
    bytes.append(QByteArray(static_cast<qsizetype>(dataBytes), '\0'));
    WriteAll(Name, bytes);
}

// One answer given to the save dialog and the name that must come out of it. Answer and Target
// differ when an extension is added.
struct DialogCase {
    std::int32_t RecordType;
    const char* Filter;
    const char* Answer;
    const char* Target; // the file name part of FFileName afterwards
};

void PrintTo(const DialogCase& c, std::ostream* out) {
    *out << "RecordType=" << c.RecordType << " Answer=" << testsupport::Quoted(c.Answer);
}

class SaveDialogTest : public RecordingTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(SaveDialogTest, TitleFilterAndExtensionFollowTheRecordType) {
    const DialogCase& c = GetParam();
    TZorvane& window = MakeRecorder();
    window.FRecordType = c.RecordType;
    // The answer is queued before the click because the dialog is opened and answered inside
    // tbOpenClick.
    FSaveAnswers.push_back(FRecordings + c.Answer);
    window.tbOpenClick(nullptr);
    ASSERT_EQ(FSaveDialogs.size(), 1u);
    EXPECT_EQ(FSaveDialogs[0].Title, "Choose a file for recording");
    EXPECT_EQ(FSaveDialogs[0].Filter, c.Filter);
    EXPECT_EQ(window.FFileName, FRecordings + c.Target);
    EXPECT_EQ(window.ui->lbFileName->toolTip(), FRecordings + c.Target);
    EXPECT_FALSE(window.ui->lbFileName->text().isEmpty());
}

// The last two rows show when an extension is added: "b.ogg" is not taken as a known audio name
// and becomes "b.ogg.wma", while "b.MP3" keeps its ending even for record type 0. Choosing a name
// here does not apply the check made when recording starts, which refuses such a name.
INSTANTIATE_TEST_SUITE_P(Types, SaveDialogTest,
                         ::testing::Values(DialogCase{0, "Wav(*.wav)|*.wav", "b", "b.wav"},
                                           DialogCase{1, "Mp3(*.mp3)|*.mp3", "b", "b.mp3"},
                                           DialogCase{2, "Wma(*.wma)|*.wma", "b", "b.wma"},
                                           DialogCase{2, "Wma(*.wma)|*.wma", "b.ogg", "b.ogg.wma"},
                                           DialogCase{0, "Wav(*.wav)|*.wav", "b.MP3", "b.MP3"}));

// No answer is queued, so the dialog counts as cancelled.
TEST_F(RecordingTest, CancelledSaveDialogKeepsTheName) {
    TZorvane& window = MakeRecorder();
    window.FFileName = FRecordings + "kept.wav";
    window.tbOpenClick(nullptr);
    EXPECT_EQ(FSaveDialogs.size(), 1u);
    EXPECT_EQ(window.FFileName, FRecordings + "kept.wav");
}

// Refused covers three results at once: a save dialog appears, no recording starts and the name is
// emptied.
struct TypeCheckCase {
    std::int32_t RecordType;
    const char* Target;
    bool Refused;
};

void PrintTo(const TypeCheckCase& c, std::ostream* out) {
    *out << "RecordType=" << c.RecordType << " Target=" << testsupport::Quoted(c.Target);
}

class TypeCheckTest : public RecordingTest, public ::testing::WithParamInterface<TypeCheckCase> {};

TEST_P(TypeCheckTest, RefusedTargetOpensTheSaveDialog) {
    const TypeCheckCase& c = GetParam();
    TZorvane& window = MakeRecorder();
    window.FRecordType = c.RecordType;
    window.FFileName = FRecordings + c.Target;
    window.tbRecordClick(nullptr); // a dialog, if any, is cancelled
    EXPECT_EQ(FSaveDialogs.size(), c.Refused ? 1u : 0u) << c.Target;
    EXPECT_EQ(window.FRecording, !c.Refused) << c.Target;
    // The dialog that follows a refusal is cancelled here, so nothing replaces the cleared name.
    // Had the old name stayed, the next click would meet the same refusal.
    EXPECT_EQ(window.FFileName.isEmpty(), c.Refused) << "a refused name is cleared";
    if (c.Refused) {
        EXPECT_TRUE(window.ui->lbFileName->text().isEmpty());
    }
}

// The refused names carry the extension of another record type, in either letter case. An
// extension that belongs to none of them, such as ".ogg", or no extension at all, is accepted.
INSTANTIATE_TEST_SUITE_P(Names, TypeCheckTest,
                         ::testing::Values(TypeCheckCase{1, "a.wav", true}, TypeCheckCase{0, "a.MP3", true},
                                           TypeCheckCase{0, "a.wma", true}, TypeCheckCase{0, "a.ogg", false},
                                           TypeCheckCase{0, "noextension", false},
                                           TypeCheckCase{0, "a.wav", false}));

TEST_F(RecordingTest, WithoutATargetTheSaveDialogChoosesIt) {
    TZorvane& window = MakeRecorder();
    FSaveAnswers.push_back(FRecordings + "chosen");
    window.tbRecordClick(nullptr);
    ASSERT_TRUE(window.FRecording);
    EXPECT_EQ(window.FFileName, FRecordings + "chosen.wav");
    // The file is read only after the stop, when the recording has ended and its header can be
    // expected on disk.
    window.btnStopClick(nullptr);
    EXPECT_EQ(ReadAll(FRecordings + "chosen.wav").left(4), "RIFF");
}

// A name that the record type refuses is never recorded into, wherever it was chosen.
TEST_F(RecordingTest, NamesChosenInTheExistsLoopPassTheTypeCheck) {
    TZorvane& window = MakeRecorder();
    WriteAll(FRecordings + "a.wav", "old");
    FExistsAnswers.push_back(TfmFileExists::ChoiceNewFile);
    // The answers are used in order: a.wav exists and a new name is asked for, b.mp3 does not suit
    // a WAV recording and brings the dialog back, then c.wav suits it and does not exist yet, so
    // recording starts.
    FSaveAnswers = {FRecordings + "b.mp3", FRecordings + "c.wav"};
    window.FFileName = FRecordings + "a.wav";
    window.tbRecordClick(nullptr);
    ASSERT_TRUE(window.FRecording);
    EXPECT_EQ(window.FFileName, FRecordings + "c.wav");
    EXPECT_EQ(FSaveDialogs.size(), 2u) << "the refused name brought the dialog back";
    window.btnStopClick(nullptr);
    EXPECT_FALSE(QFile::exists(FRecordings + "b.mp3"));
    EXPECT_EQ(ReadAll(FRecordings + "a.wav"), "old");
}

TEST_F(RecordingTest, CancelledSaveDialogInTheLoopAsksTheSameQuestion) {
    TZorvane& window = MakeRecorder();
    WriteAll(FRecordings + "a.wav", "old");
    // Only ChoiceCancel ends the questions. The first answer leads back to the same question about
    // the same file, which is why two dialogs are counted and the second still names a.wav.
    FExistsAnswers = {0, TfmFileExists::ChoiceCancel}; // closed by its title bar, then Cancel
    FSaveAnswers.push_back(QString());
    window.FFileName = FRecordings + "a.wav";
    window.tbRecordClick(nullptr);
    EXPECT_FALSE(window.FRecording);
    ASSERT_EQ(FExistsDialogs.size(), 2u);
    EXPECT_EQ(FExistsDialogs[1].FileName, FRecordings + "a.wav");
    EXPECT_EQ(window.FFileName, FRecordings + "a.wav");
    EXPECT_EQ(ReadAll(FRecordings + "a.wav"), "old");
}

TEST_F(RecordingTest, FileExistsDialogShowsTheNameAndItsContinueButton) {
    TZorvane& window = MakeRecorder();
    WriteAll(FRecordings + "a.wav", "old");
    window.FFileName = FRecordings + "a.wav";
    window.tbRecordClick(nullptr);
    ASSERT_EQ(FExistsDialogs.size(), 1u);
    EXPECT_EQ(FExistsDialogs[0].FileName, FRecordings + "a.wav");
    EXPECT_EQ(FExistsDialogs[0].ContinueCaption, "Continue record  from the end position");
    EXPECT_TRUE(FExistsDialogs[0].ContinueEnabled);

    // The same window is used again with another type, so the second question is entry 1 of the
    // list. The target's extension has to change along with the type, or the type check would
    // refuse the name before the question is asked.
    window.FRecordType = RECORD_TYPE_WMA;
    WriteAll(FRecordings + "x.wma", "old");
    window.FFileName = FRecordings + "x.wma";
    window.tbRecordClick(nullptr);
    ASSERT_EQ(FExistsDialogs.size(), 2u);
    EXPECT_FALSE(FExistsDialogs[1].ContinueEnabled) << "WMA files are never continued";
}

TEST_F(RecordingTest, FileExistsDialogHasItsLayout) {
    TfmFileExists dialog;
    EXPECT_EQ(dialog.windowTitle(), "File Exists");
    EXPECT_EQ(dialog.size(), QSize(289, 111));
    EXPECT_EQ(dialog.ui->btnOverwrite->geometry(), QRect(8, 80, 75, 25));
    EXPECT_EQ(dialog.ui->btnContinuedRec->geometry(), QRect(8, 48, 273, 25));
    EXPECT_EQ(dialog.ui->btnNewFile->geometry(), QRect(93, 80, 103, 25));
    EXPECT_EQ(dialog.ui->btnCancel->geometry(), QRect(206, 80, 75, 25));
    EXPECT_EQ(dialog.ui->btnNewFile->text(), "Select a new file");
    EXPECT_TRUE(dialog.ui->lbFileName->wordWrap());
    // Zero means that no button has been pressed, so a dialog closed in another way can be told
    // apart from each of the choices.
    EXPECT_EQ(dialog.Choice, 0);
    dialog.ui->btnNewFile->click();
    EXPECT_EQ(dialog.Choice, TfmFileExists::ChoiceNewFile);
}

class OverwriteTest : public RecordingTest, public ::testing::WithParamInterface<bool> {};

// The user's file is cut only by the writer of a recording that has started.
TEST_P(OverwriteTest, RewritesTheFileOnlyOnceTheStartSucceeded) {
    const bool startFails = GetParam();
    if (startFails) {
        // The failure is set and enabled before the recorder is made, so that opening the wave
        // device fails when the recording starts.
        FWave.failAt = win::wavetest::FailAt::Open;
        win::wavetest::Enable(FWave);
    }
    TZorvane& window = MakeRecorder();
    WriteAll(FRecordings + "a.wav", "the user's recording");
    FExistsAnswers.push_back(TfmFileExists::ChoiceOverwrite);
    window.FFileName = FRecordings + "a.wav";
    window.tbRecordClick(nullptr);
    ASSERT_EQ(window.FRecording, !startFails);
    // Holds for both parameters: choosing to overwrite clears the append mode even when the start
    // then fails.
    EXPECT_EQ(window.FAppend, 0);
    if (startFails) {
        ASSERT_EQ(FBoxes.Boxes.size(), 1u);
        // Searching backwards from position 0 can match only at the start of the text, so this
        // tests the prefix and leaves the rest of the message open.
        EXPECT_EQ(FBoxes.Boxes[0].Text.rfind("Can't start recording", 0), 0u);
        EXPECT_EQ(ReadAll(FRecordings + "a.wav"), "the user's recording");
        // Nothing was started, so there is no recording to stop and the old content has already
        // been checked.
        return;
    }
    window.btnStopClick(nullptr);
    EXPECT_EQ(ReadAll(FRecordings + "a.wav").left(4), "RIFF");
}

INSTANTIATE_TEST_SUITE_P(Starts, OverwriteTest, ::testing::Values(false, true));

TEST_F(RecordingTest, OverwriteOfAFileThatCannotBeWrittenIsRefused) {
    TZorvane& window = MakeRecorder();
    const QString target = FRecordings + "a.wav";
    ASSERT_TRUE(QDir().mkpath(target)); // a folder of that name: it exists and cannot be written
    FExistsAnswers.push_back(TfmFileExists::ChoiceOverwrite);
    window.FFileName = target;
    window.tbRecordClick(nullptr);
    EXPECT_FALSE(window.FRecording);
    ASSERT_EQ(FBoxes.Boxes.size(), 1u);
    EXPECT_EQ(FBoxes.Boxes[0].Text, "Can't access file : " + target.toStdString());
    EXPECT_EQ(FBoxes.Boxes[0].Caption, "Error");
    EXPECT_EQ(FBoxes.Boxes[0].Type, win::MB_OK | win::MB_ICONERROR);
    // The refused target stays selected, unlike a name refused by the type check, which is
    // cleared.
    EXPECT_EQ(window.FFileName, target);
    EXPECT_TRUE(QFileInfo(target).isDir());
}

TEST_F(RecordingTest, ContinueStartsAtTheEndOfAFileOfKnownLength) {
    TZorvane& window = MakeRecorder();
    WriteSilentWav(FRecordings + "long.wav", 125000);
    FExistsAnswers.push_back(TfmFileExists::ChoiceContinue);
    window.FSampleRate = 8000; // the file's format
    window.FChannels = 1;
    window.FFileName = FRecordings + "long.wav";
    window.tbRecordClick(nullptr);
    ASSERT_TRUE(window.FRecording);
    EXPECT_EQ(window.FAppend, 1);
    // Positions are in milliseconds but FElapsed is in seconds: 125000 / 1000 = 125, shown as 2 *
    // 60 + 5, or 00:02:05.
    EXPECT_EQ(window.FStartPos, 125000);
    EXPECT_EQ(window.FOldLength, 125000);
    EXPECT_EQ(window.FElapsed, 125);
    EXPECT_EQ(Title(), "Recording(00:02:05)");
    // Two digits each for hours, minutes and seconds, from n1 to n6. The image index of a digit
    // equals its value, so the indexes can be compared with the time directly.
    const std::array<int, 6> digits{window.ui->n1->ImageIndex(), window.ui->n2->ImageIndex(),
                                    window.ui->n3->ImageIndex(), window.ui->n4->ImageIndex(),
                                    window.ui->n5->ImageIndex(), window.ui->n6->ImageIndex()};
    EXPECT_EQ(digits, (std::array<int, 6>{0, 0, 0, 2, 0, 5})) << "the LED shows 00:02:05";
    // One more second must add to the length already in the file, 125 + 1 = 126, and not restart
    // the count from zero.
    Advance(1000);
    window.tmRecordTimeTimer(nullptr);
    EXPECT_EQ(window.FElapsed, 126);
}

// Two ways to have no readable length: a file with no bytes, and real audio whose extension hides
// it from the engine.
struct UnknownLengthCase {
    const char* Name;
    bool EmptyFile; // else a recorded WAV under a name that the engine does not read
};

class ContinueUnknownLengthTest : public RecordingTest,
                                  public ::testing::WithParamInterface<UnknownLengthCase> {};

// Without a readable length the recording goes on at the file's end, whatever an earlier file left.
TEST_P(ContinueUnknownLengthTest, AppendsAtTheEnd) {
    const UnknownLengthCase& c = GetParam();
    TZorvane& window = MakeRecorder();
    const QString target = FRecordings + c.Name;
    qint64 oldSize = 0;
    if (c.EmptyFile) {
        WriteAll(target, QByteArray());
    } else {
        StartInto(window, FRecordings + "first.wav");
        window.btnStopClick(nullptr);
        // The recording is made under a WAV name and renamed once it is stopped, so the target
        // holds valid audio even though its name ends in ".ogg".
        ASSERT_TRUE(QFile::rename(FRecordings + "first.wav", target));
        oldSize = QFileInfo(target).size();
    }
    // A leftover value that must not be used. If the failed read let it through, FOldLength and
    // FStartPos would be 125000 instead of 0.
    window.FInfo.Duration = 125000; // from an earlier file
    FExistsAnswers.push_back(TfmFileExists::ChoiceContinue);
    window.FFileName = target;
    // Taken before the start, so that buffers of the first recording are not counted and an early
    // buffer of the new one is not missed.
    const auto delivered = win::wavetest::GetStats().buffersDelivered;
    window.tbRecordClick(nullptr);
    EXPECT_EQ(window.FAppend, 1) << c.Name;
    EXPECT_EQ(window.FOldLength, 0) << c.Name;
    EXPECT_EQ(window.FStartPos, 0) << c.Name;
    // For the empty file only the append values are checked; whether a recording starts is left
    // open.
    if (!c.EmptyFile) {
        ASSERT_TRUE(window.FRecording);
        // The backend fills buffers on a thread of its own: stop only once one is full.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Looks once per millisecond and gives up after 5 seconds, so a stalled backend ends in
        // the assertion below and not in an endless loop. The steady clock keeps the limit right
        // when the system time is changed.
        while (win::wavetest::GetStats().buffersDelivered == delivered &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GT(win::wavetest::GetStats().buffersDelivered, delivered);
        window.btnStopClick(nullptr);
        const QByteArray bytes = ReadAll(target);
        EXPECT_GT(bytes.size(), oldSize) << "the old audio is kept and new audio follows it";
        EXPECT_EQ(bytes.left(4), "RIFF");
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ContinueUnknownLengthTest,
                         ::testing::Values(UnknownLengthCase{"a.ogg", false},
                                           UnknownLengthCase{"z.wav", true}));

TEST_F(RecordingTest, CommandLineRecordingOverwritesWithoutAsking) {
    TZorvane& window = MakeRecorder();
    WriteAll(FRecordings + "a.wav", "old");
    // With this flag an existing target is replaced without a question, so no answer is queued.
    // The old text giving way to a RIFF header proves the overwrite.
    window.FCmdLineRecording = true;
    window.FFileName = FRecordings + "a.wav";
    window.tbRecordClick(nullptr);
    ASSERT_TRUE(window.FRecording);
    EXPECT_TRUE(FExistsDialogs.empty());
    window.btnStopClick(nullptr);
    EXPECT_EQ(ReadAll(FRecordings + "a.wav").left(4), "RIFF");
}

TEST_F(RecordingTest, AutomaticNameMakesItsFolderAndIsRecorded) {
    TZorvane& window = MakeRecorder("[set]\nRecordType=0\n[AutoName]\nEnable=1\n");
    // Neither level of this path has been made by the test, so the folders have to be created on
    // the way to the recording.
    window.FAutoNamePath = FRecordings + "deep/er";
    window.tbRecordClick(nullptr);
    ASSERT_TRUE(window.FRecording);
    EXPECT_TRUE(window.FFileName.startsWith(FRecordings + "deep/er/")) << window.FFileName.toStdString();
    // Only the shape of the name is checked: eight digits, a space, three pairs joined by hyphens,
    // then ".wav". The result does not depend on when the test runs, and the anchors reject any
    // extra part.
    EXPECT_TRUE(QFileInfo(window.FFileName)
                    .fileName()
                    .contains(QRegularExpression("^\\d{8} \\d\\d-\\d\\d-\\d\\d\\.wav$")))
        << window.FFileName.toStdString();
    EXPECT_EQ(window.ui->lbFileName->toolTip(), window.FFileName);
}

TEST_F(RecordingTest, AutomaticNameWithoutPartsOpensTheSaveDialog) {
    // With all six parts switched off there is nothing to build a name from, so recording falls
    // back to the save dialog. That is cancelled for want of a queued answer, which leaves no
    // target.
    TZorvane& window = MakeRecorder("[set]\nRecordType=0\n[AutoName]\nEnable=1\nYear=0\nMonth=0\nDay=0\n"
                                    "Hour=0\nMinute=0\nSecond=0\n");
    window.tbRecordClick(nullptr);
    EXPECT_EQ(FSaveDialogs.size(), 1u);
    EXPECT_FALSE(window.FRecording);
    EXPECT_TRUE(window.FFileName.isEmpty());
    EXPECT_TRUE(window.ui->lbFileName->text().isEmpty());
}

TEST_F(RecordingTest, AutomaticNameWithoutAFolderIsAnError) {
    TZorvane& window = MakeRecorder("[set]\nRecordType=0\n[AutoName]\nEnable=1\n");
    // A missing folder is handled differently from a missing name: an error box ends the attempt
    // and no save dialog is offered in its place.
    window.FAutoNamePath.clear();
    RunHandler([&] { window.tbRecordClick(nullptr); });
    EXPECT_FALSE(window.FRecording);
    ASSERT_EQ(FBoxes.Boxes.size(), 1u);
    EXPECT_EQ(FBoxes.Boxes[0].Text, "Unable to create directory.");
    EXPECT_TRUE(FSaveDialogs.empty());
}

// The save dialog opens where the recordings are: the target's folder, else the automatic names' one.
struct InitialDirCase {
    const char* Name;
    const char* Target; // below the recordings folder; empty: none
    bool Exists;        // the target exists, and the file-exists question asks for a new name
    const char* Folder; // below the recordings folder
};

class InitialDirTest : public RecordingTest, public ::testing::WithParamInterface<InitialDirCase> {};

TEST_P(InitialDirTest, SaveDialogOpensInTheRecordingsFolder) {
    const InitialDirCase& c = GetParam();
    TZorvane& window = MakeRecorder();
    // An empty Target must become an empty name. Adding it to FRecordings would give the
    // recordings folder itself as the target.
    const QString target = *c.Target ? FRecordings + c.Target : QString();
    if (c.Exists) {
        QDir().mkpath(QFileInfo(target).path());
        WriteAll(target, "old");
        // The first answer opens the save dialog, whose starting folder is recorded. No file name
        // is queued for it, so it is cancelled and the question returns, and ChoiceCancel then
        // ends the loop.
        FExistsAnswers = {TfmFileExists::ChoiceNewFile, TfmFileExists::ChoiceCancel};
    }
    window.FFileName = target;
    // An existing target reaches the save dialog through the question asked on recording; the
    // other rows open it directly.
    c.Exists ? window.tbRecordClick(nullptr) : window.tbOpenClick(nullptr);
    ASSERT_FALSE(FSaveDialogs.empty()) << c.Name;
    EXPECT_EQ(FSaveDialogs[0].InitialDir, FRecordings + c.Folder) << c.Name;
}

// The first row's folder is never created, so the dialog must take its folder from the target's
// name alone. Without a target the folder is "auto".
INSTANTIATE_TEST_SUITE_P(Targets, InitialDirTest,
                         ::testing::Values(InitialDirCase{"Target", "deep/er/x.wav", false, "deep/er"},
                                           InitialDirCase{"NoTarget", "", false, "auto"},
                                           InitialDirCase{"NewNameForAnExistingFile", "old/a.wav", true,
                                                          "old"}),
                         testsupport::CaseName());

// The desktop's own dialog, not the test's stand-in, is the one that opens there.
TEST_F(RecordingTest, DesktopsSaveDialogOpensInTheTargetsFolder) {
    TZorvane& window = MakeRecorder();
    window.SaveDialog1.OnExecute = nullptr;
    QDir().mkpath(FRecordings + "here");
    window.FFileName = FRecordings + "here/x.wav";
    QString shown;
    QTimer watch;
    // tbOpenClick does not return while the dialog is open, so the dialog is handled from a timer
    // that fires in the dialog's own event loop. Ticks before it appears find no QFileDialog and
    // do nothing; rejecting it lets the click return.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            shown = dialog->directory().absolutePath();
            dialog->reject();
        }
    });
    // Must run before the click, which would otherwise block with nothing to close the dialog.
    watch.start(20);
    window.tbOpenClick(nullptr);
    // If no dialog was ever found, shown is still empty and this fails. Both sides are absolute
    // paths, so a trailing slash or a relative form makes no difference.
    EXPECT_EQ(shown, QDir(FRecordings + "here").absolutePath());
    EXPECT_EQ(window.FFileName, FRecordings + "here/x.wav") << "a cancelled dialog keeps the target";
}

} // namespace
} // namespace zorvane::testing
