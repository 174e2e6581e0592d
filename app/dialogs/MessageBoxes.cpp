// The program's message boxes as Qt boxes: the platform's box flags and results mapped by table.
#include "dialogs/MessageBoxes.h"

#include "dialogs/DialogOwner.h"
#include "win/MessageBox.h"

#include <QMessageBox>
#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr win::UINT ButtonsMask = 0x0F;
constexpr win::UINT IconMask = 0xF0;

const std::array<std::pair<win::UINT, QMessageBox::StandardButtons>, 4> ButtonsTable{{
    {win::MB_OK, QMessageBox::Ok},
    {win::MB_OKCANCEL, QMessageBox::Ok | QMessageBox::Cancel},
    {win::MB_YESNOCANCEL, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel},
    {win::MB_YESNO, QMessageBox::Yes | QMessageBox::No},
}};

const std::array<std::pair<win::UINT, QMessageBox::Icon>, 4> IconTable{{
    {win::MB_ICONERROR, QMessageBox::Critical},
    {win::MB_ICONQUESTION, QMessageBox::Question},
    {win::MB_ICONWARNING, QMessageBox::Warning},
    {win::MB_ICONINFORMATION, QMessageBox::Information},
}};

const std::array<std::pair<int, int>, 4> ResultTable{{
    {QMessageBox::Yes, win::IDYES},
    {QMessageBox::No, win::IDNO},
    {QMessageBox::Cancel, win::IDCANCEL},
    {QMessageBox::Ok, win::IDOK},
}};

// The value paired with Key in Table, or Fallback when the table lacks it.
template <typename Table, typename Key, typename Value>
Value Lookup(const Table& Entries, const Key& Wanted, Value Fallback) {
    const auto it = std::find_if(Entries.begin(), Entries.end(),
                                 [&](const auto& Entry) { return Entry.first == Wanted; });
    return it == Entries.end() ? Fallback : static_cast<Value>(it->second);
}

unsigned ShownCount = 0; // GUI thread only

} // namespace

unsigned ShownMessageBoxes() {
    return ShownCount;
}

int ShowQtMessageBox(void*, win::HWND, const char* Text, const char* Caption, win::UINT Type) {
    const win::UINT buttons = Type & ButtonsMask;
    QMessageBox box(Lookup(IconTable, Type & IconMask, QMessageBox::NoIcon), QString::fromUtf8(Caption),
                    QString::fromUtf8(Text),
                    Lookup(ButtonsTable, buttons, QMessageBox::StandardButtons(QMessageBox::Ok)),
                    DialogOwner());
    box.setWindowModality(Qt::ApplicationModal);
    ++ShownCount;
    // Dismissed without a button: No for a question without Cancel, else Cancel.
    const int dismissed = buttons == win::MB_YESNO ? win::IDNO : win::IDCANCEL;
    return Lookup(ResultTable, box.exec(), dismissed);
}

void ShowErrorBox(const QString& Text, const QString& Caption) {
    win::MessageBoxA(nullptr, Text.toUtf8().constData(), Caption.toUtf8().constData(),
                     win::MB_OK | win::MB_ICONERROR);
}

void ShowErrorMessage(const QString& Message) {
    ShowErrorBox(Message + QLatin1Char('.'));
}

bool AskYesNo(const QString& Text, const QString& Caption) {
    return win::MessageBoxA(nullptr, Text.toUtf8().constData(), Caption.toUtf8().constData(),
                            win::MB_YESNO | win::MB_ICONQUESTION) == win::IDYES;
}
