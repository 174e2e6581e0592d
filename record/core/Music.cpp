// CMusic's shared members: construction, the attribute copy, the failure report and the hand-over of a
// reader's block to its sink.
#include "core/Music.h"

CMusic::CMusic(const char* fileName) : FileName(fileName != nullptr ? fileName : "") {}

CMusic::~CMusic() = default;

void CMusic::ReportError(const char* message) const {
    ShowEngineMessage(FormatEngineMessage(message, FileName).c_str());
}

std::string FormatEngineMessage(const char* message, const std::string& fileName) {
    return std::string(message) + " - " + fileName;
}

void CopyMusicAttributes(CMusic* destination, const CMusic* source) {
    destination->MusicAttributes = source->MusicAttributes;
}

BOOL ConvertAndWrite(std::int32_t readerBits, std::int32_t sinkBits, const void* block,
                     std::int32_t byteCount, CMusic* sink) {
    // A player always takes its reader's format, so the widths agree and the block passes unchanged.
    if (sink == nullptr || readerBits != sinkBits || byteCount < 0) {
        return win::FALSE;
    }
    return sink->WriteSamples(block, static_cast<std::uint64_t>(byteCount));
}

BOOL ReturnTrueStub() {
    return win::TRUE;
}

BOOL ReturnTrueStub(CMusic*) {
    return win::TRUE;
}
