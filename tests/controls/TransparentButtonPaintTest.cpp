// What the transparent button paints: the frame of each style in each state, the picture chosen by
// state and where it lies, and the caption's place and look.
#include "ButtonTestSupport.h"
#include "CaseNames.h"
#include "TransBtn/ButtonPalette.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <gtest/gtest.h>
#include <optional>

namespace {

using testsupport::PrintTo;

using namespace ButtonPalette;

// Renders the button into an image and compares it with what its style, state and properties call
// for. Enter puts a button into a Look through real events and property calls, after the test has
// set the other properties. Frames are checked pixel by pixel against a picture built by
// DrawReference; pictures and captions are found by their colour with PixelsOf. This works because
// each colour searched for differs from the form's and text is drawn without smoothing. The tables
// give the expected frames, picture or position, and CaptionButton supplies the common setup of
// the caption tests.
constexpr QRgb FormColour = 0xff203040;
// Written with full alpha, because QImage::pixel returns 0xff in the top byte for a 32-bit RGB
// image and the comparison takes all four bytes.
constexpr QRgb Yellow = 0xffffff00;

// The Cold states have had no enter event, so the button is pressed or down but not hot.
// PressedUnshown is a real press with ShowPressed turned off.
enum class Look { Rest, Hot, Pressed, PressedUnshown, DownCold, PressedCold, Disabled };

// Brings the button into a state through its own input handling.
void Enter(TTransparentButton& Button, Look State) {
    // The enter event goes first, as it would with a real mouse, so the press then finds the
    // button already hot.
    const bool hot = State == Look::Hot || State == Look::Pressed || State == Look::PressedUnshown;
    if (hot) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(Button.mapToGlobal(QPoint(5, 5))));
        QApplication::sendEvent(&Button, &enter);
    }
    if (State == Look::PressedUnshown) {
        Button.SetShowPressed(false);
    }
    if (State == Look::Pressed || State == Look::PressedUnshown || State == Look::PressedCold) {
        // No release follows: the button has to remain pressed until the snapshot is taken.
        SendMouse(Button, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(5, 5));
    }
    if (State == Look::DownCold) {
        Button.SetDown(true);
    }
    if (State == Look::Disabled) {
        Button.setEnabled(false);
    }
}

// Rings nested frames of one pixel each, starting at Rect and going inward.
struct Frame {
    QRect Rect;
    QRgb Top;
    QRgb Bottom;
    int Rings;
};

// The frame routine pixel by pixel: left and top edges in the top colour, right and bottom edges in the
// bottom colour, which also takes the top-right and bottom-left corners.
void DrawReference(QImage& Image, const Frame& F) {
    for (int ring = 0; ring < F.Rings; ++ring) {
        const QRect r = F.Rect.adjusted(ring, ring, -ring, -ring);
        // Stops when the rings have used up the rectangle. For 36 x 30 that is ring 15, where the
        // height is 30 - 2 * 15 = 0, so the 100 rings of the widest case fill the button and end.
        if (r.isEmpty()) {
            return;
        }
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                if (x != r.left() && x != r.right() && y != r.top() && y != r.bottom()) {
                    continue;
                }
                // The whole bottom row counts as bottom, including its left corner, and so does
                // the right column up to the top. The top colour keeps the rest of the top row and
                // of the left column.
                const bool bottom = y == r.bottom() || (x == r.right() && y < r.bottom());
                Image.setPixel(x, y, bottom ? F.Bottom : F.Top);
            }
        }
    }
}

// Unequal sides, so that a width and height taken for each other would show.
constexpr int W = 36, H = 30;
const QRect Client(0, 0, W, H);
// Covers x 1 to 35 and y 1 to 29, that is everything but the first row and column. Shrunk leaves
// out the last row and column instead.
const QRect Shifted(1, 1, W - 1, H - 1); // (1, 1, W, H)
const QRect Shrunk(0, 0, W - 1, H - 1);  // (0, 0, W - 1, H - 1)
// Inset(2) is the 32 x 26 area left inside two rings.
QRect Inset(int N) {
    return Client.adjusted(N, N, -N, -N);
}

