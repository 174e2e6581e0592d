// The tag editor: reads the tag into the form when it shows, writes it back on Update.
#include "dialogs/ChangeTag.h"

#include "art/Artwork.h"
#include "common.h"
#include "dialogs/MessageBoxes.h"
#include "engine/RecordIO.h"
#include "ui_ChangeTag.h"
#include "window/Zorvane.h"

#include <cstring>

TfmChangeTag* fmChangeTag = nullptr;

namespace {

// The UTF-8 bytes of Text that fit a field of Size bytes with its NUL, cut before a whole character.
QByteArray FieldText(const QString& Text, qsizetype Size) {
    QByteArray bytes = Text.toUtf8();
    if (bytes.size() < Size) {
        return bytes;
    }
    qsizetype end = Size - 1;
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) {
        --end;
    }
    bytes.truncate(end);
    return bytes;
}

template <std::size_t Size> void PutField(char (&Field)[Size], const QString& Text) {
    const QByteArray bytes = FieldText(Text, static_cast<qsizetype>(Size));
    std::memcpy(Field, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    Field[bytes.size()] = '\0';
}

template <std::size_t Size> QByteArray GetField(const char (&Field)[Size]) {
    return QByteArray(Field, static_cast<qsizetype>(qstrnlen(Field, Size)));
}

} // namespace

TfmChangeTag::TfmChangeTag(QWidget* Parent) : QDialog(Parent), ui(std::make_unique<Ui::TfmChangeTag>()) {
    ui->setupUi(this);
    QFont font = Artwork::ArialFont(8);
    font.setPixelSize(11);
    setFont(font);
    connect(ui->btnUpdate, &QPushButton::clicked, this, [this] { btnUpdateClick(ui->btnUpdate); });
    connect(ui->btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(ui->btnCancel); });
}

TfmChangeTag::~TfmChangeTag() = default;

void TfmChangeTag::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    if (!FShown) {
        FShown = true;
        FormShow(this);
    }
}

void TfmChangeTag::FormShow(QObject*) {
    // A file whose tag cannot be read leaves every field empty; the engine has said why.
    TSongInfo song{};
    ::GetSongInfo(ui->lbFileName->text().toUtf8().constData(), &song);
    ui->edTitle->setText(QString::fromUtf8(GetField(song.Title)));
    ui->edAuthor->setText(QString::fromUtf8(GetField(song.Artist)));
    ui->edAlbum->setText(QString::fromUtf8(GetField(song.Album)));
    FTrack = ShowNumber(GetField(song.Track));
    ui->seTrack->setValue(FTrack.Shown);
    FYear = ShowNumber(GetField(song.Year));
    ui->seYear->setValue(FYear.Shown);
    ShowGenre(GetField(song.Genre));
    ui->cbOpenTagEditAuto->setChecked(Zorvane->FOpenTagEditAuto);
}

// A number too large to convert is reported and shows as 0; the rest of the form still fills.
TfmChangeTag::ReadNumber TfmChangeTag::ShowNumber(const QByteArray& Text) {
    ReadNumber read{Text, 0, false};
    try {
        read.Shown = DigitsToInt(QString::fromUtf8(Text));
        read.Number = read.Shown >= 0;
    } catch (const EConvertError& error) {
        ShowErrorMessage(QString::fromUtf8(error.what()));
    }
    return read;
}

// A value the user left alone keeps a text that was not a plain number (empty stays empty).
QByteArray TfmChangeTag::NumberText(const ReadNumber& Read, int Value) {
    return !Read.Number && Value == Read.Shown ? Read.Text : QByteArray::number(Value);
}

// A genre outside the list is offered as it is, so that Update keeps it unless another is picked.
void TfmChangeTag::ShowGenre(const QByteArray& Genre) {
    ui->cbGenre->clear();
    for (const char* name : GenreNames) {
        ui->cbGenre->addItem(QString::fromLatin1(name));
    }
    if (Genre.isEmpty()) {
        ui->cbGenre->setCurrentIndex(-1);
        return;
    }
    const QString text = QString::fromUtf8(Genre);
    int index = ui->cbGenre->findText(text, Qt::MatchFixedString);
    if (index < 0) {
        ui->cbGenre->addItem(text);
        index = ui->cbGenre->count() - 1;
    }
    ui->cbGenre->setCurrentIndex(index);
}

void TfmChangeTag::btnUpdateClick(QObject*) {
    TSongInfo song{};
    PutField(song.Title, ui->edTitle->text());
    PutField(song.Artist, ui->edAuthor->text());
    PutField(song.Album, ui->edAlbum->text());
    PutField(song.Track, QString::fromUtf8(NumberText(FTrack, ui->seTrack->value())));
    PutField(song.Year, QString::fromUtf8(NumberText(FYear, ui->seYear->value())));
    PutField(song.Genre, ui->cbGenre->currentText());
    // The engine reports its own failures.
    ::SetSongInfo(ui->lbFileName->text().toUtf8().constData(), &song);
    Zorvane->FOpenTagEditAuto = ui->cbOpenTagEditAuto->isChecked();
    accept();
}

void TfmChangeTag::btnCancelClick(QObject*) {
    reject();
}
