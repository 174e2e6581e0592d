// The MP3 writer (LAME into a new or continued file) and the ID3 tag operations.
#include "mp3/Mp3Music.h"

#include "core/Utf8Text.h"
#include "decoder/DecoderGlue.h"
#include "mp3/Mp3Frames.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr std::size_t kMaxErrorText = 255;
// Samples that every layer III decoder puts out late; the Info frame's padding counts them.
constexpr int kDecoderDelaySamples = 529;

// The message with its "%s" replaced by the cause.
std::string WithCause(std::string_view format, std::string_view cause) {
    std::string text(format);
    text.replace(text.find("%s"), 2, CutUtf8(cause, kMaxErrorText));
    return text;
}

bool HasAnyText(const TTagInfo& tag) {
    return !(tag.Title.empty() && tag.Artist.empty() && tag.Album.empty() && tag.Track.empty() &&
             tag.Year.empty() && tag.Genre.empty());
}

// Where new frames go in the audio [region.Start, region.End): the position's share of the old length,
// at the end for a position at or past it (or an unknown old length), at the start for one at or before 0.
std::uint64_t ContinueOffset(TAudioRegion region, std::int32_t positionMs, std::int32_t oldLengthMs) {
    if (oldLengthMs <= 0 || positionMs >= oldLengthMs) {
        return region.End;
    }
    if (positionMs <= 0) {
        return region.Start;
    }
    // size * position / old length without overflowing 64 bits: position and old length are below 2^31.
    const std::uint64_t size = region.End - region.Start;
    const auto position = static_cast<std::uint64_t>(positionMs);
    const auto oldLength = static_cast<std::uint64_t>(oldLengthMs);
    return region.Start + size / oldLength * position + size % oldLength * position / oldLength;
}

} // namespace

CMp3Music::CMp3Music(const char* fileName) : CMusic(fileName) {}

CMp3Music::~CMp3Music() = default;

// Reading MP3 audio comes with playback, through the decoder component.
BOOL CMp3Music::GetMusicInfo() {
    return Mp3ProbeInfo(this);
}
BOOL CMp3Music::StartConvert(CMusic* sink) {
    return Mp3StartDecode(this, sink);
}
BOOL CMp3Music::CancelConvert() {
    return Mp3CancelDecode(this);
}

BOOL CMp3Music::GetSongInfo() {
    std::string cause;
    if (!Tag.Read(FileName, MusicAttributes.TagInfo, cause)) {
        ReportError(WithCause("Can''t read tag(Mp3Music::GetSongInfo) %s", cause).c_str());
    }
    return win::TRUE;
}

BOOL CMp3Music::SetSongInfo() {
    if (!HasAnyText(MusicAttributes.TagInfo)) {
        return win::TRUE;
    }
    std::string cause;
    if (!Tag.Write(FileName, MusicAttributes.TagInfo, cause)) {
        ReportError(WithCause("Can''t write tag(Mp3Music::SetSongInfo) %s", cause).c_str());
    }
    return win::TRUE;
}

BOOL CMp3Music::InitWriter() {
    const TMusicAttributes& format = MusicAttributes;
    // The encoder takes 16-bit samples of one or two channels.
    const bool encodable = format.BitsPerSample == 16 && (format.Channels == 1 || format.Channels == 2) &&
                           format.SampleRate > 0 && format.BitRate > 0;
    TLameConfig config;
    config.SampleRate = static_cast<std::uint32_t>(format.SampleRate);
    config.Mode = format.Channels == 1 ? BE_MP3_MODE_MONO : BE_MP3_MODE_STEREO;
    config.BitRate = static_cast<std::uint32_t>(format.BitRate);
    // A continued file keeps the Info frame it opens with, if any, so the new stream writes none.
    config.WriteVbrHeader = ContinueExisting == 0 ? win::TRUE : win::FALSE;
    if (!encodable || beInitStream(config, &EncoderStream) != BE_ERR_SUCCESSFUL) {
        ReportError("BeInitStream Call failed.");
        return win::FALSE;
    }
    try {
        if (ContinueExisting != 0) {
            OpenToContinue();
        } else {
            File.Open(FileName, COutputFile::TOpenMode::Create);
            ReserveShortInfoFrame();
        }
    } catch (const CFileError& error) {
        File.Abandon();
        beCloseStream(&EncoderStream);
        ReportError(WithCause("Can''t open file for write(Mp3Music::InitWriter) %s", error.what()).c_str());
        return win::FALSE;
    }
    return win::TRUE;
}

