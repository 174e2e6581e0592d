// A transparent button on a shown form, with its events written to a log, and mouse input sent to it as
// the window system would send it.
#pragma once

#include "TestPictures.h"
#include "TransBtn/TTransparentButton.h"

#include <QMouseEvent>
#include <string>
#include <vector>

// Counts the requests for a later repaint.
class CountingButton : public TTransparentButton {
public:
    using TTransparentButton::TTransparentButton;
    int Invalidations = 0;

protected:
    void Invalidate() override {
        ++Invalidations;
        TTransparentButton::Invalidate();
    }
};

// For GoogleTest's messages.
void PrintTo(const TButtonState& State, std::ostream* Out);

std::string ButtonName(Qt::MouseButton Button);

// Sends one mouse event to Widget at local position At; Buttons is the state after the event.
void SendMouse(QWidget& Widget, QEvent::Type Type, Qt::MouseButton Button, Qt::MouseButtons Buttons,
               QPoint At);

class ButtonOnForm {
public:
    ButtonOnForm();

    std::unique_ptr<QWidget> Form;
    CountingButton* Button; // owned by Form
    std::vector<std::string> Log;
};
