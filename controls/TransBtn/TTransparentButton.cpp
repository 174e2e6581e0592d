// Transparent button: construction, property writers, mouse, hover, enable and accelerator handling.
#include "TransBtn/TTransparentButton.h"

#include "TransBtn/CaptionAccelerator.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <algorithm>
#include <utility>

namespace {

// Swallows every mouse event sent while it is installed on the application.
class MouseInputSink : public QObject {
public:
    bool eventFilter(QObject*, QEvent* Event) override {
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }
};

// Mouse input that was queued while a menu ran belongs to no one: it is dropped for every window.
void DropPendingMouseInput() {
    MouseInputSink sink;
    qApp->installEventFilter(&sink);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&sink);
}

template <typename T> bool Store(T& Field, const T& Value) {
    if (Field == Value) {
        return false;
    }
    Field = Value;
    return true;
}

} // namespace

TTransparentButton::TTransparentButton(QWidget* Owner) : QWidget(Owner) {
    setGeometry(0, 0, 40, 40);
    // Hover moves are reported too, as the platform reports every mouse move over a control.
    setMouseTracking(true);
}

template <typename T> void TTransparentButton::Change(T& Field, const T& Value) {
    if (Store(Field, Value)) {
        Invalidate();
    }
}

void TTransparentButton::SetBorderWidth(std::uint32_t Value) {
    Change(FBorderWidth, Value);
}

void TTransparentButton::SetCaption(const QString& Value) {
    if (Store(FCaption, Value)) {
        GrabAccelerator();
        Invalidate();
    }
}

void TTransparentButton::SetDown(bool Value) {
    if (Store(FDown, Value)) {
        FState.PressLatched = Value;
        FState.DrawnPressed = Value;
        repaint();
    }
}

void TTransparentButton::SetFrameStyle(TFrameStyle Value) {
    Change(FFrameStyle, Value);
}

void TTransparentButton::SetImageIndex(int Value) {
    FImageIndex = Value;
    Invalidate();
}

void TTransparentButton::SetNumGlyphs(int Value) {
    Change(FNumGlyphs, std::clamp(Value, 1, 4));
}

void TTransparentButton::SetSpacing(int Value) {
    Change(FSpacing, Value);
}

void TTransparentButton::SetTextAlign(TTextAlign Value) {
    Change(FTextAlign, Value);
}

void TTransparentButton::SetTransparent(bool Value) {
    Change(FTransparent, Value);
}

void TTransparentButton::SetWordWrap(bool Value) {
    Change(FWordWrap, Value);
}

bool TTransparentButton::DialogChar(QChar Key) {
    if (!isEnabled() || !IsAccelerator(Key, FCaption)) {
        return false;
    }
    Click();
    return true;
}

void TTransparentButton::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
    if (!isEnabled() || FState.MouseHeld) {
        return;
    }
    FState.MouseHeld = true;
    if (OnMouseDown) {
        OnMouseDown(this, Button, Shift, X, Y);
    }
    if (FMovable) {
        DragOriginX = X;
        DragOriginY = Y;
    }
    if (Inside(X, Y)) {
        FState.PressLatched = true;
        FState.DrawnPressed = true;
        repaint();
    }
    if (FPopUpMenu) {
        RunDropDownMenu(Button, Shift, X, Y);
    }
}

void TTransparentButton::RunDropDownMenu(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
    const QPointer<TTransparentButton> self(this);
    FPopUpMenu->exec(mapToGlobal(QPoint(0, height())));
    DropPendingMouseInput();
    if (self) {
        MouseUp(Button, Shift, X, Y);
    }
}

void TTransparentButton::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
    if (!isEnabled() || !FState.MouseHeld) {
        return;
    }
    FState.MouseHeld = false;
    FClickPending = false;
    if (FDown) {
        return;
    }
    if (OnMouseUp) {
        OnMouseUp(this, Button, Shift, X, Y);
    }
    FState.PressLatched = false;
    FState.DrawnPressed = false;
    repaint();
}

