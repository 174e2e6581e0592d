// The mixer calls against a fake server: devices, recording lines, names and the recording-control window.
#include "kestmixer/Kestmixer.h"

#include "CaseNames.h"
#include "FakeMixerBackend.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QSlider>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace kestmixer {
namespace {

using testing::CardAndMonitor;
using testing::FakeMixerState;
using testing::InstallFakeMixer;

// Collects the names through the public calls only. With no device open the count is 0 and the
// list is empty. The buffer has LINE_NAME_SIZE bytes because the call is given no length.
std::vector<std::string> LineNames() {
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < GetRecordLineCount(); ++i) {
        char name[LINE_NAME_SIZE];
        GetRecordLineName(i, name);
        names.emplace_back(name);
    }
    return names;
}

// Tells whether a cut text ends in a whole character, for characters of one or two bytes.
// "\xC3\xA9" passes because 0xC3 & 0xE0 is 0xC0, the mark of a two-byte lead. A "c" followed by a
// lone 0xC3 fails, since 0x63 & 0xE0 is 0x60.
bool IsUtf8Boundary(const std::string& text) {
    return text.empty() || (static_cast<unsigned char>(text.back()) & 0x80) == 0 ||
           (static_cast<unsigned char>(text[text.size() - 2]) & 0xE0) == 0xC0;
}

class KestmixerTest : public ::testing::Test {
protected:
    // A new backend also discards the device list taken from the one before, so each test starts
    // from the card and the monitor.
    void SetUp() override { FState = InstallFakeMixer(CardAndMonitor()); }
    void TearDown() override { SetMixerBackend(nullptr); }
    // Shared with the installed fake: what a test writes here is what the next reading of the
    // server returns, and the calls the fake receives are recorded here.
    std::shared_ptr<FakeMixerState> FState;
};

// DeviceId -1 asks for the default source, other values are positions in the device list. Selected
// is -1 when there is no line to select.
struct OpenCase {
    std::int32_t DeviceId;
    BOOL Opened;
    std::vector<std::string> Lines;
    std::int32_t Selected;
};

// GoogleTest finds this by the argument's type and uses it to name the case in messages; otherwise
// it would print the raw bytes of the struct.
void PrintTo(const OpenCase& c, std::ostream* out) {
    *out << "DeviceId=" << c.DeviceId;
}

class OpenRecordMixerTest : public KestmixerTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenRecordMixerTest, MakesTheDeviceCurrent) {
    const OpenCase& c = GetParam();
    // A pointer that is plainly not null, so that the check below fails if the call leaves it
    // alone. It is never dereferenced. Null must come back for failed opens too.
    QWidget* window = reinterpret_cast<QWidget*>(1);
    EXPECT_EQ(OpenRecordMixer(nullptr, c.DeviceId, &window, 0), c.Opened);
    EXPECT_EQ(window, nullptr) << "no window without an owner";
    EXPECT_EQ(LineNames(), c.Lines);
    EXPECT_EQ(GetSelectedRecordLine(), c.Selected);
}

// The default is the first source, so -1 and 0 give the same card. The monitor, 1, opens although
// it has no lines, which differs from a failed open only in the result. With two devices, 2 is one
// past the end, and -2 has no special meaning.
INSTANTIATE_TEST_SUITE_P(Devices, OpenRecordMixerTest,
                         ::testing::Values(OpenCase{-1, 1, {"Microphone", "Line In", "CD"}, 1},
                                           OpenCase{0, 1, {"Microphone", "Line In", "CD"}, 1},
                                           OpenCase{1, 1, {}, -1}, OpenCase{2, 0, {}, -1},
                                           OpenCase{-2, 0, {}, -1}));

TEST_F(KestmixerTest, DefaultDeviceFollowsTheServersDefaultSource) {
    FState->DefaultSource = "alsa_output.card.monitor";
    ASSERT_EQ(OpenRecordMixer(nullptr, -1, nullptr, 0), 1);
    EXPECT_EQ(GetRecordLineCount(), 0);
    // The default is asked for at every open and not remembered from the last one: once the server
    // names none, -1 no longer opens.
    FState->DefaultSource.clear();
    EXPECT_EQ(OpenRecordMixer(nullptr, -1, nullptr, 0), 0);
}

