// libRecord.so through the program's binding, fed by the test backend: the exports' sequencing, the
// refusals, device failures, pause, failing writers and the file exports.
#include "CaseNames.h"
#include "EngineHost.h"
#include "win/WaveTestBackend.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

namespace {

using testsupport::PrintTo;

using namespace recordtest;
namespace wavetest = win::wavetest;

// Runs the exported recording functions against a simulated device that delivers a tone as fast as
// buffers are queued. A run is then judged by comparing the file on disk, the level reports kept
// by the host and the backend's own counts. Reports arrive while the test pumps messages, and a
// stop is complete only after the returned buffers have been dispatched, so tests wait for
// IsMusicClosed before reading a file. Handlers set with OnLevel run inside that pump, which lets
// a test pause or stop at an exact buffer.
constexpr std::uint32_t BufferBytes = 4096; // 1024 stereo frames

// failAfter is the number of calls or buffers that still succeed before the failure: the case
// named "sixth prepare" passes 5, and a device lost after 10 yields ten level reports.
wavetest::Config FastTone(wavetest::FailAt failAt = wavetest::FailAt::Nothing, win::UINT failAfter = 0) {
    wavetest::Config config;
    config.pace = wavetest::Pace::AsFastAsQueued;
    config.failAt = failAt;
    config.failAfter = failAfter;
    return config;
}

class RecordExportsTest : public EngineHost {
protected:
    void SetUp() override {
        EngineHost::SetUp();
        wavetest::Enable(FastTone());
        // The counts belong to the backend and not to the fixture, so they are cleared for tests
        // that compare absolute values, such as exactly one open.
        wavetest::ResetStats();
    }
    void TearDown() override {
        // The base class winds down first, while the test backend is still enabled; disabling it
        // earlier would take the backend away from under that cleanup.
        EngineHost::TearDown();
        wavetest::Disable();
    }
    static void ExpectNoDeviceLeft(const std::string& context) {
        const wavetest::Stats stats = wavetest::GetStats();
        EXPECT_EQ(stats.openDevices, 0u) << context;
        EXPECT_EQ(stats.opens, stats.closes) << context;
    }
    static TWavFields Fields(const std::string& fileName) { return ParseWav(ReadBytes(fileName)); }
    // A valid WAV file: the sizes agree with its length.
    static void ExpectValidWav(const std::string& fileName, const std::string& context) {
        // The header is 46 bytes, and the RIFF size leaves out the first 8 bytes of the file. One
        // full buffer of 4096 data bytes therefore means a file of 4142 bytes and a RIFF size of
        // 4134.
        const std::string bytes = ReadBytes(fileName);
        const TWavFields fields = ParseWav(bytes);
        EXPECT_EQ(fields.DataOffset, 46u) << context;
        EXPECT_EQ(fields.RiffSize, bytes.size() - 8) << context;
        EXPECT_EQ(fields.DataOffset + fields.DataSize, bytes.size()) << context;
    }
};

// Lists the library's dynamic symbols by running nm. If the pipe cannot be opened the set is
// empty, so the comparison with the expected names fails instead of passing unnoticed.
std::set<std::string> DefinedFunctions(const std::string& library) {
    std::set<std::string> names;
    const std::string command = "nm -D --defined-only " + library;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return names;
    }
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        char type = 0;
        char name[400] = {};
        // The skipped address field is not counted by sscanf, hence 2 for type and name. Type T
        // keeps global functions and drops data and weak symbols. The width of 399 leaves room for
        // the terminator in name.
        if (std::sscanf(line, "%*s %c %399s", &type, name) == 2 && type == 'T') {
            names.insert(name);
        }
    }
    pclose(pipe);
    return names;
}

