// RIFF chunks: finding them, creating them and leaving them with their real size.
#include "MmioFile.h"
#include "win/Mmio.h"

#include <cstddef>
#include <limits>

namespace win {

namespace {

// A RIFF or LIST header has 4 more bytes, the form type. They count as chunk data, since
// dwDataOffset is taken right after these 8 bytes.
constexpr std::size_t HeaderByteCount = 8;
constexpr std::size_t FormTypeByteCount = 4;
constexpr std::int64_t MaxChunkByteCount = std::numeric_limits<DWORD>::max();

DWORD LoadLittleEndian(const char* bytes) {
    DWORD value = 0;
    // Starts at the highest byte, so 24 08 00 00 (hex) gives 0x0824, or 2084. The BYTE cast keeps
    // a negative char from setting the upper bits.
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<BYTE>(bytes[i]);
    }
    return value;
}

void StoreLittleEndian(DWORD value, char* bytes) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

bool HasFormType(FOURCC id) {
    return id == FOURCC_RIFF || id == FOURCC_LIST;
}

// A range ending exactly at limit fits; one whose end overflows does not.
bool FitsBefore(std::int64_t start, std::int64_t byteCount, std::int64_t limit) {
    std::int64_t end = 0;
    return !__builtin_add_overflow(start, byteCount, &end) && end <= limit;
}

// Offset just past the chunk and its pad byte; -1 (an offset no seek accepts) when it cannot exist.
std::int64_t ChunkEnd(const MMCKINFO& chunk) {
    std::int64_t end = 0;
    // Widened before the pad is added, so a size of 0xFFFFFFFF does not wrap to 0. Size 5 at
    // offset 20 gives 6 padded bytes and an end of 26.
    const std::int64_t padded = static_cast<std::int64_t>(chunk.cksize) + (chunk.cksize & 1);
    return __builtin_add_overflow(chunk.dwDataOffset, padded, &end) ? -1 : end;
}

// Without a parent, or when its end overflows, there is no limit and only the end of the file
// stops a search.
std::int64_t ParentEnd(const MMCKINFO* parent) {
    std::int64_t end = std::numeric_limits<std::int64_t>::max();
    if (parent != nullptr && __builtin_add_overflow(parent->dwDataOffset, parent->cksize, &end)) {
        end = std::numeric_limits<std::int64_t>::max();
    }
    return end;
}

// Reads byteCount bytes that must lie before limit: a short file or a chunk end means no header here.
MMRESULT ReadHeaderBytes(MmioFile& file, char* bytes, std::size_t byteCount, std::int64_t limit) {
    if (!FitsBefore(file.Position(), static_cast<std::int64_t>(byteCount), limit)) {
        return MMIOERR_CHUNKNOTFOUND;
    }
    const std::int64_t n = file.Read(bytes, byteCount);
    if (n < 0) {
        return MMIOERR_CANNOTREAD;
    }
    return n == static_cast<std::int64_t>(byteCount) ? 0 : MMIOERR_CHUNKNOTFOUND;
}

// Reads the header at the current position and leaves the position at the data (past a form type).
MMRESULT ReadHeader(MmioFile& file, std::int64_t limit, MMCKINFO& chunk) {
    char bytes[HeaderByteCount + FormTypeByteCount];
    if (const MMRESULT error = ReadHeaderBytes(file, bytes, HeaderByteCount, limit); error != 0) {
        return error;
    }
    // Clears dwFlags too, so mmioAscend does not rewrite the size of a chunk that was only read.
    chunk = MMCKINFO{};
    chunk.ckid = LoadLittleEndian(bytes);
    chunk.cksize = LoadLittleEndian(bytes + 4);
    chunk.dwDataOffset = file.Position();
    if (!HasFormType(chunk.ckid)) {
        return 0;
    }
    if (const MMRESULT error = ReadHeaderBytes(file, bytes + HeaderByteCount, FormTypeByteCount, limit);
        error != 0) {
        return error;
    }
    chunk.fccType = LoadLittleEndian(bytes + HeaderByteCount);
    return 0;
}

// RIFF is tested before LIST, and LIST before a plain id; with none of these flags the next chunk
// matches, whatever its id.
bool Matches(const MMCKINFO& found, const MMCKINFO& wanted, UINT flags) {
    if ((flags & MMIO_FINDRIFF) != 0) {
        return found.ckid == FOURCC_RIFF && found.fccType == wanted.fccType;
    }
    if ((flags & MMIO_FINDLIST) != 0) {
        return found.ckid == FOURCC_LIST && found.fccType == wanted.fccType;
    }
    if ((flags & MMIO_FINDCHUNK) != 0) {
        return found.ckid == wanted.ckid;
    }
    return true;
}

// Writes the real size of a chunk created here, and its pad byte; the position stays at the pad's end.
MMRESULT FinishCreatedChunk(MmioFile& file, MMCKINFO& chunk) {
    // The size is measured from the current position, so the caller must stand at the end of the
    // data. With data at 20 and the position at 25, the size is 5, a pad byte goes to 25 and the
    // size field at 16 is patched.
    std::int64_t size = 0;
    // A size beyond the 32-bit field is refused: a wrapped size would make the file unreadable.
    if (__builtin_sub_overflow(file.Position(), chunk.dwDataOffset, &size) || size < 0 ||
        size > MaxChunkByteCount) {
        return MMIOERR_CANNOTWRITE;
    }
    static constexpr char Pad = 0;
    if ((size & 1) != 0 && !file.Write(&Pad, 1)) {
        return MMIOERR_CANNOTWRITE;
    }
    if (size == chunk.cksize) {
        return 0;
    }
    char field[4];
    StoreLittleEndian(static_cast<DWORD>(size), field);
    if (file.Seek(chunk.dwDataOffset - 4, SEEK_SET) < 0) {
        return MMIOERR_CANNOTSEEK;
    }
    if (!file.Write(field, sizeof field)) {
        return MMIOERR_CANNOTWRITE;
    }
    // mmioAscend computes the chunk's end from this value, so it must hold the real size by then.
    chunk.cksize = static_cast<DWORD>(size);
    return 0;
}

} // namespace

