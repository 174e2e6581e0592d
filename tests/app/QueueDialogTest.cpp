// The queue dialog offscreen, driven through its controls: what it shows when made, the new entry's
// defaults, each editor into its field and back, the rows' check boxes, the device's line, the target's save
// dialog, delete, unreadable entries, and the launcher that takes the main window out of the topmost band.
#include "CaseNames.h"
#include "ZorvaneFixture.h"
#include "dialogs/Queue.h"
#include "ui_Queue.h"
#include "ui_Zorvane.h"

#include <QTest>
#include <QWindow>
#include <functional>

namespace zorvane::testing {
namespace {

using testsupport::PrintTo;

// What a person does with a drop-down list: pick an item.
void Choose(QComboBox* Box, int Index) {
    Box->setCurrentIndex(Index);
    // Qt sends activated for a pick by the user and not for setCurrentIndex, so the helper emits
    // it itself. It goes out even when Index is already the current one, as with a real pick.
    emit Box->activated(Index);
}

// Works through key events, so the line edit emits textEdited as it does under a person's hands;
// setText would emit textChanged alone. Text replaces what the field held, and an empty field is
// fine, since Delete then does nothing.
void Type(QLineEdit* Edit, const QString& Text) {
    Edit->selectAll();
    QTest::keyClick(Edit, Qt::Key_Delete);
    QTest::keyClicks(Edit, Text);
}

class QueueDialogTest : public ZorvaneTest {
protected:
    void SetUp() override {
        ZorvaneTest::SetUp();
        // The settings have to be written before MakeWindow: the caption with /music/auto is
        // checked later, and device id 0 is what the window starts with.
        WriteSettings("[AutoName]\nPath=/music/auto\n[General]\nDeviceId=0\n");
        TZorvane& window = MakeWindow();
        // The dialog alone: its entries are not to be started meanwhile.
        window.tmQueue->stop();
        // The lambda reads FNow at each call, so a test's idea of today does not depend on the
        // machine's clock. It captures the fixture, which has to outlive the window's use of it.
        window.QueueClock = [this] { return FNow; };
    }

    // The dialog is a child of the main window but is owned by FDialog, so it goes before the base
    // class takes its turn: a parent that went first would delete it, and FDialog would then
    // delete it again. QueueList outlives a test, and clearing it lets the next one count from
    // zero.
    void TearDown() override {
        FDialog.reset();
        QueueList.clear();
        ZorvaneTest::TearDown();
    }

    // Appends an entry that is readable in all its fields and returns it for changes. The list
    // owns it through a pointer, so the reference stays good while more entries are added and ends
    // when the entry is removed. Call it before Open, because the dialog makes its rows from the
    // list as it is then.
    TQueue& AddEntry(const QString& Date) {
        auto entry = std::make_unique<TQueue>();
        entry->Date = Date;
        entry->StartTime = LongTimeText(QTime(10, 0));
        entry->LengthTime = LongTimeText(QTime(0, 0, 5));
        entry->TargetFile = "/records/a.mp3";
        entry->URL = "https://example.com/";
        entry->Device = 1;
        entry->Line = 2;
        entry->RecordType = 1;
        entry->Enable = true;
        // With the automatic name off, the target file's editor and button are enabled once the
        // row is selected; tests that type or choose a name depend on this.
        entry->AutoName = false;
        QueueList.push_back(std::move(entry));
        return *QueueList.back();
    }

    // The dialog is really shown, since isVisible is false for any control of a hidden window and
    // ClickRow needs rows that are laid out. The reference returned is valid until FDialog is
    // reset or replaced.
    Ui::TfmQueue& Open() {
        FDialog = std::make_unique<TfmQueue>(*FWindow);
        FDialog->show();
        return *FDialog->ui;
    }

    // A click on the row, as a person selects it.
    void ClickRow(int Row) {
        QTreeWidget* list = FDialog->ui->lvQueue;
        const QRect place = list->visualItemRect(list->topLevelItem(Row));
        // The point lies 4 pixels in from the row's right end, away from the check box in the
        // first column, so the click selects the row without switching its entry on or off. The
        // item's rectangle is in viewport coordinates, hence the click on the viewport and not on
        // the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(place.right() - 4, place.center().y()));
        ASSERT_TRUE(list->topLevelItem(Row)->isSelected());
    }