TEST_F(RecordExportsTest, TheLibraryExportsTheElevenFunctionsAndNoOtherCode) {
    // The library is looked up beside the running test binary, so the result does not depend on
    // the working directory.
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::set<std::string> expected{"StartRecord",   "StopRecord",  "PauseRecord", "ResumeRecord",
                                         "IsMusicClosed", "PlayFile",    "PlayWomDone", "StopPlay",
                                         "CheckFileInfo", "GetSongInfo", "SetSongInfo"};
    EXPECT_EQ(DefinedFunctions((folder / "libRecord.so").string()), expected);
    for (const void* bound :
         {reinterpret_cast<const void*>(StartRecord), reinterpret_cast<const void*>(SetSongInfo)}) {
        EXPECT_NE(bound, nullptr);
    }
}

TEST_F(RecordExportsTest, IsMusicClosedFollowsTheRecording) {
    EXPECT_EQ(IsMusicClosed(), 0) << "before the first recording of the process";
    const std::string name = folder_.File("closed.wav");
    ASSERT_EQ(Start(CdParams(), name), 1);
    EXPECT_EQ(IsMusicClosed(), 0);
    // Closing is a process and not a moment. StopRecord only begins it, IsMusicClosed still
    // answers 0 directly afterwards, and it turns nonzero once pumping has dispatched the buffers
    // that the device gave back. The file is checked only after that.
    ASSERT_TRUE(PumpUntilLevels(5));
    StopRecord();
    EXPECT_EQ(IsMusicClosed(), 0) << "the returned buffers have not been dispatched yet";
    ASSERT_TRUE(testsupport::PumpUntil([] { return IsMusicClosed() != 0; }, WaitMs));
    ExpectValidWav(name, "after the close");
    ExpectNoDeviceLeft("after the close");
}

TEST_F(RecordExportsTest, EveryDeliveredFrameIsWrittenWithOneLevelPerBuffer) {
    const std::string name = folder_.File("all.wav");
    ASSERT_EQ(Start(CdParams(), name), 1);
    ASSERT_TRUE(PumpUntilLevels(100));
    ASSERT_TRUE(StopAndClose());
    const wavetest::Stats stats = wavetest::GetStats();
    EXPECT_EQ(Fields(name).DataSize, stats.framesDelivered * 4);
    // A last, partly filled buffer also makes a report, so the division rounds up: 2500 frames are
    // two full buffers of 1024 and a rest of 452, which makes three reports.
    std::size_t buffersWithData = stats.framesDelivered / 1024 + (stats.framesDelivered % 1024 != 0 ? 1 : 0);
    EXPECT_EQ(host_.Levels().size(), buffersWithData);
    for (const TLevel& level : host_.Levels()) {
        // The tone's amplitude is half of full scale, 32768 / 2 = 16384.
        ASSERT_NEAR(level.Left, 16384, 200);
        ASSERT_NEAR(level.Right, 16384, 200);
    }
    ExpectValidWav(name, "all frames");
}

TEST_F(RecordExportsTest, ASecondStartWhileRecordingIsRefusedAndTheFirstGoesOn) {
    const std::string first = folder_.File("first.wav");
    const std::string second = folder_.File("second.wav");
    ASSERT_EQ(Start(CdParams(), first), 1);
    ASSERT_TRUE(PumpUntilLevels(3));
    EXPECT_EQ(Start(CdParams(), second), 0);
    // Pumping on after the refusal shows that the first recording still delivers. The missing
    // second file and the single open show that the refused start went no further than its check.
    ASSERT_TRUE(PumpUntilLevels(20));
    ASSERT_TRUE(StopAndClose());
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_EQ(Fields(first).DataSize, wavetest::GetStats().framesDelivered * 4);
    EXPECT_EQ(wavetest::GetStats().opens, 1u);
}

struct RefusalCase {
    const char* name;
    TRecordParams params;
};

class StartRefusalTest : public RecordExportsTest, public testing::WithParamInterface<RefusalCase> {};

// A refusal must have no side effects: no device opened, no file created and no message box shown.
// The return value alone would not reveal a start that opened something and then backed out.
TEST_P(StartRefusalTest, ReturnsZeroBeforeOpeningAnything) {
    const RefusalCase& c = GetParam();
    const std::string name = folder_.File("refused.wav");
    EXPECT_EQ(Start(c.params, name), 0) << c.name;
    EXPECT_EQ(wavetest::GetStats().opens, 0u) << c.name;
    EXPECT_FALSE(std::filesystem::exists(name)) << c.name;
    EXPECT_TRUE(boxes_.Texts().empty()) << c.name;
}