// Frames lists the frames in painting order: where two overlap, the later one covers the earlier.
struct FrameCase {
    const char* Name;
    TFrameStyle Style;
    bool Transparent;
    std::uint32_t BorderWidth;
    Look State;
    std::optional<QRect> Filled; // with the button face, before the frames
    std::vector<Frame> Frames;
};

// These lists and the ones below are used to build FrameCases. Objects in one source file are
// initialised from top to bottom, so they have to stay above it.
const std::vector<Frame> RegularOutline{{Shifted, Black, Black, 2}};
const std::vector<Frame> IndentOutline{{Shrunk, Shadow, Shadow, 2}, {Shifted, Highlight, Highlight, 2}};

// Takes First by value and appends to that copy, so the shared outlines stay as they are.
std::vector<Frame> Then(std::vector<Frame> First, const std::vector<Frame>& Next) {
    First.insert(First.end(), Next.begin(), Next.end());
    return First;
}

// The second frame starts where the first one's two rings end, so the edge is 4 pixels thick. With
// a border of one ring it would start at Inset(1), as the "regular one ring" case spells out.
const std::vector<Frame> RegularRaised{{Client, Highlight, Black, 2}, {Inset(2), Face, Shadow, 2}};
const std::vector<Frame> ClassicPressed{{Client, Black, Highlight, 2}, {Inset(2), Shadow, Face, 2}};

// BorderWidth counts for explorer, regular and indent; light, dark and mono draw one ring although
// 2 is set. Explorer needs the hover or Down for a frame, so a press without hover shows none,
// while light shows its pressed frame even then. With ShowPressed off, explorer keeps its hot
// frame, light draws nothing, and regular and indent keep only their outline. The width of
// 4000000000 does not fit a signed 32-bit number, so it must not turn negative on the way.
const FrameCase FrameCases[] = {
    {"explorer at rest draws no frame", fsExplorer, true, 2, Look::Rest, {}, {}},
    {"explorer hot", fsExplorer, true, 2, Look::Hot, {}, {{Client, Highlight, Shadow, 2}}},
    {"explorer hot one ring", fsExplorer, true, 1, Look::Hot, {}, {{Client, Highlight, Shadow, 1}}},
    {"explorer pressed", fsExplorer, true, 2, Look::Pressed, {}, {{Client, Shadow, Highlight, 2}}},
    {"explorer pressed not shown",
     fsExplorer,
     true,
     2,
     Look::PressedUnshown,
     {},
     {{Client, Highlight, Shadow, 2}}},
    {"explorer down", fsExplorer, true, 2, Look::DownCold, {}, {{Client, Shadow, Highlight, 2}}},
    {"explorer pressed without hover", fsExplorer, true, 2, Look::PressedCold, {}, {}},
    {"explorer opaque at rest", fsExplorer, false, 2, Look::Rest, Client, {}},
    {"explorer opaque pressed",
     fsExplorer,
     false,
     2,
     Look::Pressed,
     Client,
     {{Client, Shadow, Highlight, 2}}},
    {"explorer border wider than the button",
     fsExplorer,
     true,
     4000000000u,
     Look::Hot,
     {},
     {{Client, Highlight, Shadow, 100}}},
    {"none hot", fsNone, true, 2, Look::Hot, {}, {}},
    {"none pressed", fsNone, true, 2, Look::Pressed, {}, {}},
    {"none opaque", fsNone, false, 2, Look::Pressed, Client, {}},
    {"light at rest", fsLight, true, 2, Look::Rest, {}, {{Client, Highlight, Shadow, 1}}},
    {"light pressed", fsLight, true, 2, Look::Pressed, {}, {{Client, Shadow, Highlight, 1}}},
    {"light pressed without hover",
     fsLight,
     true,
     2,
     Look::PressedCold,
     {},
     {{Client, Shadow, Highlight, 1}}},
    {"light pressed not shown", fsLight, true, 2, Look::PressedUnshown, {}, {}},
    {"dark at rest", fsDark, true, 2, Look::Rest, {}, {{Client, Face, DarkShadow, 1}}},
    {"dark pressed", fsDark, true, 2, Look::Pressed, {}, {{Client, DarkShadow, Face, 1}}},
    {"mono at rest", fsMono, true, 2, Look::Rest, {}, {{Client, Highlight, DarkShadow, 1}}},
    {"mono pressed", fsMono, true, 2, Look::Pressed, {}, {{Client, DarkShadow, Highlight, 1}}},
    {"mono opaque hot", fsMono, false, 2, Look::Hot, Client, {{Client, Highlight, DarkShadow, 1}}},
    {"regular at rest", fsRegular, true, 2, Look::Rest, {}, Then(RegularOutline, RegularRaised)},
    {"regular one ring",
     fsRegular,
     true,
     1,
     Look::Rest,
     {},
     {{Shifted, Black, Black, 1}, {Client, Highlight, Black, 1}, {Inset(1), Face, Shadow, 1}}},
    {"regular pressed", fsRegular, true, 2, Look::Pressed, {}, Then(RegularOutline, ClassicPressed)},
    {"regular pressed not shown", fsRegular, true, 2, Look::PressedUnshown, {}, RegularOutline},
    {"regular opaque pressed not shown", fsRegular, false, 2, Look::PressedUnshown, Shifted, RegularOutline},
    {"indent at rest",
     fsIndent,
     true,
     2,
     Look::Rest,
     {},
     Then(IndentOutline, {{Client, Shadow, Highlight, 2}})},
    {"indent pressed", fsIndent, true, 2, Look::Pressed, {}, Then(IndentOutline, ClassicPressed)},
    {"indent pressed not shown", fsIndent, true, 2, Look::PressedUnshown, {}, IndentOutline},
    {"indent opaque pressed not shown", fsIndent, false, 2, Look::PressedUnshown, Shrunk, IndentOutline},
};

