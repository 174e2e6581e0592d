// Test files through CWmaMusic and the metadata editor.
#include "WmaTestFiles.h"

#include "WmTestSupport.h"
#include "wma/WmaMusic.h"
#include "win/WideText.h"
#include "win/WmEditor.h"

#include <algorithm>

namespace wmatest {

using namespace win;

namespace {

// WriteToneFile makes a file the way a recording does, through CWmaMusic's InitWriter,
// WriteSamples and CloseWriter. SetAttributes and GetAttribute go around CWmaMusic: both open the
// file with OpenEditor and work on the editor's IWMHeaderInfo, so tests can prepare or inspect a
// header independently of the code they test. Dword, Qword and WideString build the little-endian
// bytes that one of them stores and the other returns.
ComPtr<IWMMetadataEditor> OpenEditor(const std::string& fileName) {
    IWMMetadataEditor* raw = nullptr;
    if (FAILED(WMCreateEditor(&raw))) {
        return nullptr;
    }
    ComPtr<IWMMetadataEditor> editor(raw);
    if (FAILED(editor->Open(Utf8ToUtf16(fileName).c_str()))) {
        return nullptr;
    }
    return editor;
}

} // namespace

bool WriteToneFile(const std::string& fileName, int sampleRate, int channels, int kilobits, double seconds) {
    CWmaMusic writer(fileName.c_str());
    // The format has to be in place before InitWriter, which sets the writer up from it.
    writer.MusicAttributes.SampleRate = sampleRate;
    writer.MusicAttributes.Channels = channels;
    writer.MusicAttributes.BitsPerSample = 16;
    writer.MusicAttributes.BitRate = kilobits;
    if (!writer.InitWriter()) {
        return false;
    }
    // The first argument counts frames, not samples: 1024 frames of two channels make 4096 bytes.
    // A fraction of a frame is cut off.
    const auto pcm = wmtest::Tone(int(sampleRate * seconds), channels, sampleRate, 0.5);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pcm.data());
    // Positions are in bytes, two per sample. One second of mono at 22050 Hz is 44100 bytes: ten
    // full blocks and a last one of 3140, which min keeps from reading past the end.
    for (std::size_t at = 0; at < pcm.size() * 2; at += 4096) {
        writer.WriteSamples(bytes + at, std::min<std::size_t>(4096, pcm.size() * 2 - at));
    }
    return writer.CloseWriter() != FALSE;
}

bool SetAttributes(const std::string& fileName, const std::vector<Attribute>& attributes) {
    auto editor = OpenEditor(fileName);
    auto header = QueryInterfaceAs<IWMHeaderInfo>(editor.get());
    if (!header) {
        return false;
    }
    for (const auto& attribute : attributes) {
        // The length goes in as a WORD, so a value must stay below 65536 bytes. The first refusal
        // returns before Flush.
        if (FAILED(header->SetAttribute(0, attribute.name.c_str(), attribute.type, attribute.value.data(),
                                        WORD(attribute.value.size())))) {
            return false;
        }
    }
    return SUCCEEDED(editor->Flush()) && SUCCEEDED(editor->Close());
}

std::optional<Attribute> GetAttribute(const std::string& fileName, const std::u16string& name) {
    auto editor = OpenEditor(fileName);
    auto header = QueryInterfaceAs<IWMHeaderInfo>(editor.get());
    WORD stream = 0;
    WORD length = 0;
    Attribute attribute{name, WMT_TYPE_BINARY, {}};
    // The first call passes no buffer and fetches only the type and the length; the second fills
    // the buffer sized from it.
    if (!header ||
        FAILED(header->GetAttributeByName(&stream, name.c_str(), &attribute.type, nullptr, &length))) {
        return std::nullopt;
    }
    attribute.value.resize(length);
    header->GetAttributeByName(&stream, name.c_str(), &attribute.type, attribute.value.data(), &length);
    return attribute;
}

std::vector<std::uint8_t> Dword(std::uint32_t value) {
    // Low byte first: 17 becomes 17, 0, 0, 0.
    return {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
            std::uint8_t(value >> 24)};
}

std::vector<std::uint8_t> Qword(std::uint64_t value) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 8; ++i) {
        bytes.push_back(std::uint8_t(value >> (8 * i)));
    }
    return bytes;
}

std::vector<std::uint8_t> WideString(const std::u16string& text, int zeroChars) {
    std::vector<std::uint8_t> bytes;
    // The zero characters are appended to the text and pass through the same loop, so "T" with one
    // of them gives 54 00 00 00 in hex.
    for (const char16_t c : text + std::u16string(std::size_t(zeroChars), u'\0')) {
        bytes.push_back(std::uint8_t(c));
        bytes.push_back(std::uint8_t(c >> 8));
    }
    return bytes;
}

} // namespace wmatest
