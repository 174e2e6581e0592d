// The about box opened from the menu and from the title strip's hot zone: its lines, its link (opened
// through a test opener that records the address), and the keys that close it.
#include "dialogs/About.h"

#include "CaseNames.h"
#include "ModalDriver.h"
#include "ZorvaneFixture.h"
#include "ui_About.h"
#include "ui_Zorvane.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace zorvane::testing {
namespace {

// Each way in is a plain function pointer, so the lambdas below capture nothing and reach the
// window through their argument.
struct OpenCase {
    const char* Name;
    void (*Open)(TZorvane&);
};

struct CloseCase {
    const char* Name;
    void (*Close)(TfmAbout&);
    QDialog::DialogCode Result;
};

using testsupport::PrintTo;

// Two ways in times three ways out give six cases, each running the whole body.
class AboutTest : public ZorvaneTest,
                  public ::testing::WithParamInterface<std::tuple<OpenCase, CloseCase>> {};

TEST_P(AboutTest, ShowsItsLinesOpensItsOwnAddressAndCloses) {
    const auto& [open, close] = GetParam();
    TZorvane& window = MakeWindow();
    std::vector<QUrl> opened;
    // QDialog uses 0 for Rejected and 1 for Accepted, so -1 matches neither if the callback never
    // runs.
    int result = -1;
    // The driver is made before the box opens, because its callback has to act while the box is on
    // screen.
    ModalDriver<TfmAbout> driver([&](TfmAbout& dialog) {
        EXPECT_EQ(fmAbout, &dialog);
        EXPECT_EQ(dialog.parentWidget(), &window) << "the box stands above the main window";
        EXPECT_EQ(dialog.windowTitle(), "About");
        EXPECT_EQ(dialog.ui->lbProduct->text(), "Calvessa");
        EXPECT_EQ(dialog.ui->Label1->text(), "Version 3.0 Build 2006-7-25");
        EXPECT_EQ(dialog.ui->Label3->text(), ZORVANE_HOME_PAGE);
        // Set before the click, so that the address lands in opened and no browser is started.
        dialog.OpenUrl = [&](const QUrl& url) {
            opened.push_back(url);
            return false; // a failure to open is not reported
        };
        QTest::mouseClick(dialog.ui->Label3, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible()) << "the link leaves the box open";
        close.Close(dialog);
        EXPECT_FALSE(dialog.isVisible());
        // Copied out here, since fmAbout is null again once the opening call has returned.
        result = dialog.result();
    });
    open.Open(window);
    EXPECT_EQ(driver.Shown, 1);
    EXPECT_EQ(driver.LeftOpen, 0);
    EXPECT_EQ(result, close.Result);
    // Stops the test when the count is wrong, so that the index below stays in range.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral(ZORVANE_HOME_PAGE)));
    EXPECT_TRUE(FBoxes.Boxes.empty());
    EXPECT_EQ(fmAbout, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AboutTest,
    ::testing::Combine(
        ::testing::Values(OpenCase{"Menu", [](TZorvane& w) { w.ui->About1->trigger(); }},
                          OpenCase{"HotZone",
                                   [](TZorvane& w) {
                                       // The point is measured from the right edge, 50 pixels in
                                       // and 10 down: x is 350 in a window 400 wide.
                                       w.imMainMouseUp(&w, Qt::LeftButton, {}, w.width() - 50, 10);
                                   }}),
        ::testing::Values(
            CloseCase{"Escape", [](TfmAbout& d) { QTest::keyClick(&d, Qt::Key_Escape); }, QDialog::Rejected},
            CloseCase{"Enter", [](TfmAbout& d) { QTest::keyClick(&d, Qt::Key_Return); }, QDialog::Accepted},
            CloseCase{"OkButton", [](TfmAbout& d) { d.ui->fcShapeBtn1->click(); }, QDialog::Accepted})),
    testsupport::CaseName());

} // namespace
} // namespace zorvane::testing
