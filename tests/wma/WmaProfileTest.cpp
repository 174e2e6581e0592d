// The custom profile: which format of the codec list AddAudioStream takes, and the stream it adds.
#include "CaseNames.h"
#include "ComObject.h"
#include "MessageBoxRecorder.h"
#include "RecordTestFiles.h"
#include "win/WaveIn.h"
#include "wma/WmaMusic.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

using namespace win;

namespace {

using testsupport::PrintTo;

// Tests the choice of an audio format with a fake codec list whose formats the test sets, then
// checks the real list. The fakes play both sides: FakeCodecs hands out FakeStream objects as
// listed formats, and FakeProfile creates another FakeStream that records what AddAudioStream puts
// into it. The defaults here describe a format that matches a request for 128 kbit/s at 44100 Hz
// stereo, so a case changes only what it is about. The objects are reference counted, and the
// tests read the recorded stream while the profile still holds it.
struct ListedFormat {
    WORD tag = WAVE_FORMAT_WMAUDIO2;
    DWORD rate = 44100;
    WORD channels = 2;
    DWORD avgBytes = 16000;
    WORD blockAlign = 4096;
    bool waveFormat = true;
};

// The fields of WAVEFORMATEX take 18 bytes and the last one, cbSize, says 2 more follow. Those two
// keep the fill value 0xAB, giving 20 bytes in all.
std::vector<BYTE> FormatBytes(const ListedFormat& listed) {
    WAVEFORMATEX wave{listed.tag, listed.channels, listed.rate, listed.avgBytes, listed.blockAlign, 16, 2};
    std::vector<BYTE> bytes(20, 0xAB); // two extra bytes after the 18
    std::memcpy(bytes.data(), &wave, 18);
    return bytes;
}

// A listed format, and also the stream that the profile creates: it records what it is given.
class FakeStream final : public wm::ComObject<IWMStreamConfig, IWMMediaProps> {
public:
    // A stream made by the profile starts with the default 16000 bytes per second. In a case such
    // as 16031 the test therefore passes only if SetMediaType really brought the listed format
    // over.
    explicit FakeStream(const ListedFormat& listed = {}) : Listed(listed), Format(FormatBytes(listed)) {}
    HRESULT SetStreamNumber(WORD number) override { return Number = number, S_OK; }
    HRESULT SetStreamName(const WCHAR* name) override { return Name = name, S_OK; }
    HRESULT SetConnectionName(const WCHAR* name) override { return Connection = name, S_OK; }
    HRESULT SetBitrate(DWORD bitrate) override { return Bitrate = bitrate, S_OK; }
    HRESULT GetType(GUID* type) override { return *type = WMMEDIATYPE_Audio, S_OK; }
    // Follows the two-call pattern: with a null type it only reports the size, then the caller
    // passes a buffer of that many bytes. The format bytes lie directly behind the structure in
    // the same buffer, and pbFormat points at them, so the buffer must stay alive as long as the
    // type is used.
    HRESULT GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) override {
        const DWORD needed = sizeof(WM_MEDIA_TYPE) + DWORD(Format.size());
        if (type == nullptr) {
            return *size = needed, S_OK;
        }
        *type = WM_MEDIA_TYPE{};
        type->majortype = WMMEDIATYPE_Audio;
        // With waveFormat false the type names another format block, so a reader of the list must
        // not take the bytes for a WAVEFORMATEX.
        type->formattype = Listed.waveFormat ? WMFORMAT_WaveFormatEx : WMMEDIATYPE_Other;
        type->cbFormat = ULONG(Format.size());
        type->pbFormat = reinterpret_cast<BYTE*>(type + 1);
        std::memcpy(type->pbFormat, Format.data(), Format.size());
        return S_OK;
    }
    // The format bytes are copied because they belong to the caller. Set keeps the caller's
    // pbFormat pointer as it was, so tests must read Format and not follow that pointer.
    HRESULT SetMediaType(const WM_MEDIA_TYPE* type) override {
        Set = *type;
        Format.assign(type->pbFormat, type->pbFormat + type->cbFormat);
        return S_OK;
    }

    ListedFormat Listed;
    std::vector<BYTE> Format;
    WORD Number = 0;
    std::u16string Name;
    std::u16string Connection;
    DWORD Bitrate = 0;
    WM_MEDIA_TYPE Set{};
};

class FakeProfile final : public wm::ComObject<IWMProfile> {
public:
    HRESULT SetName(const WCHAR*) override { return S_OK; }
    HRESULT CreateNewStream(REFGUID, IWMStreamConfig** config) override {
        Created = new FakeStream(); // handed out with its first reference; the test keeps a second
        Created->AddRef();
        *config = Created;
        return S_OK;
    }
    // Compares pointers, so Added is true only for the very stream that CreateNewStream handed
    // out.
    HRESULT AddStream(IWMStreamConfig* config) override { return Added = config == Created, S_OK; }
    ~FakeProfile() override {
        // Gives back the second reference. Until then Created stays readable, even after the code
        // under test has released its own.
        if (Created != nullptr) {
            Created->Release();
        }
    }
    FakeStream* Created = nullptr;
    bool Added = false;
};

