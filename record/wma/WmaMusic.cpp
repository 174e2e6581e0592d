// CWmaMusic as a whole, and its reading side: format and length of a file, and its conversion into a sink
// through the runtime's asynchronous reader on a user-provided clock.
#include "wma/WmaMusic.h"

#include "win/WaveFormat.h"
#include "win/WideText.h"
#include "wma/WmaCallback.h"
#include "wma/WmaMediaTypeBuffer.h"

#include <algorithm>
#include <cstring>

using namespace win;

namespace {

// Reads a WMA file through the runtime's asynchronous reader. GetMusicInfo and StartConvert both
// create and open a reader; the first then fetches the format and closes it, the second starts
// delivery and returns while samples flow to the sink. Reports come in through WmaReaderCallback
// on other threads: OnOpened wakes the waiting OpenReader, AdvanceUserClock drives the pace, and
// OnConversionEnded closes the sink. ReaderMutex guards the reader pointer, the clock and the
// conversion flags, and the destructor waits for a running conversion to end.
constexpr DWORD OpenWaitMs = 5000;
constexpr std::int64_t HundredNsPerMs = 10'000;
constexpr std::int64_t OneSecond = 10'000'000; // in 100-ns units
// About two years: far past any time stamp of a file, and far from the clock's limit.
constexpr std::int64_t MaxClockStep = OneSecond << 26;

// Only the letters A to Z are folded, which is enough for the two attribute names compared here.
bool SameNameIgnoringCase(std::u16string_view name, std::u16string_view wanted) {
    if (name.size() != wanted.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
        if (lower(name[i]) != lower(wanted[i])) {
            return false;
        }
    }
    return true;
}

// The caller must make sure that the value has at least this many bytes. The bytes 00 F4 01 00
// give 0x0001F400, or 128000.
std::uint64_t LittleEndian(const std::vector<BYTE>& value, std::size_t bytes) {
    std::uint64_t number = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        number |= std::uint64_t(value[i]) << (8 * i);
    }
    return number;
}

// Bytes that a value of this type needs; a shorter value is damaged.
std::size_t TypeBytes(WMT_ATTR_DATATYPE type) {
    switch (type) {
    case WMT_TYPE_DWORD:
    case WMT_TYPE_BOOL:
        return 4;
    case WMT_TYPE_QWORD:
        return 8;
    case WMT_TYPE_WORD:
        return 2;
    default:
        // Text and binary values have no fixed size, so no length is demanded of them.
        return 0;
    }
}

// One attribute of the file: "Bitrate" in bit/s, "Duration" in 100-ns units; others are not used.
void ReadInfoAttribute(IWMHeaderInfo& header, WORD index, TMusicAttributes& attributes) {
    WORD stream = 0;
    WORD nameLength = 0;
    WORD valueLength = 0;
    WMT_ATTR_DATATYPE type = WMT_TYPE_BINARY;
    // The first call passes no buffers and only learns the lengths; the second fetches name and
    // value into storage of that size.
    if (FAILED(
            header.GetAttributeByIndex(index, &stream, nullptr, &nameLength, &type, nullptr, &valueLength))) {
        return;
    }
    std::u16string name(nameLength, u'\0');
    std::vector<BYTE> value(valueLength);
    stream = 0;
    if (FAILED(header.GetAttributeByIndex(index, &stream, name.data(), &nameLength, &type, value.data(),
                                          &valueLength)) ||
        value.size() < TypeBytes(type)) {
        return;
    }
    // The reported length may include the terminating null, which would make the comparison of
    // sizes fail; the name is cut at the first null.
    name.resize(std::u16string_view(name.c_str()).size());
    if (SameNameIgnoringCase(name, u"Bitrate") && value.size() >= 4) {
        // From bit/s to kbit/s, rounded down: 128000 becomes 128.
        attributes.BitRate =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(LittleEndian(value, 4)) / 1000);
    } else if (SameNameIgnoringCase(name, u"Duration") && value.size() >= 4) {
        // The length of the value decides how much is read. A duration of 1,800,000,000 units
        // becomes 180,000 ms, or three minutes.
        const std::uint64_t duration = value.size() == 8 ? LittleEndian(value, 8) : LittleEndian(value, 4);
        attributes.DurationMs = static_cast<std::int64_t>(duration / HundredNsPerMs);
    }
}

} // namespace

