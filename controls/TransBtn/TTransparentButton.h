// A windowless push button for skinned windows: a frame in one of seven styles, one picture of an image
// list and a caption; wherever it draws nothing the parent's skin shows through. It has a hover (hot)
// look, a pressed look that follows the mouse while a press lasts, a latched Down state, an optional
// drop-down menu opened on press, an optional drag mode and a caption accelerator. Owns nothing; the image
// list and the menu are guarded references. GUI thread only.
//
// The caption is drawn in the widget's font and in the Active WindowText colour of its palette.
#pragma once

#include "Events.h"
#include "ImageList/TImageList.h"
#include "TransBtn/CaptionPicture.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <cstdint>

enum TFrameStyle : std::uint8_t { fsRegular, fsIndent, fsExplorer, fsNone, fsLight, fsDark, fsMono };

// Where the caption stands relative to the picture.
enum TTextAlign : std::uint8_t {
    ttaTopLeft,
    ttaTop,
    ttaTopRight,
    ttaRight,
    ttaBottomRight,
    ttaBottom,
    ttaBottomLeft,
    ttaLeft,
    ttaCenter
};

// The button's press and hover state, from which it paints.
struct TButtonState {
    bool MouseHeld = false;    // an accepted press is in progress
    bool PressLatched = false; // the press began inside and has not ended; also forced by Down
    bool DrawnPressed = false; // drawn pressed now
    bool Hot = false;          // the mouse is over the enabled button

    bool operator==(const TButtonState&) const = default;
};

class TTransparentButton : public QWidget {
    Q_OBJECT

public:
    explicit TTransparentButton(QWidget* Owner = nullptr);

    bool ThreeState() const { return FThreeState; }
    void SetThreeState(bool Value) { FThreeState = Value; }
    bool AutoGray() const { return FAutoGray; }
    void SetAutoGray(bool Value) { FAutoGray = Value; }
    std::uint32_t BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(std::uint32_t Value);
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    TFrameStyle FrameStyle() const { return FFrameStyle; }
    void SetFrameStyle(TFrameStyle Value);
    TImageList* ImageList() const { return FImageList; }
    void SetImageList(TImageList* Value) { FImageList = Value; }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    // The number of consecutive pictures that belong to the button, 1 to 4; other values are clamped.
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);
    QMenu* PopUpMenu() const { return FPopUpMenu; }
    void SetPopUpMenu(QMenu* Value) { FPopUpMenu = Value; }
    bool ShowPressed() const { return FShowPressed; }
    void SetShowPressed(bool Value) { FShowPressed = Value; }
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);
    TTextAlign TextAlign() const { return FTextAlign; }
    void SetTextAlign(TTextAlign Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    bool Movable() const { return FMovable; }
    void SetMovable(bool Value) { FMovable = Value; }

    const TButtonState& State() const { return FState; }

    // A character key that the window offers its controls: clicks the button when Key is the accelerator
    // of its caption and the button is enabled. Returns whether the key was taken.
    bool DialogChar(QChar Key);

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseExit;

protected:
    virtual void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void MouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void Click();
    // Marks the button for a later repaint; state changes that must show at once use repaint().
    virtual void Invalidate();

    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    // Stores Value and invalidates the button when it differs from Field.
    template <typename T> void Change(T& Field, const T& Value);
    bool Inside(int X, int Y) const { return X >= 0 && X < width() && Y >= 0 && Y < height(); }
    void SetHot(bool Value, const TNotifyEvent& Handler);
    void RunDropDownMenu(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void GrabAccelerator();

    // Painting, stage by stage (TransparentButtonPaint.cpp).
    void PaintBackground(QPainter& Canvas) const;
    void PaintPressedFrame(QPainter& Canvas) const;
    void PaintRaisedFrame(QPainter& Canvas) const;
    void DrawContent(QPainter& Canvas) const;
    void DrawGlyph(QPainter& Canvas, QRect Glyph) const;
    void DrawCaption(QPainter& Canvas, QRect Glyph) const;

    TButtonState FState;
    TTextAlign FTextAlign = ttaCenter;
    QString FCaption;
    bool FAutoGray = true;
    bool FTransparent = true;
    bool FShowPressed = true;
    int FSpacing = 2;
    QPointer<QMenu> FPopUpMenu;
    std::uint32_t FBorderWidth = 1;
    int FNumGlyphs = 1;
    QPointer<TImageList> FImageList;
    TFrameStyle FFrameStyle = fsExplorer;
    bool FWordWrap = false;
    bool FDown = false;
    bool FMovable = false;
    int DragOriginY = 0;
    int DragOriginX = 0;
    bool FThreeState = false;
    int FImageIndex = 0;
    // An accepted left press is in progress: its left release inside clicks the button.
    bool FClickPending = false;
    mutable CaptionPicture FCaptionPicture;
    // Shortcut ids of the caption's accelerator, with and without Alt.
    int FAcceleratorIds[2] = {0, 0};
};
