// TfmChangeTag: shows and changes the six tag texts of one file through the engine, and carries the
// setting that opens it after an MP3 recording stops. Made for one file, shown modally and freed by the
// caller. GUI thread only.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <memory>

namespace Ui {
class TfmChangeTag;
}

class TfmChangeTag : public QDialog {
public:
    explicit TfmChangeTag(QWidget* Parent);
    ~TfmChangeTag() override;

    void FormShow(QObject* Sender);
    void btnUpdateClick(QObject* Sender);
    void btnCancelClick(QObject* Sender);

    std::unique_ptr<Ui::TfmChangeTag> ui;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    // What the file held, so that a field the user left alone is written back as it was.
    struct ReadNumber {
        QByteArray Text;
        int Shown = 0;
        bool Number = false; // the text is the decimal form of Shown
    };
    static ReadNumber ShowNumber(const QByteArray& Text);
    static QByteArray NumberText(const ReadNumber& Read, int Value);
    void ShowGenre(const QByteArray& Genre);

    ReadNumber FTrack;
    ReadNumber FYear;
    bool FShown = false;
};

// The tag editor while it exists.
extern TfmChangeTag* fmChangeTag;
