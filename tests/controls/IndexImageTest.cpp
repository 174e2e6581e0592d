// The index image: paints at once and only when its index changes, only its image-sized corner, over the
// piece of the skin under it.
#include "IndexImage/TIndexImage.h"
#include "TestPictures.h"

#include <QCoreApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// Tests TIndexImage on a form, using pixel sources that can be told apart: the form's flat colour,
// a skin whose colour depends on the position, and pictures with a solid core inside a transparent
// border. The fixture connects the image to the skin and the list. Tests then change the index,
// the position or a reference, and ExpectCorner or single pixel checks show which source ended up
// where.
constexpr QRgb FormColour = 0xff102030;
const std::vector<QRgb> Colours = {0xffff0000, 0xff00ff00, 0xff0000ff};
constexpr QSize PictureSize(16, 12);
// The core starts at (3, 3) within a picture; pixels nearer the edge are transparent and show what
// lies beneath.
constexpr int Border = 3;

class IndexImageTest : public testing::Test {
protected:
    void SetUp() override {
        Form = MakeForm({200, 150}, FormColour);
        // The background picture control is not shown, so what the image copies from it differs from
        // what the form paints around the image.
        Skin = std::make_unique<QLabel>();
        // The skin is as large as the form, so a position on the form is also the matching
        // position in the skin.
        Skin->setPixmap(QPixmap::fromImage(CoordinateSkin({200, 150})));
        Images = MakeImageList(PictureSize, Colours, Border);
        Image = new TIndexImage(Form.get()); // owned by the form
        // Larger than the 16 by 12 pictures on purpose: the rest of the control must stay
        // unpainted and show the form.
        Image->setGeometry(30, 20, 40, 40);
        Image->SetBackImage(Skin.get());
        Image->SetImageList(Images.get());
        Image->show();
        Settle(*Image);
    }

    // What the screen shows of the image now, without painting anything.
    QImage OnScreen() const {
        // The grab is taken from the form's window, so the image's origin is first converted to
        // form coordinates.
        const QPoint at = Image->mapTo(Form.get(), QPoint(0, 0));
        return Form->screen()
            ->grabWindow(Form->winId(), at.x(), at.y(), Image->width(), Image->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // The corner shows the picture's core in Core, framed by the skin piece at the image's position.
    void ExpectCorner(const QImage& Shot, QRgb Core, const char* What) const {
        // At position (30, 20) the corner pixel (0, 0) must equal skin pixel (30, 20), and the
        // last picture pixel (15, 11) must equal skin pixel (45, 31).
        const QPoint pos = Image->pos();
        EXPECT_EQ(Hex(Shot.pixel(Border, Border)), Hex(Core)) << What;
        EXPECT_EQ(Hex(Shot.pixel(0, 0)), Hex(SkinPixel(pos.x(), pos.y()))) << What << ": top-left skin";
        EXPECT_EQ(Hex(Shot.pixel(PictureSize.width() - 1, PictureSize.height() - 1)),
                  Hex(SkinPixel(pos.x() + PictureSize.width() - 1, pos.y() + PictureSize.height() - 1)))
            << What << ": bottom-right skin";
    }

    // Members are destroyed in reverse order, so Images and Skin go before Form, which deletes
    // Image. The image therefore outlives both objects it refers to.
    std::unique_ptr<QWidget> Form;
    std::unique_ptr<QLabel> Skin;
    std::unique_ptr<TImageList> Images;
    TIndexImage* Image = nullptr;
};

TEST_F(IndexImageTest, SameIndexPaintsNothing) {
    PaintCounter paints(*Image);
    Image->SetImageIndex(0);
    // Lets a repaint that was merely queued arrive, so it would be counted too.
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.Count(), 0);
}

TEST_F(IndexImageTest, NewIndexIsOnScreenBeforeTheCallReturns) {
    ExpectCorner(OnScreen(), Colours[0], "before");
    PaintCounter paints(*Image);
    Image->SetImageIndex(2);
    // No events are processed after the call, so a repaint left for later would still count as 0
    // here.
    EXPECT_EQ(paints.Count(), 1);
    ExpectCorner(OnScreen(), Colours[2], "right after the call");
    EXPECT_EQ(Image->ImageIndex(), 2);
}

TEST_F(IndexImageTest, OnlyTheImageSizedCornerIsPainted) {
    const QImage shot = Snapshot(*Image);
    ExpectCorner(shot, Colours[0], "corner");
    // The first column right of the picture, the first row below it, and the last pixel of the 40
    // by 40 control.
    for (const QPoint outside :
         {QPoint(PictureSize.width(), 0), QPoint(0, PictureSize.height()), QPoint(39, 39)}) {
        EXPECT_EQ(Hex(shot.pixel(outside)), Hex(FormColour)) << outside.x() << "," << outside.y();
    }
}

TEST_F(IndexImageTest, BackgroundPieceFollowsThePosition) {
    Image->move(90, 70);
    // The skin piece must now come from (90, 70); one kept from the old position would fail the
    // corner checks.
    ExpectCorner(Snapshot(*Image), Colours[0], "after the move");
}

// -1 and 3 lie just outside the three pictures. The corner is still repainted, so skin pixel (33,
// 23) appears where the core was, and the previous picture does not linger.
TEST_F(IndexImageTest, IndexOutsideTheListShowsTheBackgroundAlone) {
    for (const int index : {-1, 3, INT32_MAX, INT32_MIN}) {
        Image->SetImageIndex(index);
        const QImage shot = OnScreen();
        EXPECT_EQ(Hex(shot.pixel(Border, Border)), Hex(SkinPixel(30 + Border, 20 + Border))) << index;
        EXPECT_EQ(Hex(shot.pixel(PictureSize.width(), 0)), Hex(FormColour)) << index;
    }
}

TEST_F(IndexImageTest, WithoutImageListNothingIsDrawn) {
    // The skin stays set, yet without a list not even its piece may be painted.
    Image->SetImageList(nullptr);
    Image->SetImageIndex(1);
    const QImage shot = Snapshot(*Image);
    EXPECT_EQ(PixelsOf(shot, FormColour), QRect(0, 0, 40, 40)) << "the form's colour everywhere";
}

TEST_F(IndexImageTest, WithoutBackgroundThePictureLiesOverTheParent) {
    Image->SetBackImage(nullptr);
    const QImage shot = Snapshot(*Image);
    EXPECT_EQ(Hex(shot.pixel(Border, Border)), Hex(Colours[0]));
    EXPECT_EQ(Hex(shot.pixel(0, 0)), Hex(FormColour));
}

// The image must notice that the label and the list are gone, since it keeps no ownership of them.
// Changing the index and painting afterwards must work with both references null.
TEST_F(IndexImageTest, DestroyedReferencesAreCleared) {
    Skin.reset();
    EXPECT_EQ(Image->BackImage(), nullptr);
    Images.reset();
    EXPECT_EQ(Image->ImageList(), nullptr);
    Image->SetImageIndex(1);
    EXPECT_EQ(PixelsOf(Snapshot(*Image), FormColour), QRect(0, 0, 40, 40));
}

TEST(IndexImageCreate, StartsAt40By40WithIndex0AndNoReferences) {
    const TIndexImage image;
    EXPECT_EQ(image.geometry(), QRect(0, 0, 40, 40));
    EXPECT_EQ(image.ImageIndex(), 0);
    EXPECT_EQ(image.ImageList(), nullptr);
    EXPECT_EQ(image.BackImage(), nullptr);
}

} // namespace
