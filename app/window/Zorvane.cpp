// The main window's components, their wiring, and its creation, close and destruction.
#include "window/Zorvane.h"

#include "art/BuiltInPictures.h"
#include "dialogs/DialogOwner.h"
#include "engine/EngineBridge.h"
#include "start/StartupPrefetch.h"
#include "ui_Zorvane.h"
#include "win/MessageBox.h"
#include "win/System.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QImageReader>

TZorvane* Zorvane = nullptr;

namespace {

QString& TitleStore() {
    static QString title;
    return title;
}

struct ButtonSetup {
    TTransparentButton* Ui::TZorvane::*Button;
    const char* Caption;
    int Glyph;
};

// Caption and glyph of the ten buttons, from left to right.
constexpr ButtonSetup Buttons[] = {
    {&Ui::TZorvane::tbOpen, "Open", 7},
    {&Ui::TZorvane::tbRec, "Rec", 11},
    {&Ui::TZorvane::tbPause, "Pause", 12},
    {&Ui::TZorvane::tbStop, "Stop", 13},
    {&Ui::TZorvane::tbrecandpause, "Rec&&Pause", 17},
    {&Ui::TZorvane::tbPlayIt, "Play", 3},
    {&Ui::TZorvane::tbStopPlayback, "Stop", 5},
    {&Ui::TZorvane::tbMixer, "Volume", 14},
    {&Ui::TZorvane::tbQueue, "Queue", 15},
    {&Ui::TZorvane::tbSet, "Option", 16},
};

} // namespace

QString ApplicationTitle() {
    return TitleStore();
}

void SetApplicationTitle(const QString& Title) {
    TitleStore() = Title;
    QGuiApplication::setApplicationDisplayName(Title);
    if (Zorvane != nullptr) {
        Zorvane->setWindowTitle(Title);
    }
}

TZorvane::TZorvane(QString ProgramFolder, std::unique_ptr<TrayShell> Shell)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), ui(std::make_unique<Ui::TZorvane>()),
      FProgramFolder(std::move(ProgramFolder)) {
    Zorvane = this;
    SetDialogOwner(this);
    ui->setupUi(this);
    setWindowTitle(ApplicationTitle());
    CreateComponents(std::move(Shell));
    SetupHandlers();
    FHandle = CreateMessageWindow(this);
    FormCreate(this);
    // Last, because the first text measured needs the font configuration, which is read on another thread
    // meanwhile.
    AwaitFontConfiguration();
    FitLevelLabels();
}

TZorvane::~TZorvane() {
    FormDestroy(this);
    DestroyMessageWindow(FHandle);
    if (Zorvane == this) {
        Zorvane = nullptr;
    }
}

void TZorvane::CreateComponents(std::unique_ptr<TrayShell> Shell) {
    setFixedSize(Artwork::SkinWidth, Artwork::SkinHeight);
    QPalette face = palette();
    face.setColor(QPalette::Window, QColor(50, 50, 50));
    setPalette(face);
    setAutoFillBackground(true);

    // Colours by palette rather than style sheet, which would bring its engine into the start-up.
    const auto colourText = [&face](QLabel* label, const QColor& colour) {
        QPalette text = face;
        text.setColor(QPalette::WindowText, colour);
        label->setPalette(text);
    };
    for (QLabel* label : {ui->lbFileName, ui->lbMaxL, ui->lbMaxR, ui->lbLeftDB, ui->lbRightDB}) {
        colourText(label, Qt::white);
    }
    colourText(ui->lbStatus, QColor(192, 192, 192));

    ui->imMain->setPixmap(QPixmap::fromImage(LoadBuiltInPicture(BuiltInPicture::Skin)));
    ui->imTrackBar->setPixmap(QPixmap::fromImage(LoadBuiltInPicture(BuiltInPicture::SeekGroove)));
    ui->imTrackButton->setPixmap(QPixmap::fromImage(LoadBuiltInPicture(BuiltInPicture::SeekKnob)));
    ui->Image1->setPixmap(QPixmap::fromImage(LoadBuiltInPicture(BuiltInPicture::StatusBackground)));

    imCircle = new TImageList(60, 60, this);
    imCircle->Add(LoadBuiltInPicture(BuiltInPicture::ReelFrames));
    imNum = new TImageList(15, 30, this);
    imNum->Add(LoadBuiltInPicture(BuiltInPicture::LedDigits));
    imIcon = new TImageList(20, 20, this);
    imIcon->Add(LoadBuiltInPicture(BuiltInPicture::ButtonGlyphs));
    for (TIndexImage* digit : {ui->n1, ui->n2, ui->n3, ui->n4, ui->n5, ui->n6}) {
        digit->SetImageList(imNum);
    }
    ui->tb1->SetImageList(imCircle);
    ui->tb2->SetImageList(imCircle);

    QPalette caption = palette();
    caption.setColor(QPalette::Active, QPalette::WindowText, Qt::yellow);
    caption.setColor(QPalette::Inactive, QPalette::WindowText, Qt::yellow);
    for (const ButtonSetup& setup : Buttons) {
        TTransparentButton* button = (*ui).*(setup.Button);
        button->SetImageList(imIcon);
        button->SetImageIndex(setup.Glyph);
        button->SetCaption(QString::fromLatin1(setup.Caption));
        button->SetTextAlign(ttaBottom);
        button->setPalette(caption);
    }

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addActions({ui->SelectFile1, ui->StartRecording1, ui->PauseRecording1,
                            ui->Startandpauserecording1, ui->StopRecording1});
    PopupMenu1->addSeparator(); // N10
    PopupMenu1->addActions({ui->PlayIt1, ui->StopPlayback1});
    PopupMenu1->addSeparator(); // N7
    PopupMenu1->addActions(
        {ui->AlwaysOnTop1, ui->Mixerdialog1, ui->QueueRecording1, ui->Setting1, ui->EditMP3Tag1});
    PopupMenu1->addSeparator(); // N8
    PopupMenu1->addActions({ui->Help1, ui->About1});
    PopupMenu1->addSeparator(); // N9
    PopupMenu1->addActions({ui->Minimize1, ui->Hidetotrayicon1, ui->Restore1, ui->Exit1});

    TrayIcon1 = Shell ? new TTrayIcon(this, std::move(Shell)) : new TTrayIcon(this);
    TrayIcon1->SetPopupMenu(PopupMenu1);

    tmRecordCircle = new QTimer(this);
    tmRecordCircle->setInterval(100);
    tmRecordTime = new QTimer(this);
    tmRecordTime->setInterval(200);
    tmQueue = new QTimer(this);
    tmQueue->setInterval(500);
    tmQueue->start();
}