// A failed open also gives up the device that was open before. The line count falls from 3 to 0,
// and a selection afterwards reaches no port instead of changing the old card.
TEST_F(KestmixerTest, FailedOpenLeavesNoCurrentDevice) {
    ASSERT_EQ(OpenRecordMixer(nullptr, 0, nullptr, 0), 1);
    ASSERT_EQ(GetRecordLineCount(), 3);
    EXPECT_EQ(OpenRecordMixer(nullptr, 7, nullptr, 0), 0);
    EXPECT_EQ(GetRecordLineCount(), 0);
    SelectRecordLine(0);
    EXPECT_TRUE(FState->PortsSet.empty());
}

TEST_F(KestmixerTest, SelectRecordLineSetsTheActivePort) {
    ASSERT_EQ(OpenRecordMixer(nullptr, 0, nullptr, 0), 1);
    SelectRecordLine(2);
    ASSERT_EQ(FState->PortsSet.size(), 1u);
    EXPECT_EQ(FState->PortsSet[0],
              std::make_pair(std::string("alsa_input.card"), std::string("analog-input-cd")));
    EXPECT_EQ(GetSelectedRecordLine(), 2);
}

TEST_F(KestmixerTest, SelectRecordLineIgnoresIndexesOutsideTheLines) {
    ASSERT_EQ(OpenRecordMixer(nullptr, 0, nullptr, 0), 1);
    for (std::int32_t line : {-1, 3, 1000}) {
        SelectRecordLine(line);
    }
    EXPECT_TRUE(FState->PortsSet.empty());
    EXPECT_EQ(GetSelectedRecordLine(), 1);
}

TEST_F(KestmixerTest, LineNameOfABadIndexIsEmpty) {
    ASSERT_EQ(OpenRecordMixer(nullptr, 0, nullptr, 0), 1);
    for (std::int32_t line : {-1, 3}) {
        char name[LINE_NAME_SIZE];
        // The fill exposes a call that returns without writing: the name must be a terminated
        // empty string even for a bad index.
        std::memset(name, 'x', sizeof name);
        GetRecordLineName(line, name);
        EXPECT_STREQ(name, "") << "line " << line;
    }
}

TEST_F(KestmixerTest, LongLineNameIsCutOnACharacterBoundary) {
    std::string longName;
    for (int i = 0; i < 200; ++i) {
        longName += "\xC3\xA9"; // é
    }
    FState->Sources[0].Ports[0].Description = longName;
    ASSERT_EQ(OpenRecordMixer(nullptr, 0, nullptr, 0), 1);
    char name[LINE_NAME_SIZE];
    GetRecordLineName(0, name);
    std::string text(name);
    // The description has 400 bytes. 254 bytes are 127 whole characters; one byte more would be
    // the first half of the next.
    EXPECT_EQ(text.size(), 254u);
    EXPECT_EQ(text, longName.substr(0, 254));
}

struct CapsCase {
    std::string Description;
    std::string Expected;
};

void PrintTo(const CapsCase& c, std::ostream* out) {
    *out << "Description=" << testsupport::Quoted(c.Description);
}

class DevCapsTest : public KestmixerTest, public ::testing::WithParamInterface<CapsCase> {};

TEST_P(DevCapsTest, NameIsCutToThirtyOneBytes) {
    // Has to happen before the first device call of the test, because the device list is taken
    // once and then kept.
    FState->Sources[1].Description = GetParam().Description;
    MIXERCAPSA caps;
    ASSERT_EQ(mixerGetDevCapsA(1, &caps, sizeof caps), MMSYSERR_NOERROR);
    std::string name(caps.szPname);
    EXPECT_EQ(name, GetParam().Expected);
    EXPECT_TRUE(IsUtf8Boundary(name));
}