class ButtonFrame : public testing::TestWithParam<FrameCase> {};

// Builds the expected picture in the button's own order: form colour, then the face if the case
// fills it, then the frames.
TEST_P(ButtonFrame, MatchesTheStyleAndState) {
    const FrameCase& c = GetParam();
    ButtonOnForm on;
    on.Button->setGeometry(20, 20, W, H);
    on.Button->SetFrameStyle(c.Style);
    on.Button->SetTransparent(c.Transparent);
    on.Button->SetBorderWidth(c.BorderWidth);
    // Comes last, because the look depends on the style and the other properties set above.
    Enter(*on.Button, c.State);

    QImage expected(W, H, QImage::Format_RGB32);
    expected.fill(FormColour);
    if (c.Filled) {
        // The painter is a temporary and ends with this statement, so the image is free again
        // before DrawReference writes pixels into it directly.
        QPainter(&expected).fillRect(*c.Filled, QColor(Face));
    }
    for (const Frame& frame : c.Frames) {
        DrawReference(expected, frame);
    }
    const QImage shot = Snapshot(*on.Button);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // ASSERT leaves the test at the first wrong pixel, which keeps one shifted frame from
            // printing up to 36 * 30 = 1080 messages.
            ASSERT_EQ(Hex(shot.pixel(x, y)), Hex(expected.pixel(x, y))) << c.Name << " at " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, ButtonFrame, testing::ValuesIn(FrameCases), testsupport::CaseName());

// Four pictures of 10 x 10 in solid colours: which one shows tells the picture chosen.
const std::vector<QRgb> GlyphColours = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffff00ff, 0xff00ffff};
// (40 - 10) / 2 = 15 on both axes.
constexpr QPoint GlyphAt(15, 15); // centred in 40 x 40

// Picture is the index in the list of the picture that must show, or -1 for none. MovedByOne is
// the shift of one pixel down and right that goes with the pressed look.
struct GlyphCase {
    const char* Name;
    int NumGlyphs;
    bool ThreeState;
    TFrameStyle Style;
    bool AutoGray;
    Look State;
    int Picture;
    bool MovedByOne;
    int ImageIndex = 0;
};