void TZorvane::SetupHandlers() {
    using Handler = void (TZorvane::*)(QObject*);
    const std::pair<TTransparentButton*, Handler> buttons[] = {
        {ui->tbOpen, &TZorvane::tbOpenClick},
        {ui->tbRec, &TZorvane::tbRecordClick},
        {ui->tbPause, &TZorvane::tbPauseClick},
        {ui->tbStop, &TZorvane::btnStopClick},
        {ui->tbrecandpause, &TZorvane::tbrecandpauseClick},
        {ui->tbPlayIt, &TZorvane::tbPlayItClick},
        {ui->tbStopPlayback, &TZorvane::tbStopPlaybackClick},
        {ui->tbMixer, &TZorvane::btnMixerClick},
        {ui->tbQueue, &TZorvane::tbQueueClick},
        {ui->tbSet, &TZorvane::tbSetClick},
    };
    for (const auto& [button, handler] : buttons) {
        button->OnClick = [this, handler](QObject* Sender) { RunHandler([&] { (this->*handler)(Sender); }); };
    }

    const std::pair<QAction*, Handler> items[] = {
        {ui->SelectFile1, &TZorvane::tbOpenClick},
        {ui->StartRecording1, &TZorvane::tbRecordClick},
        {ui->PauseRecording1, &TZorvane::tbPauseClick},
        {ui->Startandpauserecording1, &TZorvane::tbrecandpauseClick},
        {ui->StopRecording1, &TZorvane::btnStopClick},
        {ui->PlayIt1, &TZorvane::PlayIt1Click},
        {ui->StopPlayback1, &TZorvane::StopPlayback1Click},
        {ui->Mixerdialog1, &TZorvane::btnMixerClick},
        {ui->QueueRecording1, &TZorvane::tbQueueClick},
        {ui->Setting1, &TZorvane::tbSetClick},
        {ui->EditMP3Tag1, &TZorvane::EditMP3Tag1Click},
        {ui->Help1, &TZorvane::Help1Click},
        {ui->About1, &TZorvane::About1Click},
        {ui->Minimize1, &TZorvane::Minimize1Click},
        {ui->Hidetotrayicon1, &TZorvane::Hidetotrayicon1Click},
        {ui->Restore1, &TZorvane::Restore1Click},
        {ui->Exit1, &TZorvane::Exit1Click},
    };
    for (const auto& [item, handler] : items) {
        connect(item, &QAction::triggered, this,
                [this, item, handler] { RunHandler([&] { (this->*handler)(item); }); });
    }
    // The menu has already flipped the check mark; the handler flips it itself.
    connect(ui->AlwaysOnTop1, &QAction::triggered, this, [this] {
        ui->AlwaysOnTop1->toggle();
        AlwaysOnTop1Click(ui->AlwaysOnTop1);
    });

    TrayIcon1->OnClick = [this](QObject* Sender) { TrayIcon1Click(Sender); };
    TrayIcon1->OnDblClick = [this](QObject* Sender) { TrayIcon1DblClick(Sender); };

    connect(tmRecordCircle, &QTimer::timeout, this, [this] { tmRecordCircleTimer(tmRecordCircle); });
    connect(tmRecordTime, &QTimer::timeout, this,
            [this] { RunHandler([this] { tmRecordTimeTimer(tmRecordTime); }); });
    connect(tmQueue, &QTimer::timeout, this, [this] { RunHandler([this] { RunQueueRunner(tmQueue); }); });
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { ApplicationEvents1Idle(qApp); });

    ui->imMain->installEventFilter(this);
    ui->imTrackButton->installEventFilter(this);
}