// The limit is 31 bytes before the terminating zero. 30 letters and a two-byte character make 32
// bytes, and a cut at 31 would split that character, so it is dropped whole and 30 remain.
INSTANTIATE_TEST_SUITE_P(Names, DevCapsTest,
                         ::testing::Values(CapsCase{"USB Audio", "USB Audio"},
                                           CapsCase{std::string(31, 'a'), std::string(31, 'a')},
                                           CapsCase{std::string(40, 'b'), std::string(31, 'b')},
                                           CapsCase{std::string(30, 'c') + "\xC3\xA9", std::string(30, 'c')},
                                           CapsCase{"", ""}));

TEST_F(KestmixerTest, DevCapsOfAMissingDeviceIsAnErrorWithAnEmptyName) {
    MIXERCAPSA caps;
    // Makes sure that the empty name comes from the call: a bad device number still has to clear
    // szPname.
    std::memset(&caps, 'x', sizeof caps);
    EXPECT_EQ(mixerGetDevCapsA(2, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
    EXPECT_STREQ(caps.szPname, "");
    // Device 0 exists, so the error in these two calls comes from the argument itself, a null
    // pointer and a size one byte too small.
    EXPECT_EQ(mixerGetDevCapsA(0, nullptr, sizeof caps), MMSYSERR_INVALPARAM);
    EXPECT_EQ(mixerGetDevCapsA(0, &caps, sizeof caps - 1), MMSYSERR_INVALPARAM);
}

// The list is a snapshot. A source that appears later is neither counted nor can it be opened by
// its number, so device numbers keep their meaning. Installing another backend is what makes the
// list be taken anew, here with all three sources.
TEST_F(KestmixerTest, DeviceListIsTakenOnce) {
    ASSERT_EQ(mixerGetNumDevs(), 2u);
    FState->Sources.push_back({"late", "Plugged in later", {}, -1, 100});
    EXPECT_EQ(mixerGetNumDevs(), 2u);
    EXPECT_EQ(OpenRecordMixer(nullptr, 2, nullptr, 0), 0);
    InstallFakeMixer(FState->Sources);
    EXPECT_EQ(mixerGetNumDevs(), 3u);
}

TEST_F(KestmixerTest, OpeningReadsTheServerOnceAndTheLinesComeFromThatReading) {
    ASSERT_EQ(OpenRecordMixer(nullptr, 0, nullptr, 0), 1);
    // Taken as a base, since opening may also have read the list of devices. What counts is that
    // names and selection add no further reading.
    const int readsAfterOpen = FState->ReadCalls;
    EXPECT_EQ(LineNames(), (std::vector<std::string>{"Microphone", "Line In", "CD"}));
    EXPECT_EQ(GetSelectedRecordLine(), 1);
    EXPECT_EQ(FState->ReadCalls, readsAfterOpen);
    FState->Sources[0].ActivePort = 0; // changed by another program
    ASSERT_EQ(OpenRecordMixer(nullptr, 0, nullptr, 0), 1);
    EXPECT_EQ(GetSelectedRecordLine(), 0) << "a new open reads the server anew";
}

TEST_F(KestmixerTest, DeviceGoneSinceTheListWasTakenDoesNotOpen) {
    ASSERT_EQ(mixerGetNumDevs(), 2u);
    // Removes the monitor, device 1. The number is still valid in the kept list, but opening reads
    // the server again and does not find the source.
    FState->Sources.pop_back();
    EXPECT_EQ(OpenRecordMixer(nullptr, 1, nullptr, 0), 0);
    EXPECT_EQ(GetRecordLineCount(), 0);
}

// One reading taken ahead answers the device count and the opening of any device, the default
// included. After it is forgotten the device list is still there, so the next open costs just one
// more reading, the second, and sees the changed port.
TEST_F(KestmixerTest, AnswersTakenAheadServeTheCallsUntilForgotten) {
    TakeDevicesAhead();
    ASSERT_EQ(OpenRecordMixer(nullptr, -1, nullptr, 0), 1);
    EXPECT_EQ(GetRecordLineCount(), 3);
    EXPECT_EQ(mixerGetNumDevs(), 2u);
    ASSERT_EQ(OpenRecordMixer(nullptr, 1, nullptr, 0), 1);
    EXPECT_EQ(FState->ReadCalls, 1) << "every device comes from the one reading";
    ForgetDevicesTakenAhead();
    FState->Sources[0].ActivePort = 2;
    ASSERT_EQ(OpenRecordMixer(nullptr, 0, nullptr, 0), 1);
    EXPECT_EQ(GetSelectedRecordLine(), 2);
    EXPECT_EQ(FState->ReadCalls, 2);
}

TEST_F(KestmixerTest, ALineSetEndsTheAnswersTakenAhead) {
    TakeDevicesAhead();
    ASSERT_EQ(OpenRecordMixer(nullptr, 0, nullptr, 0), 1);
    SelectRecordLine(0);
    ASSERT_EQ(OpenRecordMixer(nullptr, 0, nullptr, 0), 1);
    EXPECT_EQ(GetSelectedRecordLine(), 0);
    EXPECT_EQ(FState->ReadCalls, 2);
}

TEST_F(KestmixerTest, AnswersTakenAheadAreDroppedWithTheirBackend) {
    TakeDevicesAhead();
    // The state taken ahead belongs to the fake installed before. Neither its two devices nor its
    // default may show through; -1 now means the USB source.
    auto other = InstallFakeMixer({{"usb_input", "USB Microphone", {}, -1, 100}});
    EXPECT_EQ(mixerGetNumDevs(), 1u);
    ASSERT_EQ(OpenRecordMixer(nullptr, -1, nullptr, 0), 1);
    MIXERCAPSA caps;
    ASSERT_EQ(mixerGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_STREQ(caps.szPname, "USB Microphone");
}

TEST_F(KestmixerTest, WindowShowsTheLinesAndSetsTheChosenOne) {
    QWidget owner;
    QWidget* opened = nullptr;
    ASSERT_EQ(OpenRecordMixer(&owner, 0, &opened, 0), 1);
    ASSERT_NE(opened, nullptr);
    // A QPointer becomes null by itself if the window is deleted.
    QPointer<QWidget> window(opened);
    EXPECT_TRUE(window->isWindow());
    EXPECT_FALSE(window->isVisible()) << "the caller places and shows it";
    EXPECT_EQ(window->windowTitle(), "Recording Control");
    QList<QRadioButton*> lines = window->findChildren<QRadioButton*>();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0]->text(), "Microphone");
    EXPECT_TRUE(lines[1]->isChecked());
    window->show();
    lines[2]->click();
    ASSERT_EQ(FState->PortsSet.size(), 1u);
    EXPECT_EQ(FState->PortsSet[0].second, "analog-input-cd");
    EXPECT_EQ(GetSelectedRecordLine(), 2) << "the window's device stays current";
}

TEST_F(KestmixerTest, WindowSetsTheInputVolume) {
    QWidget owner;
    QWidget* window = nullptr;
    ASSERT_EQ(OpenRecordMixer(&owner, 0, &window, 0), 1);
    auto* volume = window->findChild<QSlider*>();
    ASSERT_NE(volume, nullptr);
    // 80 is the volume of the card in CardAndMonitor, so the slider starts at the value read from
    // the server.
    EXPECT_EQ(volume->value(), 80);
    volume->setValue(55);
    ASSERT_FALSE(FState->VolumesSet.empty());
    // Only the last entry is compared, which leaves open how many writes a move of the slider
    // causes.
    EXPECT_EQ(FState->VolumesSet.back(), std::make_pair(std::string("alsa_input.card"), 55));
}

// Polls Done while Qt handles its events, for at most TimeoutMs; a hang, not a speed.
bool WaitFor(const std::function<bool()>& Done, int TimeoutMs = 20000) {
    QDeadlineTimer deadline(TimeoutMs);
    while (!Done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    // Asked once more after the loop, so that a condition fulfilled just as the time ran out still
    // counts.
    return Done();
}

// A volume changed elsewhere (another mixer, the desktop's volume program) shows while the window is open,
// and is not written back.
TEST_F(KestmixerTest, WindowFollowsAVolumeChangedElsewhere) {
    QWidget owner;
    QWidget* window = nullptr;
    ASSERT_EQ(OpenRecordMixer(&owner, 0, &window, 0), 1);
    auto* volume = window->findChild<QSlider*>();
    ASSERT_NE(volume, nullptr);
    window->show();
    // Each value differs from the one before, beginning with 80, so the wait cannot end on an old
    // value. 120 needs a slider that goes beyond 100, and 0 is its lower end.
    for (const int percent : {33, 120, 0}) {
        // Nothing tells the window about this change; it has to read the backend again by itself
        // while events are handled.
        FState->Sources[0].VolumePercent = percent;
        EXPECT_TRUE(WaitFor([&] { return volume->value() == percent; }))
            << "still " << volume->value() << " for " << percent;
        const QList<QLabel*> labels = window->findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel* label) {
            return label->text() == QString("%1 %").arg(percent);
        })) << "the percentage beside the slider";
    }
    // Moving the slider normally sets the volume, as the test above shows. When the window moves
    // it to show a reading, that must not happen, or it would write over the other program's
    // changes.
    EXPECT_TRUE(FState->VolumesSet.empty()) << "a volume read is not a volume set";
    window->close();
}

