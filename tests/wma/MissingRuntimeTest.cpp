// The engine without the media runtime's module beside it: every factory fails as a runtime that is not
// installed does, every WMA operation reports and fails without a crash, and once the module is there the
// next operation works. This program lives in a folder of its own, where the module is not.
#include "CaseNames.h"
#include "InstalledFile.h"
#include "MessageBoxRecorder.h"
#include "RecordTestFiles.h"
#include "RecordingSink.h"
#include "RuntimeExports.h"
#include "WmaTestFiles.h"
#include "win/Module.h"
#include "win/WmEditor.h"
#include "win/WmReader.h"
#include "win/WmWriter.h"
#include "wma/WmaMusic.h"

#include <cstdint>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace win;

namespace {

using testsupport::PrintTo;

// Runs the engine while the runtime's module is absent, first through the five factory functions
// and then through CWmaMusic, and finally puts the module in place and tries again. The fixture
// first makes sure that the module is neither on disk beside the program nor already loaded, since
// either would make the failures impossible. Message boxes are recorded, so the tests can compare
// the exact texts and their number. The path is found from the address of this variable, which is
// valid before its value is set.
const std::filesystem::path ModulePath = BesideModuleOf(&ModulePath, wm::RuntimeFileName);

class MissingRuntime : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure or a skip in SetUp keeps the test body from running.
        ASSERT_FALSE(std::filesystem::exists(ModulePath))
            << "a module lies beside the test program: " << ModulePath;
        // Once loaded, the module stays for the life of the process; ctest runs every test in its own.
        if (void* loaded = dlopen(ModulePath.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            // RTLD_NOLOAD loads nothing and returns a handle only when the module is already in
            // the process. That handle counts as a reference, so it is given back.
            dlclose(loaded);
            GTEST_SKIP() << "an earlier test of this process loaded the module";
        }
        file_ = folder_.File("tone.wma");
    }
    testsupport::MessageBoxRecorder boxes_;
    recordtest::TempFolder folder_;
    std::string file_;
};

struct Outcome {
    HRESULT result;
    bool handedOutNothing;
};

// The start value 1 is never dereferenced; it only differs from null, so a factory that fails
// without touching its out parameter is caught.
template <typename Interface> Outcome Try(const std::function<HRESULT(Interface**)>& create) {
    auto* made = reinterpret_cast<Interface*>(std::uintptr_t{1}); // a stale pointer that must be cleared
    const HRESULT result = create(&made);
    return {result, made == nullptr};
}

// A plain function pointer is enough for attempt because the lambdas in the table capture nothing.
struct FactoryCase {
    const char* name;
    Outcome (*attempt)();
};

// MissingRuntime already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class MissingRuntimeFactory : public MissingRuntime, public testing::WithParamInterface<FactoryCase> {};

TEST_P(MissingRuntimeFactory, FailsAsNotInstalledAndHandsOutNothing) {
    const Outcome outcome = GetParam().attempt();
    EXPECT_EQ(outcome.result, WMERR_RUNTIME_MISSING);
    EXPECT_TRUE(outcome.handedOutNothing);
}

INSTANTIATE_TEST_SUITE_P(
    Wm, MissingRuntimeFactory,
    testing::Values(
        FactoryCase{
            "Reader",
            [] { return Try<IWMReader>([](IWMReader** made) { return WMCreateReader(nullptr, 0, made); }); }},
        FactoryCase{
            "Writer",
            [] { return Try<IWMWriter>([](IWMWriter** made) { return WMCreateWriter(nullptr, made); }); }},
        FactoryCase{"FileSink", [] { return Try<IWMWriterFileSink>(WMCreateWriterFileSink); }},
        FactoryCase{"ProfileManager", [] { return Try<IWMProfileManager>(WMCreateProfileManager); }},
        FactoryCase{"Editor", [] { return Try<IWMMetadataEditor>(WMCreateEditor); }}),
    testsupport::CaseName());

TEST_F(MissingRuntime, EveryOperationReportsAndFails) {
    CWmaMusic writer(file_.c_str());
    writer.MusicAttributes.SampleRate = 44100;
    writer.MusicAttributes.Channels = 2;
    writer.MusicAttributes.BitsPerSample = 16;
    writer.MusicAttributes.BitRate = 128;
    EXPECT_EQ(writer.InitWriter(), FALSE);
    EXPECT_FALSE(std::filesystem::exists(file_));

    CWmaMusic reader(file_.c_str());
    EXPECT_EQ(reader.GetMusicInfo(), FALSE);
    testsupport::RecordingSink sink;
    EXPECT_EQ(reader.StartConvert(&sink), FALSE);
    EXPECT_EQ(reader.GetSongInfo(), FALSE);
    // The whole list is compared, so each of the four failing calls must report exactly once, in
    // call order. GetMusicInfo and StartConvert share one text.
    EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{"Create Wma Writer Failed. - " + file_,
                                                        "Can't create WMA Reader. - " + file_,
                                                        "Can't create WMA Reader. - " + file_,
                                                        "Failed to Create Editor. - " + file_}));
    // The conversion never started, so the sink must not be told of an end.
    EXPECT_EQ(sink.Closes(), 0);
}

TEST_F(MissingRuntime, AModulePutThereLaterServesTheNextOperation) {
    // This failing attempt comes first on purpose: if the failure were remembered for the process,
    // the calls after the module is installed would fail too.
    CWmaMusic before(file_.c_str());
    EXPECT_EQ(before.GetMusicInfo(), FALSE);
    const testsupport::InstalledFile module(WM_RUNTIME_FILE, ModulePath);
    // Needs the module already in place, because the tone is itself written through the runtime.
    ASSERT_TRUE(wmatest::WriteToneFile(file_, 22050, 1, 32, 1.0));
    CWmaMusic after(file_.c_str());
    EXPECT_EQ(after.GetMusicInfo(), TRUE);
    EXPECT_EQ(after.MusicAttributes.SampleRate, 22050);
    // The one box is from the first attempt; nothing after the installation added another.
    EXPECT_EQ(boxes_.Texts().size(), 1u);
}

} // namespace