void TZorvane::FormCreate(QObject*) {
    for (TIndexImage* image : {ui->tb1, ui->tb2, ui->n1, ui->n2, ui->n3, ui->n4, ui->n5, ui->n6}) {
        image->SetBackImage(ui->imMain);
    }
    LoadSettings();
    FTimeLog = std::make_unique<QStringList>();
    FWin9x = win::GetVersion() >= 0x80000000u;
    if (ui->AlwaysOnTop1->isChecked()) {
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    FSeekMin = ui->imTrackBar->x();
    FSeekMax = ui->imTrackBar->x() + ui->imTrackBar->width() - ui->imTrackButton->width();
    FQueueRecording = false;
    FFileName.clear();
    ui->lbFileName->setText(QStringLiteral("[null]"));
    ui->lbFileName->setToolTip(QStringLiteral("[null]"));
    FStatusText = QStringLiteral("Ready ...");
    SetApplicationTitle(QStringLiteral("Calvessa"));
    TrayIcon1->SetToolTip(QStringLiteral("Calvessa"));
    LoadTrayPictures();
    ShowTrayPicture(Artwork::TrayPicture::Idle);
    ui->lbStatus->setText(FStatusText);
    win::PostMessageA(FHandle, WM_STARTUP, 0, 0);

    const QSize meter = ui->imLeft->size();
    for (QImage* surface : {&FBackDC, &FLitDC, &FPeakDC}) {
        *surface = QImage(meter, QImage::Format_RGB32);
        surface->fill(Qt::black); // a new bitmap's content
    }
    DrawMeterBack();
    DrawMeterLit(76);
    DrawPeakMark();
    ShowMeterRest();
    LoadFace();
}

// Missing or unreadable pictures are reported together, once; a drawn picture takes their place.
void TZorvane::LoadTrayPictures() {
    QStringList failures;
    for (std::size_t i = 0; i < FTrayIcons.size(); ++i) {
        const Artwork::TrayPicture picture = Artwork::TrayPictures[i];
        const QString path = FProgramFolder + QString::fromLatin1(Artwork::TrayFileName(picture));
        QImage image(path);
        if (image.isNull()) {
            failures.append(QStringLiteral("Cannot open file %1.").arg(path));
            image = Artwork::TrayImage(picture);
        }
        FTrayIcons[i] = QIcon(QPixmap::fromImage(image));
    }
    if (!failures.isEmpty()) {
        ShowErrorBox(failures.join(QLatin1Char('\n')));
    }
}

void TZorvane::ShowTrayPicture(Artwork::TrayPicture Picture) {
    FTrayPicture = Picture;
    TrayIcon1->SetIcon(FTrayIcons[static_cast<std::size_t>(Picture)]);
    if (TrayIcon1->Active()) {
        TrayIcon1->SetActive(false);
        TrayIcon1->SetActive(true);
    }
}

// A face.bmp beside the program replaces the skin and sets the window's size; a damaged one is reported
// and the built-in skin stays.
void TZorvane::LoadFace() {
    const QString path = FProgramFolder + QStringLiteral("face.bmp");
    if (!QFile::exists(path)) {
        return;
    }
    QImageReader reader(path);
    const QImage face = reader.read();
    if (face.isNull()) {
        ShowErrorMessage(reader.error() == QImageReader::FileNotFoundError ||
                                 reader.error() == QImageReader::DeviceError
                             ? QStringLiteral("Cannot open file %1").arg(path)
                             : QStringLiteral("Bitmap image is not valid: %1").arg(path));
        return;
    }
    ui->imMain->setPixmap(QPixmap::fromImage(face));
    ui->imMain->resize(face.size());
    setFixedSize(face.size());
}

void TZorvane::FormCloseQuery(QObject*, bool& CanClose) {
    if (!FRecording) {
        return;
    }
    if (AskYesNo(QStringLiteral("You are recording, Stop recording and Quit ?"), QStringLiteral("Confirm"))) {
        // No queue entry may start in the stop: the window closes with the file finished.
        FClosing = true;
        btnStopClick(this);
    } else {
        CanClose = false;
    }
}

void TZorvane::FormClose(QObject*) {
    SaveSettings();
}

void TZorvane::FormDestroy(QObject*) {
    FTimeLog.reset();
}

void TZorvane::closeEvent(QCloseEvent* Event) {
    bool canClose = true;
    FormCloseQuery(this, canClose);
    if (!canClose) {
        Event->ignore();
        return;
    }
    FClosing = true;
    FormClose(this);
    Event->accept();
}

void TZorvane::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    // After the minimise has finished: hiding inside it would be undone by it.
    if (Event->type() == QEvent::WindowStateChange && isMinimized()) {
        QMetaObject::invokeMethod(
            this, [this] { ApplicationEvents1Minimize(qApp); }, Qt::QueuedConnection);
    }
}
