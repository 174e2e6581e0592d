// A transparent button on a shown form, with its events logged.
#include "ButtonTestSupport.h"

#include <QApplication>
#include <ostream>

// Gives the button tests a ready form and button, and turns what happens to them into short
// strings and readable state, so a test can compare a whole run of events with one vector. The
// button's handlers append to Log in the order they fire, with ButtonName giving the letter of the
// mouse button and At the position. SendMouse hands events straight to a widget, without going
// through the window system.
void PrintTo(const TButtonState& State, std::ostream* Out) {
    *Out << "{held " << State.MouseHeld << ", latched " << State.PressLatched << ", drawn "
         << State.DrawnPressed << ", hot " << State.Hot << "}";
}

std::string ButtonName(Qt::MouseButton Button) {
    switch (Button) {
    case Qt::LeftButton:
        return "L";
    case Qt::RightButton:
        return "R";
    case Qt::MiddleButton:
        return "M";
    default:
        return "?";
    }
}

void SendMouse(QWidget& Widget, QEvent::Type Type, Qt::MouseButton Button, Qt::MouseButtons Buttons,
               QPoint At) {
    // The event carries the position twice, local and global, and both must name the same point.
    // sendEvent delivers at once, so the handlers have run when this function returns.
    QMouseEvent event(Type, QPointF(At), QPointF(Widget.mapToGlobal(At)), Button, Buttons, Qt::NoModifier);
    QApplication::sendEvent(&Widget, &event);
}

namespace {
std::string At(int X, int Y) {
    return " " + std::to_string(X) + "," + std::to_string(Y);
}
} // namespace

ButtonOnForm::ButtonOnForm()
    : Form(MakeForm({200, 150}, 0xff203040)), Button(new CountingButton(Form.get())) {
    Button->setGeometry(20, 20, 40, 40);
    Button->show();
    // The handlers capture this, so a ButtonOnForm must stay where it was built. A left press at
    // 5,6 is logged as "down L 5,6".
    Button->OnMouseDown = [this](QObject* Sender, Qt::MouseButton B, Qt::KeyboardModifiers, int X, int Y) {
        Log.push_back((Sender == Button ? "down " : "down(wrong sender) ") + ButtonName(B) + At(X, Y));
    };
    Button->OnMouseUp = [this](QObject* Sender, Qt::MouseButton B, Qt::KeyboardModifiers, int X, int Y) {
        Log.push_back((Sender == Button ? "up " : "up(wrong sender) ") + ButtonName(B) + At(X, Y));
    };
    Button->OnMouseMove = [this](QObject*, Qt::KeyboardModifiers, int X, int Y) {
        Log.push_back("move" + At(X, Y));
    };
    Button->OnClick = [this](QObject* Sender) {
        // The state is read while the click is being handled, so the entry tells whether the
        // button was still drawn pressed at that moment.
        Log.push_back(std::string(Sender == Button ? "click" : "click(wrong sender)") +
                      (Button->State().DrawnPressed ? " drawn pressed" : ""));
    };
    Button->OnMouseEnter = [this](QObject*) { Log.push_back("enter"); };
    Button->OnMouseExit = [this](QObject*) { Log.push_back("exit"); };
    Settle(*Button);
}
