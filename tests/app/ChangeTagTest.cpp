// The tag editor through the real engine on MP3 and WMA files made in the test: what it shows, what Update
// writes (read back by the engine and by ffprobe or exiftool), texts cut to their fields, a WAV file,
// Cancel, and files the engine cannot read.
#include "dialogs/ChangeTag.h"

#include "CaseNames.h"
#include "ModalDriver.h"
#include "RecordingFixture.h"
#include "ui_ChangeTag.h"
#include "ui_Zorvane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <cstring>
#include <map>

namespace zorvane::testing {
namespace {

// Track and year are text as well, since the cases need values that are no number or too large for
// one, such as 20a6.
struct Tags {
    std::string Title, Artist, Album, Track, Year, Genre;
    bool operator==(const Tags&) const = default;
};

void PrintTo(const Tags& t, std::ostream* out) {
    using testsupport::Quoted;
    *out << "{" << Quoted(t.Title) << ", " << Quoted(t.Artist) << ", " << Quoted(t.Album) << ", track "
         << Quoted(t.Track) << ", year " << Quoted(t.Year) << ", genre " << Quoted(t.Genre) << "}";
}

// Size is deduced from the array, so the check always fits the field. The text must be shorter
// than the field to leave room for the closing zero, which the copy includes.
template <std::size_t Size> void Put(char (&Field)[Size], const std::string& Text) {
    ASSERT_LT(Text.size(), Size);
    std::memcpy(Field, Text.c_str(), Text.size() + 1);
}

void WriteTags(const QString& File, const Tags& T) {
    // The braces zero the whole record, so no field goes to the engine with leftover bytes.
    TSongInfo song{};
    Put(song.Title, T.Title);
    Put(song.Artist, T.Artist);
    Put(song.Album, T.Album);
    Put(song.Track, T.Track);
    Put(song.Year, T.Year);
    Put(song.Genre, T.Genre);
    ASSERT_EQ(::SetSongInfo(File.toUtf8().constData(), &song), win::TRUE);
}

// The result is checked with EXPECT because a fatal ASSERT cannot be used in a function that
// returns a value. After a failure the zeroed record gives empty texts.
Tags ReadTags(const QString& File) {
    TSongInfo song{};
    EXPECT_EQ(::GetSongInfo(File.toUtf8().constData(), &song), win::TRUE);
    return {song.Title, song.Artist, song.Album, song.Track, song.Year, song.Genre};
}

QByteArray Output(const QString& Program, const QStringList& Arguments) {
    QProcess process;
    process.start(Program, Arguments);
    // Allows the tool a minute, so a hanging one fails the test instead of blocking it for good.
    EXPECT_TRUE(process.waitForFinished(60000)) << Program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << Program.toStdString() << ": "
                                     << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// The tags as another reader sees them: ffprobe, and exiftool for a year that ffprobe does not show (it
// shows four digits of an ID3 year only, and no WMA year).
Tags PeerTags(const QString& File) {
    std::map<std::string, std::string> tags;
    const QByteArray out = Output(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "format_tags",
                                                              "-of", "default=nw=1", File});
    for (const QByteArray& line : out.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (line.startsWith("TAG:") && equals > 0) {
            // The key runs from after the four characters of TAG: up to the first equals sign, and
            // the value is all that follows: TAG:title=a=b gives the key title and the value a=b.
            // Lower case makes the lookup independent of how the container spells the name.
            tags[line.mid(4, equals - 4).toLower().toStdString()] = line.mid(equals + 1).toStdString();
        }
    }
    // Indexing the map creates a missing tag as an empty string, so an absent tag compares equal
    // to an expected empty one.
    Tags peer{tags["title"], tags["artist"], tags["album"], tags["track"], tags["date"], tags["genre"]};
    // Only an empty year asks the second tool. If that prints nothing either, the year stays
    // empty, which is what a file without a year should give.
    if (peer.Year.empty()) {
        peer.Year = Output(QStringLiteral("exiftool"), {"-s3", "-Year", File}).trimmed().toStdString();
    }
    return peer;
}

// Name does double duty as the file ending and as part of the test's name, and Codec goes to
// ffmpeg as it stands.
struct FileKind {
    const char* Name; // the file name's ending
    const char* Codec;
    const char* EmptyTrack; // what an empty track reads back as: a WMA header holds the track as a number
};

const FileKind Mp3{"mp3", "libmp3lame", ""};
const FileKind Wma{"wma", "wmav2", "0"};

// Records the record that the engine's SetSongInfo receives, and passes it on.
class SongInfoSpy {
public:
    // The engine function is called through a global pointer, so replacing the pointer catches the
    // editor's calls. The original is saved in the initializer list, before the pointer changes.
    SongInfoSpy() : FReal(::SetSongInfo) {
        Real = FReal;
        ::SetSongInfo = &Record;
    }
    // Puts the engine's function back even when a fatal check ends the test early; otherwise later
    // tests would still go through Record.
    ~SongInfoSpy() { ::SetSongInfo = FReal; }
    // Copying is ruled out because a copy would also restore the pointer when destroyed, and could
    // end the recording too soon.
    SongInfoSpy(const SongInfoSpy&) = delete;
    SongInfoSpy& operator=(const SongInfoSpy&) = delete;