// Starts from the accepted CD parameters and changes only what the case is about, so a refusal can
// be traced to that change. The plain function pointer accepts the cases' lambdas because they
// capture nothing.
TRecordParams With(void (*change)(TRecordParams&)) {
    TRecordParams params = CdParams();
    change(params);
    return params;
}

// Two values are aimed at arithmetic limits. A buffer size of 0x20000000 times 4 bytes per stereo
// frame is 0x80000000, one more than a signed 32-bit count can hold. A channel count of 0x10002
// has 2 in its low 16 bits and would pass for stereo if it were narrowed before the check.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartRefusalTest,
    testing::Values(
        RefusalCase{"type 3", With([](TRecordParams& p) { p.RecordType = 3; })},
        RefusalCase{"type -1", With([](TRecordParams& p) { p.RecordType = -1; })},
        RefusalCase{"no buffers", With([](TRecordParams& p) { p.BufferNumber = 0; })},
        RefusalCase{"buffer size 0", With([](TRecordParams& p) { p.BufferSize = 0; })},
        RefusalCase{"buffer size negative", With([](TRecordParams& p) { p.BufferSize = -1024; })},
        RefusalCase{"buffer past 2 GiB", With([](TRecordParams& p) { p.BufferSize = 0x20000000; })},
        RefusalCase{"no channels", With([](TRecordParams& p) { p.Channels = 0; })},
        RefusalCase{"three channels", With([](TRecordParams& p) { p.Channels = 3; })},
        RefusalCase{"channels in the high bits", With([](TRecordParams& p) { p.Channels = 0x10002; })},
        RefusalCase{"rate 0", With([](TRecordParams& p) { p.SampleRate = 0; })},
        RefusalCase{"rate negative", With([](TRecordParams& p) { p.SampleRate = -44100; })},
        RefusalCase{"MP3 without bit rate", With([](TRecordParams& p) {
                        p.RecordType = RECORD_TYPE_MP3;
                        p.BitRate = 0;
                    })}),
    testsupport::CaseName());

TEST_F(RecordExportsTest, AStartWhileTheStopIsStillFinishingIsRefused) {
    const std::string name = folder_.File("closing.wav");
    ASSERT_EQ(Start(CdParams(), name), 1);
    ASSERT_TRUE(PumpUntilLevels(3));
    // No messages are pumped between the stop and the next start, so the first recording is
    // certain to be still closing. The same start succeeds once IsMusicClosed reports the end.
    StopRecord();
    EXPECT_EQ(Start(CdParams(), folder_.File("next.wav")), 0);
    ASSERT_TRUE(testsupport::PumpUntil([] { return IsMusicClosed() != 0; }, WaitMs));
    EXPECT_EQ(Start(CdParams(), folder_.File("next.wav")), 1);
}

TEST_F(RecordExportsTest, PauseWhileIdleIsClearedByTheNextStart) {
    PauseRecord();
    const std::string name = folder_.File("unpaused.wav");
    ASSERT_EQ(Start(CdParams(), name), 1);
    ASSERT_TRUE(PumpUntilLevels(4));
    ASSERT_TRUE(StopAndClose());
    // Four reports mean at least 4 * 4096 = 16384 bytes in the file. If the earlier pause were
    // still in force, buffers would be reported but the data would stay empty.
    EXPECT_GE(Fields(name).DataSize, 4 * BufferBytes);
}

// With one buffer, a buffer's level report is handled before the next buffer comes back, so the host's
// pause takes effect from exactly the next buffer.
TRecordParams OneBuffer() {
    TRecordParams params = CdParams();
    params.BufferNumber = 1;
    return params;
}