// The picture shown is ImageIndex plus the number chosen by the state. With ImageIndex 1 the
// disabled picture 1 becomes 2; with ImageIndex 3 the pressed picture 2 becomes 5, past the last
// index 4, and nothing is drawn. Explorer with AutoGray keeps picture 0 unless the button is hot,
// yet still moves it when down. In three-state the picture is not moved by a press.
const GlyphCase GlyphCases[] = {
    {"one picture pressed", 1, false, fsNone, true, Look::Pressed, 0, true},
    {"one picture three-state hot", 1, true, fsNone, true, Look::Hot, 0, false},
    {"two disabled", 2, false, fsNone, true, Look::Disabled, 1, false},
    {"two disabled explorer autogray", 2, false, fsExplorer, true, Look::Disabled, 0, false},
    {"two disabled explorer without autogray", 2, false, fsExplorer, false, Look::Disabled, 1, false},
    {"two enabled", 2, false, fsNone, true, Look::Hot, 0, false},
    {"three hot", 3, false, fsNone, true, Look::Hot, 1, false},
    {"three pressed", 3, false, fsNone, true, Look::Pressed, 2, true},
    {"three pressed not shown", 3, false, fsNone, true, Look::PressedUnshown, 2, false},
    {"three explorer hot pressed", 3, false, fsExplorer, true, Look::Pressed, 2, true},
    {"three explorer down without hover", 3, false, fsExplorer, true, Look::DownCold, 0, true},
    {"three explorer without autogray down", 3, false, fsExplorer, false, Look::DownCold, 2, true},
    {"four at rest", 4, false, fsNone, true, Look::Rest, 0, false},
    {"four disabled", 4, false, fsNone, true, Look::Disabled, 1, false},
    {"four pressed", 4, false, fsNone, true, Look::Pressed, 2, true},
    {"three-state not hot", 3, true, fsNone, true, Look::PressedCold, 0, false},
    {"three-state hot", 3, true, fsNone, true, Look::Hot, 1, false},
    {"three-state hot pressed, picture not moved", 2, true, fsNone, true, Look::Pressed, 2, false},
    {"image index offsets the pictures", 2, false, fsNone, true, Look::Disabled, 2, false, 1},
    {"index past the list draws nothing", 4, false, fsNone, true, Look::Pressed, -1, true, 3},
};

class ButtonGlyph : public testing::TestWithParam<GlyphCase> {};

TEST_P(ButtonGlyph, ShowsThePictureOfItsState) {
    const GlyphCase& c = GetParam();
    ButtonOnForm on;
    // Without a border each picture is solid, so the box of its colour is the whole 10 x 10
    // square.
    const auto images = MakeImageList({10, 10}, GlyphColours, 0);
    on.Button->SetImageList(images.get());
    on.Button->SetNumGlyphs(c.NumGlyphs);
    on.Button->SetThreeState(c.ThreeState);
    on.Button->SetFrameStyle(c.Style);
    on.Button->SetAutoGray(c.AutoGray);
    on.Button->SetImageIndex(c.ImageIndex);
    Enter(*on.Button, c.State);

    const QImage shot = Snapshot(*on.Button);
    // When no picture may show, the test looks for the form's colour instead, and its box must
    // then span the whole button. Testing for -1 first also keeps it from being used as an index.
    const QRgb shown = c.Picture < 0 ? FormColour : GlyphColours[static_cast<size_t>(c.Picture)];
    const QPoint at = GlyphAt + (c.MovedByOne ? QPoint(1, 1) : QPoint(0, 0));
    EXPECT_EQ(PixelsOf(shot, shown), c.Picture < 0 ? QRect(0, 0, 40, 40) : QRect(at, QSize(10, 10)))
        << c.Name;
}

INSTANTIATE_TEST_SUITE_P(States, ButtonGlyph, testing::ValuesIn(GlyphCases), testsupport::CaseName());