    // Shared by all spies and not cleared by the constructor, so a test has to empty it before it
    // counts the records.
    static inline std::vector<TSongInfo> Sent;

private:
    static win::BOOL Record(const char* FileName, const TSongInfo* Song) {
        // Stores a copy before the call goes on, so the record stays readable after the caller's
        // own is gone.
        Sent.push_back(*Song);
        return Real(FileName, Song);
    }
    // Static because Record is a plain function without an object and needs the original from
    // somewhere.
    static inline SetSongInfoProc Real = nullptr;
    SetSongInfoProc FReal;
};

// Half a second of a tone, with the tags given as ffmpeg metadata.
QString MakeAudio(const QString& Folder, const FileKind& Kind, const QStringList& Metadata = {}) {
    // Folder is joined without a separator and must end in a slash. The name is the same for every
    // call of one kind, and -y below lets ffmpeg overwrite it.
    const QString file = Folder + QStringLiteral("tags.") + QLatin1String(Kind.Name);
    QStringList arguments{"-nostdin",         "-v",  "error", "-y",   "-f",      "lavfi", "-i",
                          "sine=f=440:d=0.5", "-ac", "2",     "-c:a", Kind.Codec};
    for (const QString& entry : Metadata) {
        arguments << "-metadata" << entry;
    }
    if (QLatin1String(Kind.Name) == QLatin1String("mp3")) {
        // Asks for ID3v2.3 tags; the option has a meaning for MP3 only.
        arguments << "-id3v2_version"
                  << "3";
    }
    // The output file is appended last, since ffmpeg applies options to the file that follows
    // them.
    Output(QStringLiteral("ffmpeg"), arguments << file);
    return file;
}

QByteArray Bytes(const QString& File) {
    QFile file(File);
    // The marker text keeps an unreadable file apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// What the editor's controls hold when it opens. A track or year of -1 stands for a value that is
// missing or, as with the year 20a6, not a number.
struct Shown {
    std::string Title, Artist, Album;
    int Track = 0;
    int Year = 0;
    std::string Genre;
    bool Listed = false; // the genre is one of the 126 names
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* out) {
    using testsupport::Quoted;
    *out << "{" << Quoted(s.Title) << ", " << Quoted(s.Artist) << ", " << Quoted(s.Album) << ", track "
         << s.Track << ", year " << s.Year << ", genre " << Quoted(s.Genre) << (s.Listed ? " listed" : "")
         << "}";
}

Shown ShownIn(TfmChangeTag& Dialog) {
    const Ui::TfmChangeTag& ui = *Dialog.ui;
    // The index test tells a listed genre from free text: with nothing selected the index is -1,
    // and an entry added behind the names would have 126 or more. Both count as not listed.
    return {ui.edTitle->text().toStdString(),
            ui.edAuthor->text().toStdString(),
            ui.edAlbum->text().toStdString(),
            ui.seTrack->value(),
            ui.seYear->value(),
            ui.cbGenre->currentText().toStdString(),
            0 <= ui.cbGenre->currentIndex() && ui.cbGenre->currentIndex() < 126};
}

class ChangeTagTest : public RecordingTest {
protected:
    TZorvane& MakeEditor(bool OpenTagEditAuto = false) {
        // Only the last digit varies: with true the settings text ends in bOpenTagEditAuto=1.
        TZorvane& window = MakeRecorder(std::string("[set]\nRecordType=1\n[General]\nbOpenTagEditAuto=") +
                                        (OpenTagEditAuto ? "1" : "0") + "\n");
        return window;
    }

    // Opens the editor on File from the menu (or by the handler itself, where the menu hides the item),
    // lets Action act on it, and says what it showed.
    Shown EditFromMenu(TZorvane& Window, const QString& File,
                       const std::function<void(TfmChangeTag&)>& Action, bool ByMenu = true) {
        Window.FFileName = File;
        // The menu item's visibility follows the file name, so the idle handler is run by hand
        // after the name is set and before the item is checked.
        Window.ApplicationEvents1Idle(nullptr);
        EXPECT_EQ(Window.ui->EditMP3Tag1->isVisible(), ByMenu);
        // Lives outside the callback because the dialog is gone by the time the result is
        // returned.
        Shown shown;
        ModalDriver<TfmChangeTag> driver([&](TfmChangeTag& dialog) {
            EXPECT_EQ(fmChangeTag, &dialog);
            EXPECT_EQ(dialog.ui->lbFileName->text(), File);
            EXPECT_EQ(dialog.windowTitle(), "Change Tag Info");
            EXPECT_EQ(dialog.parentWidget(), &Window) << "the editor stands above the main window";
            // Taken before Action runs, since Action may change the fields or close the dialog.
            shown = ShownIn(dialog);
            Action(dialog);
        });
        if (ByMenu) {
            Window.ui->EditMP3Tag1->trigger();
        } else {
            Window.EditMP3Tag1Click(nullptr);
        }
        // The editor must have come up exactly once and been closed by Action itself, so each
        // Action has to end by closing it.
        EXPECT_EQ(driver.Shown, 1);
        EXPECT_EQ(driver.LeftOpen, 0);
        EXPECT_EQ(fmChangeTag, nullptr) << "the editor is freed when it closes";
        return shown;
    }
};

// Has the same signature as EditCase's Edit, so a case that changes nothing can name it directly.
void Update(TfmChangeTag& Dialog) {
    Dialog.ui->btnUpdate->click();
}

// Initial goes into the file through the engine, Expected is what the editor shows before Edit
// runs, and Written is what the file must hold afterwards.
struct EditCase {
    const char* Name;
    Tags Initial;
    void (*Edit)(TfmChangeTag&);
    Shown Expected;
    Tags Written;
    const char* Box; // the error box that the filling shows, or none
};

using testsupport::PrintTo;

// These strings have to stand above EditCases: objects in one source file are initialized in
// order, and the table copies them.
const std::string Accented = "Été à Zürich";
const std::string NonLatin = "東京事変 Москва";
const std::string Emoji = "Ritmo 🎵 ñ";

// The unedited rows show that Update writes back what the editor cannot display: 20a6 shows as -1
// and 99999999999 as 0, yet both return to the file as they were. A known genre, by contrast,
// takes the list's spelling, so rock becomes Rock.
const EditCase EditCases[] = {
    {"SevenAnd2006",
     {Accented, NonLatin, Emoji, "7", "2006", "Rock"},
     Update,
     {Accented, NonLatin, Emoji, 7, 2006, "Rock", true},
     {Accented, NonLatin, Emoji, "7", "2006", "Rock"},
     nullptr},
    {"YearWithALetterIsKept",
     {"t", "a", "b", "3", "20a6", "Pop"},
     Update,
     {"t", "a", "b", 3, -1, "Pop", true},
     {"t", "a", "b", "3", "20a6", "Pop"},
     nullptr},
    {"LowerCaseGenreSelectsTheName",
     {"t", "", "", "1", "1990", "rock"},
     Update,
     {"t", "", "", 1, 1990, "Rock", true},
     {"t", "", "", "1", "1990", "Rock"},
     nullptr},
    {"GenreOutsideTheListIsKept",
     {"t", "", "", "1", "1990", "Goa"},
     Update,
     {"t", "", "", 1, 1990, "Goa", false},
     {"t", "", "", "1", "1990", "Goa"},
     nullptr},
    {"EmptyGenreStaysEmpty",
     {"t", "a", "", "2", "2001", ""},
     Update,
     {"t", "a", "", 2, 2001, "", false},
     {"t", "a", "", "2", "2001", ""},
     nullptr},
    {"EveryFieldChanged",
     {"t", "a", "b", "9", "20a6", "Goa"},
     [](TfmChangeTag& d) {
         d.ui->edTitle->setText(QString::fromUtf8("Nuevo título"));
         d.ui->edAuthor->setText(QString::fromUtf8("Ålesund"));
         d.ui->edAlbum->setText(QString::fromUtf8("Żółw"));
         d.ui->seTrack->setValue(3);
         // The year starts as 20a6 and shows -1, so this checks that a real edit replaces a text
         // that would otherwise be kept.
         d.ui->seYear->setValue(1999);
         d.ui->cbGenre->setCurrentIndex(d.ui->cbGenre->findText("Jazz"));
         Update(d);
     },
     {"t", "a", "b", 9, -1, "Goa", false},
     {"Nuevo título", "Ålesund", "Żółw", "3", "1999", "Jazz"},
     nullptr},
    {"YearTooLargeIsReportedAndKept",
     {"t", "a", "b", "4", "99999999999", "Blues"},
     Update,
     {"t", "a", "b", 4, 0, "Blues", true},
     {"t", "a", "b", "4", "99999999999", "Blues"},
     "'99999999999' is not a valid integer value."},
    {"LongTextsAreCutOnACharacter",
     {"t", "a", "b", "5", "2010", "Jazz"},
     [](TfmChangeTag& d) {
         // Plain letters take one byte each, so 255 of the 300 remain.
         d.ui->edTitle->setText(QString(300, QLatin1Char('x')));
         // Each é takes two bytes in UTF-8. The leading a makes the count odd, so 1 + 127 * 2
         // fills 255 bytes exactly.
         d.ui->edAuthor->setText(QLatin1Char('a') + QString(300, QChar(0xE9)));
         // Each emoji takes four bytes: 2 + 63 * 4 is 254, and a 64th would need 258. One byte
         // stays unused because a character is never split.
         d.ui->edAlbum->setText(QStringLiteral("ab") + QString::fromUtf8("😀").repeated(100));
         Update(d);
     },
     {"t", "a", "b", 5, 2010, "Jazz", true},
     {std::string(255, 'x'), "a" + QString(127, QChar(0xE9)).toStdString(),
      "ab" + QString::fromUtf8("😀").repeated(63).toStdString(), "5", "2010", "Jazz"},
     nullptr},
};

class ChangeTagEditTest : public ChangeTagTest,
                          public ::testing::WithParamInterface<std::tuple<FileKind, EditCase>> {};

TEST_P(ChangeTagEditTest, ShowsTheTagAndWritesWhatReadsBackTheSame) {
    const auto& [kind, c] = GetParam();
    TZorvane& window = MakeEditor();
    const QString file = MakeAudio(FRecordings, kind);
    WriteTags(file, c.Initial);
    // Drops anything reported while the file was being prepared, so the count below covers the
    // editing alone.
    FBoxes.Boxes.clear();

    EXPECT_EQ(EditFromMenu(window, file, c.Edit), c.Expected);

    // Fatal, so that the first box is read only when there is one.
    ASSERT_EQ(FBoxes.Boxes.size(), c.Box ? 1u : 0u);
    if (c.Box) {
        EXPECT_EQ(FBoxes.Boxes[0].Text, c.Box);
        EXPECT_EQ(FBoxes.Boxes[0].Caption, ApplicationTitle().toStdString());
    }
    EXPECT_EQ(ReadTags(file), c.Written) << "read back by the engine";
    // A second reader is needed because the engine could misread its own mistake in the same way
    // it wrote it.
    EXPECT_EQ(PeerTags(file), c.Written) << "read back by ffprobe and exiftool";
}

INSTANTIATE_TEST_SUITE_P(Files, ChangeTagEditTest,
                         ::testing::Combine(::testing::Values(Mp3, Wma), ::testing::ValuesIn(EditCases)),
                         testsupport::CaseName());

class PeerTrackTest : public ChangeTagTest, public ::testing::WithParamInterface<FileKind> {};

// A file without track and year shows -1 for both; left alone they go to the engine empty, never as -1.
TEST_P(PeerTrackTest, MissingTrackAndYearShowMinusOneAndStayEmpty) {
    TZorvane& window = MakeEditor();
    // The tags come from ffmpeg and not from WriteTags, so track and year are truly absent and not
    // written as empty texts.
    const QString file = MakeAudio(FRecordings, GetParam(), {"title=Nothing else", "genre=Jazz"});
    const SongInfoSpy spy;
    // The list is static and this test runs once for each kind of file, so records of an earlier
    // run must go first.
    SongInfoSpy::Sent.clear();
    EXPECT_EQ(EditFromMenu(window, file, Update), (Shown{"Nothing else", "", "", -1, -1, "Jazz", true}));
    ASSERT_EQ(SongInfoSpy::Sent.size(), 1u);
    EXPECT_STREQ(SongInfoSpy::Sent[0].Track, "");
    EXPECT_STREQ(SongInfoSpy::Sent[0].Year, "");
    // The engine got an empty track in both cases, but reading back differs by format: an MP3
    // gives an empty text and a WMA file gives 0.
    const Tags expected{"Nothing else", "", "", GetParam().EmptyTrack, "", "Jazz"};
    EXPECT_EQ(ReadTags(file), expected) << "read back by the engine";
    EXPECT_EQ(PeerTags(file), expected) << "read back by ffprobe and exiftool";
}

// Another writer's track text 07 shows as the number and goes back as its decimal text.
TEST_P(PeerTrackTest, LeadingZeroTrackShowsAndWritesItsNumber) {
    TZorvane& window = MakeEditor();
    const QString file = MakeAudio(FRecordings, GetParam(), {"title=Zero", "track=07"});
    const Shown shown = EditFromMenu(window, file, Update);
    EXPECT_EQ(shown.Title, "Zero");
    EXPECT_EQ(shown.Track, 7);
    EXPECT_EQ(ReadTags(file).Track, "7");
    EXPECT_EQ(PeerTags(file).Track, "7");
}

INSTANTIATE_TEST_SUITE_P(Files, PeerTrackTest, ::testing::Values(Mp3, Wma), testsupport::CaseName());

TEST_F(ChangeTagTest, WavFileShowsNothingAndUpdateLeavesItAlone) {
    TZorvane& window = MakeEditor();
    // A kind made up on the spot, since WAV is in neither of the suites that run over the two
    // tagged formats.
    const QString file = MakeAudio(FRecordings, {"wav", "pcm_s16le", ""});
    const QByteArray before = Bytes(file);
    // The last argument says that the menu item is expected to be hidden, so the handler is called
    // directly.
    const Shown shown = EditFromMenu(window, file, Update, false);
    EXPECT_EQ(shown, (Shown{"", "", "", -1, -1, "", false}));
    // Comparing all the bytes also catches a change that no tag reader would show.
    EXPECT_EQ(Bytes(file), before);
    EXPECT_TRUE(FBoxes.Boxes.empty());
}

struct CloseCase {
    const char* Name;
    void (*Close)(TfmChangeTag&);
};

class ChangeTagCloseTest : public ChangeTagTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ChangeTagCloseTest, LeavesTheFileAndTheSettingAsTheyWere) {
    TZorvane& window = MakeEditor(true);
    const QString file = MakeAudio(FRecordings, Mp3);
    WriteTags(file, {"t", "a", "b", "7", "2006", "Rock"});
    const QByteArray before = Bytes(file);
    // Changes a text, a number and the check mark first, so anything that leaked out on closing
    // would be noticed below.
    EditFromMenu(window, file, [](TfmChangeTag& dialog) {
        EXPECT_TRUE(dialog.ui->cbOpenTagEditAuto->isChecked());
        dialog.ui->edTitle->setText(QStringLiteral("changed"));
        dialog.ui->seTrack->setValue(9);
        dialog.ui->cbOpenTagEditAuto->setChecked(false);
        GetParam().Close(dialog);
    });
    EXPECT_EQ(Bytes(file), before);
    // The setting started as true and the check mark was cleared, so true here means the change
    // was thrown away.
    EXPECT_TRUE(window.FOpenTagEditAuto);
}

INSTANTIATE_TEST_SUITE_P(Ways, ChangeTagCloseTest,
                         ::testing::Values(CloseCase{"CancelButton",
                                                     [](TfmChangeTag& d) { d.ui->btnCancel->click(); }},
                                           CloseCase{"CloseBox", [](TfmChangeTag& d) { d.close(); }}),
                         testsupport::CaseName());

TEST_F(ChangeTagTest, UpdateStoresTheCheckMarkInMemoryOnly) {
    TZorvane& window = MakeEditor(false);
    const QString file = MakeAudio(FRecordings, Wma);
    // Read before the editor opens, to compare with the same file after Update.
    const std::string settings = ReadSettings();
    EditFromMenu(window, file, [](TfmChangeTag& dialog) {
        EXPECT_FALSE(dialog.ui->cbOpenTagEditAuto->isChecked());
        dialog.ui->cbOpenTagEditAuto->setChecked(true);
        Update(dialog);
    });
    EXPECT_TRUE(window.FOpenTagEditAuto);
    EXPECT_EQ(ReadSettings(), settings) << "the settings file is written when the window closes";
}

// The engine says why it cannot read or write; the editor still opens, empty, and nothing else is lost.
TEST_F(ChangeTagTest, FileTheEngineCannotReadShowsItsMessageAndEmptyFields) {
    TZorvane& window = MakeEditor();
    const QString file = FRecordings + QStringLiteral("missing.mp3");
    // No file exists at this path, yet the menu item is expected to be visible, so the name alone
    // decides that.
    const Shown shown = EditFromMenu(window, file, Update);
    EXPECT_EQ(shown, (Shown{"", "", "", -1, -1, "", false}));
    // The number of boxes is left open, because reading and the later Update can each bring one.
    // The first must name the file.
    ASSERT_FALSE(FBoxes.Boxes.empty()) << "the engine reports the missing file";
    EXPECT_NE(FBoxes.Boxes[0].Text.find(file.toStdString()), std::string::npos) << FBoxes.Boxes[0].Text;
}

} // namespace
} // namespace zorvane::testing