TEST_F(RecordExportsTest, PausedBuffersAreReportedButNotWritten) {
    const std::string name = folder_.File("paused.wav");
    // The handler runs after its report is kept, so a pause at count 10 leaves ten buffers
    // written, the next ten are dropped until count 20, and writing goes on until the stop at 30.
    host_.OnLevel([this] {
        const std::size_t count = host_.Levels().size();
        if (count == 10) {
            PauseRecord();
        } else if (count == 20) {
            ResumeRecord();
        } else if (count == 30) {
            StopRecord();
        }
    });
    ASSERT_EQ(Start(OneBuffer(), name), 1);
    ASSERT_TRUE(testsupport::PumpUntil([] { return IsMusicClosed() != 0; }, WaitMs));
    const std::size_t levels = host_.Levels().size();
    const std::uint32_t dataBytes = Fields(name).DataSize;
    // Ten reported buffers were not written; of the rest only the one cut by the stop may be partial.
    EXPECT_LE(dataBytes, (levels - 10) * BufferBytes);
    // With 31 reports, for example, 21 buffers were due for writing: the data may be at most 21 *
    // 4096 = 86016 bytes and must exceed 20 * 4096 = 81920, since only the last buffer can be
    // short.
    EXPECT_GT(dataBytes, (levels - 11) * BufferBytes);
    // Measured against what the device delivered, the loss is exactly ten whole buffers, 40960
    // bytes, so the partial buffer at the stop was written too.
    EXPECT_EQ(wavetest::GetStats().framesDelivered * 4 - dataBytes, 10 * BufferBytes);
}

TEST_F(RecordExportsTest, StoppingWhilePausedWritesNothingMore) {
    const std::string name = folder_.File("stop-paused.wav");
    host_.OnLevel([this] {
        if (host_.Levels().size() == 5) {
            PauseRecord();
        } else if (host_.Levels().size() == 12) {
            StopRecord();
        }
    });
    ASSERT_EQ(Start(OneBuffer(), name), 1);
    ASSERT_TRUE(testsupport::PumpUntil([] { return IsMusicClosed() != 0; }, WaitMs));
    // Reports 6 to 12, and whatever the stop hands back, fall into the pause. The file keeps the
    // first five buffers, 5 * 4096 = 20480 bytes, and its header must agree with that.
    EXPECT_EQ(Fields(name).DataSize, 5 * BufferBytes);
    ExpectValidWav(name, "stopped while paused");
}

struct DeviceFailureCase {
    const char* name;
    wavetest::FailAt failAt;
    win::UINT failAfter;
};

class DeviceFailureTest : public RecordExportsTest, public testing::WithParamInterface<DeviceFailureCase> {};

TEST_P(DeviceFailureTest, StartFailsAndLeavesNothingOpen) {
    const DeviceFailureCase& c = GetParam();
    // Replaces the faultless configuration that SetUp enabled.
    wavetest::Enable(FastTone(c.failAt, c.failAfter));
    const std::string name = folder_.File("failed.wav");
    EXPECT_EQ(Start(CdParams(), name), 0) << c.name;
    // A failure late in the start must undo the earlier steps, so every successful open needs its
    // close. The second start below then proves that no state of the failed attempt remains, which
    // the counts alone could not show.
    ExpectNoDeviceLeft(c.name);
    EXPECT_FALSE(std::filesystem::exists(name)) << c.name;
    EXPECT_TRUE(boxes_.Texts().empty()) << c.name;
    // Nothing of the attempt is left to refuse the next one.
    wavetest::Enable(FastTone());
    ASSERT_EQ(Start(CdParams(), name), 1) << c.name;
    ASSERT_TRUE(PumpUntilLevels(3)) << c.name;
    ASSERT_TRUE(StopAndClose()) << c.name;
    ExpectNoDeviceLeft(c.name);
}

