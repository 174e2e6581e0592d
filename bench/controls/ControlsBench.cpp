// Time per paint of the index image (changing index) and of the button through its hover and press
// cycle, next to a QLabel showing a pixmap of the same size repainted as often. Prints the ratios; the
// target is at most 1.5.
#include "IndexImage/TIndexImage.h"
#include "TransBtn/TTransparentButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <map>

namespace {

// Each size serves both a component and the label it is compared with, so both sides of a ratio
// paint the same area.
constexpr QSize DigitSize(22, 38);
constexpr QSize ButtonSize(66, 52);

// A shown window with a gradient skin as large as itself. Pending events are processed in the
// constructor, so the window's first showing does not fall into a timed loop.
struct Form {
    Form() {
        window.setGeometry(0, 0, 400, 210);
        QImage picture(400, 210, QImage::Format_RGB32);
        // The painter is a temporary that ends with this statement, so the image is no longer
        // being painted on when it becomes a pixmap.
        QPainter(&picture).fillRect(picture.rect(), QLinearGradient(0, 0, 0, 210));
        skin.setPixmap(QPixmap::fromImage(picture));
        skin.setGeometry(0, 0, 400, 210);
        window.show();
        QCoreApplication::processEvents();
    }
    QWidget window;
    // Must stay declared after window: members are destroyed in reverse order, so the skin
    // detaches from its parent first and the window never tries to delete it.
    QLabel skin{&window};
};

// Draws Count cells side by side, each a coloured block inside a transparent 2-pixel margin. For
// digits, cell 3 starts at 66, so its block covers x from 68 to 85. The hue grows by 30 per cell
// and must stay below 360, which allows 12 cells.
QImage Strip(QSize Size, int Count) {
    QImage strip(Size.width() * Count, Size.height(), QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    for (int i = 0; i < Count; ++i) {
        p.fillRect(QRect(i * Size.width() + 2, 2, Size.width() - 4, Size.height() - 4),
                   QColor::fromHsv(i * 30, 200, 255));
    }
    return strip;
}

void IndexImage(benchmark::State& State) {
    Form form;
    TImageList digits(DigitSize.width(), DigitSize.height());
    digits.Add(Strip(DigitSize, 10));
    TIndexImage image(&form.window);
    image.setGeometry(QRect(QPoint(24, 28), DigitSize));
    image.SetBackImage(&form.skin);
    image.SetImageList(&digits);
    // A child added to a window that is already visible stays hidden until it is shown, and a
    // hidden widget would not repaint.
    image.show();
    int index = 0;
    for (auto _ : State) {
        // The index runs 1 to 9, then 0, and starts from the control's initial 0, so it differs on
        // every call. An unchanged index would return without painting.
        image.SetImageIndex(++index % 10);
    }
    // RatioReporter divides by this counter and looks it up with at(), which throws if a benchmark
    // leaves it out.
    State.counters["paints"] = 1;
}

void Button(benchmark::State& State) {
    Form form;
    TImageList glyphs(24, 24);
    glyphs.Add(Strip({24, 24}, 1));
    TTransparentButton button(&form.window);
    button.setGeometry(QRect(QPoint(16, 116), ButtonSize));
    button.SetImageList(&glyphs);
    button.SetCaption("&Rec");
    button.SetTextAlign(ttaBottom);
    button.show();
    const QPointF at(10, 10);
    const QPointF global(button.mapToGlobal(QPoint(10, 10)));
    for (auto _ : State) {
        // sendEvent delivers directly, so the handlers for all four events run inside the
        // iteration.
        QEnterEvent enter(at, at, global);
        QApplication::sendEvent(&button, &enter);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&button, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&button, &release);
        // Ends the hover, so that the next iteration's enter begins a new cycle.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
    }
    // One paint is counted for each of enter, press, release and leave.
    State.counters["paints"] = 4;
}

// The plain label the components are measured against, one repaint per iteration with a changed picture.
void Label(benchmark::State& State, QSize Size) {
    Form form;
    // Both pixmaps are prepared before the loop and then alternate, so setPixmap always receives a
    // different one from the last.
    const QPixmap pictures[] = {QPixmap::fromImage(Strip(Size, 1)),
                                QPixmap::fromImage(Strip(Size, 1).mirrored())};
    QLabel label(&form.window);
    label.setGeometry(QRect(QPoint(24, 28), Size));
    label.show();
    int index = 0;
    for (auto _ : State) {
        label.setPixmap(pictures[++index % 2]);
        // setPixmap only schedules an update, and no event loop runs here to carry it out; repaint
        // paints at once.
        label.repaint();
    }
    State.counters["paints"] = 1;
}

// Keeps the time per paint of every benchmark, to print the ratios after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override {
        for (const Run& run : Runs) {
            // Skips aggregate rows such as means, and runs without iterations.
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                const double paints = run.counters.at("paints").value;
                // The adjusted time is per iteration: 8000 ns for a button cycle with 4 paints is
                // stored as 2000. Repeated runs of one name overwrite each other.
                PerPaint[run.benchmark_name()] = run.GetAdjustedRealTime() / paints;
            }
        }
        ConsoleReporter::ReportRuns(Runs);
    }
    std::map<std::string, double> PerPaint;
};

} // namespace

BENCHMARK(IndexImage);
BENCHMARK_CAPTURE(Label, digit, DigitSize);
BENCHMARK(Button);
BENCHMARK_CAPTURE(Label, button, ButtonSize);

int main(int argc, char** argv) {
    // Has to happen before QApplication is constructed, which picks the platform then. A platform
    // set by the user is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratio = [&](const char* Component, const char* Label) {
        // With a benchmark filter one side may not have run; then no ratio is printed.
        if (reporter.PerPaint.count(Component) && reporter.PerPaint.count(Label)) {
            std::printf("%s per paint / %s per paint: %.2f (target at most 1.5)\n", Component, Label,
                        reporter.PerPaint[Component] / reporter.PerPaint[Label]);
        }
    };
    // BENCHMARK_CAPTURE joins function and case name with a slash, so these strings must follow
    // the registrations above.
    ratio("IndexImage", "Label/digit");
    ratio("Button", "Label/button");
    benchmark::Shutdown();
    return 0;
}
