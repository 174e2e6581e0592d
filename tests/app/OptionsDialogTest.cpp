// The options dialog offscreen: its texts, the field mapping as one round trip, the rules between its
// controls, values that no list offers, the device fallback, the folder browser, the autostart entry that
// every OK applies, and the main window out of the topmost band while it is open.
#include "dialogs/OptionsDialog.h"

#include "CaseNames.h"
#include "TransBtn/TTransparentButton.h"
#include "ZorvaneFixture.h"
#include "settings/AutoStart.h"
#include "ui_OptionsDialog.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <functional>
#include <sstream>

namespace zorvane::testing {
namespace {

using testsupport::PrintTo;

// Every settings field that the dialog edits.
struct Fields {
    // Order is part of the contract here: Base and Read fill this struct by position, and
    // neighbouring members share a type. Two swapped integers would still compile, so a new member
    // needs the same place in Base and Read, and matching places in both lists of Write.
    std::int32_t RecordType, Channels, SampleRate, BitRate, BufferNumber, BufferSize;
    bool AutoPause;
    std::int32_t AutoPauseLower, AutoPauseTime, AutoPauseLouder;
    bool AutoName;
    std::array<bool, 6> NameParts;
    QString AutoNamePath;
    bool AutoStop;
    std::array<std::int32_t, 3> StopTime;
    bool AutoRestart;
    std::int32_t RestartLower, RestartTime, DeviceId;
    bool RestartAfterStop, UseSystemMixer, OpenTagEditAuto, HideToTrayAfterMin, LogRealTime, AutoStart;
    // Compares every member, so a test that checks the whole record also notices a field changed
    // by accident, and a member added later joins the comparison by itself.
    bool operator==(const Fields&) const = default;
};

// GoogleTest finds this overload through the argument's namespace and uses it when an EXPECT_EQ on
// Fields fails; without it the failure would show raw bytes. Flags print as 0 or 1, so Base ends
// in "restart 0 35/9, device 1, flags 101010".
void PrintTo(const Fields& f, std::ostream* out) {
    *out << "type " << f.RecordType << ", channels " << f.Channels << ", " << f.SampleRate << " Hz, "
         << f.BitRate << " kbit/s, buffers " << f.BufferNumber << "x" << f.BufferSize << ", pause "
         << f.AutoPause << " " << f.AutoPauseLower << "/" << f.AutoPauseTime << "/" << f.AutoPauseLouder
         << ", name " << f.AutoName << " [";
    // The name parts run together in array order, so the alternating values of Base read as
    // [101010].
    for (const bool part : f.NameParts) {
        *out << part;
    }
    *out << "] " << f.AutoNamePath.toStdString() << ", stop " << f.AutoStop << " " << f.StopTime[0] << ":"
         << f.StopTime[1] << ":" << f.StopTime[2] << ", restart " << f.AutoRestart << " " << f.RestartLower
         << "/" << f.RestartTime << ", device " << f.DeviceId << ", flags " << f.RestartAfterStop
         << f.UseSystemMixer << f.OpenTagEditAuto << f.HideToTrayAfterMin << f.LogRealTime << f.AutoStart;
}

// Takes a snapshot by value: later changes to the window do not reach it, so a test can compare
// the state after OK with a record it built itself. The order of the values has to follow the
// declaration of Fields.
Fields Read(const TZorvane& w) {
    return {
        w.FRecordType,     w.FChannels,        w.FSampleRate,         w.FBitRate,       w.FBufferNumber,
        w.FBufferSize,     w.FAutoPause,       w.FAutoPauseLower,     w.FAutoPauseTime, w.FAutoPauseLouder,
        w.FAutoName,       w.FNameParts,       w.FAutoNamePath,       w.FAutoStop,      w.FStopTime,
        w.FAutoRestart,    w.FRestartLower,    w.FRestartTime,        w.FDeviceId,      w.FRestartAfterStop,
        w.FUseSystemMixer, w.FOpenTagEditAuto, w.FHideToTrayAfterMin, w.FLogRealTime,   w.FAutoStart};
}

// Sets the members directly, past any control or settings file. Call it before the dialog is
// constructed, because the controls take their values from these fields at that point.
void Write(TZorvane& w, const Fields& f) {
    // Both sides are tuples of references, so the assignment copies member by member: the third
    // name on the left takes the third on the right. A name moved on one side only would store a
    // value in the wrong field wherever the types agree.
    std::tie(w.FRecordType, w.FChannels, w.FSampleRate, w.FBitRate, w.FBufferNumber, w.FBufferSize,
             w.FAutoPause, w.FAutoPauseLower, w.FAutoPauseTime, w.FAutoPauseLouder, w.FAutoName, w.FNameParts,
             w.FAutoNamePath, w.FAutoStop, w.FStopTime, w.FAutoRestart, w.FRestartLower, w.FRestartTime,
             w.FDeviceId, w.FRestartAfterStop, w.FUseSystemMixer, w.FOpenTagEditAuto, w.FHideToTrayAfterMin,
             w.FLogRealTime, w.FAutoStart) =
        std::tie(f.RecordType, f.Channels, f.SampleRate, f.BitRate, f.BufferNumber, f.BufferSize, f.AutoPause,
                 f.AutoPauseLower, f.AutoPauseTime, f.AutoPauseLouder, f.AutoName, f.NameParts,
                 f.AutoNamePath, f.AutoStop, f.StopTime, f.AutoRestart, f.RestartLower, f.RestartTime,
                 f.DeviceId, f.RestartAfterStop, f.UseSystemMixer, f.OpenTagEditAuto, f.HideToTrayAfterMin,
                 f.LogRealTime, f.AutoStart);
}

// Settings unlike the defaults, so that a control that shows or stores the wrong field shows.
const Fields Base{1,
                  1,
                  22050,
                  64,
                  30,
                  900,
                  true,
                  40,
                  7,
                  20,
                  true,
                  {true, false, true, false, true, false},
                  "/srv/recordings",
                  true,
                  {1, 20, 30},
                  false,
                  35,
                  9,
                  1,
                  true,
                  false,
                  true,
                  false,
                  true,
                  false};

// Keeps the order of the rows, so comparing the result checks the sequence of a list as well as
// its contents. An empty list gives an empty result.
QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->itemText(i);
    }
    return items;
}

