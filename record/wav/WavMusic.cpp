// CWavMusic: construction, opening for reading, chunk search and the format and length of a file.
#include "wav/WavMusic.h"

#include "wav/WavReadJob.h"

#include <algorithm>
#include <filesystem>
#include <string>

// Opens a RIFF/WAVE file through mmio and walks its chunks in file order: the form, "fmt ", then
// "data". GetMusicInfo drives that walk and fills MusicAttributes only after the last check has
// passed, so a refused file leaves them as they were. The helpers report their own failures, so a
// caller just returns. The reader's StartConvert and the writer's continuation use some of the
// same helpers.
CWavMusic::CWavMusic(const char* fileName) : CMusic(fileName) {}

CWavMusic::~CWavMusic() = default;

win::UniqueMmio CWavMusic::OpenForRead() const {
    win::MMIOINFO info{};
    // The open call itself returns just a null handle on failure; the reason arrives in the info
    // record, which therefore has to outlive the call.
    win::UniqueMmio file(win::mmioOpenA(FileName.c_str(), &info, win::MMIO_READ | win::MMIO_DENYNONE));
    if (file == nullptr) {
        ReportError(OpenErrorText(info.wErrorRet));
    }
    return file;
}

// The search starts at the current file position and, with a parent, ends at the parent's end. On
// success the file stands at the start of the chunk's data, which is what ReadFormat and the
// sample reader rely on.
bool CWavMusic::FindChunk(win::HMMIO file, win::MMCKINFO* chunk, const win::MMCKINFO* parent, win::UINT mode,
                          const char* id) const {
    *chunk = {};
    const win::FOURCC code = win::mmioStringToFOURCCA(id, 0);
    if (mode == win::MMIO_FINDRIFF) {
        chunk->fccType = code;
    } else {
        chunk->ckid = code;
    }
    const win::MMRESULT result = win::mmioDescend(file, chunk, parent, mode);
    if (result == 0) {
        return true;
    }
    const char* format = result == win::MMIOERR_CHUNKNOTFOUND ? "Can''t find %s riff/chunk!"
                                                              : "mmioDescend FindRiff/chunk %s failed!";
    std::string text(format);
    text.replace(text.find("%s"), 2, id);
    ReportError(text.c_str());
    return false;
}

// A chunk at offset 44 with a size field of 1000 in a file of 544 bytes holds 500. When the file's
// length cannot be read, the size field is taken as it stands.
std::uint64_t CWavMusic::HeldBytes(const win::MMCKINFO& chunk) const {
    std::error_code error;
    const std::uint64_t fileBytes = std::filesystem::file_size(FileName, error);
    const auto offset = static_cast<std::uint64_t>(chunk.dwDataOffset);
    if (error) {
        return chunk.cksize;
    }
    return fileBytes > offset ? std::min<std::uint64_t>(chunk.cksize, fileBytes - offset) : 0;
}

bool CWavMusic::ReadFormat(win::HMMIO file, const win::MMCKINFO& chunk, TPcmFormat* format) const {
    TFormatRecord record{};
    // A 16-byte chunk is read as 16 bytes and the rest of the record stays 0; a longer one is read
    // only up to 18, so the caller must ascend before looking for the next chunk.
    const auto wanted = static_cast<win::LONG>(std::min<std::uint64_t>(chunk.cksize, FormatRecordBytes));
    const win::LONG read = win::mmioRead(file, record.data(), wanted);
    if (read == -1) {
        ReportError("Can''t get wave format !");
        return false;
    }
    *format = DecodeFormat(record.data(), static_cast<std::size_t>(read));
    return true;
}

BOOL CWavMusic::GetMusicInfo() {
    const win::UniqueMmio file = OpenForRead();
    win::MMCKINFO riff;
    win::MMCKINFO chunk;
    TPcmFormat format{};
    if (file == nullptr || !FindChunk(file.get(), &riff, nullptr, win::MMIO_FINDRIFF, "WAVE") ||
        !FindChunk(file.get(), &chunk, &riff, win::MMIO_FINDCHUNK, "fmt ") ||
        !ReadFormat(file.get(), chunk, &format)) {
        return win::FALSE;
    }
    // The same chunk record is filled again by the "data" search, so the size that IsReadablePcm
    // needs is saved first.
    const std::uint32_t formatBytes = chunk.cksize;
    win::mmioAscend(file.get(), &chunk, 0); // past what was not read of the chunk
    if (!FindChunk(file.get(), &chunk, &riff, win::MMIO_FINDCHUNK, "data")) {
        return win::FALSE;
    }
    if (!IsReadablePcm(format, formatBytes)) {
        ReportError("Not PCM Format.");
        return win::FALSE;
    }
    MusicAttributes.SampleRate = static_cast<std::int32_t>(format.SampleRate);
    MusicAttributes.Channels = format.Channels;
    MusicAttributes.BitsPerSample = format.BitsPerSample;
    MusicAttributes.BitRate = BitRateKbit(format);
    MusicAttributes.DurationMs = static_cast<std::int64_t>(DurationMs(format, HeldBytes(chunk)));
    MusicAttributes.StartMs = 0;
    MusicAttributes.RemainingMs = MusicAttributes.DurationMs;
    return win::TRUE;
}
