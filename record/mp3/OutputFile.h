// COutputFile: the MP3 writer's output file. Every failure throws CFileError carrying the system's text
// for it, so that the writer's messages can name the cause. Used on the GUI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

class CFileError : public std::runtime_error {
public:
    explicit CFileError(int errorNumber);
};

class COutputFile {
public:
    enum class TOpenMode {
        Create,       // a new file; an existing one is emptied
        OpenExisting, // the file must exist; its bytes are kept
    };

    COutputFile() = default;
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;
    ~COutputFile() { Abandon(); }

    void Open(const std::string& fileName, TOpenMode mode);
    bool IsOpen() const { return Descriptor >= 0; }
    std::uint64_t Length() const;
    void Seek(std::uint64_t position);
    void SetLength(std::uint64_t length);
    // Writes every byte at the current position; after a failure part of them may be in the file.
    void Write(const void* data, std::size_t byteCount);
    // Reads up to byteCount bytes at offset without moving the write position; fewer at the end of the file.
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t byteCount) const;
    void Close();
    // Closes the file if it is open, without a failure: for paths that have already failed.
    void Abandon() noexcept;

private:
    int Descriptor = -1;
};