// A button of 60 x 50 with a 12 x 12 picture, spacing 3 and a yellow caption without smoothing, so the
// caption's pixels can be found by colour.
struct CaptionButton {
    explicit CaptionButton(bool WithImages, const QString& Text = "Ab") {
        On.Button->setGeometry(20, 20, 60, 50);
        On.Button->SetFrameStyle(fsNone);
        On.Button->SetSpacing(3);
        // Without images the button gets no list at all, which changes where captions lie. The
        // list object itself exists in both cases.
        if (WithImages) {
            On.Button->SetImageList(Images.get());
        }
        QFont font(QStringLiteral("DejaVu Sans"));
        // Size in pixels and not in points, so the text does not depend on the screen's
        // resolution.
        font.setPixelSize(11);
        // Smoothing would blend the edges of the letters with the background, and those pixels
        // would no longer equal the caption's colour.
        font.setStyleStrategy(QFont::NoAntialias);
        On.Button->setFont(font);
        QPalette palette = On.Button->palette();
        palette.setColor(QPalette::WindowText, QColor(Yellow));
        On.Button->setPalette(palette);
        On.Button->SetCaption(Text);
    }
    // Measures with the button's own font, so expected positions follow whatever font the system
    // really supplies.
    QSize TextSize() const {
        const QRect r = On.Button->fontMetrics().boundingRect(QRect(0, 0, 60, 50), Qt::TextSingleLine,
                                                              On.Button->Caption());
        return r.size();
    }
    // Declared before Images, so the list is destroyed first and the button has to let go of it.
    // Both members are ready before the constructor's body uses them.
    ButtonOnForm On;
    std::unique_ptr<TImageList> Images = MakeImageList({12, 12}, {0xff0000ff}, 0);
};

// The picture's place is fixed, but the caption's depends on the size of the text, so it is given
// as a function of that size.
struct PlaceCase {
    const char* Name;
    TTextAlign Align;
    QPoint Glyph; // top-left corner of the picture
    // The caption's left edge and top edge, from the text's width and height.
    std::function<QPoint(QSize)> Text;
};

// All numbers come from 60 x 50, the picture's 12 and the spacing of 3. For Top the picture lies
// at x (60 - 12) / 2 = 24 and y 50 - 12 - 3 = 35, with the text ending 3 above it. For Bottom the
// picture is at y 3 and the text starts at 3 + 12 + 3 = 18. For Left the picture is at x 60 - 12 -
// 3 = 45 and y (50 - 12) / 2 = 19.
const PlaceCase PlaceCases[] = {
    {"TopLeft", ttaTopLeft, {24, 35}, [](QSize T) { return QPoint(3, 35 - T.height() - 3); }},
    {"Top", ttaTop, {24, 35}, [](QSize T) { return QPoint(30 - T.width() / 2, 35 - T.height() - 3); }},
    {"TopRight",
     ttaTopRight,
     {24, 35},
     [](QSize T) { return QPoint(60 - T.width() - 3, 35 - T.height() - 3); }},
    {"Right", ttaRight, {3, 19}, [](QSize T) { return QPoint(60 - T.width() - 3, 25 - T.height() / 2); }},
    {"BottomRight", ttaBottomRight, {24, 3}, [](QSize T) { return QPoint(60 - T.width() - 3, 18); }},
    {"Bottom", ttaBottom, {24, 3}, [](QSize T) { return QPoint(30 - T.width() / 2, 18); }},
    {"BottomLeft", ttaBottomLeft, {24, 3}, [](QSize) { return QPoint(3, 18); }},
    {"Left", ttaLeft, {45, 19}, [](QSize T) { return QPoint(3, 25 - T.height() / 2); }},
    {"Center", ttaCenter, {24, 19}, [](QSize T) { return QPoint(30 - T.width() / 2, 25 - T.height() / 2); }},
};

class ButtonCaptionPlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(ButtonCaptionPlace, StandsWhereTheAlignmentPutsIt) {
    const PlaceCase& c = GetParam();
    CaptionButton b(true);
    b.On.Button->SetTextAlign(c.Align);
    const QImage shot = Snapshot(*b.On.Button);
    const QRect text(c.Text(b.TextSize()), b.TextSize());
    const QRect drawn = PixelsOf(shot, Yellow);
    EXPECT_FALSE(drawn.isEmpty()) << c.Name;
    // Contained and not equal, because the painted letters are smaller than the box the font
    // reports for them. The check for an empty result above is needed, so that a missing caption
    // is not mistaken for a well-placed one.
    EXPECT_TRUE(text.contains(drawn)) << c.Name << ": drawn " << drawn.x() << "," << drawn.y() << " "
                                      << drawn.width() << "x" << drawn.height() << " outside " << text.x()
                                      << "," << text.y() << " " << text.width() << "x" << text.height();
    // Centred, the caption and the picture share the middle of the button, so the picture's colour
    // need not fill its whole box.
    if (c.Align != ttaCenter) {
        EXPECT_EQ(PixelsOf(shot, 0xff0000ff), QRect(c.Glyph, QSize(12, 12))) << c.Name;
    }
}