// The window stays above its owner under a window manager, and its title bar shows its whole title.
TEST_F(KestmixerTest, WindowBelongsToItsOwnerAndFitsItsTitle) {
    QWidget owner;
    // The owner must be shown first: only then does it have a native window that the new one can
    // be tied to.
    owner.show();
    QWidget* window = nullptr;
    ASSERT_EQ(OpenRecordMixer(&owner, 0, &window, 0), 1);
    const QString title = "Recording Control - Built-in Audio Analog Stereo of a rather long device name";
    window->setWindowTitle(title);
    window->show();
    EXPECT_EQ(window->windowType(), Qt::Dialog);
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_EQ(window->windowHandle()->transientParent(), owner.windowHandle());
    // The title is wider than the content needs, so the width must follow a title that was set
    // after opening but before showing.
    EXPECT_GE(window->width(), window->fontMetrics().horizontalAdvance(title));
    window->close();
}

TEST_F(KestmixerTest, ClosedWindowIsGone) {
    QWidget owner;
    QWidget* opened = nullptr;
    ASSERT_EQ(OpenRecordMixer(&owner, 1, &opened, 0), 1);
    QPointer<QWidget> window(opened);
    window->show();
    window->close();
    // Closing only schedules the deletion. Deferred deletes are not carried out by ordinary event
    // processing at this level, so they are sent explicitly; the QPointer then shows that the
    // window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST(KestmixerServerTest, UnreachableServerGivesNoDevices) {
    // The plain TEST has no fixture and so no fake. The old value is kept because the variable
    // belongs to the whole process and later tests would see the change.
    QByteArray saved = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/zorvane-test/native");
    // Comes after the variable is set, so that the calls below start without a backend or list
    // from before. The same is done after restoring it, so that nothing from the unreachable
    // server is left.
    SetMixerBackend(nullptr);
    EXPECT_EQ(mixerGetNumDevs(), 0u);
    EXPECT_EQ(OpenRecordMixer(nullptr, -1, nullptr, 0), 0);
    EXPECT_EQ(GetRecordLineCount(), 0);
    EXPECT_EQ(GetSelectedRecordLine(), -1);
    // qgetenv returns a null array for an unset variable and an empty one for a variable set to
    // nothing. The distinction restores the environment exactly.
    saved.isNull() ? qunsetenv("PULSE_SERVER") : qputenv("PULSE_SERVER", saved);
    SetMixerBackend(nullptr);
}

} // namespace
} // namespace kestmixer
