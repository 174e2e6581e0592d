// CWavMusic as a writer: a new file or the continuation of an existing one, and the close that leaves a
// valid file whatever happened while writing.
#include "wav/WavMusic.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <new>

namespace {

// Writes PCM samples into a RIFF form that is either new or continued. InitWriter opens the file
// and lets CreateForm or OpenForm fill the chunk records, the byte count and the frame size,
// leaving the file at the next data byte. WriteSamples then appends and counts, and CloseWriter
// derives the pad byte, the place of the trailing chunks and both size fields from that count.
// Once the file is closed, SettleFileLength matches its length and sizes to what is on disk.
// InitWriter must succeed before either of the other two is called.
constexpr win::FOURCC WaveForm = win::mmioFOURCC('W', 'A', 'V', 'E');
constexpr win::FOURCC FormatChunk = win::mmioFOURCC('f', 'm', 't', ' ');
constexpr win::FOURCC DataChunk = win::mmioFOURCC('d', 'a', 't', 'a');

constexpr const char* DifferentFormatText =
    "The file's format differs from the recording's; it cannot be continued.";
constexpr const char* TrailingChunksText =
    "The file's chunks after its audio data cannot be kept; it cannot be continued.";
constexpr const char* SizeLimitText =
    "The file has reached the WAV size limit of 4 GB; recording into it has stopped.";

// The largest piece that one mmioWrite takes.
constexpr std::uint64_t MaxWriteBytes = std::numeric_limits<win::LONG>::max() / 2 + 1;

// A short write counts as a failure too, since mmioWrite returns the number of bytes it took.
bool WriteAt(win::HMMIO file, std::int64_t offset, const char* bytes, win::LONG byteCount) {
    return win::mmioSeek(file, offset, SEEK_SET) != -1 && win::mmioWrite(file, bytes, byteCount) == byteCount;
}

bool WriteUint32At(win::HMMIO file, std::int64_t offset, std::uint64_t value) {
    std::array<char, 4> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // RIFF numbers are little-endian, so the lowest byte goes first: 123456 (0x0001E240)
        // becomes 40 E2 01 00. Bits above the 32nd are dropped.
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return WriteAt(file, offset, bytes.data(), 4);
}

} // namespace

bool CWavMusic::ChunkStepDone(ChunkStep step, win::MMRESULT result) const {
    if (result == 0) {
        return true;
    }
    if (const char* text = ChunkErrorText(step, result)) {
        ReportError(text);
    }
    return false;
}

bool CWavMusic::CreateForm() {
    win::HMMIO file = FileHandle.get();
    RiffChunk = {};
    RiffChunk.fccType = WaveForm;
    // The call records where the chunk's data starts; WriteSizeFields later finds the size field
    // from that offset.
    if (!ChunkStepDone(ChunkStep::Riff, win::mmioCreateChunk(file, &RiffChunk, win::MMIO_CREATERIFF))) {
        return false;
    }
    CurrentChunk = {};
    CurrentChunk.ckid = FormatChunk;
    // The size is known in advance and matches the record written below, so leaving the chunk has
    // no size to correct.
    CurrentChunk.cksize = FormatRecordBytes;
    if (!ChunkStepDone(ChunkStep::Format, win::mmioCreateChunk(file, &CurrentChunk, 0))) {
        return false;
    }
    const TPcmFormat format =
        RecordingFormat(MusicAttributes.Channels, MusicAttributes.SampleRate, MusicAttributes.BitsPerSample);
    const TFormatRecord record = EncodeFormat(format);
    if (win::mmioWrite(file, record.data(), static_cast<win::LONG>(record.size())) == -1) {
        ReportError("Write WaveFormat Failed.");
        return false;
    }
    if (!ChunkStepDone(ChunkStep::LeaveFormat, win::mmioAscend(file, &CurrentChunk, 0))) {
        return false;
    }
    CurrentChunk = {};
    CurrentChunk.ckid = DataChunk;
    // This chunk is never ascended from: its size stays open while recording and is written by
    // WriteSizeFields at the close. The data starts at offset 46, after 12 bytes of form header, 8
    // + 18 of "fmt " and 8 of "data" header.
    if (!ChunkStepDone(ChunkStep::Data, win::mmioCreateChunk(file, &CurrentChunk, 0))) {
        return false;
    }
    DataBytes = 0;
    DataFrameBytes = FrameBytes(format);
    return true;
}