// The event resets itself after each successful wait, so a second wait in OpenReader needs a
// second report and cannot pass on the first one's signal.
CWmaMusic::CWmaMusic(const char* fileName)
    : CMusic(fileName), OpenEvent(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

CWmaMusic::~CWmaMusic() {
    {
        // A conversion still running is stopped, and its final status awaited, before the context goes.
        std::unique_lock lock(ReaderMutex);
        if (Converting && Reader != nullptr) {
            Reader->Stop();
        }
        // The wait gives up the mutex, which OnConversionEnded needs in order to clear the flag.
        ConversionEnd.wait(lock, [this] { return !Converting; });
    }
    CloseReaders();
    ReleaseWriter();
}

BOOL CWmaMusic::CreateReader() {
    IWMReader* created = nullptr;
    if (FAILED(WMCreateReader(nullptr, 0, &created))) {
        ReportError("Can't create WMA Reader.");
        return FALSE;
    }
    // OwnedReaders holds the reference, while Reader is only a borrowed pointer. ReleaseReader can
    // thus drop the pointer from within a report, and the reader itself is closed later by
    // CloseReaders.
    OwnedReaders.emplace_back(created);
    Reader = created;
    return TRUE;
}

BOOL CWmaMusic::FailReading() {
    CloseReaders();
    return FALSE;
}

void CWmaMusic::CloseReaders() {
    // The mutex is taken only inside this call and is free again during Close below: a report
    // still being handled may need it, and Close waits for that report.
    ReleaseReader();
    for (auto& reader : OwnedReaders) {
        reader->Close(); // waits for the reader's thread: no report arrives afterwards
    }
    OwnedReaders.clear();
}

BOOL CWmaMusic::GetMusicInfo() {
    if (!CreateReader() || !OpenReader() || !ReadFormat()) {
        return FailReading();
    }
    CloseReaders();
    return TRUE;
}

BOOL CWmaMusic::StartConvert(CMusic* sink) {
    // Set before the reader starts, since samples can arrive before StartConvert returns.
    Sink = sink;
    if (!CreateReader() || !OpenReader() || !StartReader()) {
        return FailReading();
    }
    return TRUE;
}

// Only asks the reader to stop; the sink is closed later, when the ending status arrives. Once
// that has happened Reader is null and the answer is FALSE.
BOOL CWmaMusic::CancelConvert() {
    std::lock_guard lock(ReaderMutex);
    if (Reader == nullptr) {
        return FALSE;
    }
    return SUCCEEDED(Reader->Stop()) ? TRUE : FALSE;
}

BOOL CWmaMusic::OpenReader() {
    const std::u16string name = Utf8ToUtf16(FileName);
    // Open only begins the work, and its outcome comes later through OnOpened. The last argument
    // is the context by which the callback finds this object.
    HRESULT result = Reader->Open(name.c_str(), &WmaReaderCallback, this);
    // Each wait that times out closes the reader at once, so that no late report finds this object.
    const auto waitForOpen = [this, &result](const char* timeoutText) {
        // The limit applies to each wait, so an open that is retried can take up to 10 seconds.
        if (WaitForSingleObject(OpenEvent.get(), OpenWaitMs) != WAIT_OBJECT_0) {
            CloseReaders();
            ReportError(timeoutText);
            return false;
        }
        result = OpenResult;
        return true;
    };
    if (SUCCEEDED(result) && !waitForOpen("Open wma file timeout #1.")) {
        return FALSE;
    }
    // This result announces that the runtime is trying again, so one further report is awaited and
    // its result replaces this one.
    if (result == WMERR_OPEN_RETRY && !waitForOpen("Open wma file timeout #2.")) {
        return FALSE;
    }
    if (FAILED(result)) {
        ReportError("Unknown Error while open wma file.");
        return FALSE;
    }
    AudioOutput = FindAudioOutput();
    if (AudioOutput < 0) {
        ReportError("No audio found in the wma file.");
        return FALSE;
    }
    return TRUE;
}

std::int32_t CWmaMusic::FindAudioOutput() {
    if (Reader == nullptr) {
        return -1;
    }
    DWORD outputs = 0;
    if (FAILED(Reader->GetOutputCount(&outputs)) || outputs == 0) {
        // When the outputs cannot be counted, the first one is assumed; -1 is kept for a file
        // whose outputs were looked through without finding audio.
        return 0;
    }
    for (DWORD output = 0; output < outputs; ++output) {
        DWORD formats = 0;
        IWMOutputMediaProps* found = nullptr;
        // The major type is taken from an output's first format, and an output that offers none is
        // skipped.
        if (FAILED(Reader->GetOutputFormatCount(output, &formats)) || formats == 0 ||
            FAILED(Reader->GetOutputFormat(output, 0, &found)) || found == nullptr) {
            continue;
        }
        ComPtr<IWMOutputMediaProps> props(found);
        GUID majorType{};
        props->GetType(&majorType);
        if (majorType == WMMEDIATYPE_Audio) {
            return static_cast<std::int32_t>(output);
        }
    }
    return -1;
}

BOOL CWmaMusic::ReadFormat() {
    HeaderInfo = QueryInterfaceAs<IWMHeaderInfo>(Reader);
    if (!HeaderInfo) {
        ReportError("Can't get WMA Header Info Interface.");
        return FALSE;
    }
    WORD count = 0;
    if (FAILED(HeaderInfo->GetAttributeCount(0, &count))) {
        ReportError("Can't get attribute count.");
        return FALSE;
    }
    // Must run before the attributes are completed below, because RemainingMs is copied from the
    // duration found here.
    for (std::uint32_t index = 0; index < count; ++index) {
        ReadInfoAttribute(*HeaderInfo, static_cast<WORD>(index), MusicAttributes);
    }
    IWMOutputMediaProps* found = nullptr;
    if (FAILED(Reader->GetOutputProps(0, &found)) || found == nullptr) {
        ReportError("Failed to get media prop.");
        return FALSE;
    }
    ComPtr<IWMOutputMediaProps> props(found);
    DWORD size = 0;
    // Called without a buffer, it only reports the size needed for the structure and the format
    // block behind it.
    if (FAILED(props->GetMediaType(nullptr, &size))) {
        ReportError("failed to get media type.");
        return FALSE;
    }
    WmaMediaTypeBuffer buffer(size);
    if (FAILED(props->GetMediaType(buffer.Type(), &size))) {
        ReportError("Failed to get media type.");
        return FALSE;
    }
    props.reset();
    const WM_MEDIA_TYPE& type = *buffer.Type();
    constexpr ULONG WaveFormatBytes = 18;
    // The block is read as a wave format only if both type identifiers say so and it holds the 18
    // fixed bytes.
    if (!(type.majortype == WMMEDIATYPE_Audio) || !(type.formattype == WMFORMAT_WaveFormatEx) ||
        type.pbFormat == nullptr || type.cbFormat < WaveFormatBytes) {
        ReportError("Type unmatched.");
        return FALSE;
    }
    WAVEFORMATEX wave{};
    // Only the fixed part is copied; a codec's extra bytes may follow it and are not needed.
    std::memcpy(&wave, type.pbFormat, WaveFormatBytes);
    MusicAttributes.SampleRate = static_cast<std::int32_t>(wave.nSamplesPerSec);
    MusicAttributes.Channels = wave.nChannels;
    MusicAttributes.BitsPerSample = wave.wBitsPerSample;
    MusicAttributes.StartMs = 0;
    MusicAttributes.RemainingMs = MusicAttributes.DurationMs;
    return TRUE;
}

BOOL CWmaMusic::StartReader() {
    ReaderAdvanced = QueryInterfaceAs<IWMReaderAdvanced>(Reader);
    if (!ReaderAdvanced) {
        ReportError("Can't get Advanced Interface.");
        return FALSE;
    }
    // With its own clock the conversion runs as fast as time is delivered to the reader, not at
    // playing speed.
    if (FAILED(ReaderAdvanced->SetUserProvidedClock(TRUE))) {
        ReportError("Can't set user clock.");
        return FALSE;
    }
    // Milliseconds become 100-ns units: a start at 1500 ms is 15,000,000.
    UserClock = MusicAttributes.StartMs * HundredNsPerMs;
    {
        // The flags are set before Start because reports can arrive before it returns. An ending
        // status that found Converting still false would be ignored, and the sink would stay open.
        std::lock_guard lock(ReaderMutex);
        ClockStep = OneSecond;
        Converting = true;
        SinkCloseTaken = false;
    }
    if (FAILED(Reader->Start(static_cast<QWORD>(UserClock), 0, 1.0f, this))) {
        std::lock_guard lock(ReaderMutex);
        // No ending status is awaited after a failed start; were the flag left set, the destructor
        // would wait for one.
        Converting = false;
        ReportError("Can't start converting wma.");
        return FALSE;
    }
    return TRUE;
}

// Lets go of the interfaces without closing the reader, so it may also be called from a report on
// the reader's own thread.
BOOL CWmaMusic::ReleaseReader() {
    std::lock_guard lock(ReaderMutex);
    HeaderInfo.reset();
    ReaderAdvanced.reset();
    Reader = nullptr;
    return TRUE;
}

void CWmaMusic::OnOpened(HRESULT result) {
    // Stored before the event is set, so that the woken OpenReader finds the new result.
    OpenResult = result;
    SetEvent(OpenEvent.get());
}

void CWmaMusic::OnConversionEnded() {
    // From here on CancelConvert and AdvanceUserClock find no reader and leave it alone.
    ReleaseReader();
    CMusic* sinkToClose = nullptr;
    {
        std::lock_guard lock(ReaderMutex);
        if (!Converting || SinkCloseTaken) {
            return; // not converting, or a later ending status of the same conversion
        }
        // Marked under the lock, so that of several ending statuses only one closes the sink.
        SinkCloseTaken = true;
        sinkToClose = Sink;
    }
    if (sinkToClose != nullptr) {
        // Done without the lock, as closing a file can take time. Converting is still true
        // meanwhile, which keeps the destructor waiting.
        sinkToClose->CloseWriter();
    }
    // The destructor may go ahead once the lock is free again: nothing of this object is touched after.
    std::lock_guard lock(ReaderMutex);
    Converting = false;
    // Notified with the lock still held: the destructor cannot leave its wait, and destroy the
    // condition variable, before this call is finished.
    ConversionEnd.notify_all();
}

void CWmaMusic::AdvanceUserClock() {
    std::lock_guard lock(ReaderMutex);
    // The step doubles with each call that no sample interrupts: 1, 2 and 4 seconds put the clock
    // 7 seconds ahead after three calls. Long gaps without samples are thus crossed in few
    // reports.
    UserClock += ClockStep;
    ClockStep = std::min(ClockStep * 2, MaxClockStep);
    // A late report may come after ReleaseReader has dropped the interface; the time is then not
    // delivered.
    if (ReaderAdvanced) {
        ReaderAdvanced->DeliverTime(static_cast<QWORD>(UserClock));
    }
}

void CWmaMusic::OnSampleArrived() {
    std::lock_guard lock(ReaderMutex);
    // Samples are flowing again, so the clock returns to steps of one second instead of running
    // far ahead of them.
    ClockStep = OneSecond;
}
