// The caller's capture buffers of one device, filled in the order they were added.
#pragma once

#include "win/WaveIn.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace win {

// Links the headers through WAVEHDR::lpNext, so filling never allocates. Not locked itself: the owning
// device's lock guards every call. A finished buffer is posted as MM_WIM_DATA to the callback window.
class HeaderQueue {
public:
    HeaderQueue(HWAVEIN owner, HWND window, WORD blockAlign);

    // Bytes of whole frames that fit into the header's buffer.
    DWORD CapacityOf(const WAVEHDR& header) const;
    bool Empty() const { return head_ == nullptr; }
    DWORD HeadCapacity() const { return head_ == nullptr ? 0 : CapacityOf(*head_); }
    DWORD HeadRoom() const { return head_ == nullptr ? 0 : CapacityOf(*head_) - head_->dwBytesRecorded; }

    void Push(WAVEHDR* header);

    // Hands byteCount bytes to the queued buffers: write(destination, n) stores the next n bytes. Returns
    // the bytes that found no buffer.
    template <typename Writer> std::size_t Fill(std::size_t byteCount, Writer&& write) {
        while (byteCount > 0 && head_ != nullptr) {
            const std::size_t n = std::min<std::size_t>(byteCount, HeadRoom());
            write(head_->lpData + head_->dwBytesRecorded, n);
            head_->dwBytesRecorded += static_cast<DWORD>(n);
            byteCount -= n;
            if (HeadRoom() == 0) {
                FinishHead();
            }
        }
        return byteCount;
    }
    std::size_t Copy(const void* data, std::size_t byteCount) {
        const auto* bytes = static_cast<const char*>(data);
        return Fill(byteCount, [&bytes](char* destination, std::size_t n) {
            std::memcpy(destination, bytes, n);
            bytes += n;
        });
    }

    // Finishes the head buffer with what it holds.
    void FinishHead();
    // Finishes every queued buffer, in order: the partly filled one with its bytes, the others with 0.
    void FinishAll();

private:
    HWAVEIN owner_;
    HWND window_;
    WORD blockAlign_;
    WAVEHDR* head_ = nullptr;
    WAVEHDR* tail_ = nullptr;
};

} // namespace win
