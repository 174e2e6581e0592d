// CWmaMusic's writing side: a custom one-stream profile picked from the codec's format list, and the
// recording's PCM written through the runtime's writer into a file sink.
#include "win/System.h"
#include "win/WaveFormat.h"
#include "win/WideText.h"
#include "wma/WmaMediaTypeBuffer.h"
#include "wma/WmaMusic.h"

#include <cstring>

using namespace win;

namespace {

constexpr std::uint32_t BitRateWindow = 249; // bit/s either side of the rate asked for
// The size of WAVEFORMATEX with its members packed, cbSize included. A codec's extra bytes start
// at this offset, so copies into the struct stop here.
constexpr ULONG WaveFormatBytes = 18;
// Writer time stamps count in units of 100 ns.
constexpr int HundredNsPerSecond = 10'000'000;

// The WAVEFORMATEX with its extra bytes of the listed format that fits best, or the failure of the search.
struct FormatChoice {
    // Empty until a listed format fits, which is how the search tells that it has found nothing;
    // blockAlign means something only once this is filled.
    std::vector<BYTE> format;
    WORD blockAlign = 0;
};

// Fetches one entry of the codec's list and copies out its wave format. On success format holds at
// least WaveFormatBytes bytes, which lets the callers copy a WAVEFORMATEX from it without another
// check; on failure it is left untouched.
HRESULT ReadListedFormat(IWMCodecInfo& codecs, DWORD codec, DWORD index, std::vector<BYTE>& format) {
    IWMStreamConfig* created = nullptr;
    HRESULT result = codecs.GetCodecFormat(WMMEDIATYPE_Audio, codec, index, &created);
    if (FAILED(result)) {
        return result;
    }
    ComPtr<IWMStreamConfig> config(created);
    ComPtr<IWMMediaProps> props = QueryInterfaceAs<IWMMediaProps>(config.get());
    config.reset();
    if (!props) {
        return E_NOINTERFACE;
    }
    // The first call, without a buffer, yields only the size needed; the second fills a buffer of
    // that size.
    DWORD size = 0;
    if (FAILED(result = props->GetMediaType(nullptr, &size))) {
        return result;
    }
    WmaMediaTypeBuffer buffer(size);
    if (FAILED(result = props->GetMediaType(buffer.Type(), &size))) {
        return result;
    }
    const WM_MEDIA_TYPE& type = *buffer.Type();
    if (!(type.formattype == WMFORMAT_WaveFormatEx) || type.pbFormat == nullptr ||
        type.cbFormat < WaveFormatBytes) {
        return E_FAIL;
    }
    // The format block belongs to the media type in buffer, which goes at the return, so the bytes
    // are copied rather than pointed to.
    format.assign(type.pbFormat, type.pbFormat + type.cbFormat);
    return S_OK;
}

// Walks every format of every audio codec and keeps the best fit in best. A call that fails ends
// the whole search with its result, even when a fitting format was already found.
HRESULT ChooseFormat(IWMCodecInfo& codecs, std::uint32_t formatTag, std::uint32_t bitRate,
                     std::uint32_t sampleRate, std::uint32_t channels, FormatChoice& best) {
    DWORD codecCount = 0;
    HRESULT result = codecs.GetCodecInfoCount(WMMEDIATYPE_Audio, &codecCount);
    if (FAILED(result)) {
        return result;
    }
    for (DWORD codec = 0; codec < codecCount; ++codec) {
        DWORD formatCount = 0;
        if (FAILED(result = codecs.GetCodecFormatCount(WMMEDIATYPE_Audio, codec, &formatCount))) {
            return result;
        }
        for (DWORD index = 0; index < formatCount; ++index) {
            std::vector<BYTE> format;
            if (FAILED(result = ReadListedFormat(codecs, codec, index, format))) {
                return result;
            }
            WAVEFORMATEX wave{};
            std::memcpy(&wave, format.data(), WaveFormatBytes);
            // One unsigned comparison tests both sides of the window. Asked for 128000, a format
            // of 16003 bytes/s gives 128024 - 128000 + 249 = 273, within 498, and fits; one of
            // 15975 bytes/s gives 127800 and 49, and fits too. At 15000 bytes/s the difference of
            // -8000 wraps to a huge value and is refused.
            const bool fits = wave.nAvgBytesPerSec * 8u - bitRate + BitRateWindow <= 2 * BitRateWindow &&
                              wave.nSamplesPerSec == sampleRate && wave.nChannels == channels &&
                              wave.wFormatTag == formatTag;
            // The largest block alignment wins; of equal ones, the last listed.
            if (fits && (best.format.empty() || wave.nBlockAlign >= best.blockAlign)) {
                best.format = std::move(format);
                best.blockAlign = wave.nBlockAlign;
            }
        }
    }
    return best.format.empty() ? WMERR_NO_MATCHING_FORMAT : S_OK;
}

// Describes the format as a media type, sets it on a new stream and adds that stream to the
// profile. format needs at least WaveFormatBytes bytes, as ReadListedFormat ensures.
HRESULT AddStreamOfFormat(IWMProfile& profile, std::vector<BYTE>& format) {
    WAVEFORMATEX wave{};
    std::memcpy(&wave, format.data(), WaveFormatBytes);
    // The media type below claims the header and cbSize extra bytes, so the vector must really
    // hold them: with a cbSize of 10 that is 28 bytes.
    if (format.size() < WaveFormatBytes + wave.cbSize) {
        return E_FAIL;
    }
    WM_MEDIA_TYPE type{};
    type.majortype = WMMEDIATYPE_Audio;
    type.subtype = AudioSubtype(wave.wFormatTag);
    type.bFixedSizeSamples = TRUE;
    type.bTemporalCompression = FALSE;
    type.lSampleSize = wave.nBlockAlign;
    type.formattype = WMFORMAT_WaveFormatEx;
    type.cbFormat = WaveFormatBytes + wave.cbSize;
    // Borrowed, not copied: format must stay alive and unchanged until SetMediaType has returned.
    type.pbFormat = format.data();

    IWMStreamConfig* created = nullptr;
    HRESULT result = profile.CreateNewStream(WMMEDIATYPE_Audio, &created);
    if (FAILED(result)) {
        return result;
    }
    ComPtr<IWMStreamConfig> config(created);
    // The chain stops at the first call that fails, and result keeps that failure for the caller.
    if (SUCCEEDED(result = config->SetStreamNumber(1)) &&
        SUCCEEDED(result = config->SetStreamName(u"Audio Stream")) &&
        SUCCEEDED(result = config->SetConnectionName(u"Audio")) &&
        SUCCEEDED(result = config->SetBitrate(wave.nAvgBytesPerSec * 8))) {
        ComPtr<IWMMediaProps> props = QueryInterfaceAs<IWMMediaProps>(config.get());
        result = props ? props->SetMediaType(&type) : E_NOINTERFACE;
    }
    // A created stream is not part of the profile until it is added, so it is added last, when
    // fully configured.
    if (SUCCEEDED(result)) {
        result = profile.AddStream(config.get());
    }
    return result;
}

// Creates one writer interface; reports text when the call fails.
template <class Interface, class Create>
bool Made(CWmaMusic& music, ComPtr<Interface>& into, Create create, const char* text) {
    Interface* created = nullptr;
    if (FAILED(create(&created)) || created == nullptr) {
        music.ReportError(text);
        return false;
    }
    into.reset(created);
    return true;
}

} // namespace

