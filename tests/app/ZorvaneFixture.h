// A main window in a test folder of its own: its program folder (with the tray pictures unless a test
// removes them), its settings folder, a fake sound server behind the mixer library, a fake notification
// area, and a recorder in place of the message boxes.
#pragma once

#include "../kestmixer/FakeMixerBackend.h"
#include "art/Artwork.h"
#include "devices/MixerDevices.h"
#include "window/Zorvane.h"
#include "queue/queue.h"
#include "win/MessageBox.h"

#include <QImageWriter>
#include <QTemporaryDir>
#include <deque>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace zorvane::testing {

struct ShownBox {
    std::string Text;
    std::string Caption;
    win::UINT Type;
};

// Records every message box and answers with the next queued answer (IDOK when none is queued).
class BoxRecorder {
public:
    BoxRecorder() { win::SetMessageBoxHandler(&BoxRecorder::Show, this); }
    ~BoxRecorder() { win::SetMessageBoxHandler(nullptr, nullptr); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    std::vector<ShownBox> Boxes;
    std::deque<int> Answers;

private:
    static int Show(void* context, win::HWND, const char* text, const char* caption, win::UINT type) {
        auto* self = static_cast<BoxRecorder*>(context);
        self->Boxes.push_back({text, caption, type});
        if (self->Answers.empty()) {
            return win::IDOK;
        }
        const int answer = self->Answers.front();
        self->Answers.pop_front();
        return answer;
    }
};

// A notification area that exists or not, and counts what it is asked.
class FakeTrayShell final : public TrayShell {
public:
    struct Log {
        bool Available = true;
        int Adds = 0;
        int Deletes = 0;
        QString LastTip;
    };
    explicit FakeTrayShell(std::shared_ptr<Log> log) : FLog(std::move(log)) {}
    bool Available() const override { return FLog->Available; }
    void Add(const TrayIconData& Data) override {
        ++FLog->Adds;
        FLog->LastTip = Data.Tip;
    }
    void Modify(const TrayIconData& Data) override { FLog->LastTip = Data.Tip; }
    void Delete(const TrayIconData&) override { ++FLog->Deletes; }

private:
    std::shared_ptr<Log> FLog;
};

class ZorvaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FFolder.isValid());
        FProgramFolder = FFolder.filePath(QStringLiteral("program")) + QLatin1Char('/');
        FConfigFolder = FFolder.filePath(QStringLiteral("config"));
        QDir().mkpath(FProgramFolder);
        QDir().mkpath(FConfigFolder);
        qputenv("XDG_CONFIG_HOME", FConfigFolder.toUtf8());
        for (Artwork::TrayPicture picture : Artwork::TrayPictures) {
            QImageWriter writer(FProgramFolder + QString::fromLatin1(Artwork::TrayFileName(picture)), "ico");
            ASSERT_TRUE(writer.write(Artwork::TrayImage(picture)));
        }
        FMixer = kestmixer::testing::InstallFakeMixer(kestmixer::testing::CardAndMonitor());
        BuildMixerDeviceList();
        QueueList.clear();
        QueueDisabled = false;
        SetApplicationTitle(QStringLiteral("Zorvane"));
    }

    void TearDown() override {
        FWindow.reset();
        MixerDevices.clear();
        kestmixer::SetMixerBackend(nullptr);
    }

    TZorvane& MakeWindow() {
        FWindow = std::make_unique<TZorvane>(FProgramFolder, std::make_unique<FakeTrayShell>(FTray));
        return *FWindow;
    }

    QString SettingsPath() const { return FConfigFolder + QStringLiteral("/zorvane/set.ini"); }

    void WriteSettings(const std::string& text) const {
        QDir().mkpath(FConfigFolder + QStringLiteral("/zorvane"));
        std::ofstream(SettingsPath().toStdString()) << text;
    }

    std::string ReadSettings() const {
        QFile file(SettingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    QTemporaryDir FFolder;
    QString FProgramFolder;
    QString FConfigFolder;
    BoxRecorder FBoxes;
    std::shared_ptr<FakeTrayShell::Log> FTray = std::make_shared<FakeTrayShell::Log>();
    std::shared_ptr<kestmixer::testing::FakeMixerState> FMixer;
    std::unique_ptr<TZorvane> FWindow;
};

} // namespace zorvane::testing
