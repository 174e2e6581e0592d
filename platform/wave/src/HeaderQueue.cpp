// The caller's capture buffers of one device, filled in the order they were added.
#include "HeaderQueue.h"

#include "DeviceTable.h"

namespace win {

// Keeps a first-in, first-out list of the caller's headers: Push appends at the tail, Fill writes
// into the head, and FinishHead unlinks it and posts it back.
HeaderQueue::HeaderQueue(HWAVEIN owner, HWND window, WORD blockAlign)
    : owner_(owner), window_(window), blockAlign_(blockAlign) {}

DWORD HeaderQueue::CapacityOf(const WAVEHDR& header) const {
    // Rounds down to whole frames: 1023 bytes with a block of 4 give 1020.
    return header.dwBufferLength - header.dwBufferLength % blockAlign_;
}

void HeaderQueue::Push(WAVEHDR* header) {
    header->lpNext = nullptr;
    header->dwBytesRecorded = 0;
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    if (tail_ == nullptr) {
        head_ = header;
    } else {
        tail_->lpNext = header;
    }
    tail_ = header;
}

void HeaderQueue::FinishHead() {
    WAVEHDR* header = head_;
    head_ = header->lpNext;
    if (head_ == nullptr) {
        tail_ = nullptr;
    }
    header->lpNext = nullptr;
    header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    // Posted last, so the window's thread finds the header already unlinked and marked done.
    PostToCallback(window_, MM_WIM_DATA, owner_, header);
}

void HeaderQueue::FinishAll() {
    while (head_ != nullptr) {
        FinishHead();
    }
}

} // namespace win
