// The settings file: LoadSettings reads it once at creation, SaveSettings writes it once at close.
// Values outside what the dialogs offer read as their defaults.
#include "devices/MixerDevices.h"
#include "engine/EngineBridge.h"
#include "queue/queue.h"
#include "settings/IniFile.h"
#include "start/ProgramFolder.h"
#include "ui_Zorvane.h"
#include "window/Zorvane.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <algorithm>
#include <initializer_list>

namespace {

// The recording always uses 32 buffers of 1024 sample frames, whatever the file holds.
constexpr std::int32_t BufferNumber = 32;
constexpr std::int32_t BufferSize = 1024;
// More queue entries than a user could keep in the dialog's list.
constexpr std::int32_t MaxQueueCount = 1000;
// Where the window stands before the settings place it.
constexpr int DesignedLeft = 160;
constexpr int DesignedTop = 120;

const QString SectionSet = QStringLiteral("set");
const QString SectionQueue = QStringLiteral("Queue");
const QString SectionAutoPause = QStringLiteral("AutoPause");
const QString SectionAutoRestart = QStringLiteral("AutoRestart");
const QString SectionAutoName = QStringLiteral("AutoName");
const QString SectionAutoStop = QStringLiteral("AutoStop");
const QString SectionAlwaysOnTop = QStringLiteral("AlwaysOnTop");
const QString SectionGeneral = QStringLiteral("General");
const QString SectionPos = QStringLiteral("Pos");

const char* const NamePartKeys[] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
const char* const StopTimeKeys[] = {"Hour", "Minute", "Second"};

bool InRange(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value >= low && value <= high;
}

bool OneOf(std::int32_t value, std::initializer_list<std::int32_t> allowed) {
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// The bit rates that the options dialog lists for a sample rate.
bool OfferedBitRate(std::int32_t sampleRate, std::int32_t bitRate) {
    if (sampleRate == 44100) {
        return OneOf(bitRate, {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320});
    }
    return OneOf(bitRate, {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160});
}

// An integer that falls back to its default outside [low, high].
std::int32_t ReadIn(const TIniFile& ini, const QString& section, const char* key, std::int32_t def,
                    std::int32_t low, std::int32_t high) {
    const std::int32_t value = ini.ReadInteger(section, QLatin1String(key), def);
    return InRange(value, low, high) ? value : def;
}

QString Key(const char* stem, std::size_t n) {
    return QLatin1String(stem) + QString::number(n);
}

void ReadQueue(const TIniFile& ini) {
    QueueDisabled = ini.ReadBool(SectionQueue, QStringLiteral("Disable"), false);
    QueueList.clear();
    const std::int32_t count = ReadIn(ini, SectionQueue, "Count", 0, 0, MaxQueueCount);
    const auto devices = static_cast<std::int32_t>(MixerDevices.size());
    for (std::size_t n = 0; n < static_cast<std::size_t>(count); ++n) {
        auto entry = std::make_unique<TQueue>();
        entry->Date = ini.ReadString(SectionQueue, Key("Date", n), QString());
        entry->StartTime = ini.ReadString(SectionQueue, Key("StartTime", n), QString());
        entry->LengthTime = ini.ReadString(SectionQueue, Key("LengthTime", n), QString());
        entry->TargetFile = ini.ReadString(SectionQueue, Key("TargetFile", n), QString());
        entry->URL = ini.ReadString(SectionQueue, Key("URL", n), QString());
        entry->Device = ini.ReadInteger(SectionQueue, Key("Device", n), 0);
        if (!InRange(entry->Device, 0, devices - 1)) {
            entry->Device = 0;
        }
        entry->Line = ini.ReadInteger(SectionQueue, Key("Line", n), 0);
        entry->RecordType = ini.ReadInteger(SectionQueue, Key("RecordType", n), 1);
        if (!InRange(entry->RecordType, 0, 2)) {
            entry->RecordType = 1;
        }
        entry->Enable = ini.ReadBool(SectionQueue, Key("Enable", n), true);
        entry->AutoName = ini.ReadBool(SectionQueue, Key("AutoName", n), true);
        QueueList.push_back(std::move(entry));
    }
}

void WriteQueue(TIniFile& ini) {
    ini.WriteBool(SectionQueue, QStringLiteral("Disable"), QueueDisabled);
    ini.WriteInteger(SectionQueue, QStringLiteral("Count"), static_cast<std::int32_t>(QueueList.size()));
    for (std::size_t n = 0; n < QueueList.size(); ++n) {
        const TQueue& entry = *QueueList[n];
        ini.WriteString(SectionQueue, Key("Date", n), entry.Date);
        ini.WriteString(SectionQueue, Key("StartTime", n), entry.StartTime);
        ini.WriteString(SectionQueue, Key("LengthTime", n), entry.LengthTime);
        ini.WriteString(SectionQueue, Key("TargetFile", n), entry.TargetFile);
        ini.WriteString(SectionQueue, Key("URL", n), entry.URL);
        ini.WriteInteger(SectionQueue, Key("Device", n), entry.Device);
        ini.WriteInteger(SectionQueue, Key("Line", n), entry.Line);
        ini.WriteInteger(SectionQueue, Key("RecordType", n), entry.RecordType);
        ini.WriteBool(SectionQueue, Key("Enable", n), entry.Enable);
        ini.WriteBool(SectionQueue, Key("AutoName", n), entry.AutoName);
    }
}

// The user's Music folder, else the home folder.
QString DefaultAutoNamePath() {
    QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (music.isEmpty() || !QFileInfo(music).isDir()) {
        music = QDir::homePath();
    }
    return music.endsWith(QLatin1Char('/')) ? music : music + QLatin1Char('/');
}

} // namespace

void TZorvane::LoadSettings() {
    const TIniFile ini(SettingsFileName());

    FRecordType = ReadIn(ini, SectionSet, "RecordType", 2, 0, 2);
    FChannels = ReadIn(ini, SectionSet, "Channels", 2, 1, 2);
    FSampleRate = ini.ReadInteger(SectionSet, QStringLiteral("Sample Rate"), 44100);
    if (!OneOf(FSampleRate, {8000, 11025, 22050, 44100})) {
        FSampleRate = 44100;
    }
    FBitRate = ini.ReadInteger(SectionSet, QStringLiteral("MP3 Rate"), 128);
    if (!OfferedBitRate(FSampleRate, FBitRate)) {
        FBitRate = 128;
    }
    FBufferNumber = ini.ReadInteger(SectionSet, QStringLiteral("Buffer Number"), 16);
    FBufferSize = ini.ReadInteger(SectionSet, QStringLiteral("Buffer Size"), 2000);
    FAdvanced = ini.ReadInteger(SectionSet, QStringLiteral("Advanced"), 0);
    FBufferNumber = BufferNumber;
    FBufferSize = BufferSize;

    ReadQueue(ini);

    FAutoPause = ini.ReadBool(SectionAutoPause, QStringLiteral("Enable"), false);
    FAutoPauseLower = ReadIn(ini, SectionAutoPause, "LowerLevel", 30, 0, 100);
    FAutoPauseTime = ReadIn(ini, SectionAutoPause, "LowerTime", 5, 0, INT32_MAX);
    FAutoPauseLouder = ReadIn(ini, SectionAutoPause, "LouderLevel", 30, 0, 100);

    FAutoRestart = ini.ReadBool(SectionAutoRestart, QStringLiteral("Enable"), false);
    FRestartLower = ReadIn(ini, SectionAutoRestart, "LowerLevel", 30, 0, 100);
    FRestartTime = ReadIn(ini, SectionAutoRestart, "LowerTime", 5, 0, INT32_MAX);

    FAutoName = ini.ReadBool(SectionAutoName, QStringLiteral("Enable"), false);
    for (std::size_t i = 0; i < FNameParts.size(); ++i) {
        FNameParts[i] = ini.ReadBool(SectionAutoName, QLatin1String(NamePartKeys[i]), true);
    }
    FAutoNamePath = ini.ReadString(SectionAutoName, QStringLiteral("Path"), DefaultAutoNamePath());

    FAutoStop = ini.ReadBool(SectionAutoStop, QStringLiteral("Enable"), false);
    FStopTime[0] = ReadIn(ini, SectionAutoStop, StopTimeKeys[0], 0, 0, INT32_MAX);
    FStopTime[1] = ReadIn(ini, SectionAutoStop, StopTimeKeys[1], 10, 0, 59);
    FStopTime[2] = ReadIn(ini, SectionAutoStop, StopTimeKeys[2], 0, 0, 59);

    ui->AlwaysOnTop1->setChecked(ini.ReadBool(SectionAlwaysOnTop, QStringLiteral("AlwaysOnTop"), false));

    FRestartAfterStop = ini.ReadBool(SectionAutoStop, QStringLiteral("Start"), false);

    FDeviceId =
        ReadIn(ini, SectionGeneral, "DeviceId", -1, -1, static_cast<std::int32_t>(MixerDevices.size()) - 2);
    FUseSystemMixer = ini.ReadBool(SectionGeneral, QStringLiteral("UseSystemMixer"), false);
    FOpenTagEditAuto = ini.ReadBool(SectionGeneral, QStringLiteral("bOpenTagEditAuto"), false);
    FHideToTrayAfterMin = ini.ReadBool(SectionGeneral, QStringLiteral("bHideToTrayAfterMin"), false);
    FLogRealTime = ini.ReadBool(SectionGeneral, QStringLiteral("LogRealTime"), false);
    FAutoStart = ini.ReadBool(SectionGeneral, QStringLiteral("AutoStart"), false);

    const std::int32_t left = ini.ReadInteger(SectionPos, QStringLiteral("Left"), -1);
    const std::int32_t top = ini.ReadInteger(SectionPos, QStringLiteral("Top"), -1);
    if (left == -1) {
        const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
        PlaceWindow(desktop.x() + (desktop.width() - width()) / 2,
                    desktop.y() + (desktop.height() - height()) / 2);
    } else {
        PlaceWindow(left, top == -1 ? DesignedTop : top);
    }
}

// Brings the window onto the screen that holds its centre (else the primary one), whole where it fits.
void TZorvane::PlaceWindow(int Left, int Top) {
    const QRect wanted(Left, Top, width(), height());
    QScreen* screen = QGuiApplication::screenAt(wanted.center());
    const QRect desktop =
        (screen != nullptr ? screen : QGuiApplication::primaryScreen())->availableGeometry();
    const int x = std::max(desktop.left(), std::min(Left, desktop.right() + 1 - width()));
    const int y = std::max(desktop.top(), std::min(Top, desktop.bottom() + 1 - height()));
    move(x, y);
}

void TZorvane::SaveSettings() {
    const QString fileName = SettingsFileName();
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    TIniFile ini(fileName);
    try {
        ini.WriteBool(SectionAlwaysOnTop, QStringLiteral("AlwaysOnTop"), ui->AlwaysOnTop1->isChecked());

        ini.WriteInteger(SectionSet, QStringLiteral("RecordType"), FRecordType);
        ini.WriteInteger(SectionSet, QStringLiteral("Channels"), FChannels);
        ini.WriteInteger(SectionSet, QStringLiteral("Sample Rate"), FSampleRate);
        ini.WriteInteger(SectionSet, QStringLiteral("MP3 Rate"), FBitRate);
        ini.WriteInteger(SectionSet, QStringLiteral("Buffer Number"), FBufferNumber);
        ini.WriteInteger(SectionSet, QStringLiteral("Buffer Size"), FBufferSize);
        ini.WriteInteger(SectionSet, QStringLiteral("Advanced"), FAdvanced);

        ini.WriteBool(SectionGeneral, QStringLiteral("UseSystemMixer"), FUseSystemMixer);

        WriteQueue(ini);

        ini.WriteBool(SectionAutoPause, QStringLiteral("Enable"), FAutoPause);
        ini.WriteInteger(SectionAutoPause, QStringLiteral("LowerLevel"), FAutoPauseLower);
        ini.WriteInteger(SectionAutoPause, QStringLiteral("LouderLevel"), FAutoPauseLouder);
        ini.WriteInteger(SectionAutoPause, QStringLiteral("LowerTime"), FAutoPauseTime);

        ini.WriteBool(SectionAutoRestart, QStringLiteral("Enable"), FAutoRestart);
        ini.WriteInteger(SectionAutoRestart, QStringLiteral("LowerLevel"), FRestartLower);
        ini.WriteInteger(SectionAutoRestart, QStringLiteral("LowerTime"), FRestartTime);

        ini.WriteBool(SectionAutoName, QStringLiteral("Enable"), FAutoName);
        for (std::size_t i = 0; i < FNameParts.size(); ++i) {
            ini.WriteBool(SectionAutoName, QLatin1String(NamePartKeys[i]), FNameParts[i]);
        }
        ini.WriteString(SectionAutoName, QStringLiteral("Path"), FAutoNamePath);

        ini.WriteBool(SectionAutoStop, QStringLiteral("Enable"), FAutoStop);
        for (std::size_t i = 0; i < FStopTime.size(); ++i) {
            ini.WriteInteger(SectionAutoStop, QLatin1String(StopTimeKeys[i]), FStopTime[i]);
        }

        ini.WriteInteger(SectionGeneral, QStringLiteral("DeviceId"), FDeviceId);
        ini.WriteBool(SectionGeneral, QStringLiteral("bOpenTagEditAuto"), FOpenTagEditAuto);
        ini.WriteBool(SectionGeneral, QStringLiteral("bHideToTrayAfterMin"), FHideToTrayAfterMin);
        ini.WriteBool(SectionGeneral, QStringLiteral("LogRealTime"), FLogRealTime);
        ini.WriteBool(SectionGeneral, QStringLiteral("AutoStart"), FAutoStart);

        ini.WriteInteger(SectionPos, QStringLiteral("Left"), x());
        ini.WriteInteger(SectionPos, QStringLiteral("top"), y());

        ini.WriteBool(SectionAutoStop, QStringLiteral("Start"), FRestartAfterStop);
    } catch (const EIniFileException& error) {
        ShowErrorMessage(QString::fromStdString(error.what()));
    }
}
