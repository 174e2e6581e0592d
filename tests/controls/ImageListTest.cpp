// The image list: which strips it takes, and that drawing is bounds-checked and keeps transparency.
#include "CaseNames.h"
#include "ImageList/TImageList.h"
#include "TestPictures.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

using testsupport::PrintTo;

// Checks TImageList by adding strips to it and by painting its pictures onto a small canvas. The
// table cases run through one parameterised test that compares the index Add returns and the count
// afterwards. The drawing tests go through DrawInto, which paints one picture at a fixed place on
// a known background, so whole images or single pixels can be compared.
struct AddCase {
    const char* Name;
    QSize ListSize;
    QSize StripSize;
    bool Taken;
    int CountAfter;
};

class ImageListAdd : public testing::TestWithParam<AddCase> {};

TEST_P(ImageListAdd, TakesWholePicturesOfItsSizeOnly) {
    const AddCase& c = GetParam();
    TImageList list(c.ListSize.width(), c.ListSize.height());
    // Puts one picture in first, so the index expected for a taken strip is 1 and not 0. A list
    // without a size gets a 1 x 1 image, which it refuses, and its count stays 0.
    list.Add(QImage(c.ListSize.isEmpty() ? QSize(1, 1) : c.ListSize, QImage::Format_ARGB32));
    const int before = list.Count();
    QImage strip(c.StripSize, QImage::Format_ARGB32);
    strip.fill(Qt::red);
    // Add returns the index of the first new picture: the 24 x 6 strip holds 24 / 8 = 3 pictures,
    // so it returns 1 and the count becomes 4.
    EXPECT_EQ(list.Add(strip), c.Taken ? before : -1) << c.Name;
    EXPECT_EQ(list.Count(), c.CountAfter) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Strips, ImageListAdd,
                         testing::Values(AddCase{"one picture", {8, 6}, {8, 6}, true, 2},
                                         AddCase{"three side by side", {8, 6}, {24, 6}, true, 4},
                                         AddCase{"part of a picture", {8, 6}, {20, 6}, false, 1},
                                         AddCase{"wrong height", {8, 6}, {8, 7}, false, 1},
                                         AddCase{"empty strip", {8, 6}, {0, 0}, false, 1},
                                         AddCase{"list without a size", {0, 0}, {8, 6}, false, 0}),
                         testsupport::CaseName());

QImage DrawInto(const TImageList& List, qint64 Index, bool Over) {
    // At (2, 1) an 8 x 6 picture covers x 2 to 9 and y 1 to 6, which leaves canvas free on all
    // four sides.
    QImage canvas(12, 10, QImage::Format_RGB32);
    canvas.fill(qRgb(10, 20, 30));
    QPainter painter(&canvas);
    if (Over) {
        List.DrawOver(painter, QPoint(2, 1), Index, QColor(qRgb(200, 200, 200)));
    } else {
        List.Draw(painter, QPoint(2, 1), Index);
    }
    return canvas;
}

TEST(ImageListDraw, IndexOutsideTheListDrawsNothing) {
    const auto list = MakeImageList({8, 6}, {qRgb(255, 0, 0), qRgb(0, 255, 0)}, 1);
    QImage untouched(12, 10, QImage::Format_RGB32);
    untouched.fill(qRgb(10, 20, 30));
    // INT32_MAX + 1 would turn into a negative index if it were cut to 32 bits, so the range check
    // has to work on the full 64-bit value.
    for (const qint64 index : {qint64(-1), qint64(2), qint64(INT32_MAX) + 1, qint64(INT32_MIN)}) {
        EXPECT_EQ(DrawInto(*list, index, false), untouched) << "index " << index;
        EXPECT_EQ(DrawInto(*list, index, true), untouched) << "index " << index;
    }
}

TEST(ImageListDraw, TransparentPartsShowWhatIsUnderOrTheGivenBackground) {
    const auto list = MakeImageList({8, 6}, {qRgb(255, 0, 0), qRgb(0, 255, 0)}, 1);
    const QImage plain = DrawInto(*list, 1, false);
    EXPECT_EQ(Hex(plain.pixel(2, 1)), Hex(qRgb(10, 20, 30))) << "border of the picture";
    // With a border of 1 the solid core starts one pixel in from (2, 1), at (3, 2).
    EXPECT_EQ(Hex(plain.pixel(3, 2)), Hex(qRgb(0, 255, 0))) << "core of picture 1";
    EXPECT_EQ(Hex(plain.pixel(10, 1)), Hex(qRgb(10, 20, 30))) << "right of the picture";
    const QImage over = DrawInto(*list, 0, true);
    EXPECT_EQ(Hex(over.pixel(2, 1)), Hex(qRgb(200, 200, 200))) << "border over the background";
    EXPECT_EQ(Hex(over.pixel(3, 2)), Hex(qRgb(255, 0, 0))) << "core of picture 0";
    // The given background fills the picture's own rectangle and no more; x = 10 is the first
    // column past it.
    EXPECT_EQ(Hex(over.pixel(10, 1)), Hex(qRgb(10, 20, 30))) << "outside the picture";
}

} // namespace