    // The tests' fixed present. Its date is what they expect wherever the dialog falls back to
    // today, and its hour equals the start time that AddEntry gives.
    QDateTime FNow{QDate(2026, 12, 31), QTime(10, 0)};
    std::unique_ptr<TfmQueue> FDialog;
};

// The controls that need a selected entry: all disabled without one, all enabled for an entry with
// its own file name. The date picker and the week day list are both here although at most one is
// visible, because being enabled does not depend on being shown.
QList<QWidget*> Editors(Ui::TfmQueue& ui) {
    return {ui.cbRecordDevice,  ui.cbRecordLine,  ui.cbRecordType,    ui.cbDate,
            ui.cbxEveryWeekDay, ui.Date,          ui.StartHour,       ui.StartMinute,
            ui.StartSecond,     ui.LengthHour,    ui.LengthMinute,    ui.LengthSecond,
            ui.edTargetFile,    ui.cbUseAutoName, ui.sbSelTargetFile, ui.edURL};
}

TEST_F(QueueDialogTest, MadeWithTheRowsAndTheEditorsDisabled) {
    AddEntry("EveryDay");
    AddEntry("Monday").Enable = false;
    // The flag is global and is set before the dialog is made, as the check box takes its state
    // from it then.
    QueueDisabled = true;
    Ui::TfmQueue& ui = Open();
    EXPECT_EQ(FDialog->windowTitle(), "Queue Recording");
    EXPECT_EQ(FDialog->parentWidget(), FWindow.get());
    EXPECT_EQ(ui.cbUseAutoName->text(), "Use Auto Name Function (/music/auto)");
    ASSERT_EQ(ui.cbRecordType->count(), 3);
    EXPECT_EQ(ui.cbRecordType->itemText(2), "WMA");
    ASSERT_EQ(ui.cbRecordDevice->count(), 3);
    EXPECT_EQ(ui.cbRecordDevice->itemText(0), "System Default");
    EXPECT_EQ(ui.cbRecordDevice->itemText(1), "Built-in Audio Analog Stereo");
    ASSERT_EQ(ui.lvQueue->topLevelItemCount(), 2);
    EXPECT_EQ(ui.lvQueue->topLevelItem(1)->text(0), "Monday");
    EXPECT_EQ(ui.lvQueue->topLevelItem(1)->text(1), LongTimeText(QTime(10, 0)));
    EXPECT_EQ(ui.lvQueue->topLevelItem(1)->text(2), LongTimeText(QTime(0, 0, 5)));
    EXPECT_EQ(ui.lvQueue->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(ui.lvQueue->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(ui.cbDisableQueue->isChecked());
    // No row is selected yet, so this is the first item of the week day list and not the date of
    // the second entry.
    EXPECT_EQ(ui.cbxEveryWeekDay->currentText(), "Monday");
    EXPECT_EQ(ui.Date->date(), FNow.date());
    for (QWidget* editor : Editors(ui)) {
        EXPECT_FALSE(editor->isEnabled()) << editor->objectName().toStdString();
    }
    // The casts give the braced list one element type; the loop could not deduce it from differing
    // pointer types. These controls have to work with nothing selected.
    for (QWidget* control : {static_cast<QWidget*>(ui.lvQueue), static_cast<QWidget*>(ui.btnNew),
                             static_cast<QWidget*>(ui.btnDelete), static_cast<QWidget*>(ui.btnClose),
                             static_cast<QWidget*>(ui.cbDisableQueue)}) {
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    }
}

struct NewEntryCase {
    const char* Name;
    std::int32_t DeviceId;
    std::int32_t Device;
    std::int32_t Line; // -2: the line that the device had at start-up
};

class NewEntryTest : public QueueDialogTest, public ::testing::WithParamInterface<NewEntryCase> {};

TEST_P(NewEntryTest, Defaults) {
    const NewEntryCase& c = GetParam();
    // Replaces the id that came from the settings, and has to be in place before New is clicked,
    // which derives the entry's device and line from it.
    FWindow->FDeviceId = c.DeviceId;
    Ui::TfmQueue& ui = Open();
    ui.btnNew->click();
    ASSERT_EQ(QueueList.size(), 1u);
    const TQueue& entry = *QueueList.front();
    EXPECT_EQ(entry.Date, ShortDateText(FNow.date()));
    // The start is a fixed nine o'clock, not the clock's ten; only the date follows the clock.
    EXPECT_EQ(entry.StartTime, LongTimeText(QTime(9, 0)));
    EXPECT_EQ(entry.LengthTime, LongTimeText(QTime(0, 3)));
    EXPECT_EQ(entry.TargetFile, "");
    EXPECT_EQ(entry.URL, "");
    EXPECT_EQ(entry.RecordType, 2);
    EXPECT_TRUE(entry.Enable);
    EXPECT_TRUE(entry.AutoName);
    EXPECT_EQ(entry.Device, c.Device) << c.Name;
    // With -2 the expected line is looked up in the device that the entry should have got: for
    // SystemDefault that is MixerDevices[0]. Other values are compared as they stand, -1 meaning
    // that no line is chosen.
    const std::int32_t line =
        c.Line == -2 ? MixerDevices[static_cast<std::size_t>(c.Device)]->CurrentLine : c.Line;
    EXPECT_EQ(entry.Line, line) << c.Name;
    ASSERT_EQ(ui.lvQueue->topLevelItemCount(), 1);
    EXPECT_TRUE(ui.lvQueue->topLevelItem(0)->isSelected());
    EXPECT_EQ(ui.lvQueue->topLevelItem(0)->text(0), entry.Date);
    EXPECT_EQ(ui.cbRecordType->currentText(), "WMA");
    EXPECT_EQ(ui.cbRecordDevice->currentIndex(), c.Device) << c.Name;
    EXPECT_EQ(ui.cbRecordLine->currentIndex(), line) << c.Name;
    EXPECT_EQ(ui.StartHour->value(), 9);
    EXPECT_EQ(ui.LengthMinute->value(), 3);
    EXPECT_TRUE(ui.cbRecordType->isEnabled());
    EXPECT_FALSE(ui.edTargetFile->isEnabled()) << "the automatic name is on";
    EXPECT_FALSE(ui.sbSelTargetFile->isEnabled());
    EXPECT_TRUE(ui.Date->isVisible());
    EXPECT_FALSE(ui.cbxEveryWeekDay->isVisible());
}

// The window's device id is one less than the place in the dialog's list: 0 gives 1, and -1 gives
// 0, the system default. Id 4 would give 5, past a list of three, so the entry falls back to
// device 0 with no line.
INSTANTIATE_TEST_SUITE_P(Devices, NewEntryTest,
                         ::testing::Values(NewEntryCase{"OptionsDevice", 0, 1, 1},
                                           NewEntryCase{"SystemDefault", -1, 0, -2},
                                           NewEntryCase{"RemovedDevice", 4, 0, -1}),
                         testsupport::CaseName());

// Kind is the expected place in cbDate: 0 for one day, 1 for a day of the week, 2 for every day.
// WeekDay and Picker are compared only when their control should be visible, so the other cases
// leave them empty.
struct DateKindCase {
    const char* Name;
    QString Date;
    int Kind;
    bool PickerShown;
    bool WeekDayShown;
    QString WeekDay;
    QDate Picker;
};

class DateKindTest : public QueueDialogTest, public ::testing::WithParamInterface<DateKindCase> {};

TEST_P(DateKindTest, ShownByItsKind) {
    const DateKindCase& c = GetParam();
    AddEntry(c.Date);
    Ui::TfmQueue& ui = Open();
    ClickRow(0);
    EXPECT_EQ(ui.cbDate->currentIndex(), c.Kind) << c.Name;
    EXPECT_EQ(ui.Date->isVisible(), c.PickerShown) << c.Name;
    EXPECT_EQ(ui.cbxEveryWeekDay->isVisible(), c.WeekDayShown) << c.Name;
    if (c.WeekDayShown) {
        EXPECT_EQ(ui.cbxEveryWeekDay->currentText(), c.WeekDay) << c.Name;
    }
    if (c.PickerShown) {
        EXPECT_EQ(ui.Date->date(), c.Picker) << c.Name;
    }
    EXPECT_EQ(QueueList.front()->Date, c.Date) << c.Name << ": showing stores nothing";
}

INSTANTIATE_TEST_SUITE_P(Kinds, DateKindTest,
                         ::testing::Values(DateKindCase{"OneDay", ShortDateText(QDate(2027, 2, 3)), 0, true,
                                                        false, "", QDate(2027, 2, 3)},
                                           DateKindCase{
                                               "EveryWeekDay", "Saturday", 1, false, true, "Saturday", {}},
                                           DateKindCase{"EveryDay", "EveryDay", 2, false, false, "", {}}),
                         testsupport::CaseName());

TEST_F(QueueDialogTest, ShowsEveryFieldOfTheSelectedEntry) {
    AddEntry("Monday");
    // The second entry differs from the first in date, times and type, and its six time parts all
    // differ from one another, so a field shown from the wrong row or in the wrong box fails a
    // check.
    TQueue& second = AddEntry("EveryDay");
    second.StartTime = LongTimeText(QTime(22, 33, 44));
    second.LengthTime = LongTimeText(QTime(1, 2, 3));
    second.RecordType = 0;
    second.Device = 1;
    second.Line = 2;
    Ui::TfmQueue& ui = Open();
    ClickRow(1);
    EXPECT_EQ(ui.cbRecordDevice->currentIndex(), 1);
    EXPECT_EQ(ui.cbRecordLine->count(), 3);
    EXPECT_EQ(ui.cbRecordLine->currentText(), "CD");
    EXPECT_EQ(ui.cbRecordType->currentText(), "WAV");
    EXPECT_EQ(std::tuple(ui.StartHour->value(), ui.StartMinute->value(), ui.StartSecond->value()),
              std::tuple(22, 33, 44));
    EXPECT_EQ(std::tuple(ui.LengthHour->value(), ui.LengthMinute->value(), ui.LengthSecond->value()),
              std::tuple(1, 2, 3));
    EXPECT_EQ(ui.edTargetFile->text(), "/records/a.mp3");
    EXPECT_FALSE(ui.cbUseAutoName->isChecked());
    EXPECT_EQ(ui.edURL->text(), "https://example.com/");
    for (QWidget* editor : Editors(ui)) {
        EXPECT_TRUE(editor->isEnabled()) << editor->objectName().toStdString();
    }
    EXPECT_FALSE(ui.lbNote->isVisible());
}

// Act sees only the controls, and Check gets the entry and its row straight afterwards. Nothing is
// confirmed or closed in between, so an editor that stored its value later would fail.
struct StoreCase {
    const char* Name;
    std::function<void(Ui::TfmQueue&)> Act;
    std::function<void(const TQueue&, QTreeWidgetItem&)> Check;
};

class StoreTest : public QueueDialogTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(StoreTest, AnEditorGoesIntoItsFieldAtOnce) {
    const StoreCase& c = GetParam();
    AddEntry("Monday");
    AddEntry("EveryDay");
    Ui::TfmQueue& ui = Open();
    // The selection decides which entry the editors write to; row 1 stands for QueueList[1], as
    // rows and entries share their order.
    ClickRow(1);
    c.Act(ui);
    c.Check(*QueueList[1], *ui.lvQueue->topLevelItem(1));
    EXPECT_EQ(QueueList[0]->Date, "Monday") << c.Name << ": the other entry stays";
}

INSTANTIATE_TEST_SUITE_P(
    Editors, StoreTest,
    ::testing::Values(
        StoreCase{"RecordType", [](Ui::TfmQueue& ui) { Choose(ui.cbRecordType, 2); },
                  [](const TQueue& e, QTreeWidgetItem&) { EXPECT_EQ(e.RecordType, 2); }},
        StoreCase{"RecordLine", [](Ui::TfmQueue& ui) { Choose(ui.cbRecordLine, 0); },
                  [](const TQueue& e, QTreeWidgetItem&) { EXPECT_EQ(e.Line, 0); }},
        StoreCase{"OneDay",
                  [](Ui::TfmQueue& ui) {
                      // The kind comes first, as it brings up the picker. The date has to differ
                      // from the one the picker holds, since dateChanged is not emitted for an
                      // unchanged date; the picker starts at the clock's 31 December 2026.
                      Choose(ui.cbDate, 0);
                      ui.Date->setDate(QDate(2027, 5, 6));
                  },
                  [](const TQueue& e, QTreeWidgetItem& row) {
                      EXPECT_EQ(e.Date, ShortDateText(QDate(2027, 5, 6)));
                      EXPECT_EQ(row.text(0), e.Date);
                  }},
        StoreCase{"EveryWeekDay",
                  [](Ui::TfmQueue& ui) {
                      Choose(ui.cbDate, 1);
                      // The week starts with Monday at 0, so 4 is Friday.
                      Choose(ui.cbxEveryWeekDay, 4);
                      // Visibility is checked here because Check is not given the controls.
                      EXPECT_TRUE(ui.cbxEveryWeekDay->isVisible());
                      EXPECT_FALSE(ui.Date->isVisible());
                  },
                  [](const TQueue& e, QTreeWidgetItem& row) {
                      EXPECT_EQ(e.Date, "Friday");
                      EXPECT_EQ(row.text(0), "Friday");
                  }},
        StoreCase{"StartTime",
                  [](Ui::TfmQueue& ui) {
                      // Each box reports its own change, so the stored text goes from 10:00:00
                      // through 07:00:00 and 07:08:00 to 07:08:09. Check sees the last, which
                      // needs all three parts to be taken together each time.
                      ui.StartHour->setValue(7);
                      ui.StartMinute->setValue(8);
                      ui.StartSecond->setValue(9);
                  },
                  [](const TQueue& e, QTreeWidgetItem& row) {
                      EXPECT_EQ(e.StartTime, LongTimeText(QTime(7, 8, 9)));
                      EXPECT_EQ(row.text(1), e.StartTime);
                  }},
        StoreCase{"Length",
                  [](Ui::TfmQueue& ui) {
                      ui.LengthHour->setValue(23);
                      ui.LengthMinute->setValue(59);
                      ui.LengthSecond->setValue(58);
                  },
                  [](const TQueue& e, QTreeWidgetItem& row) {
                      EXPECT_EQ(e.LengthTime, LongTimeText(QTime(23, 59, 58)));
                      EXPECT_EQ(row.text(2), e.LengthTime);
                  }},
        StoreCase{"TargetFile", [](Ui::TfmQueue& ui) { Type(ui.edTargetFile, "/other/b.wav"); },
                  [](const TQueue& e, QTreeWidgetItem&) { EXPECT_EQ(e.TargetFile, "/other/b.wav"); }},
        StoreCase{"AutoName", [](Ui::TfmQueue& ui) { ui.cbUseAutoName->click(); },
                  [](const TQueue& e, QTreeWidgetItem&) { EXPECT_TRUE(e.AutoName); }},
        StoreCase{"URL", [](Ui::TfmQueue& ui) { Type(ui.edURL, "http://radio.example/live"); },
                  [](const TQueue& e, QTreeWidgetItem&) { EXPECT_EQ(e.URL, "http://radio.example/live"); }},
        StoreCase{"RowCheck",
                  [](Ui::TfmQueue& ui) { ui.lvQueue->topLevelItem(1)->setCheckState(0, Qt::Unchecked); },
                  [](const TQueue& e, QTreeWidgetItem&) { EXPECT_FALSE(e.Enable); }}),
    testsupport::CaseName());

struct DeviceLineCase {
    const char* Name;
    int Device;
    std::int32_t Line;
    int Lines;
};

class DeviceLineTest : public QueueDialogTest, public ::testing::WithParamInterface<DeviceLineCase> {};

TEST_P(DeviceLineTest, ANewDeviceKeepsTheLineIndexWhenItHasThatMany) {
    const DeviceLineCase& c = GetParam();
    AddEntry("EveryDay");
    Ui::TfmQueue& ui = Open();
    ClickRow(0);
    Choose(ui.cbRecordDevice, c.Device);
    EXPECT_EQ(QueueList.front()->Device, c.Device) << c.Name;
    EXPECT_EQ(QueueList.front()->Line, c.Line) << c.Name;
    EXPECT_EQ(ui.cbRecordLine->count(), c.Lines) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Devices, DeviceLineTest,
                         ::testing::Values(DeviceLineCase{"SameLinesOnTheDefault", 0, 2, 3},
                                           DeviceLineCase{"NoLinesOnTheMonitor", 2, -1, 0}),
                         testsupport::CaseName());

TEST_F(QueueDialogTest, RowChecksAndTheDisableSwitchActWithoutASelection) {
    AddEntry("Monday");
    AddEntry("Tuesday");
    Ui::TfmQueue& ui = Open();
    ClickRow(0);
    // Row 0 is selected while the box of row 1 changes: the change has to reach the entry of the
    // row that was changed, and the selected entry has to stay enabled.
    ui.lvQueue->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(QueueList[1]->Enable);
    EXPECT_TRUE(QueueList[0]->Enable);
    ui.cbDisableQueue->click();
    EXPECT_TRUE(QueueDisabled);
    ui.cbDisableQueue->click();
    EXPECT_FALSE(QueueDisabled);
}

TEST_F(QueueDialogTest, AnUnreadableEntryShowsTodayAndMidnightWithANote) {
    TQueue& entry = AddEntry("31.13.2026 x");
    entry.StartTime = "half past ten";
    entry.LengthTime = "99:99";
    entry.Line = 7;
    // A copy by value, taken before the dialog exists. The name entry refers to the object in the
    // list, so it would show any change the dialog made.
    const TQueue before = entry;
    Ui::TfmQueue& ui = Open();
    ClickRow(0);
    EXPECT_EQ(ui.cbDate->currentIndex(), 0);
    EXPECT_EQ(ui.Date->date(), FNow.date());
    for (QSpinBox* edit :
         {ui.StartHour, ui.StartMinute, ui.StartSecond, ui.LengthHour, ui.LengthMinute, ui.LengthSecond}) {
        EXPECT_EQ(edit->value(), 0) << edit->objectName().toStdString();
    }
    EXPECT_TRUE(ui.lbNote->isVisible());
    EXPECT_FALSE(ui.lbNote->text().isEmpty());
    EXPECT_EQ(ui.cbRecordLine->currentIndex(), -1) << "a line beyond the device's";
    EXPECT_EQ(std::tuple(entry.Date, entry.StartTime, entry.LengthTime, entry.Line),
              std::tuple(before.Date, before.StartTime, before.LengthTime, before.Line))
        << "showing stores nothing";

    AddEntry("EveryDay");
    // The open dialog has no row for the entry just added, so it is made anew. From here ui refers
    // to a deleted object, and the controls are reached through again.
    FDialog.reset();
    Ui::TfmQueue& again = Open();
    ClickRow(1);
    EXPECT_FALSE(again.lbNote->isVisible()) << "a readable entry has no note";
}

struct SaveCase {
    const char* Name;
    int Type;
    const char* Title;
    const char* Filter;
    QString Chosen;
    QString Stored;
};

class TargetDialogTest : public QueueDialogTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(TargetDialogTest, TitleFilterAndExtension) {
    const SaveCase& c = GetParam();
    AddEntry("EveryDay").RecordType = c.Type;
    Ui::TfmQueue& ui = Open();
    ClickRow(0);
    std::vector<std::pair<QString, QString>> shown;
    QString preset;
    // Takes the place of the person at the save dialog: notes what it was given, puts in a name
    // and returns true for a choice made. FileName is read before it is overwritten, so preset
    // holds what the dialog came with.
    FDialog->SaveDialog1.OnExecute = [&](TSaveDialog& dialog) {
        shown.emplace_back(dialog.Title, dialog.Filter);
        preset = dialog.FileName;
        dialog.FileName = c.Chosen;
        return true;
    };
    ui.sbSelTargetFile->click();
    ASSERT_EQ(shown.size(), 1u) << c.Name;
    EXPECT_EQ(shown.front().first, c.Title) << c.Name;
    EXPECT_EQ(shown.front().second, c.Filter) << c.Name;
    EXPECT_EQ(QueueList.front()->TargetFile, c.Stored) << c.Name;
    EXPECT_EQ(ui.edTargetFile->text(), c.Stored) << c.Name;
    // The second click is made for the preset alone. It is the name as chosen, /r/a, and not the
    // stored /r/a.wav: the extension goes into the entry and does not come back into the save
    // dialog.
    ui.sbSelTargetFile->click();
    EXPECT_EQ(preset, c.Chosen) << c.Name << ": the previous choice stays preset";
}

// Names without an extension get that of the type, so /r/a becomes /r/a.wav and /r/b becomes
// /r/b.mp3. With WMA, /r/c.txt already has one and is stored unchanged.
INSTANTIATE_TEST_SUITE_P(
    Types, TargetDialogTest,
    ::testing::Values(SaveCase{"Wav", 0, "Save To WAV", "WAV File(*.wav)|*.wav", "/r/a", "/r/a.wav"},
                      SaveCase{"Mp3", 1, "Save To MP3", "MP3 File(*.mp3)|*.mp3", "/r/b", "/r/b.mp3"},
                      SaveCase{"WmaKeepsAnyExtension", 2, "Save To WMA", "WMA File(*.wma)|*.wma", "/r/c.txt",
                               "/r/c.txt"}),
    testsupport::CaseName());

TEST_F(QueueDialogTest, DeleteRemovesTheSelectedEntryOnly) {
    AddEntry("Monday");
    AddEntry("Tuesday");
    AddEntry("Wednesday");
    Ui::TfmQueue& ui = Open();
    ui.btnDelete->click();
    EXPECT_EQ(QueueList.size(), 3u) << "no selection, nothing deleted";
    // The middle row is taken so that both neighbours can be checked: the third entry has to move
    // up to place 1, in the list and in the rows alike.
    ClickRow(1);
    ui.btnDelete->click();
    ASSERT_EQ(QueueList.size(), 2u);
    EXPECT_EQ(QueueList[0]->Date, "Monday");
    EXPECT_EQ(QueueList[1]->Date, "Wednesday");
    ASSERT_EQ(ui.lvQueue->topLevelItemCount(), 2);
    EXPECT_EQ(ui.lvQueue->topLevelItem(1)->text(0), "Wednesday");
}

// While the dialog is open the main window leaves the topmost band, and comes back to it afterwards.
TEST_F(QueueDialogTest, TheLauncherShowsTheDialogBelowNoTopmostWindow) {
    // A top-level widget has no window handle until its native window is made, and showing it does
    // that; the flag checks below read the handle.
    FWindow->show();
    FWindow->AlwaysOnTop1Click(nullptr);
    ASSERT_TRUE(FWindow->ui->AlwaysOnTop1->isChecked());
    ASSERT_NE(FWindow->windowHandle(), nullptr);
    // The checks in the callback count only if it runs, so the flag proves that it did. It runs
    // within trigger, which is why shown can be tested right afterwards.
    bool shown = false;
    FWindow->OnShowQueue = [&](TfmQueue& dialog) {
        shown = true;
        EXPECT_EQ(dialog.parentWidget(), FWindow.get());
        EXPECT_FALSE(FWindow->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    };
    FWindow->ui->QueueRecording1->trigger();
    EXPECT_TRUE(shown);
    // The native window and the widget keep flags of their own. Both are checked, so that the
    // window is on top again and Qt's own record agrees with it.
    EXPECT_TRUE(FWindow->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(FWindow->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

} // namespace
} // namespace zorvane::testing