// Searches from the current position among sibling chunks, skipping nested ones with their parent.
// The chunk argument holds the wanted ids on entry and is overwritten only on a match.
MMRESULT mmioDescend(HMMIO file, MMCKINFO* chunk, const MMCKINFO* parent, UINT flags) {
    if (file == nullptr || chunk == nullptr) {
        return MMIOERR_CANNOTREAD;
    }
    const std::int64_t limit = ParentEnd(parent);
    for (;;) {
        MMCKINFO found{};
        if (const MMRESULT error = ReadHeader(*file, limit, found); error != 0) {
            return error;
        }
        if (Matches(found, *chunk, flags)) {
            *chunk = found;
            return 0;
        }
        // The end is at least 8 bytes past the header's start, so even empty chunks move the
        // search forward.
        if (file->Seek(ChunkEnd(found), SEEK_SET) < 0) {
            return MMIOERR_CANNOTSEEK;
        }
    }
}

// Nested created chunks must be left before their parent, whose size is taken from the position
// after them.
MMRESULT mmioAscend(HMMIO file, MMCKINFO* chunk, UINT) {
    if (file == nullptr || chunk == nullptr) {
        return MMIOERR_CANNOTWRITE;
    }
    if ((chunk->dwFlags & MMIO_DIRTY) != 0) {
        if (const MMRESULT error = FinishCreatedChunk(*file, *chunk); error != 0) {
            return error;
        }
    }
    // Needed after a size patch as well, which leaves the position at the start of the data.
    return file->Seek(ChunkEnd(*chunk), SEEK_SET) < 0 ? MMIOERR_CANNOTSEEK : 0;
}

MMRESULT mmioCreateChunk(HMMIO file, MMCKINFO* chunk, UINT flags) {
    if (file == nullptr || chunk == nullptr) {
        return MMIOERR_CANNOTWRITE;
    }
    const bool hasFormType = (flags & (MMIO_CREATERIFF | MMIO_CREATELIST)) != 0;
    if ((flags & MMIO_CREATERIFF) != 0) {
        chunk->ckid = FOURCC_RIFF;
    } else if ((flags & MMIO_CREATELIST) != 0) {
        chunk->ckid = FOURCC_LIST;
    }
    char header[HeaderByteCount + FormTypeByteCount];
    StoreLittleEndian(chunk->ckid, header);
    // This size is provisional; mmioAscend replaces it if the data written turns out different.
    StoreLittleEndian(chunk->cksize, header + 4);
    StoreLittleEndian(chunk->fccType, header + HeaderByteCount);
    const std::int64_t start = file->Position();
    if (!file->Write(header, hasFormType ? sizeof header : HeaderByteCount)) {
        return MMIOERR_CANNOTWRITE;
    }
    chunk->dwDataOffset = start + static_cast<std::int64_t>(HeaderByteCount);
    chunk->dwFlags = MMIO_DIRTY;
    return 0;
}

// Short text is padded with spaces, so "fmt" gives 'fmt ', and null gives four spaces. Characters
// past the fourth are ignored, and case is kept.
FOURCC mmioStringToFOURCCA(const char* text, UINT) {
    char code[4] = {' ', ' ', ' ', ' '};
    for (std::size_t i = 0; text != nullptr && i < sizeof code && text[i] != '\0'; ++i) {
        code[i] = text[i];
    }
    return mmioFOURCC(code[0], code[1], code[2], code[3]);
}

} // namespace win
