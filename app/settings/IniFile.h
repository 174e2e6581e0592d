// Reader and writer of the settings file with the behaviour of the profile functions: sections and keys
// compared without regard to case, each write a write of its own to the file, lines it does not change kept
// byte for byte. An object is made for one load or one save and used on the GUI thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <stdexcept>
#include <vector>

// A write that did not reach the file; the message names the file.
class EIniFileException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TIniFile {
public:
    // Reads the file once; a missing or unreadable file reads as empty.
    explicit TIniFile(QString FileName);

    const QString& FileName() const { return FFileName; }

    // At most 2047 characters, blanks around the value and one pair of enclosing quotes removed.
    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    // Decimal, or hexadecimal after "0x"; anything else gives Default.
    std::int32_t ReadInteger(const QString& Section, const QString& Ident, std::int32_t Default) const;
    // An integer; any value other than 0 is true.
    bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;

    // Each stores one key and rewrites the file; CR and LF are taken out of the value. Throws
    // EIniFileException "Unable to write to <file>" when the file cannot be written; the file is then as
    // it was before the call.
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Ident, std::int32_t Value);
    void WriteBool(const QString& Section, const QString& Ident, bool Value);

private:
    struct Position {
        std::ptrdiff_t Section = -1; // line of the section header
        std::ptrdiff_t Key = -1;     // line of the key
        std::ptrdiff_t End = -1;     // line after the section's last key
    };
    Position Find(const QString& Section, const QString& Ident) const;
    void Save() const;

    QString FFileName;
    std::vector<QByteArray> FLines; // without line ends
    bool FUnreadable = false;       // exists but could not be read: never overwritten
};
