// TfmSet: the options dialog. Made for one opening as a child window of the main window, shown modally and
// freed by tbSetClick; it shows the main window's settings fields when made and writes them back only on
// OK, all at once. GUI thread only.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfmSet;
}
class TZorvane;

class TfmSet : public QDialog {
public:
    explicit TfmSet(TZorvane& Owner);
    ~TfmSet() override;

    void FormCreate(QObject* Sender);
    void ShowSettings();
    void FillSampleRates();
    void cbSampleRateChange(QObject* Sender);
    void StoreSettings();
    void SetAutoStart(bool Enable);
    void btnOKClick(QObject* Sender);
    void btnBrowseClick(QObject* Sender);
    void cbAutoRestartClick(QObject* Sender);
    void cbEnableAutoPauseClick(QObject* Sender);
    void cbDeviceIdChange(QObject* Sender);

    std::unique_ptr<Ui::TfmSet> ui;

private:
    void SetupHandlers();

    TZorvane& FOwner;
};

// The dialog while it is open, else null.
extern TfmSet* fmSet;
