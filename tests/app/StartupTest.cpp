// The main window's creation, close question and the engine binding's failure message.
#include "CaseNames.h"
#include "ZorvaneFixture.h"
#include "art/BuiltInPictures.h"
#include "engine/EngineBridge.h"
#include "win/Window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace zorvane::testing {
namespace {

using StartupTest = ZorvaneTest;

// The label has to exist, since the lookup result is used without a check.
QString LabelText(TZorvane& window, const char* name) {
    return window.findChild<QLabel*>(QString::fromLatin1(name))->text();
}

TEST_F(StartupTest, CreationShowsTheReadyTextsAndRetitles) {
    // Read before MakeWindow, because creating the window changes the application's title.
    EXPECT_EQ(ApplicationTitle(), "Zorvane");
    TZorvane& window = MakeWindow();
    EXPECT_EQ(ApplicationTitle(), "Calvessa");
    EXPECT_EQ(window.windowTitle(), "Calvessa");
    EXPECT_EQ(window.TrayIcon1->ToolTip(), "Calvessa");
    EXPECT_EQ(LabelText(window, "lbStatus"), "Ready ...");
    EXPECT_EQ(window.FStatusText, "Ready ...");
    EXPECT_EQ(LabelText(window, "lbFileName"), "[null]");
    EXPECT_EQ(window.findChild<QLabel*>("lbFileName")->toolTip(), "[null]");
    // "[null]" is only what the label shows. The member stays empty, so code that asks whether a
    // file is chosen has to test the member and not the label's text.
    EXPECT_TRUE(window.FFileName.isEmpty());
    EXPECT_EQ(window.FSeekMin, 16);
    // Follows from the layout: the track starts at x 16 and is 370 wide, and the button is 30
    // wide, so the button's left edge can go no further than 16 + 370 - 30 = 356.
    EXPECT_EQ(window.FSeekMax, 356);
    ASSERT_NE(window.FTimeLog, nullptr);
    EXPECT_FALSE(window.FWin9x);
    // The streamed text is evaluated only when the expectation fails, which means that there is a
    // first box to read.
    EXPECT_TRUE(FBoxes.Boxes.empty()) << FBoxes.Boxes.front().Text;
}

TEST_F(StartupTest, CreationPostsTheStartUpMessageToItself) {
    TZorvane& window = MakeWindow();
    win::MSG message{};
    // The filter takes only WM_STARTUP, and PM_REMOVE removes it without running its handler. The
    // second peek would therefore find only a second posting. Events must not be processed before
    // this point, or the message could already be gone.
    ASSERT_TRUE(win::PeekMessageA(&message, window.Handle(), WM_STARTUP, WM_STARTUP, win::PM_REMOVE));
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_EQ(message.lParam, 0);
    EXPECT_FALSE(win::PeekMessageA(&message, window.Handle(), WM_STARTUP, WM_STARTUP, win::PM_REMOVE))
        << "posted once";
}

TEST_F(StartupTest, MetersShowTheirRestPicture) {
    TZorvane& window = MakeWindow();
    ASSERT_EQ(window.FBackDC.size(), QSize(228, 7));
    const QImage left = window.findChild<QLabel*>("imLeft")->pixmap().toImage();
    const QImage right = window.findChild<QLabel*>("imright")->pixmap().toImage();
    // QImage treats pictures of different formats as unequal, so the label's picture is converted
    // before the comparison.
    EXPECT_EQ(left.convertToFormat(QImage::Format_RGB32), window.FBackDC);
    EXPECT_EQ(right.convertToFormat(QImage::Format_RGB32), window.FBackDC);
    // Cells are 3 pixels apart, so the 228 pixels hold cells 0 to 75, and this reads the first
    // column of cell 70.
    EXPECT_EQ(window.FBackDC.pixelColor(3 * 70, 1), QColor(96, 0, 0)) << "the loud cells are dark red";
    // The + 1 steps over the cell's first column, which stays black in the lit picture. From cell
    // 38 to cell 75 red rises from 128 to 252 while green falls from 127 to 3.
    EXPECT_EQ(window.FLitDC.pixelColor(3 * 38 + 1, 4), QColor(128, 127, 0));
    EXPECT_EQ(window.FLitDC.pixelColor(3 * 75 + 1, 1), QColor(252, 3, 0));
    EXPECT_EQ(window.FLitDC.pixelColor(0, 1), QColor(Qt::black)) << "no fill between lit cells";
    EXPECT_EQ(window.FPeakDC.pixelColor(1, 5), QColor(Qt::white));
}

TEST_F(StartupTest, WithoutSettingsTheWindowIsCentred) {
    TZorvane& window = MakeWindow();
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    // The available area leaves out panels and may not start at 0, so its origin is added. On a
    // free 1920 x 1080 screen the window would go to (760, 435).
    EXPECT_EQ(window.pos(),
              QPoint(desktop.x() + (desktop.width() - 400) / 2, desktop.y() + (desktop.height() - 210) / 2));
}

struct MissingPictureCase {
    const char* File;
};

void PrintTo(const MissingPictureCase& c, std::ostream* out) {
    *out << "File=" << testsupport::Quoted(c.File);
}

class MissingTrayPictureTest : public StartupTest,
                               public ::testing::WithParamInterface<MissingPictureCase> {};

TEST_P(MissingTrayPictureTest, IsReportedOnceAndCreationCarriesOn) {
    const QString path = FProgramFolder + QString::fromLatin1(GetParam().File);
    // Removed before the window is made, because creation is what reports the missing picture.
    QFile::remove(path);
    TZorvane& window = MakeWindow();
    ASSERT_EQ(FBoxes.Boxes.size(), 1u);
    EXPECT_EQ(FBoxes.Boxes[0].Text, "Cannot open file " + path.toStdString() + ".");
    EXPECT_EQ(FBoxes.Boxes[0].Caption, "Calvessa");
    // The mask keeps the icon bits of the message box type, so the buttons are not part of this
    // check.
    EXPECT_EQ(FBoxes.Boxes[0].Type & 0xF0u, win::MB_ICONERROR);
    EXPECT_FALSE(window.TrayIcon1->Icon().isNull()) << "a drawn picture takes its place";
    EXPECT_EQ(LabelText(window, "lbStatus"), "Ready ...");
    EXPECT_EQ(window.FBackDC.size(), QSize(228, 7));
    // The start-up message is still posted, so creation went on after the error.
    win::MSG message{};
    EXPECT_TRUE(win::PeekMessageA(&message, window.Handle(), WM_STARTUP, WM_STARTUP, win::PM_REMOVE));
}

INSTANTIATE_TEST_SUITE_P(Files, MissingTrayPictureTest,
                         ::testing::Values(MissingPictureCase{"ti.ico"}, MissingPictureCase{"ti_rec.ico"},
                                           MissingPictureCase{"ti_play_p.ico"}));

TEST_F(StartupTest, DamagedTrayPictureIsReported) {
    QFile file(FProgramFolder + "ti.ico");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file exists and opens but its content is no icon, which is a different failure from a
    // missing file. Only the file's name is required in the message.
    file.write("not an icon");
    file.close();
    MakeWindow();
    ASSERT_EQ(FBoxes.Boxes.size(), 1u);
    EXPECT_NE(FBoxes.Boxes[0].Text.find("ti.ico"), std::string::npos);
}

TEST_F(StartupTest, FaceBitmapReplacesTheSkin) {
    // The size differs from the built-in 400 x 210 in both directions, so neither dimension can
    // match by accident. BMP keeps the pixels exactly, which allows the exact colour check below.
    QImage face(420, 200, QImage::Format_RGB32);
    face.fill(QColor(10, 120, 200));
    ASSERT_TRUE(face.save(FProgramFolder + "face.bmp", "BMP"));
    TZorvane& window = MakeWindow();
    EXPECT_TRUE(FBoxes.Boxes.empty());
    const QImage shown = window.findChild<QLabel*>("imMain")->pixmap().toImage();
    EXPECT_EQ(shown.size(), QSize(420, 200));
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(10, 120, 200));
    EXPECT_EQ(window.size(), QSize(420, 200)) << "the window takes the picture's size";
}