INSTANTIATE_TEST_SUITE_P(Alignments, ButtonCaptionPlace, testing::ValuesIn(PlaceCases),
                         testsupport::CaseName());

// With no picture to stand beside, captions aligned to the top or bottom leave no pixel inside the
// button, while left, right and centre remain visible.
TEST(ButtonCaption, WithoutPicturesTopAndBottomCaptionsLieOutside) {
    for (const auto& [align, seen] : std::vector<std::pair<TTextAlign, bool>>{
             {ttaTop, false}, {ttaBottomLeft, false}, {ttaLeft, true}, {ttaRight, true}, {ttaCenter, true}}) {
        CaptionButton b(false);
        b.On.Button->SetTextAlign(align);
        EXPECT_EQ(!PixelsOf(Snapshot(*b.On.Button), Yellow).isEmpty(), seen) << "align " << int(align);
    }
}

// Three-state keeps the picture still during a press, but the caption moves in both modes. Each
// comparison uses a second button at rest with the same setup.
TEST(ButtonCaption, PressedMovesCaptionByOnePixelAlsoInThreeState) {
    for (const bool threeState : {false, true}) {
        CaptionButton rest(true), pressed(true);
        pressed.On.Button->SetThreeState(threeState);
        Enter(*pressed.On.Button, Look::Pressed);
        const QRect atRest = PixelsOf(Snapshot(*rest.On.Button), Yellow);
        const QRect moved = PixelsOf(Snapshot(*pressed.On.Button), Yellow);
        EXPECT_EQ(moved, atRest.translated(1, 1)) << "three-state " << threeState;
    }
    // With ShowPressed off the press must leave the caption exactly where it is at rest.
    CaptionButton unshown(true);
    Enter(*unshown.On.Button, Look::PressedUnshown);
    EXPECT_EQ(PixelsOf(Snapshot(*unshown.On.Button), Yellow),
              PixelsOf(Snapshot(*CaptionButton(true).On.Button), Yellow));
}

// The style is fsNone, so no frame adds pixels in the shadow or highlight colour and whatever is
// found belongs to the caption.
TEST(ButtonCaption, DisabledIsEmbossed) {
    CaptionButton enabled(true), disabled(true);
    Enter(*disabled.On.Button, Look::Disabled);
    const QImage shot = Snapshot(*disabled.On.Button);
    const QRect text = PixelsOf(Snapshot(*enabled.On.Button), Yellow);
    EXPECT_TRUE(PixelsOf(shot, Yellow).isEmpty());
    // The shadow copy stands exactly where the enabled caption would.
    EXPECT_EQ(PixelsOf(shot, Shadow), text);
    // The highlight copy lies one pixel down and right; the shadow copy covers the rest of it.
    EXPECT_EQ(PixelsOf(shot, Highlight).bottomRight(), text.bottomRight() + QPoint(1, 1));
}

TEST(ButtonCaption, AmpersandMarksAndDoubledAmpersandShowsOne) {
    CaptionButton marked(false, "&Rec"), plain(false, "Rec"), doubled(false, "R&&P"), shown(false, "R&P");
    const QImage markedShot = Snapshot(*marked.On.Button);
    const QImage plainShot = Snapshot(*plain.On.Button);
    const QRect plainBox = PixelsOf(plainShot, Yellow);
    // Cuts off everything below the letters, so the underline cannot widen the box that is
    // compared.
    const QRect letters(0, 0, 60, plainBox.bottom() + 1);
    // Underlining lays the letters out a little differently, but far from making room for an ampersand.
    const int ampersand = marked.On.Button->fontMetrics().horizontalAdvance(u'&');
    EXPECT_LT(PixelsOf(markedShot.copy(letters), Yellow).width(), plainBox.width() + ampersand / 2)
        << "the ampersand is not drawn";
    // "Rec" has no letter reaching below the baseline, so anything lower than the plain text is
    // the underline.
    EXPECT_GT(PixelsOf(markedShot, Yellow).bottom(), plainBox.bottom()) << "the accelerator is underlined";
    const QImage doubledShot = Snapshot(*doubled.On.Button);
    QImage reference(60, 50, QImage::Format_RGB32);
    reference.fill(FormColour);
    {
        // The block ends the painter before the image is compared. Font, colour and centring
        // repeat what the button is expected to do, so the two images have to match in full.
        QPainter painter(&reference);
        painter.setFont(shown.On.Button->font());
        painter.setPen(QColor(Yellow));
        const QSize t =
            painter.fontMetrics().boundingRect(QRect(0, 0, 60, 50), Qt::TextSingleLine, "R&P").size();
        painter.drawText(QRect(QPoint(30 - t.width() / 2, 25 - t.height() / 2), t),
                         Qt::AlignHCenter | Qt::AlignTop, "R&P");
    }
    EXPECT_EQ(doubledShot, reference);
}

