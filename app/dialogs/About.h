// TfmAbout: the about box with the product line, the version line and the home-page link. Made for one
// showing, shown modally and freed by the caller. GUI thread only.
#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>
#include <memory>

namespace Ui {
class TfmAbout;
}

class TfmAbout : public QDialog {
public:
    explicit TfmAbout(QWidget* Parent);
    ~TfmAbout() override;

    void FormCreate(QObject* Sender);
    void Label3Click(QObject* Sender);

    // Opens the link in the user's browser; tests record the address instead.
    std::function<bool(const QUrl&)> OpenUrl;

    std::unique_ptr<Ui::TfmAbout> ui;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};

// The about box while it exists.
extern TfmAbout* fmAbout;

// The product's home page, as the build sets it.
QString HomePageAddress();
