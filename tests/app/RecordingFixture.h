// A main window bound to the real engine (libRecord.so, loaded as the program loads it) that records the
// wave layer's test tone; its clock, save dialog and file-exists dialog are scripted by the test.
#pragma once

#include "ZorvaneFixture.h"
#include "dialogs/FileExists.h"
#include "engine/EngineBridge.h"
#include "engine/RecordIO.h"
#include "ui_FileExists.h"
#include "win/WaveTestBackend.h"
#include "win/Window.h"

#include <QFileInfo>
#include <QPushButton>

namespace zorvane::testing {

struct SaveDialogShown {
    QString Title;
    QString Filter;
    QString InitialDir;
};

struct FileExistsShown {
    QString FileName;
    QString ContinueCaption;
    bool ContinueEnabled;
};

class RecordingTest : public ZorvaneTest {
protected:
    void SetUp() override {
        ZorvaneTest::SetUp();
        BindRecordLibrary();
        ASSERT_STREQ(RecordLibraryError(), "");
        win::wavetest::Enable(FWave);
        InstallQueueWake();
        FRecordings = FFolder.filePath(QStringLiteral("rec")) + QLatin1Char('/');
        QDir().mkpath(FRecordings);
    }

    void TearDown() override {
        if (FWindow) {
            FWindow->EndRecordingAtExit();
        }
        ZorvaneTest::TearDown();
        win::SetQueueWakeHook(nullptr, nullptr);
        win::wavetest::Disable();
        win::MSG quit{};
        win::PeekMessageA(&quit, nullptr, win::WM_QUIT, win::WM_QUIT, win::PM_REMOVE);
    }

    // WAV recording without automatic names unless the test's settings say otherwise.
    TZorvane& MakeRecorder(const std::string& settings = "[set]\nRecordType=0\n") {
        WriteSettings(settings + "[AutoName]\nPath=" + (FRecordings + "auto").toStdString() + "\n");
        TZorvane& window = MakeWindow();
        win::MSG startup{};
        win::PeekMessageA(&startup, window.Handle(), WM_STARTUP, WM_STARTUP, win::PM_REMOVE);
        window.TickSource = [this] { return FTick; };
        window.SaveDialog1.OnExecute = [this](TSaveDialog& dialog) {
            FSaveDialogs.push_back({dialog.Title, dialog.Filter, dialog.InitialDir});
            if (FSaveAnswers.empty()) {
                return false;
            }
            dialog.FileName = FSaveAnswers.front();
            FSaveAnswers.pop_front();
            return !dialog.FileName.isEmpty();
        };
        window.OnShowFileExists = [this](TfmFileExists& dialog) {
            FExistsDialogs.push_back({dialog.ui->lbFileName->text(), dialog.ui->btnContinuedRec->text(),
                                      dialog.ui->btnContinuedRec->isEnabled()});
            const int answer = FExistsAnswers.empty() ? TfmFileExists::ChoiceCancel : FExistsAnswers.front();
            if (!FExistsAnswers.empty()) {
                FExistsAnswers.pop_front();
            }
            for (QPushButton* button : {dialog.ui->btnOverwrite, dialog.ui->btnContinuedRec,
                                        dialog.ui->btnNewFile, dialog.ui->btnCancel}) {
                if (ButtonChoice(dialog, button) == answer && button->isEnabled()) {
                    button->click();
                }
            }
            // An answer of 0 closes the dialog without a button.
        };
        return window;
    }

    // Starts a recording into Name by the Rec button and checks that it runs.
    void StartInto(TZorvane& window, const QString& Name) {
        window.FFileName = Name;
        window.tbRecordClick(nullptr);
        ASSERT_TRUE(window.FRecording) << Name.toStdString();
    }

    void Advance(win::DWORD Ms) { FTick += Ms; }

    static bool QuitPosted() {
        win::MSG quit{};
        return win::PeekMessageA(&quit, nullptr, win::WM_QUIT, win::WM_QUIT, win::PM_REMOVE) != 0;
    }

    static QString Title() { return ApplicationTitle(); }

    win::wavetest::Config FWave;
    QString FRecordings;
    win::DWORD FTick = 100000;
    std::deque<QString> FSaveAnswers; // an empty name cancels
    std::vector<SaveDialogShown> FSaveDialogs;
    std::deque<int> FExistsAnswers; // a Choice value; 0 closes the dialog without a button
    std::vector<FileExistsShown> FExistsDialogs;

private:
    static int ButtonChoice(TfmFileExists& dialog, QPushButton* button) {
        if (button == dialog.ui->btnOverwrite) {
            return TfmFileExists::ChoiceOverwrite;
        }
        if (button == dialog.ui->btnContinuedRec) {
            return TfmFileExists::ChoiceContinue;
        }
        return button == dialog.ui->btnNewFile ? TfmFileExists::ChoiceNewFile : TfmFileExists::ChoiceCancel;
    }
};

} // namespace zorvane::testing
