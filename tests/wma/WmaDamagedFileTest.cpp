// Damaged WMA files: every operation of CWmaMusic on them ends, with a message where it fails, and a
// conversion that starts still ends with exactly one close of its sink.
#include "MessageBoxRecorder.h"
#include "RecordTestFiles.h"
#include "RecordingSink.h"
#include "WmaDamage.h"
#include "WmaTestFiles.h"
#include "wma/WmaMusic.h"

#include <gtest/gtest.h>

using namespace win;

namespace {

// Takes one intact tagged file, makes damaged copies of it and runs reading, converting and tag
// writing on each copy. Success and failure are both accepted, but a failure must leave one new
// message that ends with the copy's path. The message count is therefore taken again before each
// operation.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(WmaDamagedFile, EveryOperationEndsAndFailuresAreReported) {
    recordtest::TempFolder folder;
    const std::string source = folder.File("source.wma");
    ASSERT_TRUE(wmatest::WriteToneFile(source, 22050, 1, 32, 2.0));
    ASSERT_TRUE(
        wmatest::SetAttributes(source, {{u"WM/AlbumTitle", WMT_TYPE_STRING, wmatest::WideString(u"A")}}));
    const auto copies = wmatest::DamagedCopies(recordtest::ReadBytes(source));
    ASSERT_GT(copies.size(), 20u);
    for (const auto& copy : copies) {
        SCOPED_TRACE(copy.name);
        const std::string file = folder.File(copy.name + ".wma");
        recordtest::WriteBytes(file, copy.bytes);
        testsupport::MessageBoxRecorder boxes;
        // Asks for exactly one box more than before, so a silent failure and a doubled message
        // both fail the test.
        const auto reported = [&](std::size_t before) {
            const auto texts = boxes.Texts();
            return texts.size() == before + 1 && EndsWith(texts.back(), " - " + file);
        };

        CWmaMusic info(file.c_str());
        const BOOL informed = info.GetMusicInfo();
        EXPECT_TRUE(informed == TRUE || reported(0));

        std::size_t boxesBefore = boxes.Texts().size();
        testsupport::RecordingSink sink;
        {
            // The sink is declared outside this block, so it outlives the reader and its closes
            // are counted only after the reader is destroyed.
            CWmaMusic reader(file.c_str());
            if (reader.StartConvert(&sink) == TRUE) {
                EXPECT_TRUE(sink.WaitClosed(wmatest::ConversionWaitMs)) << "the conversion did not end";
            } else {
                EXPECT_TRUE(reported(boxesBefore));
            }
        }
        // Zero is allowed because a conversion refused at the start need not close the sink.
        EXPECT_LE(sink.Closes(), 1);

        boxesBefore = boxes.Texts().size();
        CWmaMusic tags(file.c_str());
        EXPECT_TRUE(tags.GetSongInfo() == TRUE || reported(boxesBefore));
        boxesBefore = boxes.Texts().size();
        tags.MusicAttributes.TagInfo.Title = "Title";
        EXPECT_TRUE(tags.SetSongInfo() == TRUE || reported(boxesBefore));
    }
}

} // namespace