// A profile manager whose codec list is the test's: one codec per inner list.
class FakeCodecs final : public wm::ComObject<IWMProfileManager, IWMCodecInfo> {
public:
    explicit FakeCodecs(std::vector<std::vector<ListedFormat>> codecs) : Codecs(std::move(codecs)) {}
    // Not needed, since the choice test passes its own profile to AddAudioStream.
    HRESULT CreateEmptyProfile(WMT_VERSION, IWMProfile**) override { return E_NOTIMPL; }
    HRESULT GetCodecInfoCount(REFGUID, DWORD* count) override { return *count = DWORD(Codecs.size()), S_OK; }
    // codec indexes the outer list and is not checked, so it must be below the count from
    // GetCodecInfoCount; the same holds for format in GetCodecFormat.
    HRESULT GetCodecFormatCount(REFGUID, DWORD codec, DWORD* count) override {
        return *count = DWORD(Codecs[codec].size()), S_OK;
    }
    HRESULT GetCodecFormat(REFGUID, DWORD codec, DWORD format, IWMStreamConfig** config) override {
        *config = new FakeStream(Codecs[codec][format]); // its first reference goes to the caller
        return S_OK;
    }
    std::vector<std::vector<ListedFormat>> Codecs;
};

struct ChoiceCase {
    const char* name;
    std::uint32_t bitRate; // asked for, bit/s
    std::vector<std::vector<ListedFormat>> codecs;
    HRESULT result;
    DWORD chosenAvgBytes; // when it succeeds
};

class ProfileChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ProfileChoice, TakesTheBestFormatInsideTheWindow) {
    const ChoiceCase& c = GetParam();
    CWmaMusic music("unused.wma");
    auto* codecs = new FakeCodecs(c.codecs); // owned by the reference below
    ComPtr<IWMProfileManager> codecsReference(codecs);
    auto* profile = new FakeProfile(); // likewise
    ComPtr<IWMProfile> profileReference(profile);
    // The raw pointers are lent for the call; the two ComPtr objects hold the first references and
    // release them at the end of the test.
    const HRESULT result = music.AddAudioStream(WAVE_FORMAT_WMAUDIO2, c.bitRate, 44100, 2, profile, codecs);
    ASSERT_EQ(result, c.result);
    // A failed choice must leave the profile without a stream, and there is nothing further to
    // compare.
    if (FAILED(c.result)) {
        EXPECT_FALSE(profile->Added);
        return;
    }
    ASSERT_NE(profile->Created, nullptr);
    const FakeStream& stream = *profile->Created;
    EXPECT_TRUE(profile->Added);
    WAVEFORMATEX chosen{};
    std::memcpy(&chosen, stream.Format.data(), 18);
    EXPECT_EQ(chosen.nAvgBytesPerSec, c.chosenAvgBytes);
    EXPECT_EQ(stream.Number, 1);
    EXPECT_EQ(stream.Name, u"Audio Stream");
    EXPECT_EQ(stream.Connection, u"Audio");
    // The stream's bit rate comes from the chosen format, not from the request: with 16001 bytes
    // per second it is 128008, although 128000 was asked for.
    EXPECT_EQ(stream.Bitrate, c.chosenAvgBytes * 8);
    EXPECT_TRUE(stream.Set.majortype == WMMEDIATYPE_Audio);
    EXPECT_TRUE(stream.Set.subtype == AudioSubtype(WAVE_FORMAT_WMAUDIO2));
    EXPECT_TRUE(stream.Set.formattype == WMFORMAT_WaveFormatEx);
    EXPECT_EQ(stream.Set.bFixedSizeSamples, TRUE);
    EXPECT_EQ(stream.Set.bTemporalCompression, FALSE);
    EXPECT_EQ(stream.Set.lSampleSize, chosen.nBlockAlign);
    EXPECT_EQ(stream.Set.cbFormat, 20u); // 18 + cbSize
}

ListedFormat Avg(DWORD avgBytes, WORD blockAlign = 4096) {
    ListedFormat listed;
    listed.avgBytes = avgBytes;
    listed.blockAlign = blockAlign;
    return listed;
}
// Takes the format by value, so the changes stay in the returned copy and calls can be nested
// around Avg.
ListedFormat With(ListedFormat listed, WORD tag, DWORD rate, WORD channels, bool waveFormat = true) {
    listed.tag = tag, listed.rate = rate, listed.channels = channels, listed.waveFormat = waveFormat;
    return listed;
}

