// TZorvane: the main window, the program's run state and its settings store. The settings are plain fields
// that the dialogs read and write through the global instance Zorvane. Its handlers live in files named
// after their concern (Settings.cpp, Shell.cpp, RecordingControl.cpp, TargetFile.cpp, Meters.cpp,
// SilenceRules.cpp, CommandLine.cpp, MixerButton.cpp); engine messages reach it through a message window of
// its own. GUI thread only.
#pragma once

#include "ImageList/TImageList.h"
#include "Trayicon/TTrayIcon.h"
#include "art/Artwork.h"
#include "dialogs/SaveDialog.h"
#include "record/RecordTypes.h"
#include "win/System.h"

#include <QDateTime>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QTime>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace Ui {
class TZorvane;
}
class TfmFileExists;
class TfmQueue;
struct TQueue;

// Posted by the main window to itself once at creation, to apply the command line.
constexpr win::UINT WM_STARTUP = win::WM_USER + 10;
// The wave-out device's report of a returned output buffer.
constexpr win::UINT MM_WOM_DONE = 0x3BD;

class TZorvane : public QWidget {
public:
    // ProgramFolder holds the support files (ti.ico, face.bmp, help.html), with a trailing '/'. Shell
    // stands in for the notification area (null: the desktop's).
    explicit TZorvane(QString ProgramFolder, std::unique_ptr<TrayShell> Shell = nullptr);
    ~TZorvane() override;

    // The message window that StartRecord and PlayFile get as their host window.
    win::HWND Handle() const { return FHandle; }
    const QString& ProgramFolder() const { return FProgramFolder; }

    // Creation, close and destruction (Zorvane.cpp).
    void FormCreate(QObject* Sender);
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void FormClose(QObject* Sender);
    void FormDestroy(QObject* Sender);

    // Settings file (Settings.cpp).
    void LoadSettings();
    void SaveSettings();

    // Window shell (Shell.cpp).
    void imMainMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void imMainMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void imMainMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void ShowLedTime(std::int32_t Seconds);
    void tmRecordCircleTimer(QObject* Sender);
    void ApplicationEvents1Idle(QObject* Sender);
    void ApplicationEvents1Minimize(QObject* Sender);
    QString ShortenFileName(const QString& Path) const;
    void AlwaysOnTop1Click(QObject* Sender);
    void ShowOutsideTopmostBand(const std::function<void()>& ShowDialog);
    void Hidetotrayicon1Click(QObject* Sender);
    void Restore1Click(QObject* Sender);
    void TrayIcon1Click(QObject* Sender);
    void TrayIcon1DblClick(QObject* Sender);
    void Minimize1Click(QObject* Sender);
    void Exit1Click(QObject* Sender);
    void Help1Click(QObject* Sender);

    // Recording devices (MixerButton.cpp).
    void btnMixerClick(QObject* Sender);

    // Options dialog (OptionsLauncher.cpp).
    void tbSetClick(QObject* Sender);

    // Recording control (RecordingControl.cpp).
    void StartRecording();
    void StopRecordingEngine();
    void btnStopClick(QObject* Sender);
    void ResetRecordingDisplay();
    void ShowRecordingStatus();
    QString ElapsedText() const;
    static QString TwoDigitStr(std::int32_t Value);
    void TogglePause(bool Manual);
    void tbPauseClick(QObject* Sender);
    void tbrecandpauseClick(QObject* Sender);
    void tmRecordTimeTimer(QObject* Sender);
    // Stops a recording that still runs when the message loop has ended, so the file is finished.
    void EndRecordingAtExit();

    // Target file (TargetFile.cpp).
    void tbRecordClick(QObject* Sender);
    void tbOpenClick(QObject* Sender);
    void MakeAutoName(QString& Name);

    // Command line (CommandLine.cpp): WMStartUp applies the program's arguments, without the program name.
    void WMStartUp();
    void ApplyCommandLine(const QStringList& Arguments);

    // Meters and silence rules (Meters.cpp, SilenceRules.cpp).
    void WMRecordLevel(win::WPARAM WParam, win::LPARAM LParam);
    void DrawMeterBack();
    void DrawMeterLit(int Count);
    void DrawPeakMark();

