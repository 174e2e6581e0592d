// The reader's commands, its delivery thread and the user clock.
#include "Reader.h"

#include "FilePtr.h"
#include "MediaProps.h"
#include "SampleBuffer.h"
#include "win/WideText.h"

#include <optional>

namespace win::wm {
namespace {

// Runs one file's playback on a delivery thread, which opens the file, reports the outcome and
// then serves commands until the reader closes. Callers leave a command in Pending and wake the
// thread; State decides which calls are accepted, and Lock guards what both sides share. Callbacks
// are made without Lock, so they may call back into the reader. The helpers ahead of the class
// build the attribute list that the open publishes.
AsfAttribute NumberAttribute(std::u16string name, WMT_ATTR_DATATYPE type, std::uint64_t value,
                             std::size_t bytes) {
    AsfAttribute attribute{std::move(name), type, std::vector<std::uint8_t>(bytes)};
    // The lowest byte comes first: 128000 (0x0001F400) in four bytes becomes 00 F4 01 00.
    for (std::size_t i = 0; i < bytes; ++i) {
        attribute.value[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return attribute;
}

// The play time that a file's data packets hold. A file cut short (by a crash or a full disk) holds fewer
// whole packets than its header counts; its packets are of one size and, for the constant bit rate of
// WMA, each holds an equal share of the time.
std::uint64_t HeldDuration100ns(const AsfHeader& header, const AsfFileProperties& properties,
                                std::uint64_t duration100ns) {
    // The data object's identifier, size, file identifier, packet count and reserved bytes.
    constexpr std::uint64_t DataObjectPrefix = 50;
    // Without a packet count or size nothing can be estimated, and the divisions below would be by
    // zero.
    if (properties.dataPackets == 0 || properties.packetBytes == 0) {
        return duration100ns;
    }
    const std::uint64_t dataStart = header.size + DataObjectPrefix;
    // The division drops a last packet that was cut off. With 1000-byte packets and 400,300 bytes
    // after the prefix, 400 packets count as held.
    const std::uint64_t heldPackets =
        header.fileSize > dataStart ? (header.fileSize - dataStart) / properties.packetBytes : 0;
    // Objects behind the data, such as an index, can push the count above the header's, hence the
    // comparison is not for equality.
    if (heldPackets >= properties.dataPackets) {
        return duration100ns;
    }
    // Floating point avoids the overflow that the product could reach in 64 bits. With 400 of 1000
    // packets held, 180 seconds become 72.
    return static_cast<std::uint64_t>(static_cast<double>(duration100ns) * static_cast<double>(heldPackets) /
                                      static_cast<double>(properties.dataPackets));
}

// The runtime's own attributes, ahead of the file's: Duration (without the preroll, bounded by the data
// packets the file holds; absent when the file does not know it) and Bitrate.
HRESULT ReadAttributes(const std::string& path, std::vector<AsfAttribute>& attributes) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return WMERR_FILE_OPEN;
    }
    AsfHeader header;
    const HRESULT read = ReadAsfHeader(file.get(), header);
    if (FAILED(read)) {
        return read;
    }
    const std::optional<AsfFileProperties> properties = ParseFileProperties(header);
    if (!properties) {
        return WMERR_INVALID_FILE;
    }
    // Milliseconds to 100-ns units: a preroll of 3000 ms is 30,000,000, so a play duration of
    // 1,830,000,000 leaves 1,800,000,000, or 180 seconds. The test below also keeps the unsigned
    // subtraction from wrapping.
    const std::uint64_t preroll100ns = properties->prerollMs * 10'000;
    if ((properties->flags & AsfFileProperties::BroadcastFlag) == 0 &&
        properties->playDuration100ns > preroll100ns) {
        const std::uint64_t duration100ns =
            HeldDuration100ns(header, *properties, properties->playDuration100ns - preroll100ns);
        attributes.push_back(NumberAttribute(u"Duration", WMT_TYPE_QWORD, duration100ns, 8));
    }
    attributes.push_back(NumberAttribute(u"Bitrate", WMT_TYPE_DWORD, properties->maxBitrate, 4));
    std::vector<AsfAttribute> stored;
    const HRESULT parsed = ParseAttributes(header, stored);
    // The stored attributes go behind the computed ones, which fixes their order for access by
    // index. They are added even when parsing failed, but OpenFile publishes the list only on
    // success.
    attributes.insert(attributes.end(), stored.begin(), stored.end());
    return parsed;
}

} // namespace

// A std::thread must not be destroyed while joinable, and a thread cannot join itself. The join
// serves a Close made inside a callback, which did not wait: the thread may then drop its
// reference before the caller drops the last one.
Reader::~Reader() {
    if (Worker.joinable()) {
        if (Worker.get_id() == std::this_thread::get_id()) {
            Worker.detach(); // the delivery thread dropped the last reference and is ending
        } else {
            Worker.join();
        }
    }
}

// S_OK means only that the thread was started; the result of the open arrives as WMT_OPENED. A
// reader never returns to Idle, so it can be opened once.
HRESULT Reader::Open(const WCHAR* url, IWMReaderCallback* callback, void* context) {
    if (url == nullptr || callback == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(Lock);
    if (State != Phase::Idle) {
        return WMERR_INVALID_REQUEST;
    }
    // The reference is taken first because Callback takes over the pointer it is given.
    callback->AddRef();
    Callback.reset(callback);
    CallbackAdvanced = QueryInterfaceAs<IWMReaderCallbackAdvanced>(callback);
    Context = context;
    State = Phase::Opening;
    // Taken before the thread exists, so that Run always has a reference to give back.
    AddRef(); // the delivery thread's reference, dropped when it ends
    Worker = std::thread(&Reader::Run, this, Utf16ToUtf8(url));
    return S_OK;
}

HRESULT Reader::Close() {
    {
        std::lock_guard lock(Lock);
        if (State == Phase::Closed) {
            return S_OK;
        }
        // State changes under Lock, so a thread about to wait cannot miss it. Abort is for the
        // file calls, which do not look at State.
        State = Phase::Closed;
        Abort = true;
    }
    Wake.notify_all();
    // A Close made inside a callback is on the delivery thread and would wait for itself; that
    // thread ends once the callback returns.
    if (Worker.joinable() && Worker.get_id() != std::this_thread::get_id()) {
        Worker.join();
    }
    return S_OK;
}

void Reader::Run(std::string path) {
    const HRESULT opened = OpenFile(path);
    Report(WMT_OPENED, opened);
    Request request;
    // After a failed open the thread still waits here for Close; Start is refused in that phase,
    // so Deliver never runs without a Source.
    while (NextRequest(request)) {
        if (request.start) {
            Deliver(request);
        } else {
            Report(WMT_STOPPED, S_OK);
        }
    }
    Source.reset();
    CallbackAdvanced.reset();
    Callback.reset();
    // This comes last because it may destroy the reader; no member may be touched after it.
    Release();
}

HRESULT Reader::OpenFile(const std::string& path) {
    std::vector<AsfAttribute> attributes;
    HRESULT result = ReadAttributes(path, attributes);
    if (SUCCEEDED(result)) {
        result = MediaSource::Open(path, Abort, Source);
    }
    std::lock_guard lock(Lock);
    // A Close during the open has already set Closed, which must not be overwritten.
    if (State == Phase::Opening) {
        State = SUCCEEDED(result) ? Phase::Open : Phase::Failed;
    }
    if (SUCCEEDED(result)) {
        Outputs = Source->Outputs();
        Attributes.List = std::move(attributes);
    }
    return result;
}

bool Reader::NextRequest(Request& request) {
    std::unique_lock lock(Lock);
    Wake.wait(lock, [this] { return CommandWaiting(); });
    if (State == Phase::Closed) {
        return false;
    }
    request = Pending;
    // Pending holds a single command, so a newer one replaces one not yet taken: Start followed
    // quickly by Stop yields only the stopped report.
    Pending = Request{};
    return true;
}

bool Reader::CommandWaiting() const {
    return State == Phase::Closed || Pending.start || Pending.stop;
}

void Reader::Deliver(const Request& request) {
    const HRESULT positioned = Source->Seek(request.startTime);
    Report(WMT_STARTED, S_OK);
    // The start is reported even when the seek failed; the failure then follows as the result of
    // WMT_EOF.
    if (FAILED(positioned)) {
        Report(WMT_EOF, positioned);
        return;
    }
    for (;;) {
        Sample sample;
        const HRESULT read = Source->Read(sample);
        // Checked before the result, since a read broken off by Close says nothing about the file.
        if (Abort) {
            return;
        }
        // The end is exclusive, and the first sample at or past it, of whichever output, ends the
        // delivery.
        if (read != S_OK || (request.endTime != 0 && sample.time >= request.endTime)) {
            Report(WMT_EOF, FAILED(read) ? read : S_OK);
            return;
        }
        if (!WaitForClock(sample.time)) {
            return; // a command came: the loop in Run takes it
        }
        auto* buffer = new SampleBuffer(std::move(sample.bytes)); // released below
        void* context = nullptr;
        {
            // Context is read anew for each sample because Start can replace it from another
            // thread.
            std::lock_guard lock(Lock);
            context = Context;
        }
        Callback->OnSample(sample.output, sample.time, sample.duration, 0, buffer, context);
        // Only the reader's reference is dropped; a callback that keeps the buffer must have added
        // its own.
        buffer->Release();
    }
}

// A sample passes once the clock is beyond its time, not equal to it. For a sample at 500 with the
// clock at 500, OnTime(500) is called and the thread sleeps until, say, DeliverTime(501). Without
// a user clock this merely checks for a command.
bool Reader::WaitForClock(QWORD time) {
    std::unique_lock lock(Lock);
    std::optional<QWORD> told;
    while (UserClock && !CommandWaiting() && time >= ClockTime) {
        // Each clock value is announced once per waiting sample. Comparing under Lock also catches
        // a DeliverTime made during OnTime: the clock then differs from told, and the loop looks
        // again instead of sleeping.
        if (told == ClockTime) {
            Wake.wait(lock);
            continue;
        }
        told = ClockTime;
        const QWORD reached = ClockTime;
        void* context = Context;
        // OnTime may call DeliverTime directly, which takes Lock.
        lock.unlock();
        CallbackAdvanced->OnTime(reached, context);
        lock.lock();
    }
    return !CommandWaiting();
}

void Reader::Report(WMT_STATUS status, HRESULT result) {
    void* context = nullptr;
    {
        std::lock_guard lock(Lock);
        // Keeps status reports from starting after Close, such as the opened report of an open
        // that was broken off.
        if (State == Phase::Closed) {
            return;
        }
        context = Context;
    }
    Callback->OnStatus(status, result, WMT_TYPE_DWORD, nullptr, context);
}

HRESULT Reader::Start(QWORD start, QWORD duration, float rate, void* context) {
    if (rate != 1.0f) {
        return E_INVALIDARG;
    }
    {
        std::lock_guard lock(Lock);
        if (State != Phase::Open) {
            return WMERR_INVALID_REQUEST;
        }
        // The duration becomes an end time: start 10,000,000 with duration 5,000,000 ends at
        // 15,000,000. A duration of 0 plays to the end of the file.
        Pending = Request{true, false, start, duration != 0 ? start + duration : 0};
        // The clock restarts with the playback and may go back here, which DeliverTime does not
        // allow.
        ClockTime = start;
        Context = context;
    }
    Wake.notify_all();
    return S_OK;
}

HRESULT Reader::Stop() {
    {
        std::lock_guard lock(Lock);
        if (State != Phase::Open) {
            return WMERR_INVALID_REQUEST;
        }
        // The delivery thread notices this before its next sample and then reports WMT_STOPPED, so
        // samples can still arrive after Stop has returned.
        Pending = Request{false, true, 0, 0};
    }
    Wake.notify_all();
    return S_OK;
}

HRESULT Reader::SetUserProvidedClock(BOOL userClock) {
    std::lock_guard lock(Lock);
    if (State != Phase::Open) {
        return WMERR_INVALID_REQUEST;
    }
    if (userClock != FALSE && !CallbackAdvanced) {
        return E_INVALIDARG; // OnTime is how the reader says that it waits
    }
    UserClock = userClock != FALSE;
    return S_OK;
}

HRESULT Reader::DeliverTime(QWORD time) {
    {
        std::lock_guard lock(Lock);
        if (!UserClock) {
            return WMERR_INVALID_REQUEST;
        }
        // A time earlier than the current one is accepted but leaves the clock where it is.
        ClockTime = std::max(ClockTime, time);
    }
    Wake.notify_all();
    return S_OK;
}

HRESULT Reader::GetOutputCount(DWORD* outputs) {
    if (outputs == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(Lock);
    if (State != Phase::Open) {
        return WMERR_INVALID_REQUEST;
    }
    *outputs = static_cast<DWORD>(Outputs.size());
    return S_OK;
}

HRESULT Reader::GetOutputFormatCount(DWORD outputNumber, DWORD* formats) {
    if (formats == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(Lock);
    if (State != Phase::Open || outputNumber >= Outputs.size()) {
        return E_INVALIDARG;
    }
    *formats = 1; // the output's own format: PCM for audio
    return S_OK;
}

HRESULT Reader::OutputProps(DWORD outputNumber, IWMOutputMediaProps** props) {
    std::lock_guard lock(Lock);
    if (State != Phase::Open || outputNumber >= Outputs.size()) {
        return E_INVALIDARG;
    }
    // The properties are built from the output's media type for each call, so two calls hand out
    // separate objects.
    return HandOut<IWMOutputMediaProps>(new MediaProps(Outputs[outputNumber]), props);
}

HRESULT Reader::GetOutputProps(DWORD outputNumber, IWMOutputMediaProps** props) {
    return OutputProps(outputNumber, props);
}

HRESULT Reader::GetOutputFormat(DWORD outputNumber, DWORD formatNumber, IWMOutputMediaProps** props) {
    // Format 0 is the only one, in line with the count of 1 from GetOutputFormatCount.
    return formatNumber == 0 ? OutputProps(outputNumber, props) : E_INVALIDARG;
}

HRESULT Reader::GetAttributeCount(WORD streamNumber, WORD* count) {
    std::lock_guard lock(Lock);
    // The list is filled by the delivery thread during the open, so it is read only in the Open
    // phase and under Lock.
    return State == Phase::Open ? Attributes.GetAttributeCount(streamNumber, count) : WMERR_INVALID_REQUEST;
}

HRESULT Reader::GetAttributeByIndex(WORD index, WORD* streamNumber, WCHAR* name, WORD* nameLength,
                                    WMT_ATTR_DATATYPE* type, BYTE* value, WORD* valueLength) {
    std::lock_guard lock(Lock);
    return State == Phase::Open ? Attributes.GetAttributeByIndex(index, streamNumber, name, nameLength, type,
                                                                 value, valueLength)
                                : WMERR_INVALID_REQUEST;
}

HRESULT Reader::GetAttributeByName(WORD* streamNumber, const WCHAR* name, WMT_ATTR_DATATYPE* type,
                                   BYTE* value, WORD* valueLength) {
    std::lock_guard lock(Lock);
    return State == Phase::Open ? Attributes.GetAttributeByName(streamNumber, name, type, value, valueLength)
                                : WMERR_INVALID_REQUEST;
}

HRESULT Reader::SetAttribute(WORD, const WCHAR*, WMT_ATTR_DATATYPE, const BYTE*, WORD) {
    return WMERR_INVALID_REQUEST; // a reader's attributes are read only; the metadata editor writes them
}

HRESULT Reader::DeleteAttribute(WORD, WORD) {
    return WMERR_INVALID_REQUEST;
}

} // namespace win::wm