void CMp3Music::ReserveShortInfoFrame() {
    const std::array<unsigned char, 4> header =
        Layer3Header(beOutputRate(EncoderStream.get()), MusicAttributes.Channels, MusicAttributes.BitRate);
    if (InfoFrameKind(header) != TInfoFrameKind::Short) {
        return;
    }
    const std::vector<unsigned char> placeholder = InfoFramePlaceholder(header);
    File.Write(placeholder.data(), placeholder.size());
    ShortInfoHeader = header;
}

void CMp3Music::OpenToContinue() {
    File.Open(FileName, COutputFile::TOpenMode::OpenExisting);
    const std::uint64_t length = File.Length();
    TAudioRegion region = FindAudioRegion(File);
    ContinuedInfo = FindInfoFrame(File, region);
    if (ContinuedInfo) {
        region.Start += ContinuedInfo->Frame.Length; // not audio: position 0 is the frame after it
    }
    AudioStart = region.Start;
    const std::uint64_t offset =
        FrameStartAtOrBefore(File, region, ContinueOffset(region, PositionMs, OldLengthMs));
    TrailingTags.resize(length - region.End);
    TrailingTags.resize(File.ReadAt(region.End, TrailingTags.data(), TrailingTags.size()));
    File.Seek(offset);
    File.SetLength(offset);
    NewFramesOffset = offset;
}

BOOL CMp3Music::WriteSamples(const void* data, std::uint64_t byteCount) {
    if (!EncoderStream || OutputFailed) {
        return win::FALSE; // not open, or a write failed: reported once, nothing more is written
    }
    const auto channels = static_cast<std::size_t>(MusicAttributes.Channels);
    const auto* samples = static_cast<const std::int16_t*>(data);
    std::size_t sampleCount = byteCount / sizeof(std::int16_t);
    // A buffer that ends inside a stereo frame: its last sample begins the next buffer's first frame, so
    // that the channels stay in their places.
    if (PartialSamples > 0 && sampleCount > 0) {
        PartialFrame[PartialSamples++] = *samples++;
        --sampleCount;
        if (PartialSamples == channels) {
            PartialSamples = 0;
            if (!EncodeFrames(PartialFrame.data(), 1)) {
                return win::FALSE;
            }
        }
    }
    const std::size_t frames = sampleCount / channels;
    if (!EncodeFrames(samples, frames)) {
        return win::FALSE;
    }
    for (std::size_t i = frames * channels; i < sampleCount; ++i) {
        PartialFrame[PartialSamples++] = samples[i];
    }
    return win::TRUE;
}

bool CMp3Music::EncodeFrames(const std::int16_t* samples, std::size_t frames) {
    const auto channels = static_cast<std::size_t>(MusicAttributes.Channels);
    // In slices, so that the encoder's output for any buffer fits EncodedBuffer.
    for (std::size_t done = 0; done < frames;) {
        const std::size_t slice = std::min(frames - done, kMaxEncodeFrames);
        std::size_t produced = 0;
        if (beEncodeChunk(EncoderStream.get(), slice * channels, samples + done * channels,
                          EncodedBuffer.data(), EncodedBuffer.size(), &produced) != BE_ERR_SUCCESSFUL) {
            OutputFailed = true;
            ReportError("EncodeChunk failed.");
            return false;
        }
        if (!WriteOut(EncodedBuffer.data(), produced,
                      "Write Sample To File Failed(Mp3Music::WriteSamples) %s")) {
            return false;
        }
        done += slice;
    }
    return true;
}

BOOL CMp3Music::CloseWriter() {
    const BOOL result = FinishFile();
    SetSongInfo();
    return result;
}