// Common base of the fixtures below. Tests either construct TfmSet themselves and click its
// controls without a modal loop, or go through WhileOpen when the way the main window opens and
// closes the dialog matters.
class OptionsDialogTest : public ZorvaneTest {
protected:
    // The fields go in after the window exists, so they replace whatever it started with. The
    // returned window is the one the dialog has to be opened on.
    TZorvane& MakeWindowWith(const Fields& fields) {
        TZorvane& w = MakeWindow();
        Write(w, fields);
        return w;
    }
    // The one file that the autostart setting creates or removes; the failure cases below put a
    // folder at this same path to block it.
    QString EntryPath() const { return FConfigFolder + "/autostart/zorvane.desktop"; }
    // Runs Act on the dialog once tbSetClick has it open; Act closes it.
    void WhileOpen(TZorvane& w, const std::function<void(TfmSet&)>& Act) {
        // An ASSERT inside the lambda leaves only the lambda, not the test. This flag stays false
        // then, and also when the timer never fired, so the check after the call catches both.
        bool acted = false;
        // Has to be queued before tbSetClick, which does not return while the dialog is open. The
        // zero timer then fires inside the dialog's modal loop, the first moment at which fmSet
        // can be acted on.
        QTimer::singleShot(0, &w, [&] {
            ASSERT_NE(fmSet, nullptr);
            acted = true;
            Act(*fmSet);
        });
        // Blocks until Act has closed the dialog; an Act that leaves it open would keep the test
        // waiting here.
        w.tbSetClick(&w);
        EXPECT_TRUE(acted);
        EXPECT_EQ(fmSet, nullptr) << "the dialog is freed when it closes";
    }
};

// Name is the object name that the test looks up in the dialog, and Text the exact wording
// expected there.
struct TextCase {
    const char* Name;
    const char* Text;
};

class OptionsTextTest : public OptionsDialogTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(OptionsTextTest, ControlShowsItsText) {
    TfmSet dialog(MakeWindow());
    // Searches the whole tree below the dialog, and as plain QObject, because the names belong to
    // buttons, labels, group boxes and tab pages alike.
    QObject* control = dialog.findChild<QObject*>(QString::fromLatin1(GetParam().Name));
    ASSERT_NE(control, nullptr);
    QString text;
    // The order of the casts matters. Buttons, labels and group boxes are widgets too, so the
    // QWidget branch has to come last; taken earlier it would look a button up as a tab page, get
    // index -1 and read an empty caption.
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        text = button->text();
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        text = label->text();
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        text = group->title();
    } else if (auto* page = qobject_cast<QWidget*>(control)) {
        // A page has no caption of its own; its text belongs to the tab widget, which is asked by
        // the page's index.
        text = dialog.ui->pcSetting->tabText(dialog.ui->pcSetting->indexOf(page));
    }
    EXPECT_EQ(text.toStdString(), GetParam().Text);
}

// Texts are compared character by character, spacing and spelling included, so a change of wording
// in the form needs the same change in its row.
INSTANTIATE_TEST_SUITE_P(
    Texts, OptionsTextTest,
    ::testing::Values(
        TextCase{"tsGeneral", "General"}, TextCase{"tsAutoName", "Auto name"},
        TextCase{"tsAutoStop", "Auto stop"}, TextCase{"tsSkipSilence", "Skip Silence"},
        TextCase{"btnOK", "OK"}, TextCase{"btnCancel", "Cancel"}, TextCase{"lbDevice", "Recording device :"},
        TextCase{"gbRecord", "Record to"}, TextCase{"gbChannels", "Channels"}, TextCase{"rbStereo", "Stereo"},
        TextCase{"rbMono", "Mono"}, TextCase{"lbSampleRate", "Sampling per second"},
        TextCase{"lbMP3Rate", "Compress bitrate(kbps)"},
        TextCase{"cbUseSystemMixer", "Use system recording volume control window"},
        TextCase{"cbOpenTagEditAuto", "After stopped, open tag edit dialog automatically."},
        TextCase{"cbHideToTrayIcon", "Hide to tray icon after minimzed"},
        TextCase{"cbLogRealTime", "Log real time while recording"},
        TextCase{"cbAutoStart", "Auto start with windows and minimized"},
        TextCase{"cbEnableAutoName", "Enable auto name"}, TextCase{"lbSaveTo", "Save to"},
        TextCase{"btnBrowse", ".."}, TextCase{"cbAutoRestart", "Enable auto restart"},
        TextCase{"lbRestartLower", "When the sound level is lower than -"},
        TextCase{"lbRestartStarts", "It will start a new recording using an auto name."},
        TextCase{"lbRestartNote",
                 "If you enable this function, skip silence function will  be disabled automatically."},
        TextCase{"cbAutoStop", "Enable auto stop"},
        TextCase{"cbStartAfterAutoStop", "After stopped, use auto name to start a new recording."},
        TextCase{"cbEnableAutoPause", "Enable skip silence"},
        TextCase{"lbLouder", "When the sound level is louder than  -"},
        TextCase{"lbPauseStops", "It will pause automatically."},
        TextCase{"lbLouderStarts", "It will start automatically."},
        TextCase{"lbPauseNote",
                 "If you enable this function, auto restart function will  be disabled automatically."},
        TextCase{"gbBuffer", "Buffer"}, TextCase{"lbBufferNum", "Numer"}),
    testsupport::CaseName());

