// Little-endian reading and writing of the fields of ASF objects.
#pragma once

#include "win/WmTypes.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace win::wm {

// Reads fields in order; a read past the end marks the reader failed and yields zeros.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : Bytes(bytes) {}

    // Take has already moved Offset past the field, so the field starts at Offset - width. The
    // bytes 34 12 read with width 2 give 0x1234. The width must not exceed 8, the size of the
    // result.
    std::uint64_t Read(std::size_t width) {
        if (!Take(width)) {
            return 0;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            value |= std::uint64_t(Bytes[Offset - width + i]) << (8 * i);
        }
        return value;
    }
    std::uint16_t Word() { return static_cast<std::uint16_t>(Read(2)); }
    std::uint32_t Dword() { return static_cast<std::uint32_t>(Read(4)); }
    std::uint64_t Qword() { return Read(8); }
    // The first three fields are stored as little-endian numbers and the last eight bytes as they
    // stand. Separate statements keep the reads in file order.
    GUID Guid() {
        GUID id{};
        id.Data1 = Dword();
        id.Data2 = Word();
        id.Data3 = Word();
        for (auto& byte : id.Data4) {
            byte = static_cast<std::uint8_t>(Read(1));
        }
        return id;
    }
    std::vector<std::uint8_t> Block(std::size_t count) {
        if (!Take(count)) {
            return {};
        }
        return {Bytes.begin() + static_cast<std::ptrdiff_t>(Offset - count),
                Bytes.begin() + static_cast<std::ptrdiff_t>(Offset)};
    }
    bool Failed() const { return Failure; }
    std::size_t Left() const { return Bytes.size() - Offset; }

private:
    // Offset never passes the end, so the subtraction cannot wrap, and comparing against what is
    // left also holds for a huge count. Failure sticks: later reads fail too, so a parser can read
    // many fields and ask Failed once.
    bool Take(std::size_t count) {
        if (Failure || count > Bytes.size() - Offset) {
            Failure = true;
            return false;
        }
        Offset += count;
        return true;
    }
    std::span<const std::uint8_t> Bytes;
    std::size_t Offset = 0;
    bool Failure = false;
};

class ByteWriter {
public:
    // Stores the low width bytes of value, lowest first: 0x1234 with width 2 becomes 34 12.
    void Write(std::uint64_t value, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) {
            Out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }
    void Word(std::uint64_t value) { Write(value, 2); }
    void Dword(std::uint64_t value) { Write(value, 4); }
    void Qword(std::uint64_t value) { Write(value, 8); }
    void Guid(const GUID& id) {
        Dword(id.Data1);
        Word(id.Data2);
        Word(id.Data3);
        Out.insert(Out.end(), std::begin(id.Data4), std::end(id.Data4));
    }
    void Bytes(std::span<const std::uint8_t> bytes) { Out.insert(Out.end(), bytes.begin(), bytes.end()); }
    // Returned by reference so that a caller can move the finished bytes out instead of copying
    // them.
    std::vector<std::uint8_t>& Result() { return Out; }

private:
    std::vector<std::uint8_t> Out;
};

// UTF-16LE bytes and characters.
inline std::u16string FromUtf16Le(std::span<const std::uint8_t> bytes) {
    // Halving rounds down, so an odd last byte is ignored: 5 bytes give 2 characters. Zero
    // characters are kept.
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return text;
}
// Adds no terminating zero; a caller that needs one stored includes it in text.
inline std::vector<std::uint8_t> ToUtf16Le(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

} // namespace win::wm