BOOL CMp3Music::FinishFile() {
    if (!EncoderStream) {
        return win::FALSE; // InitWriter failed and has said so
    }
    std::size_t produced = 0;
    if (beDeinitStream(EncoderStream.get(), EncodedBuffer.data(), EncodedBuffer.size(), &produced) !=
        BE_ERR_SUCCESSFUL) {
        ReportError("DeinitStream failed.");
        return win::FALSE;
    }
    constexpr const char* kCloseFailure = "Write Sample To File Failed(Mp3Music::CloseWriter) %s";
    const bool flushed = !OutputFailed && WriteOut(EncodedBuffer.data(), produced, kCloseFailure);
    // The old file's trailing tags go back even after a failed write: they were there before this recording.
    const bool written = WriteOut(TrailingTags.data(), TrailingTags.size(), kCloseFailure) && flushed;
    const bool described = FinishInfoFrame(kCloseFailure);
    beCloseStream(&EncoderStream);
    try {
        File.Close();
    } catch (const CFileError& error) {
        if (!std::exchange(OutputFailed, true)) {
            ReportError(WithCause(kCloseFailure, error.what()).c_str());
        }
        return win::FALSE;
    }
    return written && described ? win::TRUE : win::FALSE;
}

bool CMp3Music::FinishInfoFrame(const char* format) {
    try {
        std::optional<TInfoFrame> info = ContinuedInfo;
        if (ContinueExisting == 0) {
            const std::vector<unsigned char> frame = NewInfoFrame();
            if (frame.empty()) {
                return true; // none fits a frame of this rate
            }
            File.Seek(NewFramesOffset);
            File.Write(frame.data(), frame.size());
            if (!OutputFailed && !ShortInfoHeader) {
                return true; // LAME's own is complete
            }
            // The short frame has no counts yet; LAME's counted frames that a failed write kept out.
            info = FindInfoFrame(File, {NewFramesOffset, File.Length()});
        }
        if (info) {
            // After a failed write the stream ends in the middle: no padding but what decoders hold back.
            const TStreamEnds ends{
                NewFramesOffset == AudioStart ? std::optional(beEncoderDelay(EncoderStream.get()))
                                              : std::nullopt,
                OutputFailed ? kDecoderDelaySamples : beEncoderPadding(EncoderStream.get())};
            RewriteInfoFrame(File, *info, FindAudioRegion(File).End, ends);
        }
    } catch (const CFileError& error) {
        if (!std::exchange(OutputFailed, true)) {
            ReportError(WithCause(format, error.what()).c_str());
        }
        return false;
    }
    return true;
}

std::vector<unsigned char> CMp3Music::NewInfoFrame() {
    if (ShortInfoHeader) {
        return ShortInfoFrame(*ShortInfoHeader, beEncoderName(), MusicAttributes.BitRate);
    }
    const std::size_t size =
        beWriteVBRHeader(EncoderStream.get(), EncodedBuffer.data(), EncodedBuffer.size());
    if (size == 0 || size > EncodedBuffer.size()) {
        return {};
    }
    return {EncodedBuffer.begin(), EncodedBuffer.begin() + static_cast<std::ptrdiff_t>(size)};
}

bool CMp3Music::WriteOut(const void* data, std::size_t byteCount, const char* format) {
    if (byteCount == 0) {
        return true;
    }
    try {
        File.Write(data, byteCount);
    } catch (const CFileError& error) {
        CutToWholeFrames();
        if (!std::exchange(OutputFailed, true)) {
            ReportError(WithCause(format, error.what()).c_str());
        }
        return false;
    }
    return true;
}

void CMp3Music::CutToWholeFrames() noexcept {
    try {
        const std::uint64_t length = File.Length();
        const std::uint64_t wholeFrames = FrameStartAtOrBefore(File, {NewFramesOffset, length}, length);
        File.SetLength(wholeFrames);
        File.Seek(wholeFrames);
    } catch (const std::exception&) {
        // The file keeps what was written; the failure that led here is reported.
    }
}