// The button is narrowed to 40 so that the caption does not fit on one line. Wrapped text must be
// more than one and a half times as high as the single line, and narrower.
TEST(ButtonCaption, WordWrapBreaksALongCaption) {
    CaptionButton single(false, "Record now"), wrapped(false, "Record now");
    single.On.Button->resize(40, 50);
    wrapped.On.Button->resize(40, 50);
    wrapped.On.Button->SetWordWrap(true);
    const QRect line = PixelsOf(Snapshot(*single.On.Button), Yellow);
    const QRect lines = PixelsOf(Snapshot(*wrapped.On.Button), Yellow);
    EXPECT_GT(lines.height(), line.height() * 3 / 2);
    EXPECT_LT(lines.width(), line.width());
}

TEST(ButtonGlyphPlace, SmallButtonGivesNegativeOffsetsTruncatedTowardZero) {
    // Stays in the default explorer style, which draws no frame at rest, so the picture alone
    // decides which pixels show.
    ButtonOnForm on;
    on.Button->resize(7, 7);
    const auto images = MakeImageList({10, 10}, {0xffff0000}, 0);
    on.Button->SetImageList(images.get());
    // (7 - 10) / 2 is -1: the picture starts one pixel left of and above the button.
    const QImage shot = Snapshot(*on.Button);
    EXPECT_EQ(PixelsOf(shot, 0xffff0000), QRect(0, 0, 7, 7));
    // (6 - 10) / 2 is -2, with no remainder: the picture covers -2 to 7 and again fills the
    // button.
    on.Button->resize(6, 6);
    QImage big = Snapshot(*on.Button);
    EXPECT_EQ(PixelsOf(big, 0xffff0000), QRect(0, 0, 6, 6));
}

} // namespace

namespace {

// Paints after every change, so text kept from an earlier paint would be noticed. The steps build
// on one another: the new colour stays in use for the font, text and enabled checks.
TEST(ButtonCaption, FollowsEveryChangeAfterItWasPainted) {
    constexpr QRgb Cyan = 0xff00ffff;
    CaptionButton b(true);
    TTransparentButton& button = *b.On.Button;
    const QRect first = PixelsOf(Snapshot(button), Yellow);
    // Ends the test if nothing was drawn, since the comparisons with this box would say little
    // against an empty one.
    ASSERT_FALSE(first.isEmpty());

    QPalette palette = button.palette();
    palette.setColor(QPalette::WindowText, QColor(Cyan));
    button.setPalette(palette);
    // A change of colour alone must leave the letters in exactly the same place.
    EXPECT_EQ(PixelsOf(Snapshot(button), Cyan), first) << "colour";

    QFont font = button.font();
    font.setPixelSize(16);
    button.setFont(font);
    EXPECT_GT(PixelsOf(Snapshot(button), Cyan).height(), first.height()) << "font";

    button.SetCaption("Abcd");
    EXPECT_GT(PixelsOf(Snapshot(button), Cyan).width(), first.width()) << "text";

    button.setEnabled(false);
    const QImage disabled = Snapshot(button);
    EXPECT_TRUE(PixelsOf(disabled, Cyan).isEmpty()) << "disabled";
    // The disabled caption is drawn in the shadow colour instead of the palette's, and enabling
    // the button must bring the palette's colour back.
    EXPECT_FALSE(PixelsOf(disabled, Shadow).isEmpty()) << "disabled";
    button.setEnabled(true);
    EXPECT_FALSE(PixelsOf(Snapshot(button), Cyan).isEmpty()) << "enabled again";
}

} // namespace