    // Handlers of the playback, queue, tag, log, about and options windows (PendingHandlers.cpp).
    void EditMP3Tag1Click(QObject* Sender);
    void About1Click(QObject* Sender);
    void AppendRealTimeLog();
    void tbPlayItClick(QObject* Sender);
    void tbStopPlaybackClick(QObject* Sender);
    void imTrackButtonMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                                int Y);
    void imTrackButtonMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void imTrackButtonMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                              int Y);
    void PlayIt1Click(QObject* Sender);
    void StopPlayback1Click(QObject* Sender);
    void tbQueueClick(QObject* Sender);
    void tmQueueTimer(QObject* Sender);
    void MMWomDone(win::WPARAM WParam, win::LPARAM LParam);
    void WMPlaybackEnd();

    // Level labels' fit (Meters.cpp): widens them, where the font needs it, to show every level whole.
    void FitLevelLabels();

    // Playback, seek bar and real-time log (Playback.cpp, SeekBar.cpp, RealTimeLog.cpp).
    void ResetPlaybackDisplay();
    void PlayFrom(std::uint32_t Ms);
    void HaltPlayback();
    void ShowPlayPosition();
    void SeekFromTrackButton();
    static QString SecondsToText(std::int32_t Seconds);
    void LoadRealTimeLog();
    std::int32_t RealTimeBase(std::int32_t Position) const;
    // The local time of day; tests put a clock of their own here.
    std::function<QTime()> ClockSource = [] { return QTime::currentTime(); };
    // The running playback's device, from its open report: only its returned buffers move the position.
    win::WPARAM FPlayDevice = 0;
    // The time log of this recording could not be written, and the user has been told.
    bool FTimeLogFailed = false;

    // Shows one of the notification-area pictures loaded at start-up.
    void ShowTrayPicture(Artwork::TrayPicture Picture);
    Artwork::TrayPicture TrayPictureShown() const { return FTrayPicture; }

    // The system tick count (ms, wrapping); tests put a clock of their own here.
    std::function<win::DWORD()> TickSource = win::GetTickCount;
    // The save dialog of the target file.
    TSaveDialog SaveDialog1;
    // Stands in for showing the file-exists dialog modally when set (tests click its buttons).
    std::function<void(TfmFileExists&)> OnShowFileExists;

    // Recording queue (QueueRunner.cpp): the clock that the runner reads (tests set their own), a stand-in
    // for showing the queue dialog modally (tests), and the guard that keeps the runner from running inside
    // its own message box.
    std::function<QDateTime()> QueueClock = [] { return QDateTime::currentDateTime(); };
    std::function<void(TfmQueue&)> OnShowQueue;
    bool FQueueBusy = false;
    bool StartQueueEntry(TQueue& Entry, const QDateTime& Start);
    bool SettleQueueName(const TQueue& Entry, QString& Name);

    // The components of the form.
    std::unique_ptr<Ui::TZorvane> ui;
    QMenu* PopupMenu1;
    TTrayIcon* TrayIcon1;
    QTimer* tmRecordCircle;
    QTimer* tmRecordTime;
    QTimer* tmQueue;
    TImageList* imCircle;
    TImageList* imNum;
    TImageList* imIcon;

    // Run state, in declared order; the owning handlers come with later windows.
    bool FDragging = false;
    std::int32_t FDragLeft = 0;
    std::int32_t FDragTop = 0;
    QPoint FDragCursor;
    std::int32_t FElapsed = 0;
    std::int32_t FAdvanced = 0;
    QString FFileName;
    bool FQueueRecording = false;
    std::int32_t FQueueLength = 0;
    bool FRecording = false;
    bool FPaused = false;
    QString FStatusText;
    win::DWORD FQuietSince = 0;
    bool FSkipSilence = false;
    // The meter surfaces: each image stands for a memory context with its bitmap.
    QImage FBackDC;
    QImage FLitDC;
    QImage FPeakDC;
    std::int32_t FLeftCells = 0;
    std::int32_t FRightCells = 0;
    // What each meter shows, so that a level that changes nothing draws nothing; {-1, -1}: the rest picture.
    struct TMeterShown {
        std::int32_t Cells = -1;
        std::int32_t MarkerX = -1;
        bool operator==(const TMeterShown&) const = default;
    };
    TMeterShown FLeftShown;
    TMeterShown FRightShown;
    win::DWORD FLabelTick = 0;
    bool FSeeking = false;
    std::int32_t FSeekMin = 0;
    std::int32_t FSeekMax = 0;
    bool FPlaying = false;
    std::int32_t FPlayLength = 0;
    TMusicInfo FInfo{};
    std::int64_t FPlayedFrames = 0;
    std::int32_t FPlayPos = 0;
    std::int32_t FMaxLeft = 0;
    std::int32_t FMaxRight = 0;
    win::DWORD FMaxLeftTick = 0;
    win::DWORD FMaxRightTick = 0;
    std::int32_t FAppend = 0;
    std::int32_t FStartPos = 0;
    std::int32_t FOldLength = 0;
    win::DWORD FSegmentTick = 0;
    std::int32_t FRecordedMs = 0;
    bool FQuitAfter = false;
    bool FCmdLineRecording = false;
    std::int32_t FCmdLineSeconds = 0;
    bool FStartHidden = false;
    bool FWin9x = false;
    std::unique_ptr<QStringList> FTimeLog;
    // A stop is under way (engine, display, tag editor): nested handlers leave the recording alone.
    bool FStopping = false;
    // The program is ending: nothing may start a recording any more.
    bool FClosing = false;

    // Settings (keys and defaults in Settings.cpp).
    std::int32_t FRecordType = 0;
    std::int32_t FChannels = 0;
    std::int32_t FSampleRate = 0;
    std::int32_t FBitRate = 0;
    std::int32_t FBufferNumber = 0;
    std::int32_t FBufferSize = 0;
    bool FAutoPause = false;
    std::int32_t FAutoPauseLower = 0;
    std::int32_t FAutoPauseTime = 0;
    std::int32_t FAutoPauseLouder = 0;
    bool FAutoName = false;
    std::array<bool, 6> FNameParts{}; // year, month, day, hour, minute, second
    QString FAutoNamePath;
    bool FAutoStop = false;
    std::array<std::int32_t, 3> FStopTime{}; // hours, minutes, seconds
    bool FAutoRestart = false;
    std::int32_t FRestartLower = 0;
    std::int32_t FRestartTime = 0;
    std::int32_t FDeviceId = 0;
    bool FRestartAfterStop = false;
    bool FUseSystemMixer = false;

    QPointer<QWidget> FMixerWnd; // the recording-control window; null when none (or closed by the user)
    std::int32_t FMixerFlag = 0;

    bool FOpenTagEditAuto = false;
    bool FHideToTrayAfterMin = false;
    bool FLogRealTime = false;
    bool FAutoStart = false;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    struct MeterChannel;
    void ShowMeterRest();
    void ResetMeterDisplay();
    std::int32_t KnobPosition(std::int32_t Left) const;

    void StopRecordingThen(QObject* Sender, bool RestartFollows);
    void RestartUnderAutoName();
    void RunQueueRunner(QObject* Sender);
    void ShowPausedTitle();
    void SetPauseButton(bool Paused);
    void SetTargetName(const QString& Name);
    bool ExecuteSaveDialog();
    bool ChooseTargetFile();
    bool SettleExistingFile();
    std::int32_t AskFileExists();
    void SetContinueValues();
    bool ApplySilenceRules(std::int32_t LeftDb, std::int32_t RightDb);
    bool QuietLimitReached(std::int32_t Seconds) const;
    void UpdateMeter(const MeterChannel& Channel, std::int32_t Db, bool RewriteLabel, win::DWORD Now);

    void CreateComponents(std::unique_ptr<TrayShell> Shell);
    void SetupHandlers();
    void LoadTrayPictures();
    void LoadFace();
    void PlaceMixerWindow();
    void OpenHelp();
    void MinimizeApplication();
    void PlaceWindow(int Left, int Top);

    QString FProgramFolder;
    win::HWND FHandle = nullptr;
    std::array<QIcon, 5> FTrayIcons; // loaded once, in the order of Artwork::TrayPictures
    Artwork::TrayPicture FTrayPicture = Artwork::TrayPicture::Idle;
};

// The one main window, set while it exists.
extern TZorvane* Zorvane;

// The application title: the main window's title on the taskbar and the caption of the program's boxes.
QString ApplicationTitle();
void SetApplicationTitle(const QString& Title);