// Walks an existing form to its data and leaves the file where the recording goes on. Nothing is
// written here, so a refused file keeps its content.
bool CWavMusic::OpenForm() {
    win::HMMIO file = FileHandle.get();
    RiffChunk = {};
    RiffChunk.fccType = WaveForm;
    if (!ChunkStepDone(ChunkStep::Riff, win::mmioDescend(file, &RiffChunk, nullptr, win::MMIO_FINDRIFF))) {
        return false;
    }
    CurrentChunk = {};
    CurrentChunk.ckid = FormatChunk;
    if (!ChunkStepDone(ChunkStep::Format,
                       win::mmioDescend(file, &CurrentChunk, &RiffChunk, win::MMIO_FINDCHUNK))) {
        return false;
    }
    TPcmFormat format{};
    if (!ReadFormat(file, CurrentChunk, &format)) {
        return false;
    }
    const TPcmFormat wanted =
        RecordingFormat(MusicAttributes.Channels, MusicAttributes.SampleRate, MusicAttributes.BitsPerSample);
    // One format record describes all the data of the file, so samples of another rate, width or
    // channel count cannot be added. The chunk's size is checked here, before CurrentChunk is
    // reused for "data".
    if (!IsReadablePcm(format, CurrentChunk.cksize) || format.Channels != wanted.Channels ||
        format.SampleRate != wanted.SampleRate || format.BitsPerSample != wanted.BitsPerSample) {
        ReportError(DifferentFormatText);
        return false;
    }
    if (!ChunkStepDone(ChunkStep::LeaveFormat, win::mmioAscend(file, &CurrentChunk, 0))) {
        return false;
    }
    CurrentChunk = {};
    CurrentChunk.ckid = DataChunk;
    if (!ChunkStepDone(ChunkStep::Data,
                       win::mmioDescend(file, &CurrentChunk, &RiffChunk, win::MMIO_FINDCHUNK))) {
        return false;
    }
    DataFrameBytes = FrameBytes(format);
    // Continuing counts from the bytes really present, so a file cut short is not continued beyond
    // its end.
    const std::uint64_t heldBytes = HeldBytes(CurrentChunk);
    // This must come before the seek below, because it moves the file position, and before any new
    // data is written over those chunks.
    if (!KeepTrailingChunks(heldBytes)) {
        return false;
    }
    // With position 5000 of an old length of 10000 ms, 1,000,000 held bytes and 4-byte frames,
    // writing goes on at byte 500,000. The count restarts there, so old data behind it is either
    // overwritten or cut off at the close.
    DataBytes = ContinueOffset(PositionMs, OldLengthMs, heldBytes, DataFrameBytes);
    if (win::mmioSeek(file, CurrentChunk.dwDataOffset + static_cast<std::int64_t>(DataBytes), SEEK_SET) ==
        -1) {
        ReportError("mmioSeek failed.");
        return false;
    }
    return true;
}

