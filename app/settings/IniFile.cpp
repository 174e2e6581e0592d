// The settings file's reader and writer.
#include "settings/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <utility>

namespace {

constexpr int MaxValueLength = 2047;

QString SectionName(const QByteArray& line) {
    QByteArray text = line.trimmed();
    if (!text.startsWith('[')) {
        return {};
    }
    qsizetype close = text.indexOf(']');
    return QString::fromUtf8(text.mid(1, close < 0 ? -1 : close - 1)).trimmed();
}

bool IsSection(const QByteArray& line) {
    return line.trimmed().startsWith('[');
}

// The key of a "key=value" line; empty for any other line.
QString KeyName(const QByteArray& line) {
    qsizetype equals = line.indexOf('=');
    if (equals <= 0 || line.trimmed().startsWith(';')) {
        return {};
    }
    return QString::fromUtf8(line.left(equals)).trimmed();
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString Unquoted(QString value) {
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front()) {
        value = value.mid(1, value.size() - 2);
    }
    if (value.size() > MaxValueLength) {
        qsizetype length = MaxValueLength;
        if (value.at(length - 1).isHighSurrogate()) {
            --length;
        }
        value.truncate(length);
    }
    return value;
}

bool ParseInteger(const QString& text, std::int32_t& value) {
    bool ok = false;
    qlonglong parsed = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        parsed = text.mid(2).toLongLong(&ok, 16);
        ok = ok && !text.mid(2).startsWith(QLatin1Char('-')) && !text.mid(2).startsWith(QLatin1Char('+'));
        // Hexadecimal texts name the 32 bits, as 0xFFFFFFFF for -1.
        ok = ok && parsed <= 0xFFFFFFFFLL;
        parsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(parsed));
    } else {
        parsed = text.toLongLong(&ok, 10);
        ok = ok && parsed >= INT32_MIN && parsed <= INT32_MAX;
    }
    if (ok) {
        value = static_cast<std::int32_t>(parsed);
    }
    return ok;
}

} // namespace

TIniFile::TIniFile(QString FileName) : FFileName(std::move(FileName)) {
    QFile file(FFileName);
    if (!file.exists()) {
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        FUnreadable = true;
        return;
    }
    const QByteArray content = file.readAll();
    for (QByteArray line : content.split('\n')) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        FLines.push_back(std::move(line));
    }
    if (!FLines.empty() && FLines.back().isEmpty()) {
        FLines.pop_back(); // the split's piece after the last line end
    }
}

TIniFile::Position TIniFile::Find(const QString& Section, const QString& Ident) const {
    Position position;
    for (std::size_t i = 0; i < FLines.size(); ++i) {
        if (IsSection(FLines[i]) && SameName(SectionName(FLines[i]), Section)) {
            position.Section = static_cast<std::ptrdiff_t>(i);
            break;
        }
    }
    if (position.Section < 0) {
        return position;
    }
    position.End = position.Section + 1;
    for (std::size_t i = static_cast<std::size_t>(position.Section) + 1; i < FLines.size(); ++i) {
        if (IsSection(FLines[i])) {
            break;
        }
        QString key = KeyName(FLines[i]);
        if (key.isEmpty()) {
            continue;
        }
        position.End = static_cast<std::ptrdiff_t>(i) + 1;
        if (position.Key < 0 && SameName(key, Ident)) {
            position.Key = static_cast<std::ptrdiff_t>(i);
        }
    }
    return position;
}

QString TIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const {
    Position position = Find(Section, Ident);
    if (position.Key < 0) {
        return Default;
    }
    const QByteArray& line = FLines[static_cast<std::size_t>(position.Key)];
    return Unquoted(QString::fromUtf8(line.mid(line.indexOf('=') + 1)));
}

std::int32_t TIniFile::ReadInteger(const QString& Section, const QString& Ident, std::int32_t Default) const {
    std::int32_t value = Default;
    return ParseInteger(ReadString(Section, Ident, QString()), value) ? value : Default;
}

bool TIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const {
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
    QString value = Value;
    value.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    std::vector<QByteArray> before = FLines;
    Position position = Find(Section, Ident);
    if (position.Key >= 0) {
        QByteArray& line = FLines[static_cast<std::size_t>(position.Key)];
        line = line.left(line.indexOf('=') + 1) + value.toUtf8();
    } else {
        QByteArray line = Ident.toUtf8() + '=' + value.toUtf8();
        if (position.Section >= 0) {
            FLines.insert(FLines.begin() + position.End, std::move(line));
        } else {
            if (!FLines.empty()) {
                FLines.emplace_back();
            }
            FLines.push_back('[' + Section.toUtf8() + ']');
            FLines.push_back(std::move(line));
        }
    }
    try {
        Save();
    } catch (const EIniFileException&) {
        FLines = std::move(before);
        throw;
    }
}

void TIniFile::WriteInteger(const QString& Section, const QString& Ident, std::int32_t Value) {
    WriteString(Section, Ident, QString::number(Value));
}

void TIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value) {
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::Save() const {
    const QFileInfo info(FFileName);
    bool ok = !FUnreadable && (!info.exists() || (info.isFile() && info.isWritable()));
    if (ok) {
        QSaveFile file(FFileName);
        ok = file.open(QIODevice::WriteOnly);
        for (const QByteArray& line : FLines) {
            ok = ok && file.write(line) == line.size() && file.write("\n", 1) == 1;
        }
        ok = ok && file.commit();
    }
    if (!ok) {
        throw EIniFileException(QStringLiteral("Unable to write to %1").arg(FFileName).toStdString());
    }
}
