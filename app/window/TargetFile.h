// The rules of the target file that need no window: extensions, the record-type check and the automatic
// name.
#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

// The name's extension from the last "." of its file-name part on, upper case; empty when it has none.
QString UpperExtension(const QString& Name);

// ".wav", ".mp3" or ".wma" for the record types 0, 1 and 2; empty for any other.
QString RecordTypeExtension(std::int32_t RecordType);

// False when the name ends in the extension of another record type than the one given.
bool RecordTypeAccepts(std::int32_t RecordType, const QString& Name);

// The automatic name of a moment in Folder for the record type, from the switched-on parts (year, month,
// day, hour, minute, second); empty when no part is on.
QString AutoNameFor(const QDateTime& Moment, const std::array<bool, 6>& Parts, const QString& Folder,
                    std::int32_t RecordType);