bool CWavMusic::KeepTrailingChunks(std::uint64_t heldDataBytes) {
    TrailingChunks.clear();
    std::error_code error;
    const std::uint64_t fileBytes = std::filesystem::file_size(FileName, error);
    // Chunks start at even offsets: data at 46 with 1001 bytes ends at 1047, so the next chunk is
    // looked for at 1048.
    const std::uint64_t start = RiffEnd(CurrentChunk.dwDataOffset, heldDataBytes);
    // The RIFF size counts from the form type, where dwDataOffset points, so the sum is the end of
    // the form. The file's length caps it, as the field may promise more than is there.
    const std::uint64_t end = std::min<std::uint64_t>(
        static_cast<std::uint64_t>(RiffChunk.dwDataOffset) + RiffChunk.cksize, error ? 0 : fileBytes);
    if (end <= start) {
        return true;
    }
    // The chunks are read and later written back with a single mmio call each, whose byte count is
    // a LONG.
    if (end - start > MaxWriteBytes) {
        ReportError(TrailingChunksText);
        return false;
    }
    try {
        TrailingChunks.resize(end - start);
    } catch (const std::bad_alloc&) {
        ReportError(TrailingChunksText);
        return false;
    }
    const auto byteCount = static_cast<win::LONG>(TrailingChunks.size());
    if (win::mmioSeek(FileHandle.get(), static_cast<std::int64_t>(start), SEEK_SET) == -1 ||
        win::mmioRead(FileHandle.get(), TrailingChunks.data(), byteCount) != byteCount) {
        // A partly filled buffer must not remain, since FormEnd and CloseWriter go by its size.
        TrailingChunks.clear();
        ReportError(TrailingChunksText);
        return false;
    }
    return true;
}

std::uint64_t CWavMusic::FormEnd() const {
    return RiffEnd(CurrentChunk.dwDataOffset, DataBytes) + TrailingChunks.size();
}

BOOL CWavMusic::InitWriter() {
    const bool continuing = ContinueExisting != 0;
    // A new recording empties a file of the same name, while continuing needs read access as well
    // for the headers. With the buffer of MMIO_ALLOCBUF a write may fail only when it is flushed,
    // which is why CloseWriter also looks at the result of the close.
    const win::DWORD flags = win::MMIO_EXCLUSIVE | win::MMIO_ALLOCBUF |
                             (continuing ? win::MMIO_READWRITE : win::MMIO_CREATE | win::MMIO_WRITE);
    win::MMIOINFO info{};
    FileHandle.reset(win::mmioOpenA(FileName.c_str(), &info, flags));
    if (FileHandle == nullptr) {
        ReportError(OpenErrorText(info.wErrorRet));
        return win::FALSE;
    }
    WritingStopped = false;
    if (!(continuing ? OpenForm() : CreateForm())) {
        // With the handle gone, WriteSamples and CloseWriter refuse instead of working on a
        // half-built form.
        FileHandle.reset();
        return win::FALSE;
    }
    return win::TRUE;
}

bool CWavMusic::WriteData(const char* data, std::uint64_t byteCount) {
    while (byteCount > 0) {
        const auto piece = static_cast<win::LONG>(std::min(byteCount, MaxWriteBytes));
        if (win::mmioWrite(FileHandle.get(), data, piece) != piece) {
            return false;
        }
        // Counted piece by piece, so that after a failure DataBytes still covers the pieces
        // written before it. A request of 3 GiB goes out as three pieces of 1 GiB.
        DataBytes += static_cast<std::uint64_t>(piece);
        data += piece;
        byteCount -= static_cast<std::uint64_t>(piece);
    }
    return true;
}

BOOL CWavMusic::WriteSamples(const void* data, std::uint64_t byteCount) {
    if (FileHandle == nullptr) {
        ReportError("Must InitWriter before WriteSamples.");
        return win::FALSE;
    }
    if (WritingStopped) {
        return win::FALSE; // reported when it happened
    }
    const std::uint64_t requested = byteCount & 0xFFFFFFFFu;
    // The trailing chunks count as if they stood before the data: the form must stay within 4 GB.
    const std::uint64_t accepted =
        AcceptableBytes(CurrentChunk.dwDataOffset + static_cast<std::int64_t>(TrailingChunks.size()),
                        DataBytes, requested, DataFrameBytes);
    // What still fits is written even when the whole request does not, so the file is filled up to
    // the limit before recording stops.
    if (!WriteData(static_cast<const char*>(data), accepted)) {
        WritingStopped = true;
        ReportError("mmioWrite Failed.");
        return win::FALSE;
    }
    if (accepted < requested) {
        WritingStopped = true;
        ReportError(SizeLimitText);
        return win::FALSE;
    }
    return win::TRUE;
}