TEST_F(OptionsDialogTest, IsAModalChildOfTheMainWindowWithItsListsFilled) {
    TZorvane& w = MakeWindow();
    TfmSet dialog(w);
    EXPECT_EQ(dialog.windowTitle(), "Option");
    EXPECT_EQ(dialog.parentWidget(), &w);
    EXPECT_EQ(dialog.size(), QSize(329, 372));
    // Without a close button in the title bar the dialog is left by OK, Cancel or Esc.
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(Items(dialog.ui->cbRecord), QStringList({"WAV", "MP3", "WMA"}));
    // Row 0 is the system default, stored as device -1, so the real devices sit one row below
    // their number: device 0 is row 1 and device 1 is row 2.
    EXPECT_EQ(Items(dialog.ui->cbDeviceId),
              QStringList({"System Default", "Built-in Audio Analog Stereo", "Monitor of Built-in Audio"}));
    EXPECT_EQ(Items(dialog.ui->cbSampleRate), QStringList({"8000", "11025", "22050", "44100"}));
    EXPECT_TRUE(dialog.ui->btnOK->isDefault());
    // The dialog is never shown in this test, so isVisible() would be false for every control.
    // isVisibleTo asks whether the group would appear if the dialog did.
    EXPECT_FALSE(dialog.ui->gbBuffer->isVisibleTo(&dialog)) << "the buffer group is hidden";
    EXPECT_EQ(dialog.ui->seLowerLevel->maximum(), 100);
    EXPECT_EQ(dialog.ui->seMinute->maximum(), 59);
}