void TTransparentButton::MouseMove(Qt::KeyboardModifiers Shift, int X, int Y) {
    if (OnMouseMove) {
        OnMouseMove(this, Shift, X, Y);
    }
    if (!FState.PressLatched) {
        return;
    }
    if (FMovable) {
        move(x(), y() + Y - DragOriginY);
        move(x() + X - DragOriginX, y());
    }
    if (Store(FState.DrawnPressed, Inside(X, Y))) {
        repaint();
    }
}

void TTransparentButton::Invalidate() {
    update();
}

void TTransparentButton::Click() {
    if (OnClick) {
        OnClick(this);
    }
}

void TTransparentButton::mousePressEvent(QMouseEvent* Event) {
    // Only a press that the button accepts can end in a click; an ignored second press marks nothing.
    if (Event->button() == Qt::LeftButton && isEnabled() && !FState.MouseHeld) {
        FClickPending = true;
    }
    const QPoint at = Event->position().toPoint();
    MouseDown(Event->button(), Event->modifiers(), at.x(), at.y());
}

// The button takes no double clicks: the second click of one is an ordinary press.
void TTransparentButton::mouseDoubleClickEvent(QMouseEvent* Event) {
    mousePressEvent(Event);
}

void TTransparentButton::mouseReleaseEvent(QMouseEvent* Event) {
    const QPoint at = Event->position().toPoint();
    // As the platform does, the click comes first: OnClick runs while the button is still drawn pressed.
    if (Event->button() == Qt::LeftButton && std::exchange(FClickPending, false) && Inside(at.x(), at.y())) {
        const QPointer<TTransparentButton> self(this);
        Click();
        if (!self) {
            return;
        }
    }
    MouseUp(Event->button(), Event->modifiers(), at.x(), at.y());
}

void TTransparentButton::mouseMoveEvent(QMouseEvent* Event) {
    const QPoint at = Event->position().toPoint();
    MouseMove(Event->modifiers(), at.x(), at.y());
}

void TTransparentButton::SetHot(bool Value, const TNotifyEvent& Handler) {
    if (!isEnabled()) {
        return;
    }
    FState.Hot = Value;
    if (Handler) {
        Handler(this);
    }
    if (FFrameStyle == fsExplorer || FThreeState) {
        repaint();
    }
}

void TTransparentButton::enterEvent(QEnterEvent*) {
    SetHot(true, OnMouseEnter);
}

void TTransparentButton::leaveEvent(QEvent*) {
    SetHot(false, OnMouseExit);
}

void TTransparentButton::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    if (Event->type() != QEvent::EnabledChange) {
        return;
    }
    if (!isEnabled()) {
        const bool down = FDown;
        FState = TButtonState();
        FDown = down;
        FClickPending = false;
    }
    repaint();
}

bool TTransparentButton::event(QEvent* Event) {
    if (Event->type() == QEvent::Shortcut) {
        const auto* shortcut = static_cast<QShortcutEvent*>(Event);
        const QKeyCombination key = shortcut->key()[0];
        if (DialogChar(QChar(static_cast<char32_t>(key.key())))) {
            return true;
        }
    }
    return QWidget::event(Event);
}

// The window offers the accelerator both as a plain key and with Alt; editors that take typed characters
// keep the plain key, because they claim it before shortcuts are matched.
void TTransparentButton::GrabAccelerator() {
    for (int& id : FAcceleratorIds) {
        if (id != 0) {
            releaseShortcut(std::exchange(id, 0));
        }
    }
    const QChar marked = CaptionAccelerator(FCaption);
    if (marked.isNull()) {
        return;
    }
    const auto key = static_cast<Qt::Key>(marked.toUpper().unicode());
    FAcceleratorIds[0] = grabShortcut(QKeySequence(QKeyCombination(Qt::NoModifier, key)));
    FAcceleratorIds[1] = grabShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, key)));
}
