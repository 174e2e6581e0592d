// CMusic: the base of every audio object of the engine (a file reader, a file writer or the player).
// An object is made for one use: a recording writer is used by the GUI thread only; a reader is driven
// from the GUI thread and delivers into its sink on a delivery thread of its own.
#pragma once

#include "win/Types.h"

#include <cstdint>
#include <string>

using win::BOOL;

struct TTagInfo {
    std::string Title;
    std::string Artist;
    std::string Album;
    std::string Track;
    std::string Year;
    std::string Genre; // the genre's name
};

struct TMusicAttributes {
    std::int32_t SampleRate = 0;    // Hz
    std::int32_t Channels = 0;      // channel count
    std::int32_t BitRate = 0;       // kbit/s
    std::int32_t BitsPerSample = 0; // 16 for every recording
    std::int64_t StartMs = 0;       // where a conversion starts
    std::int64_t RemainingMs = 0;   // from StartMs to the end of the file
    std::int64_t DurationMs = 0;    // length of the file
    TTagInfo TagInfo;
};

class CMusic {
public:
    explicit CMusic(const char* fileName);
    CMusic(const CMusic&) = delete;
    CMusic& operator=(const CMusic&) = delete;
    virtual ~CMusic();

    virtual BOOL GetMusicInfo() = 0;
    virtual BOOL GetSongInfo() = 0;
    virtual BOOL StartConvert(CMusic* sink) = 0;
    virtual BOOL CancelConvert() = 0;
    virtual BOOL SetSongInfo() = 0;
    virtual BOOL InitWriter() = 0;
    virtual BOOL WriteSamples(const void* data, std::uint64_t byteCount) = 0;
    virtual BOOL CloseWriter() = 0;

    // Joins message and FileName as "%s - %s" and shows it in the engine's message box.
    void ReportError(const char* message) const;

    std::string FileName;
    TMusicAttributes MusicAttributes;
    std::int32_t ContinueExisting = 0;
    std::int32_t PositionMs = 0;
    std::int32_t OldLengthMs = 0;
};

// Copies the format values and the tag texts.
void CopyMusicAttributes(CMusic* destination, const CMusic* source);

// "%s - %s" of message and file name: the text of every failure report of a CMusic object.
std::string FormatEngineMessage(const char* message, const std::string& fileName);

// A modal information box captioned "Record", shown on the calling thread; inside the capture handler the
// box is held back until the handler has returned (see EngineMessage.h).
void ShowEngineMessage(const char* text);

// Hands a block that a reader has read to its sink; FALSE without a sink.
BOOL ConvertAndWrite(std::int32_t readerBits, std::int32_t sinkBits, const void* block,
                     std::int32_t byteCount, CMusic* sink);

// The shared do-nothing implementation of an operation: TRUE at once.
BOOL ReturnTrueStub();
BOOL ReturnTrueStub(CMusic* sink);
