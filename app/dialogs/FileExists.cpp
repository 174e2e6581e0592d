// The file-exists question.
#include "dialogs/FileExists.h"

#include "art/Artwork.h"
#include "ui_FileExists.h"

TfmFileExists::TfmFileExists(QWidget* Parent) : QDialog(Parent), ui(std::make_unique<Ui::TfmFileExists>()) {
    ui->setupUi(this);
    QFont font = Artwork::ArialFont(8);
    font.setPixelSize(11);
    setFont(font);
    connect(ui->btnOverwrite, &QPushButton::clicked, this, &TfmFileExists::btnOverwriteClick);
    connect(ui->btnContinuedRec, &QPushButton::clicked, this, &TfmFileExists::btnContinuedRecClick);
    connect(ui->btnNewFile, &QPushButton::clicked, this, &TfmFileExists::btnNewFileClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TfmFileExists::btnCancelClick);
}

TfmFileExists::~TfmFileExists() = default;

void TfmFileExists::btnOverwriteClick() {
    Answer(ChoiceOverwrite);
}

void TfmFileExists::btnContinuedRecClick() {
    Answer(ChoiceContinue);
}

void TfmFileExists::btnNewFileClick() {
    Answer(ChoiceNewFile);
}

void TfmFileExists::btnCancelClick() {
    Answer(ChoiceCancel);
}

void TfmFileExists::Answer(std::int32_t Value) {
    Choice = Value;
    close();
}