// A failAfter of 0 hits the very first call. The values 5 and 31 let earlier buffers through, so
// the start has to take back a half-built set of prepared or queued buffers.
INSTANTIATE_TEST_SUITE_P(Cases, DeviceFailureTest,
                         testing::Values(DeviceFailureCase{"open", wavetest::FailAt::Open, 0},
                                         DeviceFailureCase{"first prepare", wavetest::FailAt::Prepare, 0},
                                         DeviceFailureCase{"sixth prepare", wavetest::FailAt::Prepare, 5},
                                         DeviceFailureCase{"last add", wavetest::FailAt::Add, 31},
                                         DeviceFailureCase{"start", wavetest::FailAt::Start, 0}),
                         testsupport::CaseName());

TEST_F(RecordExportsTest, ADeviceLostMidRecordingStillStopsAndLeavesAValidFile) {
    // After ten buffers the device delivers no more audio, yet the stop has to complete. The ten
    // reports and 10 * 4096 = 40960 data bytes show that nothing delivered before the loss was
    // dropped.
    wavetest::Enable(FastTone(wavetest::FailAt::MidRecording, 10));
    const std::string name = folder_.File("lost.wav");
    ASSERT_EQ(Start(CdParams(), name), 1);
    ASSERT_TRUE(PumpUntilLevels(10));
    ASSERT_TRUE(StopAndClose());
    EXPECT_EQ(host_.Levels().size(), 10u);
    EXPECT_EQ(Fields(name).DataSize, 10 * BufferBytes);
    ExpectValidWav(name, "device lost");
    ExpectNoDeviceLeft("device lost");
}

TEST_F(RecordExportsTest, AWriterThatCannotOpenItsFileFailsTheStartAndClosesTheDevice) {
    // The folder does not exist, so the file cannot be created. Unlike the refused parameters,
    // this failure is shown to the user, in one box whose text ends with the file name.
    const std::string name = folder_.File("no/folder/file.wav");
    EXPECT_EQ(Start(CdParams(), name), 0);
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_TRUE(boxes_.Boxes()[0].text.ends_with(" - " + name)) << boxes_.Boxes()[0].text;
    ExpectNoDeviceLeft("after the failed writer");
    // A good name must work right away, which it could not if the failed start still counted as a
    // recording.
    EXPECT_EQ(Start(CdParams(), folder_.File("good.wav")), 1);
}

TEST_F(RecordExportsTest, BuffersDuringTheWritersMessageBoxAreReportedNotWritten) {
    // A mono file cannot be continued by a stereo recording: InitWriter says so in a box held open.
    const std::string name = folder_.File("mono.wav");
    const std::string old = WavFile(1, 44100, SampleBytes(Tone(4410, 1, 3000)));
    WriteBytes(name, old);
    // The held box keeps Start from returning, so this test cannot pump for itself. The level
    // handler has to release the box, which it can do only if messages are still dispatched while
    // the box is open.
    boxes_.SetHoldOpen(true);
    host_.OnLevel([this] {
        if (host_.Levels().size() == 40) {
            boxes_.Release();
        }
    });
    EXPECT_EQ(Start(CdParams(), name, 1, 100, 100), 0);
    EXPECT_GE(host_.Levels().size(), 40u) << "buffers went round while the box was open";
    // The refused continuation must leave the existing mono file as it was, byte for byte,
    // although forty buffers of stereo audio went round in the meantime.
    EXPECT_TRUE(SameBytes(ReadBytes(name), old));
    ASSERT_EQ(boxes_.Texts().size(), 1u);
    EXPECT_EQ(boxes_.Texts()[0],
              "The file's format differs from the recording's; it cannot be continued. - " + name);
    ExpectNoDeviceLeft("after the refused continue");
}

// Lets go of the held boxes after a while, so that a box that stops capture fails the test instead of
// hanging it.
class ReleaseLater {
public:
    // The recorder is held by reference in the thread, so it must outlive this object.
    explicit ReleaseLater(testsupport::MessageBoxRecorder& boxes)
        : thread_([this, &boxes](std::stop_token stop) {
              std::mutex mutex;
              std::unique_lock lock(mutex);
              // The predicate is constantly false, so the wait ends after five seconds or on a
              // stop request. A plain sleep would hold up the destructor of a test that finished
              // early.
              std::condition_variable_any().wait_for(lock, stop, std::chrono::seconds(5),
                                                     [] { return false; });
              // Only a timeout counts as fired; a stop request from the destructor means that the
              // test was done in time.
              fired_ = !stop.stop_requested();
              boxes.Release();
          }) {}
    bool Fired() const { return fired_; }

private:
    // Declared before the thread so that it exists when the thread starts and is destroyed only
    // after the jthread has been joined.
    std::atomic<bool> fired_{false};
    std::jthread thread_;
};