// Leaves either a writer ready for samples or none at all. After a failure at any step everything
// is released, and the null Writer is what WriteSamples and CloseWriter test.
BOOL CWmaMusic::InitWriter() {
    if (CreateWriter()) {
        return TRUE;
    }
    ReleaseWriter();
    return FALSE;
}

// The order matters: the sink is attached, the profile set and the file opened before
// BeginWriting. Each failure is reported here, and the cleanup is left to InitWriter.
BOOL CWmaMusic::CreateWriter() {
    if (!Made(
            *this, Writer, [](IWMWriter** out) { return WMCreateWriter(nullptr, out); },
            "Create Wma Writer Failed.") ||
        !Made(*this, FileSink, WMCreateWriterFileSink, "Create Writer File Sink Failed.")) {
        return FALSE;
    }
    if (!(WriterAdvanced = QueryInterfaceAs<IWMWriterAdvanced>(Writer.get()))) {
        ReportError("Query Writer Advanced Failed.");
        return FALSE;
    }
    if (!(FileSink2 = QueryInterfaceAs<IWMWriterFileSink2>(FileSink.get()))) {
        ReportError("Query Writer Sink 2 Failed.");
        return FALSE;
    }
    if (FAILED(WriterAdvanced->AddSink(FileSink2.get()))) {
        ReportError("Add Sink Failed.");
        return FALSE;
    }
    // The PCM input's rate, not the compressed one; WriteBlock turns byte counts into time with
    // it. 44100 Hz, 16 bits and 2 channels give 176400.
    BytesPerSecond =
        MusicAttributes.SampleRate * MusicAttributes.BitsPerSample * MusicAttributes.Channels / 8;
    // The attribute counts thousands of bits per second: 128 becomes 128000.
    const auto bitRate = static_cast<std::uint32_t>(MusicAttributes.BitRate) * 1000u;
    const auto create = [&](IWMProfile** out) {
        return CreateCustomProfile(out, bitRate, WAVE_FORMAT_WMAUDIO2,
                                   static_cast<std::uint32_t>(MusicAttributes.SampleRate),
                                   static_cast<std::uint32_t>(MusicAttributes.Channels));
    };
    if (!Made(*this, Profile, create, "Gen Profile Failed. Try using lower or higher bitrate.")) {
        return FALSE;
    }
    if (FAILED(Writer->SetProfile(Profile.get()))) {
        ReportError("SetProFile Failed.");
        return FALSE;
    }
    if (FAILED(FileSink->Open(Utf8ToUtf16(FileName).c_str()))) {
        ReportError("Open Write File Failed.");
        return FALSE;
    }
    SampleTime = 0;
    if (FAILED(Writer->BeginWriting())) {
        ReportError("Begin Writting Failed.");
        return FALSE;
    }
    return TRUE;
}

