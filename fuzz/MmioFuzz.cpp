// The RIFF layer on a file from outside, opened unbuffered as the reader opens and buffered as the
// continuing writer does: the RIFF/WAVE form found, then every chunk and every list's chunks walked, each
// read to its end in blocks, read again from its middle, and left.
#include "FuzzInput.h"
#include "win/Mmio.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

using namespace win;

// Lists nest no deeper for a careful caller.
constexpr int MaxDepth = 16;

std::int64_t Position(HMMIO file) {
    return mmioSeek(file, 0, SEEK_CUR);
}

// Reads from the current position to the chunk's end, or the file's; every read gives at most its request.
void ReadToEnd(HMMIO file, std::int64_t end) {
    std::array<char, 4096> block{};
    for (std::int64_t position = Position(file); position < end;) {
        const auto wanted = static_cast<LONG>(std::min<std::int64_t>(end - position, block.size()));
        const LONG read = mmioRead(file, block.data(), wanted);
        Require(read <= wanted);
        if (read <= 0) {
            return;
        }
        position += read;
        Require(Position(file) == position);
    }
}

void WalkChildren(HMMIO file, const MMCKINFO& parent, int depth) {
    MMCKINFO chunk{};
    while (mmioDescend(file, &chunk, &parent, 0) == 0) {
        Require(chunk.dwDataOffset > parent.dwDataOffset);
        const std::int64_t end = chunk.dwDataOffset + chunk.cksize;
        if (chunk.ckid == FOURCC_LIST && depth < MaxDepth) {
            WalkChildren(file, chunk, depth + 1);
        } else {
            ReadToEnd(file, end);
            Require(mmioSeek(file, chunk.dwDataOffset + chunk.cksize / 2, SEEK_SET) >= 0);
            ReadToEnd(file, end);
        }
        if (mmioAscend(file, &chunk, 0) != 0) {
            return;
        }
        Require(Position(file) == end + (chunk.cksize & 1));
    }
}

void Walk(const char* fileName, DWORD flags) {
    MMIOINFO info{};
    const UniqueMmio file(mmioOpenA(fileName, &info, flags));
    Require(file != nullptr);
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(file.get(), &riff, nullptr, MMIO_FINDRIFF) == 0) {
        WalkChildren(file.get(), riff, 0);
        mmioAscend(file.get(), &riff, 0);
    }
    // Past the end a read gives nothing.
    const std::int64_t end = mmioSeek(file.get(), 0, SEEK_END);
    Require(end >= 0);
    char byte = 0;
    Require(mmioRead(file.get(), &byte, 1) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile input(data, size, ".wav");
    Walk(input.Path(), MMIO_READ | MMIO_DENYNONE);
    Walk(input.Path(), MMIO_READWRITE | MMIO_EXCLUSIVE | MMIO_ALLOCBUF);
    return 0;
}
