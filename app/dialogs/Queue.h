// TfmQueue: the queue dialog. It edits the entries of QueueList and the flag QueueDisabled in place, so
// every change is in force at once, for the runner too; it is made for one opening and freed by the caller.
// GUI thread only.
#pragma once

#include "dialogs/SaveDialog.h"

#include <QDialog>
#include <cstdint>
#include <memory>

namespace Ui {
class TfmQueue;
}
class QTreeWidgetItem;
class TZorvane;
struct TQueue;

class TfmQueue : public QDialog {
public:
    // Owner gives the automatic-name folder and the options' device, and is the dialog's parent.
    explicit TfmQueue(TZorvane& Owner);
    ~TfmQueue() override;

    void FormCreate();
    void EnableItemControls(bool Enabled);
    std::int32_t AddQueueListItem(const TQueue& Entry);
    void FillRecordLines();
    void ShowQueueItem();
    void StoreQueueItem();
    void btnNewClick();
    void btnDeleteClick();
    void sbSelTargetFileClick();
    void lvQueueSelectItem();
    void ControlChanged();

    std::unique_ptr<Ui::TfmQueue> ui;
    TSaveDialog SaveDialog1;

private:
    void SetupHandlers();
    // The selected row's index into QueueList; -1 when no row is selected or the list is shorter.
    int SelectedIndex() const;
    void ShowDateKind(int Kind);
    void ShowTimes(const TQueue& Entry, bool& Readable);
    void ShowNote(bool Shown);
    void lvQueueItemChanged(QTreeWidgetItem* Item, int Column);

    TZorvane& FOwner;
    bool FLoading = false;
};