// Works from any partly built state, since resetting an empty pointer does nothing.
BOOL CWmaMusic::ReleaseWriter() {
    FileSink2.reset();
    WriterAdvanced.reset();
    FileSink.reset();
    Writer.reset();
    Profile.reset();
    return TRUE;
}

// Writes to profile only on success, and the caller then owns the reference; on failure the
// half-built profile is released here.
HRESULT CWmaMusic::CreateCustomProfile(IWMProfile** profile, std::uint32_t bitRate, std::uint32_t formatTag,
                                       std::uint32_t sampleRate, std::uint32_t channels) {
    IWMProfileManager* createdManager = nullptr;
    HRESULT result = WMCreateProfileManager(&createdManager);
    if (FAILED(result)) {
        return result;
    }
    ComPtr<IWMProfileManager> manager(createdManager);
    IWMProfile* createdProfile = nullptr;
    if (FAILED(result = manager->CreateEmptyProfile(WMT_VER_7_0, &createdProfile))) {
        return result;
    }
    ComPtr<IWMProfile> made(createdProfile);
    if (SUCCEEDED(result = made->SetName(u"Custom Profile"))) {
        result = AddAudioStream(formatTag, bitRate, sampleRate, channels, made.get(), manager.get());
    }
    if (SUCCEEDED(result)) {
        *profile = made.release(); // the reference passes to the caller
    }
    return result;
}

HRESULT CWmaMusic::AddAudioStream(std::uint32_t formatTag, std::uint32_t bitRate, std::uint32_t sampleRate,
                                  std::uint32_t channels, IWMProfile* profile, IWMProfileManager* manager) {
    // The codec list is another interface of the profile manager.
    ComPtr<IWMCodecInfo> codecs = QueryInterfaceAs<IWMCodecInfo>(manager);
    if (!codecs) {
        return E_NOINTERFACE;
    }
    FormatChoice best;
    const HRESULT chosen = ChooseFormat(*codecs, formatTag, bitRate, sampleRate, channels, best);
    return FAILED(chosen) ? chosen : AddStreamOfFormat(*profile, best.format);
}

BOOL CWmaMusic::WriteSamples(const void* data, std::uint64_t byteCount) {
    if (!Writer) {
        return FALSE; // InitWriter failed and has said so
    }
    return WriteBlock(data, static_cast<std::uint32_t>(byteCount));
}

// Copies the PCM into a sample allocated by the runtime and stamps it with the running SampleTime.
// Needs a Writer that InitWriter has started.
BOOL CWmaMusic::WriteBlock(const void* data, std::uint32_t length) {
    INSSBuffer* created = nullptr;
    if (FAILED(Writer->AllocateSample(length, &created)) || created == nullptr) {
        ReportError("Failed to Allocate Sample.");
        return FALSE;
    }
    ComPtr<INSSBuffer> sample(created);
    BYTE* buffer = nullptr;
    DWORD bufferLength = 0;
    if (FAILED(sample->GetBufferAndLength(&buffer, &bufferLength))) {
        ReportError("Failed to Get Buffer And Length.");
        return FALSE;
    }
    if (bufferLength > 0) {
        std::memcpy(buffer, data, std::min(bufferLength, length));
    }
    // The stamp is the block's start, so SampleTime moves on only after the write, and stays put
    // when the write fails.
    if (FAILED(Writer->WriteSample(0, static_cast<QWORD>(SampleTime), 0, sample.get()))) {
        ReportError("Write Sample Func called failed.");
        return FALSE;
    }
    // MulDiv multiplies in 64 bits and rounds: 4096 bytes at 176400 bytes/s give 40,960,000,000 /
    // 176400, or 232200 units (23.22 ms). The product alone would overflow an int.
    SampleTime += MulDiv(static_cast<int>(bufferLength), HundredNsPerSecond, BytesPerSecond);
    return TRUE;
}

BOOL CWmaMusic::CloseWriter() {
    if (!Writer) {
        return FALSE; // InitWriter failed and has said so
    }
    const BOOL finished = FinishWriting();
    // The tag goes in after the writer has finished, because the metadata editor opens the file by
    // name. Its failure is reported there but does not change the value returned here.
    SetSongInfo();
    return finished;
}

// EndWriting comes first, as it still passes data to the sink, which must be open until then.
// Success releases the writer, so a further WriteSamples or CloseWriter returns FALSE.
BOOL CWmaMusic::FinishWriting() {
    if (FAILED(Writer->EndWriting())) {
        ReportError("EndWriting Failed.");
        return FALSE;
    }
    if (FAILED(FileSink2->Close())) {
        ReportError("Write File Sink Close Failed.");
        return FALSE;
    }
    ReleaseWriter();
    return TRUE;
}
