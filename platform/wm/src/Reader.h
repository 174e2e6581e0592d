// The asynchronous reader: IWMReader, IWMReaderAdvanced and IWMHeaderInfo of one file.
//
// The delivery thread opens the file, reports to the callback and delivers samples; the caller's thread
// only posts commands (Start, Stop, DeliverTime) and reads what the open found. Close ends the delivery
// thread and waits for it; after Close no callback is made. The thread holds a reference to the reader,
// so a reader that was opened lives until it is closed.
#pragma once

#include "ComObject.h"
#include "HeaderAttributes.h"
#include "MediaSource.h"
#include "win/WmReader.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace win::wm {

class Reader final : public ComObject<IWMReader, IWMReaderAdvanced, IWMHeaderInfo> {
public:
    ~Reader() override;

    HRESULT Open(const WCHAR* url, IWMReaderCallback* callback, void* context) override;
    HRESULT Close() override;
    HRESULT GetOutputCount(DWORD* outputs) override;
    HRESULT GetOutputProps(DWORD outputNumber, IWMOutputMediaProps** props) override;
    HRESULT GetOutputFormatCount(DWORD outputNumber, DWORD* formats) override;
    HRESULT GetOutputFormat(DWORD outputNumber, DWORD formatNumber, IWMOutputMediaProps** props) override;
    HRESULT Start(QWORD start, QWORD duration, float rate, void* context) override;
    HRESULT Stop() override;

    HRESULT SetUserProvidedClock(BOOL userClock) override;
    HRESULT DeliverTime(QWORD time) override;

    HRESULT GetAttributeCount(WORD streamNumber, WORD* count) override;
    HRESULT GetAttributeByIndex(WORD index, WORD* streamNumber, WCHAR* name, WORD* nameLength,
                                WMT_ATTR_DATATYPE* type, BYTE* value, WORD* valueLength) override;
    HRESULT GetAttributeByName(WORD* streamNumber, const WCHAR* name, WMT_ATTR_DATATYPE* type, BYTE* value,
                               WORD* valueLength) override;
    HRESULT DeleteAttribute(WORD streamNumber, WORD index) override;
    HRESULT SetAttribute(WORD streamNumber, const WCHAR* name, WMT_ATTR_DATATYPE type, const BYTE* value,
                         WORD valueLength) override;

private:
    enum class Phase { Idle, Opening, Open, Failed, Closed };
    struct Request {
        bool start = false;
        bool stop = false;
        QWORD startTime = 0;
        QWORD endTime = 0; // 0: to the end
    };

    void Run(std::string path);
    HRESULT OpenFile(const std::string& path);
    // Waits for a command; false when the reader closes.
    bool NextRequest(Request& request);
    void Deliver(const Request& request);
    // Holds the sample back while the user clock has not reached time; false when a command came first.
    bool WaitForClock(QWORD time);
    bool CommandWaiting() const; // with Lock held
    void Report(WMT_STATUS status, HRESULT result);
    HRESULT OutputProps(DWORD outputNumber, IWMOutputMediaProps** props);

    mutable std::mutex Lock;
    std::condition_variable Wake;
    Phase State = Phase::Idle;
    Request Pending;
    bool UserClock = false;
    QWORD ClockTime = 0;            // the last DeliverTime
    std::atomic<bool> Abort{false}; // ends a blocked FFmpeg call when the reader closes
    ComPtr<IWMReaderCallback> Callback;
    ComPtr<IWMReaderCallbackAdvanced> CallbackAdvanced;
    void* Context = nullptr;
    std::vector<MediaType> Outputs;      // set before the opened report
    HeaderAttributes Attributes;         // likewise
    std::unique_ptr<MediaSource> Source; // the delivery thread's
    std::thread Worker;
};

} // namespace win::wm
