// Acts on a dialog of one class each time one shows modally, from inside its modal loop, as a person
// would; a dialog that the action leaves open is closed, so that a failing test cannot hang.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace zorvane::testing {

template <typename Dialog> class ModalDriver {
public:
    explicit ModalDriver(std::function<void(Dialog&)> Action) : FAction(std::move(Action)) {
        FTimer.setInterval(20);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start();
    }

    int Shown = 0;
    int LeftOpen = 0;

private:
    void Poll() {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        ++Shown;
        FAction(*dialog);
        if (dialog->isVisible()) {
            ++LeftOpen;
            dialog->reject();
        }
    }

    std::function<void(Dialog&)> FAction;
    QTimer FTimer;
};

} // namespace zorvane::testing