bool CWavMusic::WriteSizeFields(win::HMMIO file) const {
    const std::int64_t dataOffset = CurrentChunk.dwDataOffset;
    // A chunk's size field is the 4 bytes before its data: for a new file, offset 4 for the form
    // and 42 for the data. The trailing chunks belong to the form but not to the data, so only the
    // first sum includes them.
    return WriteUint32At(file, RiffChunk.dwDataOffset - 4,
                         RiffSize(dataOffset, DataBytes) + TrailingChunks.size()) &&
           WriteUint32At(file, dataOffset - 4, DataBytes);
}

// Needs the file closed, as it measures the length on disk and may open the file again for
// exclusive use.
void CWavMusic::SettleFileLength(bool closeFailed) {
    namespace fs = std::filesystem;
    std::error_code error;
    const std::uint64_t fileBytes = fs::file_size(FileName, error);
    const auto dataOffset = static_cast<std::uint64_t>(CurrentChunk.dwDataOffset);
    if (error || fileBytes < dataOffset) {
        return;
    }
    if (closeFailed || fileBytes < FormEnd()) {
        // Part of what was written never reached the disk: the sizes describe the data that did.
        TrailingChunks.clear();
        const std::uint64_t onDisk = std::min(DataBytes, fileBytes - dataOffset);
        // Cut to whole frames: 1003 bytes on disk with 4-byte frames leave 1000. A one-byte frame
        // is cut to a multiple of 2 instead, so that the data needs no pad byte.
        DataBytes = onDisk - onDisk % std::max<std::uint32_t>(DataFrameBytes, 2);
        win::MMIOINFO info{};
        // The handle lives only in this block, so the file is closed again before it is resized
        // below.
        const win::UniqueMmio file(
            win::mmioOpenA(FileName.c_str(), &info, win::MMIO_READWRITE | win::MMIO_EXCLUSIVE));
        if (file != nullptr) {
            WriteSizeFields(file.get());
        }
    }
    // An old file that was longer keeps nothing behind the new end of its form.
    if (fileBytes > FormEnd()) {
        // FormEnd is taken anew here, because the branch above may have reduced the data and
        // dropped the trailing chunks.
        fs::resize_file(FileName, FormEnd(), error);
    }
}

BOOL CWavMusic::CloseWriter() {
    if (FileHandle == nullptr) {
        ReportError("Must InitWriter before CloseWriter.");
        return win::FALSE;
    }
    win::HMMIO file = FileHandle.get();
    const std::int64_t dataEnd = CurrentChunk.dwDataOffset + static_cast<std::int64_t>(DataBytes);
    const char pad = 0;
    // An odd data length needs one zero byte after it, which the data's own size does not count
    // but the form's does.
    const bool padded = DataBytes % 2 == 0 || WriteAt(file, dataEnd, &pad, 1);
    const bool kept = TrailingChunks.empty() ||
                      WriteAt(file, static_cast<std::int64_t>(RiffEnd(CurrentChunk.dwDataOffset, DataBytes)),
                              TrailingChunks.data(), static_cast<win::LONG>(TrailingChunks.size()));
    // The sizes go in last and only if everything they cover was written; otherwise
    // SettleFileLength works them out from the file.
    const bool sized = padded && kept && WriteSizeFields(file);
    // The handle is released to mmioClose directly so that its result can be seen. FileHandle is
    // null from here on, and a second CloseWriter is refused.
    const bool closed = win::mmioClose(FileHandle.release(), 0) == 0;
    // When writing had stopped earlier, the user has already been told.
    if (!sized && !WritingStopped) {
        ReportError("mmioWrite Failed.");
    }
    SettleFileLength(!sized || !closed);
    SetSongInfo();
    return sized && closed ? win::TRUE : win::FALSE;
}
