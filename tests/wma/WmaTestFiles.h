// Files for CWmaMusic's tests: WMA files written through CWmaMusic itself, and attributes set or read
// directly through the metadata editor.
#pragma once

#include "win/WmHeaderInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wmatest {

// Long enough for a loaded machine; a wait ends as soon as the conversion does.
constexpr int ConversionWaitMs = 20000;

// A WMA file of a 1 kHz tone at half of full scale, written by a CWmaMusic writer in 4096-byte blocks.
bool WriteToneFile(const std::string& fileName, int sampleRate, int channels, int kilobits, double seconds);

struct Attribute {
    std::u16string name;
    win::WMT_ATTR_DATATYPE type;
    std::vector<std::uint8_t> value;
};
// Sets the attributes and flushes; false when the editor refused.
bool SetAttributes(const std::string& fileName, const std::vector<Attribute>& attributes);
// The attribute of that name, if the file has one.
std::optional<Attribute> GetAttribute(const std::string& fileName, const std::u16string& name);

std::vector<std::uint8_t> Dword(std::uint32_t value);
std::vector<std::uint8_t> Qword(std::uint64_t value);
// UTF-16LE characters followed by zeroChars zero characters.
std::vector<std::uint8_t> WideString(const std::u16string& text, int zeroChars = 1);

} // namespace wmatest