// The plain round trip: the constructor fills the controls from the window, OK writes them back,
// and nothing may differ. The checks before the click make sure that the controls really show the
// fields, and that OK does not merely leave them untouched.
TEST_F(OptionsDialogTest, OkWithoutAChangeKeepsEveryField) {
    TZorvane& w = MakeWindowWith(Base);
    TfmSet dialog(w);
    EXPECT_EQ(dialog.ui->cbSampleRate->currentText(), "22050");
    EXPECT_EQ(dialog.ui->cbMP3Rate->currentText(), "64");
    // Base holds device 1, which is row 2 because the system default takes row 0.
    EXPECT_EQ(dialog.ui->cbDeviceId->currentIndex(), 2);
    EXPECT_EQ(dialog.ui->edBufferNum->value(), 30) << "the hidden edits show their fields";
    EXPECT_EQ(dialog.ui->edBufferSize->value(), 900);
    // click() runs the connected handlers before it returns, so the fields can be read on the next
    // line although the dialog was never executed.
    dialog.ui->btnOK->click();
    EXPECT_EQ(Read(w), Base);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Change works on the controls and Expect on a copy of Base. Expect has to name every field that
// the change moves, side effects included, since the test compares the whole record.
struct ChangeCase {
    const char* Name;
    std::function<void(Ui::TfmSet&)> Change;
    std::function<void(Fields&)> Expect;
};

class OptionsChangeTest : public OptionsDialogTest, public ::testing::WithParamInterface<ChangeCase> {};

// Comparing all fields, not just the edited one, is what proves that no other field moved.
TEST_P(OptionsChangeTest, ChangingOneControlChangesOnlyItsField) {
    TZorvane& w = MakeWindowWith(Base);
    TfmSet dialog(w);
    GetParam().Change(*dialog.ui);
    dialog.ui->btnOK->click();
    Fields expected = Base;
    GetParam().Expect(expected);
    EXPECT_EQ(Read(w), expected);
}

// A template because check boxes and radio buttons give member pointers of different types.
// Clicking a check box toggles it, so the expected value is the opposite of the one in Base:
// UseSystemMixer goes from false to true. Clicking a radio button checks it.
template <typename Member> std::function<void(Ui::TfmSet&)> Click(Member Button) {
    return [Button](Ui::TfmSet& ui) { (ui.*Button)->click(); };
}

// setValue limits the value to the range of the spin box, so a row has to use a number inside that
// range or its expectation will not match.
std::function<void(Ui::TfmSet&)> Spin(QSpinBox* Ui::TfmSet::*Member, int Value) {
    return [Member, Value](Ui::TfmSet& ui) { (ui.*Member)->setValue(Value); };
}

// Selects a row by its text. A text that the list does not hold gives index -1, which clears the
// selection, so a mistyped row shows up as a failed comparison and not as a crash.
std::function<void(Ui::TfmSet&)> Pick(QComboBox* Ui::TfmSet::*Member, const char* Text) {
    return [Member, Text](Ui::TfmSet& ui) {
        QComboBox* list = ui.*Member;
        list->setCurrentIndex(list->findText(QString::fromLatin1(Text)));
    };
}

// Every row moves its control to a value that Base does not have; with an equal value the row
// would pass even if the control were not connected to its field. A new control needs a row here
// as well as a member in Fields.
INSTANTIATE_TEST_SUITE_P(Controls, OptionsChangeTest,
                         ::
                             testing::
                                 Values(
                                     ChangeCase{"cbSampleRate", Pick(&Ui::TfmSet::cbSampleRate, "44100"),
                                                [](Fields& f) {
                                                    // The bit rate moves along although 64 is on both
                                                    // lists: 22050 with 64 becomes 44100 with 32, so the
                                                    // old choice is not carried over.
                                                    f.SampleRate = 44100;
                                                    f.BitRate =
                                                        32; // a new rate starts its list's first bit rate
                                                }},
                                     ChangeCase{"cbMP3Rate", Pick(&Ui::TfmSet::cbMP3Rate, "144"),
                                                [](Fields& f) { f.BitRate = 144; }},
                                     ChangeCase{"rbStereo", Click(&Ui::TfmSet::rbStereo),
                                                [](Fields& f) { f.Channels = 2; }},
                                     ChangeCase{"edBufferNum", Spin(&Ui::TfmSet::edBufferNum, 16),
                                                [](Fields& f) { f.BufferNumber = 16; }},
                                     ChangeCase{"edBufferSize", Spin(&Ui::TfmSet::edBufferSize, 2048),
                                                [](Fields& f) { f.BufferSize = 2048; }},
                                     ChangeCase{"cbRecord", Pick(&Ui::TfmSet::cbRecord, "WMA"),
                                                [](Fields& f) { f.RecordType = 2; }},
                                     ChangeCase{"cbEnableAutoPause", Click(&Ui::TfmSet::cbEnableAutoPause),
                                                [](Fields& f) { f.AutoPause = false; }},
                                     ChangeCase{"seLowerLevel", Spin(&Ui::TfmSet::seLowerLevel, 55),
                                                [](Fields& f) { f.AutoPauseLower = 55; }},
                                     ChangeCase{"seLouderLevel", Spin(&Ui::TfmSet::seLouderLevel, 12),
                                                [](Fields& f) { f.AutoPauseLouder = 12; }},
                                     ChangeCase{"seLowerTime", Spin(&Ui::TfmSet::seLowerTime, 3),
                                                [](Fields& f) { f.AutoPauseTime = 3; }},
                                     ChangeCase{"cbEnableAutoName", Click(&Ui::TfmSet::cbEnableAutoName),
                                                [](Fields& f) { f.AutoName = false; }},
                                     ChangeCase{"cbYear", Click(&Ui::TfmSet::cbYear),
                                                [](Fields& f) { f.NameParts[0] = false; }},
                                     ChangeCase{"cbMonth", Click(&Ui::TfmSet::cbMonth),
                                                [](Fields& f) { f.NameParts[1] = true; }},
                                     ChangeCase{"cbDay", Click(&Ui::TfmSet::cbDay),
                                                [](Fields& f) { f.NameParts[2] = false; }},
                                     ChangeCase{
                                         "cbHour",
                                         Click(&Ui::TfmSet::cbHour),
                                         [](Fields& f) { f.NameParts[3] = true; }},
                                     ChangeCase{"cbMinute", Click(&Ui::TfmSet::cbMinute),
                                                [](Fields& f) { f.NameParts[4] = false; }},
                                     ChangeCase{"cbSecond", Click(&Ui::TfmSet::cbSecond),
                                                [](Fields& f) { f.NameParts[5] = true; }},
                                     ChangeCase{"edAutoNamePath",
                                                [](Ui::TfmSet& ui) {
                                                    // The path is stored as it stands in the edit;
                                                    // nothing in this test creates the folder.
                                                    ui.edAutoNamePath->setText("/home/me/Music/taped");
                                                },
                                                [](Fields& f) { f.AutoNamePath = "/home/me/Music/taped"; }},
                                     ChangeCase{
                                         "cbAutoStop", Click(&Ui::TfmSet::cbAutoStop),
                                         [](Fields& f) { f.AutoStop = false; }},
                                     ChangeCase{"seHour", Spin(&Ui::TfmSet::seHour, 5),
                                                [](Fields& f) { f.StopTime[0] = 5; }},
                                     ChangeCase{"seMinute", Spin(&Ui::TfmSet::seMinute, 45),
                                                [](Fields& f) { f.StopTime[1] = 45; }},
                                     ChangeCase{"seSecond", Spin(&Ui::TfmSet::seSecond, 59),
                                                [](Fields& f) { f.StopTime[2] = 59; }},
                                     ChangeCase{"cbAutoRestart", Click(&Ui::TfmSet::cbAutoRestart),
                                                [](Fields& f) {
                                                    // Base has skip silence on, so this click changes
                                                    // two fields. The row for cbEnableAutoPause only
                                                    // turns its own rule off and therefore expects a
                                                    // single change.
                                                    f.AutoRestart = true;
                                                    f.AutoPause =
                                                        false; // the two silence rules exclude each other
                                                }},
                                     ChangeCase{"seLowerLevel2", Spin(&Ui::TfmSet::seLowerLevel2, 60),
                                                [](Fields& f) { f.RestartLower = 60; }},
                                     ChangeCase{"seLowerTime2", Spin(&Ui::TfmSet::seLowerTime2, 11),
                                                [](Fields& f) { f.RestartTime = 11; }},
                                     ChangeCase{"cbDeviceId", Pick(&Ui::TfmSet::cbDeviceId, "System Default"),
                                                [](Fields& f) { f.DeviceId = -1; }},
                                     ChangeCase{"cbStartAfterAutoStop",
                                                Click(&Ui::TfmSet::cbStartAfterAutoStop),
                                                [](Fields& f) { f.RestartAfterStop = false; }},
                                     ChangeCase{"cbUseSystemMixer", Click(&Ui::TfmSet::cbUseSystemMixer),
                                                [](Fields& f) { f.UseSystemMixer = true; }},
                                     ChangeCase{"cbOpenTagEditAuto", Click(&Ui::TfmSet::cbOpenTagEditAuto),
                                                [](Fields& f) { f.OpenTagEditAuto = false; }},
                                     ChangeCase{"cbHideToTrayIcon", Click(&Ui::TfmSet::cbHideToTrayIcon),
                                                [](Fields& f) { f.HideToTrayAfterMin = true; }},
                                     ChangeCase{"cbLogRealTime", Click(&Ui::TfmSet::cbLogRealTime),
                                                [](Fields& f) { f.LogRealTime = false; }},
                                     ChangeCase{"cbAutoStart", Click(&Ui::TfmSet::cbAutoStart),
                                                [](Fields& f) { f.AutoStart = true; }}),
                         testsupport::CaseName());

// Covers a state that the dialog itself cannot produce, both rules on at once. Automatic restart
// wins as soon as the controls are filled, and OK then writes that result back to the window.
TEST_F(OptionsDialogTest, BothSilenceRulesOnShowAutomaticRestartAloneAndOkStoresSkipSilenceOff) {
    Fields both = Base;
    both.AutoPause = true;
    both.AutoRestart = true;
    TZorvane& w = MakeWindowWith(both);
    TfmSet dialog(w);
    EXPECT_TRUE(dialog.ui->cbAutoRestart->isChecked());
    EXPECT_FALSE(dialog.ui->cbEnableAutoPause->isChecked());
    dialog.ui->btnOK->click();
    EXPECT_FALSE(w.FAutoPause);
    EXPECT_TRUE(w.FAutoRestart);

    // A second dialog starts from what the first one stored: automatic restart on, skip silence
    // off. The first click below therefore checks skip silence and the second unchecks it.
    TfmSet again(w);
    again.ui->cbEnableAutoPause->click();
    EXPECT_FALSE(again.ui->cbAutoRestart->isChecked()) << "skip silence unchecks automatic restart";
    again.ui->cbEnableAutoPause->click();
    EXPECT_FALSE(again.ui->cbAutoRestart->isChecked()) << "unchecking leaves the other alone";
}

// Uses 192 because the 44100 list has it and the 22050 list has not, so the start value cannot
// survive the first change of rate.
TEST_F(OptionsDialogTest, ChangingTheSampleRateReplacesTheBitRateListAndSelectsItsFirst) {
    Fields start = Base;
    start.SampleRate = 44100;
    start.BitRate = 192;
    TfmSet dialog(MakeWindowWith(start));
    const QStringList mpeg1 = {"32",  "40",  "48",  "56",  "64",  "80",  "96",
                               "112", "128", "160", "192", "224", "256", "320"};
    const QStringList mpeg2 = {"8",  "16", "24", "32",  "40",  "48",  "56",
                               "64", "80", "96", "112", "128", "144", "160"};
    EXPECT_EQ(Items(dialog.ui->cbMP3Rate), mpeg1);
    EXPECT_EQ(dialog.ui->cbMP3Rate->currentText(), "192");
    // Pick only builds the action; the second pair of parentheses runs it on this dialog.
    Pick(&Ui::TfmSet::cbSampleRate, "22050")(*dialog.ui);
    EXPECT_EQ(Items(dialog.ui->cbMP3Rate), mpeg2);
    EXPECT_EQ(dialog.ui->cbMP3Rate->currentText(), "8");
    Pick(&Ui::TfmSet::cbSampleRate, "44100")(*dialog.ui);
    EXPECT_EQ(Items(dialog.ui->cbMP3Rate), mpeg1);
    // Back at 44100 the selection is the first entry, 32, and not the 192 from the start: the
    // earlier choice is not remembered.
    EXPECT_EQ(dialog.ui->cbMP3Rate->currentText(), "32");
}

struct ChannelsCase {
    const char* Name;
    std::int32_t Channels;
};

class OddChannelsTest : public OptionsDialogTest, public ::testing::WithParamInterface<ChannelsCase> {};

// Only 1 (mono) and 2 (stereo) have a button. With neither checked, OK must leave the field alone;
// reading "not stereo" as mono would turn 3 into 1 and fail here.
TEST_P(OddChannelsTest, ChecksNeitherButtonAndOkKeepsTheValue) {
    Fields start = Base;
    start.Channels = GetParam().Channels;
    TZorvane& w = MakeWindowWith(start);
    TfmSet dialog(w);
    EXPECT_FALSE(dialog.ui->rbMono->isChecked());
    EXPECT_FALSE(dialog.ui->rbStereo->isChecked());
    dialog.ui->btnOK->click();
    EXPECT_EQ(Read(w), start);
}

INSTANTIATE_TEST_SUITE_P(Channels, OddChannelsTest,
                         ::testing::Values(ChannelsCase{"none", 0}, ChannelsCase{"three", 3},
                                           ChannelsCase{"negative", -2}),
                         testsupport::CaseName());

// Spin boxes differ from the lists further down: a value out of range is not kept, but cut to the
// limit when the dialog fills, and OK stores the limit even though nobody touched the control.
TEST_F(OptionsDialogTest, LevelBeyondItsRangeShowsAndStoresTheLimit) {
    Fields start = Base;
    start.AutoPauseLower = 150;
    start.RestartLower = 150;
    // Hours of 0 are in range and stay, while 75 minutes and 99 seconds both become 59.
    start.StopTime = {0, 75, 99};
    TZorvane& w = MakeWindowWith(start);
    TfmSet dialog(w);
    EXPECT_EQ(dialog.ui->seLowerLevel->value(), 100);
    EXPECT_EQ(dialog.ui->seLowerLevel->text(), "100");
    dialog.ui->btnOK->click();
    EXPECT_EQ(w.FAutoPauseLower, 100);
    EXPECT_EQ(w.FRestartLower, 100);
    EXPECT_EQ(w.FStopTime, (std::array<std::int32_t, 3>{0, 59, 59}));
}

// Goes through WhileOpen because the keystrokes need a dialog that is really shown and can give
// the edit the focus.
TEST_F(OptionsDialogTest, EditEmptiedByTheUserKeepsItsLastValue) {
    TZorvane& w = MakeWindowWith(Base);
    WhileOpen(w, [](TfmSet& dialog) {
        // The edit sits on this page, and a widget on a hidden page cannot take the focus, so the
        // page comes first.
        dialog.ui->pcSetting->setCurrentWidget(dialog.ui->tsSkipSilence);
        QSpinBox* edit = dialog.ui->seLowerTime;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // Confirms that the edit really is empty at the moment OK is pressed. A QSpinBox keeps its
        // last valid value while its text is incomplete, so 7 is what gets stored.
        EXPECT_EQ(edit->text(), "");
        QTest::mouseClick(dialog.ui->btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(w.FAutoPauseTime, Base.AutoPauseTime);
}

// Values that no list offers come only from an edited settings file or from another part of the program.
struct UnlistedCase {
    // Set puts the odd value into the fields, and List names the combo box that must then show no
    // selection.
    const char* Name;
    std::function<void(Fields&)> Set;
    QComboBox* Ui::TfmSet::*List;
};

class UnlistedValueTest : public OptionsDialogTest, public ::testing::WithParamInterface<UnlistedCase> {};

// An unlisted value must neither be replaced nor stop OK halfway. Two further controls are changed
// as well, so that an OK which gave up at the odd value would leave them unstored.
TEST_P(UnlistedValueTest, ShowsNoSelectionAndOkKeepsItAndStoresTheRest) {
    Fields start = Base;
    GetParam().Set(start);
    TZorvane& w = MakeWindowWith(start);
    TfmSet dialog(w);
    EXPECT_EQ(((*dialog.ui).*(GetParam().List))->currentIndex(), -1);
    dialog.ui->cbLogRealTime->click(); // a field after it in the mapping order
    dialog.ui->cbAutoStart->click();   // and the autostart entry
    dialog.ui->btnOK->click();
    // Built from start and not from Base, so the odd value itself is expected to survive.
    Fields expected = start;
    expected.LogRealTime = !start.LogRealTime;
    expected.AutoStart = true;
    EXPECT_EQ(Read(w), expected);
    // The text after << is evaluated only when the check fails, and then there is a first box to
    // read.
    EXPECT_TRUE(FBoxes.Boxes.empty()) << FBoxes.Boxes.front().Text;
    EXPECT_TRUE(QFile::exists(EntryPath())) << "the autostart entry is applied";
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// A bit rate of 320 is offered at 44100 but not at 22050, the rate in Base. The device row uses -3
// because -1 is a listed choice, the system default.
INSTANTIATE_TEST_SUITE_P(
    Values, UnlistedValueTest,
    ::testing::Values(
        UnlistedCase{"SampleRate48000", [](Fields& f) { f.SampleRate = 48000; }, &Ui::TfmSet::cbSampleRate},
        UnlistedCase{"BitRate320at22050", [](Fields& f) { f.BitRate = 320; }, &Ui::TfmSet::cbMP3Rate},
        UnlistedCase{"RecordType5", [](Fields& f) { f.RecordType = 5; }, &Ui::TfmSet::cbRecord},
        UnlistedCase{"RecordTypeMinus1", [](Fields& f) { f.RecordType = -1; }, &Ui::TfmSet::cbRecord},
        UnlistedCase{"DeviceMinus3", [](Fields& f) { f.DeviceId = -3; }, &Ui::TfmSet::cbDeviceId}),
    testsupport::CaseName());

// Keeping an unlisted value must not make it stick: once a row is picked, that row counts. WAV is
// row 0 and type 0; the monitor is row 2 and device 1.
TEST_F(OptionsDialogTest, UnlistedRecordTypeAndDeviceTakeWhatTheUserPicks) {
    Fields start = Base;
    start.RecordType = 7;
    start.DeviceId = -2;
    TZorvane& w = MakeWindowWith(start);
    TfmSet dialog(w);
    Pick(&Ui::TfmSet::cbRecord, "WAV")(*dialog.ui);
    Pick(&Ui::TfmSet::cbDeviceId, "Monitor of Built-in Audio")(*dialog.ui);
    dialog.ui->btnOK->click();
    EXPECT_EQ(w.FRecordType, 0);
    EXPECT_EQ(w.FDeviceId, 1);
}

// A device number past the end of the list is treated unlike a negative unlisted one: the window's
// field becomes -1 as soon as the dialog opens, so even Esc does not bring the 2 back.
TEST_F(OptionsDialogTest, MissingDeviceShowsTheSystemDefaultAndIsForgottenAlsoOnCancel) {
    Fields start = Base;
    start.DeviceId = 2; // the fake server has devices 0 and 1
    TZorvane& w = MakeWindowWith(start);
    WhileOpen(w, [](TfmSet& dialog) {
        EXPECT_EQ(dialog.ui->cbDeviceId->currentText(), "System Default");
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    Fields expected = start;
    expected.DeviceId = -1;
    EXPECT_EQ(Read(w), expected) << "Esc stores nothing else";
}

TEST_F(OptionsDialogTest, ChoosingAnotherDeviceForgetsTheRecordingControlWindowAlsoOnCancel) {
    TZorvane& w = MakeWindowWith(Base);
    w.show();
    w.btnMixerClick(&w);
    ASSERT_TRUE(w.FMixerWnd);
    // A QPointer turns null when its widget is destroyed. This second one lets the test tell a
    // window that was only forgotten from one that was deleted.
    QPointer<QWidget> mixer = w.FMixerWnd;
    WhileOpen(w, [](TfmSet& dialog) {
        // Base has device 1 and this row is device 0, so the choice is a real change. The
        // reference to the mixer window goes at this moment, before Cancel, while the device field
        // waits for OK.
        Pick(&Ui::TfmSet::cbDeviceId, "Built-in Audio Analog Stereo")(*dialog.ui);
        dialog.ui->btnCancel->click();
    });
    EXPECT_FALSE(w.FMixerWnd);
    EXPECT_TRUE(mixer) << "the window itself is left alone";
    EXPECT_EQ(w.FDeviceId, Base.DeviceId) << "Cancel keeps the device";
}

TEST_F(OptionsDialogTest, ReopeningTheSameDeviceKeepsTheRecordingControlWindow) {
    TZorvane& w = MakeWindowWith(Base);
    w.show();
    w.btnMixerClick(&w);
    // Filling the list and selecting the stored row moves the index of the combo box too; that
    // must not pass for a choice by the user.
    TfmSet dialog(w);
    EXPECT_TRUE(w.FMixerWnd) << "showing the device is no change";
}

// The folder dialog as a user answers it: Answer gets it once it is open.
void AnswerFolderDialog(const std::function<void(QFileDialog&)>& Answer) {
    // Lives on the heap because this function returns before the chooser opens. For the same
    // reason the lambda holds Answer by value.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, Answer] {
        // Polls instead of firing once: until the chooser is up, the cast gives null and the next
        // tick tries again.
        if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // Stopped before Answer runs, so that a chooser still open during the answer is not
            // answered twice. deleteLater is needed because the timer is still emitting its own
            // signal here.
            timer->stop();
            timer->deleteLater();
            Answer(*chooser);
        }
    });
    timer->start(10);
}

TEST_F(OptionsDialogTest, BrowseTakesTheChosenFolderAndACancelChangesNothing) {
    const QString chosen = FFolder.filePath("chosen");
    // The folder has to exist, since a chooser for folders does not accept a path that is not
    // there.
    ASSERT_TRUE(QDir().mkpath(chosen));
    TZorvane& w = MakeWindowWith(Base);
    TfmSet dialog(w);
    // Armed before the click, because click() does not return until the chooser has closed.
    AnswerFolderDialog([](QFileDialog& chooser) { chooser.reject(); });
    dialog.ui->btnBrowse->click();
    EXPECT_EQ(dialog.ui->edAutoNamePath->text(), Base.AutoNamePath);

    AnswerFolderDialog([&](QFileDialog& chooser) {
        // Typed into the chooser's name field, then its Choose button.
        auto* name = chooser.findChild<QLineEdit*>("fileNameEdit");
        // An ASSERT would only leave this lambda with the chooser still open, and the click on
        // btnBrowse would never return. Recording the failure and rejecting lets the test go on to
        // its end.
        if (name == nullptr) {
            ADD_FAILURE() << "the chooser has no name field";
            chooser.reject();
            return;
        }
        name->setText(chosen);
        // QFileDialog declares accept() protected while QDialog has it public. The call is
        // virtual, so it still runs the file dialog's own version with its check of the typed
        // name.
        static_cast<QDialog&>(chooser).accept();
    });
    dialog.ui->btnBrowse->click();
    EXPECT_EQ(dialog.ui->edAutoNamePath->text(), chosen);
    dialog.ui->btnOK->click();
    EXPECT_EQ(w.FAutoNamePath, chosen);
}

TEST_F(OptionsDialogTest, EveryOkRewritesOrRemovesTheAutostartEntry) {
    TZorvane& w = MakeWindowWith(Base);
    // Another program's entry in the same folder, there to show that removal touches the one file
    // and not the folder.
    const QString neighbour = FConfigFolder + "/autostart/other.desktop";
    ASSERT_TRUE(QDir().mkpath(FConfigFolder + "/autostart"));
    QFile other(neighbour);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    w.FAutoStart = true;
    // The entry is deleted before each round, and in the second round the setting has not changed
    // since the last OK. The file must come back all the same, so OK may not skip the write when
    // the check box is as before.
    for (int ok = 0; ok < 2; ++ok) {
        QFile::remove(EntryPath());
        WhileOpen(w, [](TfmSet& dialog) { dialog.ui->btnOK->click(); });
        QFile entry(EntryPath());
        ASSERT_TRUE(entry.open(QIODevice::ReadOnly)) << "OK " << ok << " writes the entry";
        // The closing line break makes sure that nothing follows -h on the Exec line. The path
        // goes through ExecArgument here too, so this checks the line as a whole and not the
        // quoting.
        EXPECT_TRUE(entry.readAll().contains(
            ("Exec=" + AutoStart::ExecArgument(QCoreApplication::applicationFilePath()) + " -h\n").toUtf8()));
    }
    WhileOpen(w, [](TfmSet& dialog) {
        // The check box is checked at this point, because the rounds above stored the setting as
        // on; one click turns it off.
        dialog.ui->cbAutoStart->click();
        dialog.ui->btnOK->click();
    });
    EXPECT_FALSE(QFile::exists(EntryPath()));
    EXPECT_TRUE(QFile::exists(neighbour)) << "only the program's entry goes";
    // The setting is already off and the file already gone, so this OK removes something that does
    // not exist.
    WhileOpen(w, [](TfmSet& dialog) { dialog.ui->btnOK->click(); });
    EXPECT_TRUE(FBoxes.Boxes.empty()) << "removing a missing entry is no failure";
}

// Enable is the state that the click leads to, and so decides whether writing or removing fails.
// Block prepares the config folder so that this step cannot succeed.
struct AutoStartFailureCase {
    const char* Name;
    bool Enable;
    const char* Message;
    std::function<void(const QString& Config)> Block;
};

class AutoStartFailureTest : public OptionsDialogTest,
                             public ::testing::WithParamInterface<AutoStartFailureCase> {};

TEST_P(AutoStartFailureTest, IsToldInOneMessageAndTheSettingIsStored) {
    // The obstacle has to be in place before OK applies the entry.
    GetParam().Block(FConfigFolder);
    Fields start = Base;
    // Starts from the opposite state, so that the single click below ends at Enable.
    start.AutoStart = !GetParam().Enable;
    TZorvane& w = MakeWindowWith(start);
    WhileOpen(w, [](TfmSet& dialog) {
        dialog.ui->cbAutoStart->click();
        dialog.ui->cbLogRealTime->click();
        dialog.ui->btnOK->click();
    });
    // ASSERT and not EXPECT, because the following lines read the first box.
    ASSERT_EQ(FBoxes.Boxes.size(), 1u);
    EXPECT_NE(FBoxes.Boxes[0].Text.find(GetParam().Message), std::string::npos) << FBoxes.Boxes[0].Text;
    EXPECT_NE(FBoxes.Boxes[0].Text.find("zorvane.desktop"), std::string::npos) << FBoxes.Boxes[0].Text;
    // Masked, so that button flags in the same value do not matter; only the error icon has to be
    // there.
    EXPECT_EQ(FBoxes.Boxes[0].Type & win::MB_ICONERROR, win::MB_ICONERROR);
    Fields expected = start;
    // The setting follows the user's choice even though the entry on disk could not be made to
    // match.
    expected.AutoStart = GetParam().Enable;
    expected.LogRealTime = !start.LogRealTime;
    EXPECT_EQ(Read(w), expected);
}

// Leaves an empty file; the destructor closes it. The return type has to be void for ASSERT_TRUE
// to compile, and a failure here ends only this function.
void MakeFile(const QString& Path) {
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

INSTANTIATE_TEST_SUITE_P(
    Entry, AutoStartFailureTest,
    ::testing::Values(AutoStartFailureCase{"FolderIsAFile", true, "Unable to write the autostart entry",
                                           [](const QString& config) { MakeFile(config + "/autostart"); }},
                      AutoStartFailureCase{"EntryIsAFolder", true, "Unable to write the autostart entry",
                                           [](const QString& config) {
                                               // Creates a folder at the very path of the entry, so
                                               // it cannot be opened as a file for writing.
                                               QDir().mkpath(config + "/autostart/zorvane.desktop/kept");
                                           }},
                      AutoStartFailureCase{"EntryCannotBeRemoved", false,
                                           "Unable to remove the autostart entry",
                                           [](const QString& config) {
                                               // The inner folder matters: it keeps the outer one
                                               // from being empty, so that removing the path fails
                                               // even by a call that would delete an empty folder.
                                               QDir().mkpath(config + "/autostart/zorvane.desktop/kept");
                                           }}),
    testsupport::CaseName());

TEST_F(OptionsDialogTest, MainWindowLeavesTheTopmostBandWhileTheDialogIsOpen) {
    // Written before MakeWindow, so that the setting is there when the window is created.
    WriteSettings("[AlwaysOnTop]\nAlwaysOnTop=1\n");
    TZorvane& w = MakeWindow();
    w.show();
    // Without this start state the checks inside the dialog would pass for the wrong reason.
    ASSERT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    WhileOpen(w, [&w](TfmSet& dialog) {
        EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint);
        // The widget's flags and those of its native window are separate values; this one shows
        // that the change reached the window on screen.
        EXPECT_FALSE(w.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
        // QWidget::setWindowFlags hides a visible widget, so a window still visible here shows
        // that the flag was changed without that effect.
        EXPECT_TRUE(w.isVisible()) << "the window is not re-created";
        EXPECT_TRUE(dialog.isModal());
        EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
        dialog.ui->btnCancel->click();
    });
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w.isVisible());
}

// Goes through the menu action and the toolbar button, where WhileOpen calls tbSetClick directly,
// so this is the test that notices a lost connection.
TEST_F(OptionsDialogTest, OptionButtonAndSettingItemOpenTheDialog) {
    TZorvane& w = MakeWindow();
    int opened = 0;
    const auto close = [&opened](TfmSet& dialog) {
        ++opened;
        dialog.ui->btnCancel->click();
    };
    // Queued before the trigger, which blocks while the dialog is open. The counter tells at the
    // end that both ways really led to a dialog.
    QTimer::singleShot(0, &w, [&] { close(*fmSet); });
    w.findChild<QAction*>("Setting1")->trigger();
    QTimer::singleShot(0, &w, [&] { close(*fmSet); });
    w.findChild<TTransparentButton*>("tbSet")->OnClick(&w);
    EXPECT_EQ(opened, 2);
}

TEST_F(OptionsDialogTest, SettingsOfTheDialogReachTheFileWhenTheWindowCloses) {
    TZorvane& w = MakeWindowWith(Base);
    WhileOpen(w, [](TfmSet& dialog) {
        Pick(&Ui::TfmSet::cbRecord, "WAV")(*dialog.ui);
        dialog.ui->seLowerTime2->setValue(42);
        dialog.ui->btnOK->click();
    });
    // Base has record type 1, so a 0 in the file could only come from this OK. The new values stay
    // in the window's fields until it closes.
    EXPECT_EQ(ReadSettings().find("RecordType=0"), std::string::npos) << "OK writes no settings file";
    w.close();
    const std::string file = ReadSettings();
    EXPECT_NE(file.find("RecordType=0\n"), std::string::npos) << file;
    // Checks the section as one block, and with it the order of the keys: Enable and LowerLevel
    // come from Base, 0 and 35, and only LowerTime is the 42 set in the dialog.
    EXPECT_NE(file.find("[AutoRestart]\nEnable=0\nLowerLevel=35\nLowerTime=42\n"), std::string::npos) << file;
}

} // namespace
} // namespace zorvane::testing
