// CWavMusic: the CMusic of RIFF/WAVE PCM files. As a writer (GUI thread) it creates a file or continues an
// existing one; as a reader it reports format and length and streams the samples into a sink on a worker
// thread of its own, which shares only a TWavReadJob with the object, so that the object may be deleted
// right after CancelConvert while the thread is still finishing.
#pragma once

#include "core/Music.h"
#include "wav/WavLayout.h"
#include "win/Mmio.h"

#include <cstdint>
#include <memory>
#include <vector>

struct TWavReadJob;

class CWavMusic : public CMusic {
public:
    explicit CWavMusic(const char* fileName);
    ~CWavMusic() override;

    BOOL GetMusicInfo() override;
    BOOL GetSongInfo() override { return ReturnTrueStub(); }
    BOOL StartConvert(CMusic* sink) override;
    BOOL CancelConvert() override;
    BOOL SetSongInfo() override { return ReturnTrueStub(); }
    BOOL InitWriter() override;
    BOOL WriteSamples(const void* data, std::uint64_t byteCount) override;
    BOOL CloseWriter() override;

private:
    // Open for reading; reports and gives none on failure.
    win::UniqueMmio OpenForRead() const;
    // Finds a RIFF form (MMIO_FINDRIFF) or a chunk (MMIO_FINDCHUNK) of the given id; reports on failure.
    bool FindChunk(win::HMMIO file, win::MMCKINFO* chunk, const win::MMCKINFO* parent, win::UINT mode,
                   const char* id) const;
    // What of a chunk's data the file holds: a file cut short (a crash, a full disk) holds less than its
    // size field says.
    std::uint64_t HeldBytes(const win::MMCKINFO& chunk) const;
    // Reads the start of the "fmt " chunk the file stands in; reports on failure.
    bool ReadFormat(win::HMMIO file, const win::MMCKINFO& chunk, TPcmFormat* format) const;

    bool CreateForm();
    bool OpenForm();
    // Continue mode: takes what follows the data inside the form (a LIST chunk, say) into TrailingChunks,
    // since the new data may overwrite it; reports on failure.
    bool KeepTrailingChunks(std::uint64_t heldDataBytes);
    // Offset just past the form: the data, its pad byte and the trailing chunks.
    std::uint64_t FormEnd() const;
    // TRUE for a chunk step that succeeded; otherwise reports that step's text (where it has one).
    bool ChunkStepDone(ChunkStep step, win::MMRESULT result) const;
    bool WriteData(const char* data, std::uint64_t byteCount);
    bool WriteSizeFields(win::HMMIO file) const;
    // After the close: cuts what lies behind the form and shrinks the sizes to what reached the disk.
    void SettleFileLength(bool closeFailed);

    static void ReadThreadProc(std::shared_ptr<TWavReadJob> job);

    // Writer: the open file, the RIFF form, the "fmt " and then the "data" chunk.
    win::UniqueMmio FileHandle;
    win::MMCKINFO RiffChunk{};
    win::MMCKINFO CurrentChunk{};
    std::uint64_t DataBytes = 0;      // size of the data chunk so far
    std::uint32_t DataFrameBytes = 0; // sample frame of the file's format
    bool WritingStopped = false;      // after a failed write or at the size limit
    std::vector<char> TrailingChunks; // written again after the data at the close

    // Reader: what the worker thread works on, shared with it.
    std::shared_ptr<TWavReadJob> ReadJob;
};