// With a single capture buffer, a box shown inside the capture handler would stop capture until closed.
TEST_F(RecordExportsTest, AFullDiskShowsOneBoxOutsideTheCaptureHandlerAndTheFileStaysValid) {
    const std::string name = folder_.File("full.wav");
    const TRecordParams params = OneBuffer();
    boxes_.SetHoldOpen(true);
    const ReleaseLater watchdog(boxes_);
    std::size_t levelsWhileOpen = 0;
    host_.OnLevel([&] {
        // Reports before the box appears are not counted, nor are any after the fiftieth or after
        // the watchdog has let go. In that last case the handler issues no stop, so the wait for
        // the close runs out and the test fails.
        if (boxes_.Boxes().empty() || levelsWhileOpen == 50 || watchdog.Fired()) {
            return;
        }
        if (++levelsWhileOpen == 50) {
            // Fifty reports with the box on screen prove that the only buffer kept circulating.
            // The box is let go before the stop so that it cannot hold up the close.
            boxes_.Release();
            StopRecord();
        }
    });
    {
        // The block ends the limit before the results are checked. Under 200000 bytes, the 46-byte
        // header and 48 whole buffers fit at 196654; a 49th would make 200750.
        const FileSizeLimit limit(200000);
        ASSERT_EQ(Start(params, name), 1);
        ASSERT_TRUE(testsupport::PumpUntil([] { return IsMusicClosed() != 0; }, WaitMs));
    }
    // Buffers keep coming after the failed write, but they must not add further boxes, neither one
    // after another nor nested.
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"mmioWrite Failed. - " + name});
    EXPECT_EQ(boxes_.MaxDepth(), 1);
    EXPECT_FALSE(watchdog.Fired()) << "capture stood still while the box was open";
    EXPECT_EQ(levelsWhileOpen, 50u);
    ExpectValidWav(name, "full disk");
    EXPECT_GT(Fields(name).DataSize, 100000u);
}

struct InfoCase {
    const char* name;
    std::string fileName;
    std::string contents; // written when not empty
    win::BOOL result;
    bool touched;
    TMusicInfo expected;
};

class CheckFileInfoTest : public RecordExportsTest, public testing::WithParamInterface<InfoCase> {};

TEST_P(CheckFileInfoTest, FillsTheRecordByTheNamesEnding) {
    const InfoCase& c = GetParam();
    // Names under four characters are passed bare. With the folder in front, "a.w" would be long
    // enough and the check for short names would not be reached.
    const std::string name = c.fileName.size() < 4 ? c.fileName : folder_.File(c.fileName);
    if (!c.contents.empty()) {
        WriteBytes(name, c.contents);
    }
    TMusicInfo info;
    // The fill pattern makes an unwritten field visible: calls that return 0 must leave it
    // everywhere, and Reserved must keep it even when the other fields are filled. The empty
    // Reserved in the expected records is therefore not compared.
    std::memset(&info, 0x5A, sizeof info);
    TMusicInfo untouched = info;
    EXPECT_EQ(CheckFileInfo(name.c_str(), &info), c.result) << c.name;
    const TMusicInfo& expected = c.touched ? c.expected : untouched;
    EXPECT_EQ(info.RecordType, expected.RecordType) << c.name;
    EXPECT_EQ(info.SampleRate, expected.SampleRate) << c.name;
    EXPECT_EQ(info.Channels, expected.Channels) << c.name;
    EXPECT_EQ(info.BitRate, expected.BitRate) << c.name;
    EXPECT_EQ(info.Duration, expected.Duration) << c.name;
    EXPECT_EQ(std::memcmp(info.Reserved, untouched.Reserved, sizeof info.Reserved), 0) << c.name;
}

