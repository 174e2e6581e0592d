// CFileReader: the file that libmpg123 reads, through a large buffer of its own, so that scanning every
// frame header of a long file costs a few hundred system calls instead of two per frame. Used by one
// thread at a time (the caller of Play, then the decoding thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sys/types.h>
#include <vector>

class CFileReader {
public:
    // None when the file cannot be opened for reading.
    static std::unique_ptr<CFileReader> Open(const char* fileName);
    // Takes over an open descriptor and closes it when destroyed.
    explicit CFileReader(int descriptor);
    ~CFileReader();
    CFileReader(const CFileReader&) = delete;
    CFileReader& operator=(const CFileReader&) = delete;

    // Bytes copied into buffer: fewer than asked only at the end of the file; -1 when reading failed.
    ssize_t Read(void* buffer, std::size_t byteCount);
    // The new position (whence as for lseek), or -1 for a position before the start.
    off_t Seek(off_t offset, int whence);

private:
    bool Fill();

    const int Descriptor;
    std::vector<unsigned char> Buffer;
    off_t BufferStart = 0;      // file position of Buffer[0]
    std::size_t BufferFill = 0; // valid bytes in Buffer
    off_t Position = 0;         // where the next Read starts
};
