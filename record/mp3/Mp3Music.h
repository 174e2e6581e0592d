// CMp3Music: the CMusic of MP3 files. As a writer it encodes a recording's 16-bit PCM with LAME at a constant
// bit rate into a new file, or continues an existing one from a position; it reads and writes the file's
// ID3 tag. A writer and a tag object are each used on the GUI thread only.
#pragma once

#include "core/Music.h"
#include "mp3/Id3Tag.h"
#include "mp3/InfoFrame.h"
#include "mp3/Mp3Encoder.h"
#include "mp3/OutputFile.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class CMp3Music : public CMusic {
public:
    explicit CMp3Music(const char* fileName);
    ~CMp3Music() override;

    BOOL GetMusicInfo() override;
    BOOL GetSongInfo() override;
    BOOL StartConvert(CMusic* sink) override;
    BOOL CancelConvert() override;
    BOOL SetSongInfo() override;
    BOOL InitWriter() override;
    BOOL WriteSamples(const void* data, std::uint64_t byteCount) override;
    BOOL CloseWriter() override;

private:
    static constexpr std::size_t kEncodedBufferBytes = 65536;
    static_assert(kEncodedBufferBytes >= kMinEncodeOutputBytes);

    void OpenToContinue();
    bool EncodeFrames(const std::int16_t* samples, std::size_t frames);
    BOOL FinishFile();
    // Fills in the Info frame at the start of the stream, or makes it true for what the file now holds.
    bool FinishInfoFrame(const char* format);
    // Where LAME's Info frame does not fit a frame of the stream's rate, a short one of the writer's own
    // takes a silent frame's place at the start.
    void ReserveShortInfoFrame();
    // The Info frame of a new file, complete from LAME or to be filled in; empty when there is none.
    std::vector<unsigned char> NewInfoFrame();
    // Writes bytes to File. Only the recording's first failure is reported, with format; it sets
    // OutputFailed, after which no audio is written.
    bool WriteOut(const void* data, std::size_t byteCount, const char* format);
    // Drops a frame that a failed write left incomplete, so that the file still plays to its end.
    void CutToWholeFrames() noexcept;

    CId3Tag Tag;
    COutputFile File;
    std::array<unsigned char, kEncodedBufferBytes> EncodedBuffer{};
    HBE_STREAM EncoderStream;
    // Tags that followed the audio of a continued file; written back after the new frames.
    std::vector<unsigned char> TrailingTags;
    std::uint64_t NewFramesOffset = 0; // where this recording's frames begin in the file
    std::uint64_t AudioStart = 0;      // the first audio frame, after any Info frame
    // The Info frame of a continued file; it stays at the start and is rewritten at the close.
    std::optional<TInfoFrame> ContinuedInfo;
    // The frame header of the stream, when the file opens with the writer's own short Info frame.
    std::optional<std::array<unsigned char, 4>> ShortInfoHeader;
    bool OutputFailed = false;
    // The samples of a frame that the last buffer began but did not end.
    std::array<std::int16_t, 2> PartialFrame{};
    std::size_t PartialSamples = 0;
};