// The bit rate is in units of 1024 bits and rounded down: 176400 bytes per second * 8 / 1024 =
// 1378, and 44100 * 8 / 1024 = 344. The duration follows the data really present, so the file cut
// to 88200 bytes reports 500 ms while its bit rate stays 1378. Files that cannot be read still
// return 1, with zeros beside the type.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckFileInfoTest,
    testing::Values(
        InfoCase{"one second",
                 "a.wav",
                 WavFile(2, 44100, std::string(176400, '\0')),
                 1,
                 true,
                 {0, 44100, 2, 1378, {}, 1000}},
        InfoCase{"ending in capitals",
                 "B.WAV",
                 WavFile(1, 22050, std::string(22050, '\0')),
                 1,
                 true,
                 {0, 22050, 1, 344, {}, 500}},
        InfoCase{"not a WAV file", "c.wav", "just some text", 1, true, {0, 0, 0, 0, {}, 0}},
        // A rate of 2^31 would reach the host as a negative number.
        InfoCase{"rate of 2^31",
                 "f.wav",
                 WavFile(2, 44100, std::string(400, '\0')).replace(24, 4, recordtest::Le32(0x80000000)),
                 1,
                 true,
                 {0, 0, 0, 0, {}, 0}},
        InfoCase{"cut after half a second",
                 "g.wav",
                 WavFile(2, 44100, std::string(176400, '\0')).substr(0, 46 + 88200),
                 1,
                 true,
                 {0, 44100, 2, 1378, {}, 500}},
        InfoCase{"three characters", "a.w", "", 0, false, {}},
        InfoCase{"other ending", "d.ogg", "OggS", 0, false, {}},
        InfoCase{"not a WMA file", "e.wma", "just some text", 1, true, {2, 0, 0, 0, {}, 0}}),
    testsupport::CaseName());

TEST_F(RecordExportsTest, CheckFileInfoOfAnUnreadableWavShowsTheReadersMessage) {
    const std::string name = folder_.File("broken.wav");
    WriteBytes(name, "RIFF");
    TMusicInfo info{};
    // The result is 1 although reading failed, because it only says that the ending was
    // recognised; the failure itself shows in the message box.
    EXPECT_EQ(CheckFileInfo(name.c_str(), &info), 1);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"Can''t find WAVE riff/chunk! - " + name});
}

TEST_F(RecordExportsTest, TagCallsOfAWavFileTouchNeitherRecordNorFile) {
    const std::string name = folder_.File("tagless.wav");
    const std::string contents = WavFile(2, 44100, std::string(400, '\x03'));
    WriteBytes(name, contents);
    TSongInfo song;
    // A record full of one letter shows any write by GetSongInfo. For a WAV name both calls return
    // 1 without doing anything, while an unknown or too short ending returns 0.
    std::memset(&song, 'q', sizeof song);
    const TSongInfo before = song;
    EXPECT_EQ(GetSongInfo(name.c_str(), &song), 1);
    EXPECT_EQ(std::memcmp(&song, &before, sizeof song), 0);
    std::strcpy(song.Title, "Title");
    EXPECT_EQ(SetSongInfo(name.c_str(), &song), 1);
    EXPECT_TRUE(SameBytes(ReadBytes(name), contents));
    EXPECT_EQ(GetSongInfo("a.w", &song), 0);
    EXPECT_EQ(SetSongInfo("x.flac", &song), 0);
}

// Without a playback the call returns 0, and the buffer length in the header must survive, so the
// caller's header is not altered on that path.
TEST_F(RecordExportsTest, PlayWomDoneOfNoPlaybackLeavesTheHeaderAlone) {
    win::WAVEHDR header{};
    header.dwBufferLength = 1234;
    EXPECT_EQ(PlayWomDone(nullptr, &header), 0);
    EXPECT_EQ(header.dwBufferLength, 1234u);
}

} // namespace