TEST_F(StartupTest, DamagedFaceBitmapIsReportedAndTheSkinStays) {
    QFile file(FProgramFolder + "face.bmp");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text starts with "BM", the signature of a bitmap file, so a check of the first two bytes
    // alone would accept it.
    file.write("BM this is not a bitmap");
    file.close();
    TZorvane& window = MakeWindow();
    ASSERT_EQ(FBoxes.Boxes.size(), 1u);
    EXPECT_EQ(FBoxes.Boxes[0].Text,
              "Bitmap image is not valid: " + (FProgramFolder + "face.bmp").toStdString() + ".");
    EXPECT_EQ(window.findChild<QLabel*>("imMain")->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              LoadBuiltInPicture(BuiltInPicture::Skin).convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(window.size(), QSize(400, 210));
}

// The compiled-in pixels are the drawn picture's, every one of them: nothing was lost on the way through
// the build (a picture that did not decode would be drawn again, and be equal too, so the resource is
// checked to be there).
TEST(BuiltInPictureTest, CompiledInPicturesAreTheDrawnOnes) {
    for (BuiltInPicture picture : BuiltInPictureList) {
        // Adds the picture's file name to every failure inside the loop.
        SCOPED_TRACE(BuiltInPictureFile(picture));
        EXPECT_TRUE(
            QFile::exists(QStringLiteral(":/art/") + QString::fromLatin1(BuiltInPictureFile(picture))));
        const QImage drawn = DrawBuiltInPicture(picture).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(LoadBuiltInPicture(picture).convertToFormat(QImage::Format_ARGB32_Premultiplied), drawn);
    }
}

struct CloseCase {
    bool Recording;
    // The button id with which the confirmation is answered. It has no effect when no question is
    // asked, as in the first case of the suite.
    int Answer;
    bool Closes;
};

void PrintTo(const CloseCase& c, std::ostream* out) {
    *out << "Recording=" << testsupport::TrueFalse(c.Recording) << " Answer=" << c.Answer;
}

class CloseQuestionTest : public StartupTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseQuestionTest, AsksOnlyWhileRecording) {
    TZorvane& window = MakeWindow();
    window.show();
    window.FRecording = GetParam().Recording;
    FBoxes.Answers.push_back(GetParam().Answer);
    QCloseEvent event;
    // Delivers the event at once and bypasses QWidget::close(), so the test can read the accept
    // flag. A close event starts out accepted, so refusing it takes an explicit ignore.
    QCoreApplication::sendEvent(&window, &event);
    EXPECT_EQ(event.isAccepted(), GetParam().Closes);
    // A refused close must not write the settings file, so its existence has to match the outcome.
    EXPECT_EQ(QFile::exists(SettingsPath()), GetParam().Closes) << "the settings are written on close";
    if (!GetParam().Recording) {
        EXPECT_TRUE(FBoxes.Boxes.empty());
        return;
    }
    ASSERT_EQ(FBoxes.Boxes.size(), 1u);
    EXPECT_EQ(FBoxes.Boxes[0].Text, "You are recording, Stop recording and Quit ?");
    EXPECT_EQ(FBoxes.Boxes[0].Caption, "Confirm");
    EXPECT_EQ(FBoxes.Boxes[0].Type, win::MB_YESNO | win::MB_ICONQUESTION);
}

// While recording, only IDYES lets the window close. IDCANCEL counts as a refusal, just like IDNO.
INSTANTIATE_TEST_SUITE_P(Answers, CloseQuestionTest,
                         ::testing::Values(CloseCase{false, win::IDOK, true},
                                           CloseCase{true, win::IDYES, true},
                                           CloseCase{true, win::IDNO, false},
                                           CloseCase{true, win::IDCANCEL, false}));

TEST_F(StartupTest, MissingEngineLibraryIsNamedInOneMessage) {
    // Test programs run from a folder without libRecord.so.
    EXPECT_FALSE(BindEngineLibrary());
    ASSERT_EQ(FBoxes.Boxes.size(), 1u);
    // Only the library's name is required, which leaves the rest of the wording free to change.
    EXPECT_NE(FBoxes.Boxes[0].Text.find("libRecord.so"), std::string::npos) << FBoxes.Boxes[0].Text;
    EXPECT_EQ(FBoxes.Boxes[0].Type & 0xF0u, win::MB_ICONERROR);
}

} // namespace
} // namespace zorvane::testing
