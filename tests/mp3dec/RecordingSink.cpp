// The recording sink's two writer operations.
#include "RecordingSink.h"

#include <chrono>

namespace mp3dectest {

BOOL RecordingSink::WriteSamples(const void* data, std::uint64_t byteCount) {
    // InWrite stays true through the delay, so a CloseWriter that another thread enters meanwhile
    // is noted in CloseInWrite.
    InWrite = true;
    if (CloseCount > 0) {
        WriteAfterClose = true;
    }
    WritingThread = std::this_thread::get_id();
    if (BlockDelayMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(BlockDelayMs));
    }
    // Blocks count from 1, so a RefusedBlock of 0 refuses none; a refused block still adds to both
    // counts.
    const int block = ++BlockCount;
    if (data != nullptr) {
        ByteCount += static_cast<std::int64_t>(byteCount);
    }
    InWrite = false;
    return block == RefusedBlock ? win::FALSE : win::TRUE;
}

BOOL RecordingSink::CloseWriter() {
    if (InWrite) {
        CloseInWrite = true;
    }
    ClosingThread = std::this_thread::get_id();
    if (CloseHook) {
        CloseHook();
    }
    // Counted after the hook, which therefore sees Closes() without this close.
    ++CloseCount;
    return win::TRUE;
}

} // namespace mp3dectest
