// What the options dialog stores is what the next recording uses: format, channels, rate and the folder of
// automatic names chosen in the dialog reach the file that the Rec button records.
#include "RecordingFixture.h"
#include "dialogs/OptionsDialog.h"
#include "ui_OptionsDialog.h"

#include <QComboBox>
#include <QFile>
#include <QTimer>

namespace zorvane::testing {
namespace {

// Channels and sample rate from a WAV file's format chunk.
std::pair<int, int> WavFormat(const QString& Name) {
    QFile file(Name);
    if (!file.open(QIODevice::ReadOnly)) {
        return {0, 0};
    }
    const QByteArray header = file.read(28);
    if (header.size() < 28 || !header.startsWith("RIFF") || header.mid(8, 8) != "WAVEfmt ") {
        return {0, 0};
    }
    const auto byte = [&](int i) { return static_cast<unsigned char>(header[i]); };
    return {byte(22) | byte(23) << 8, byte(24) | byte(25) << 8 | byte(26) << 16 | byte(27) << 24};
}

TEST_F(RecordingTest, SettingsChosenInTheOptionsDialogMakeTheNextRecording) {
    TZorvane& window = MakeRecorder("[set]\nRecordType=1\nChannels=2\nSample Rate=44100\n");
    const QString folder = FRecordings + "from-options";
    QTimer::singleShot(0, &window, [&] {
        ASSERT_NE(fmSet, nullptr);
        Ui::TfmSet& ui = *fmSet->ui;
        ui.cbRecord->setCurrentIndex(ui.cbRecord->findText("WAV"));
        ui.rbMono->click();
        ui.cbSampleRate->setCurrentIndex(ui.cbSampleRate->findText("22050"));
        if (!ui.cbEnableAutoName->isChecked()) {
            ui.cbEnableAutoName->click();
        }
        ui.edAutoNamePath->setText(folder);
        ui.btnOK->click();
    });
    window.tbSetClick(&window);
    ASSERT_EQ(window.FRecordType, 0);

    window.tbRecordClick(nullptr);
    ASSERT_TRUE(window.FRecording);
    const QString recorded = window.FFileName;
    EXPECT_TRUE(recorded.startsWith(folder + "/")) << recorded.toStdString();
    EXPECT_TRUE(recorded.endsWith(".wav")) << recorded.toStdString();
    window.btnStopClick(nullptr);
    ASSERT_FALSE(window.FRecording);
    EXPECT_EQ(WavFormat(recorded), std::make_pair(1, 22050)) << recorded.toStdString();
}

} // namespace
} // namespace zorvane::testing