// The window is tested in whole bytes per second around 128000 / 8 = 16000. 16031 (128248 bit/s)
// and 15969 (127752) are taken, 16032 (128256) and 15968 (127744) are not. Inside it the larger
// block alignment wins, so 16001 with 8192 beats the later 16002 with 4096; on a tie the later
// format wins, also across codecs. A format that is not a wave format ends the search with E_FAIL,
// even when a matching one follows.
INSTANTIATE_TEST_SUITE_P(
    Formats, ProfileChoice,
    testing::Values(
        ChoiceCase{"Exact", 128000, {{Avg(16000)}}, S_OK, 16000},
        ChoiceCase{"WindowTop", 128000, {{Avg(16031)}}, S_OK, 16031},
        ChoiceCase{"PastWindowTop", 128000, {{Avg(16032)}}, WMERR_NO_MATCHING_FORMAT, 0},
        ChoiceCase{"WindowBottom", 128000, {{Avg(15969)}}, S_OK, 15969},
        ChoiceCase{"PastWindowBottom", 128000, {{Avg(15968)}}, WMERR_NO_MATCHING_FORMAT, 0},
        ChoiceCase{
            "LargerBlockWins", 128000, {{Avg(16000, 4096), Avg(16001, 8192), Avg(16002, 4096)}}, S_OK, 16001},
        ChoiceCase{"EqualBlockLaterWins", 128000, {{Avg(16000, 4096)}, {Avg(16001, 4096)}}, S_OK, 16001},
        ChoiceCase{"OtherRateChannelsOrTagNeverTaken",
                   128000,
                   {{With(Avg(16000), WAVE_FORMAT_WMAUDIO2, 48000, 2),
                     With(Avg(16000), WAVE_FORMAT_WMAUDIO2, 44100, 1), With(Avg(16000), 0x0160, 44100, 2)}},
                   WMERR_NO_MATCHING_FORMAT,
                   0},
        ChoiceCase{"NotWaveFormatEndsTheSearch",
                   128000,
                   {{With(Avg(1), WAVE_FORMAT_WMAUDIO2, 44100, 2, false), Avg(16000)}},
                   E_FAIL,
                   0},
        ChoiceCase{"NoCodec", 128000, {}, WMERR_NO_MATCHING_FORMAT, 0}),
    testsupport::CaseName());

TEST(CustomProfile, RealCodecListHasTheOptionsDialogsFormats) {
    CWmaMusic music("unused.wma");
    for (const std::uint32_t rate : {8000u, 11025u, 22050u, 44100u, 48000u}) {
        for (const std::uint32_t channels : {1u, 2u}) {
            for (const std::uint32_t kilobits : {24u, 32u, 64u, 128u, 160u}) {
                IWMProfile* profile = nullptr;
                // EXPECT lets all 50 combinations run, and the text after it names the one that
                // failed. Bit rates are passed in bit/s here, whereas MusicAttributes holds
                // kbit/s.
                EXPECT_EQ(music.CreateCustomProfile(&profile, kilobits * 1000, WAVE_FORMAT_WMAUDIO2, rate,
                                                    channels),
                          S_OK)
                    << rate << " Hz, " << channels << " channels, " << kilobits << " kbit/s";
                // The pointer stays null if a failed call hands out nothing, so the release is
                // guarded.
                if (profile != nullptr) {
                    profile->Release();
                }
            }
        }
    }
}

TEST(CustomProfile, NoMatchingFormatFailsInitWriterWithItsMessageAndHoldsNoWriter) {
    testsupport::MessageBoxRecorder boxes;
    recordtest::TempFolder folder;
    const std::string file = folder.File("out.wma");
    CWmaMusic music(file.c_str());
    // 130 kbit/s is 16250 bytes per second, and the real codec list has no format close enough to
    // it at 44100 Hz stereo.
    music.MusicAttributes = {44100, 2, 130, 16, 0, 0, 0, {}};
    EXPECT_EQ(music.InitWriter(), FALSE);
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"Gen Profile Failed. Try using lower or higher bitrate. - " + file});
    // After the failure none of the interfaces may remain set, so no half-built writer is left for
    // later calls to use.
    EXPECT_FALSE(music.Writer || music.WriterAdvanced || music.FileSink || music.FileSink2 || music.Profile);
    // The capture path still calls these; they fail without a further message.
    const std::int16_t block[8] = {};
    EXPECT_EQ(music.WriteSamples(block, sizeof block), FALSE);
    EXPECT_EQ(music.CloseWriter(), FALSE);
    // Still only the message from InitWriter: the two calls above return FALSE silently.
    EXPECT_EQ(boxes.Texts().size(), 1u);
}

} // namespace
