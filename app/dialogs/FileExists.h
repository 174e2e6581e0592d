// TfmFileExists: asks what to do with a target file that exists already. Made for one question, shown
// modally and freed by the caller; Choice holds the answer. GUI thread only.
#pragma once

#include "dialogs/DialogOwner.h"

#include <QDialog>
#include <cstdint>
#include <memory>

namespace Ui {
class TfmFileExists;
}

class TfmFileExists : public QDialog {
public:
    // The answers, as the buttons set them; 0 when the dialog was closed without a button.
    static constexpr std::int32_t ChoiceCancel = 2;
    static constexpr std::int32_t ChoiceContinue = 4;
    static constexpr std::int32_t ChoiceOverwrite = 6;
    static constexpr std::int32_t ChoiceNewFile = 7;

    // Parent: the window the dialog stands above.
    explicit TfmFileExists(QWidget* Parent = DialogOwner());
    ~TfmFileExists() override;

    void btnOverwriteClick();
    void btnContinuedRecClick();
    void btnNewFileClick();
    void btnCancelClick();

    std::unique_ptr<Ui::TfmFileExists> ui;
    std::int32_t Choice = 0;

private:
    void Answer(std::int32_t Value);
};
