// The metadata editor: typed attributes written and read back, the file rewritten beside itself with its
// audio untouched, and what is not flushed is not written.
#include "AsfBytes.h"
#include "AsfHeader.h"
#include "FilePtr.h"
#include "RecordTestFiles.h"
#include "WmTestSupport.h"
#include "win/WideText.h"
#include "win/WmEditor.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace win;
using namespace win::wm;
using namespace wmtest;

namespace {

// Each test starts from a fresh folder with a one-second tone encoded as WMA and works on it
// through an editor and the header interface queried from that editor. SetAttribute and
// DeleteAttribute change only what the editor holds, and Flush carries it to the file, so the
// tests look at both sides: the interface for values, the raw bytes for what reached the disk.
// ReplaceExtendedDescriptors builds headers that SetAttribute would not produce, and it must run
// while no editor has changes to flush, because a file altered behind an open editor makes Flush
// fail.
struct AttributeCase {
    const char* name;
    const char16_t* attribute;
    WMT_ATTR_DATATYPE type;
    std::vector<BYTE> value;
};

// Every test gets its own folder, so a test may rewrite the file, change its permissions or count
// the folder's entries without touching another test.
class EditorTest : public testing::Test {
protected:
    void SetUp() override {
        file_ = folder_.File("tone.wma");
        ASSERT_TRUE(WriteWma(file_, 22050, 1, 32, Tone(22050, 1, 22050, 0.5)));
    }
    // The expectations here do not end the test when they fail. The caller owns the returned
    // editor, and it stays open until it is closed or released.
    ComPtr<IWMMetadataEditor> OpenEditor() {
        IWMMetadataEditor* raw = nullptr;
        EXPECT_EQ(WMCreateEditor(&raw), S_OK);
        ComPtr<IWMMetadataEditor> editor(raw);
        EXPECT_EQ(editor->Open(Utf8ToUtf16(file_).c_str()), S_OK);
        return editor;
    }
    // The bytes after the header object: the data object and the index.
    std::string AfterHeader() {
        // An ASF object begins with a 16-byte identifier and then its whole size as a 64-bit
        // little-endian number, these 24 bytes included. The header object comes first in the
        // file, so its size is also the offset at which the data object starts.
        const std::string bytes = recordtest::ReadBytes(file_);
        std::uint64_t size = 0;
        std::memcpy(&size, bytes.data() + 16, 8);
        return bytes.substr(size);
    }

    // Writes the file again with descriptors as its extended content description; gives its bytes, or
    // nothing when the header could not be read.
    std::string ReplaceExtendedDescriptors(ByteWriter& descriptors) {
        AsfHeader header;
        {
            // The inner scope closes the file before it is written again below.
            const FilePtr file(std::fopen(file_.c_str(), "rb"));
            if (ReadAsfHeader(file.get(), header) != S_OK) {
                return {};
            }
        }
        // Any earlier extended description goes first, so that the one added below is the only one
        // and the attributes a test sees are those it wrote plus the ones in other objects.
        std::erase_if(header.objects, [](const AsfObject& object) {
            return object.id == asf::ExtendedContentDescriptionObject;
        });
        // The bytes are moved out of the writer, so the caller cannot use its descriptors again.
        header.objects.push_back({asf::ExtendedContentDescriptionObject, std::move(descriptors.Result())});
        const std::vector<std::uint8_t> head = SerializeAsfHeader(header);
        // AfterHeader reads the old header's size from the disk, so this has to come before
        // WriteBytes. The new header may have another length; the data simply follows it.
        const std::string bytes = std::string(head.begin(), head.end()) + AfterHeader();
        recordtest::WriteBytes(file_, bytes);
        return bytes;
    }

    recordtest::TempFolder folder_;
    std::string file_;
};

// Values are the raw little-endian bytes, and strings are UTF-16 with their zero. Some rows sit at
// an edge: String carries a second zero that must survive (8 bytes in, 8 bytes out), Qword has its
// top bit set, and ShortDword gives a DWORD only two bytes, which must come back as two and not
// widened to four. A test below takes the Dword row by its index 2, so new rows belong at the end.
const std::vector<AttributeCase> Attributes{
    {"String", u"WM/AlbumTitle", WMT_TYPE_STRING, {'A', 0, 'b', 0, 0, 0, 0, 0}},
    {"ContentText", u"Title", WMT_TYPE_STRING, {'T', 0, 0, 0}},
    {"Dword", u"WM/TrackNumber", WMT_TYPE_DWORD, {7, 0, 0, 0}},
    {"Qword", u"WM/Big", WMT_TYPE_QWORD, {1, 2, 3, 4, 5, 6, 7, 0x80}},
    {"Word", u"WM/Small", WMT_TYPE_WORD, {0x34, 0x12}},
    {"Binary", u"WM/Blob", WMT_TYPE_BINARY, {0, 1, 2}},
    {"ShortDword", u"Bitrate", WMT_TYPE_DWORD, {1, 2}},
};

TEST_F(EditorTest, AttributesOfEveryTypeReadBackAfterFlush) {
    {
        // This editor lives in its own scope and is gone before the next one opens, so the values
        // compared below can only have come from the file.
        auto editor = OpenEditor();
        auto header = QueryInterfaceAs<IWMHeaderInfo>(editor.get());
        for (const auto& c : Attributes) {
            EXPECT_EQ(header->SetAttribute(0, c.attribute, c.type, c.value.data(), WORD(c.value.size())),
                      S_OK)
                << c.name;
        }
        EXPECT_EQ(editor->Flush(), S_OK);
        EXPECT_EQ(editor->Close(), S_OK);
    }
    auto editor = OpenEditor();
    auto header = QueryInterfaceAs<IWMHeaderInfo>(editor.get());
    for (const auto& c : Attributes) {
        WORD stream = 0;
        WMT_ATTR_DATATYPE type{};
        WORD length = 0;
        // Without a buffer the call gives just the type and the length; the second call then fills
        // a buffer of exactly that size.
        ASSERT_EQ(header->GetAttributeByName(&stream, c.attribute, &type, nullptr, &length), S_OK) << c.name;
        std::vector<BYTE> value(length);
        ASSERT_EQ(header->GetAttributeByName(&stream, c.attribute, &type, value.data(), &length), S_OK)
            << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
    WORD stream = 0;
    WMT_ATTR_DATATYPE type{};
    WORD length = 0;
    EXPECT_EQ(header->GetAttributeByName(&stream, u"WM/Absent", &type, nullptr, &length),
              WMERR_ATTRIBUTE_NOT_FOUND);
    // The four bytes would make a good DWORD, so the refusal comes from the name: Author takes
    // text only.
    EXPECT_EQ(header->SetAttribute(0, u"Author", WMT_TYPE_DWORD, Attributes[2].value.data(), 4),
              E_INVALIDARG);
}

TEST_F(EditorTest, FlushKeepsTheAudioThePermissionsAndNoTemporaryFile) {
    ::chmod(file_.c_str(), 0640);
    // Taken before the edit. The whole file cannot be compared, since the longer header shifts
    // everything behind it.
    const std::string data = AfterHeader();
    auto editor = OpenEditor();
    auto header = QueryInterfaceAs<IWMHeaderInfo>(editor.get());
    const std::u16string title = u"A title long enough to move the data";
    // The length is in bytes and counts the closing zero: 36 characters give (36 + 1) * 2 = 74.
    ASSERT_EQ(header->SetAttribute(0, u"Title", WMT_TYPE_STRING, reinterpret_cast<const BYTE*>(title.c_str()),
                                   WORD((title.size() + 1) * 2)),
              S_OK);
    ASSERT_EQ(editor->Flush(), S_OK);
    editor->Close();
    EXPECT_TRUE(recordtest::SameBytes(AfterHeader(), data));
    struct stat status {};
    ASSERT_EQ(::stat(file_.c_str(), &status), 0);
    // The mask leaves out the file type bits. A file rewritten as a new one would get default
    // permissions unless the old ones were carried over.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    // The tone is the folder's one entry; a temporary file left behind would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(file_).parent_path()),
                            std::filesystem::directory_iterator{}),
              1);
    // A second, independent parser reads the result, so a header that only this runtime
    // understands would still fail here.
    const std::string probe =
        CommandOutput("ffprobe -v error -show_entries format=duration:format_tags=title "
                      "-of default=nw=1 '" +
                      file_ + "'");
    EXPECT_NEAR(NumberAfter(probe, "duration"), 1.0, 0.05) << probe;
    EXPECT_NE(probe.find("title=A title long enough to move the data"), std::string::npos) << probe;
}

TEST_F(EditorTest, CloseWithoutFlushAndAFileChangedMeanwhileWriteNothing) {
    const std::string before = recordtest::ReadBytes(file_);
    {
        auto editor = OpenEditor();
        auto header = QueryInterfaceAs<IWMHeaderInfo>(editor.get());
        const BYTE value[] = {'x', 0, 0, 0};
        // The change is made but never flushed, so Close has to drop it.
        header->SetAttribute(0, u"Title", WMT_TYPE_STRING, value, sizeof value);
        EXPECT_EQ(editor->Close(), S_OK);
    }
    EXPECT_TRUE(recordtest::SameBytes(recordtest::ReadBytes(file_), before));
    auto editor = OpenEditor();
    // The file grows by four bytes after the editor has read it. Flush must refuse, even with no
    // attribute set, or it would overwrite what someone else wrote; the added bytes must still be
    // there afterwards.
    recordtest::WriteBytes(file_, before + "more");
    EXPECT_EQ(editor->Flush(), WMERR_INVALID_REQUEST);
    EXPECT_TRUE(recordtest::SameBytes(recordtest::ReadBytes(file_), before + "more"));
}

TEST_F(EditorTest, ANameThatCannotBeStoredAgainIsReadButNotWritten) {
    // 32767 characters without their zero: with it, the name's length would not fit its 16-bit field.
    const std::u16string longName(0x7FFF, u'n');
    ByteWriter descriptor;
    descriptor.Word(1);
    // 32767 * 2 = 65534 still fits the 16-bit length field; with the zero it would be 65536, which
    // does not.
    descriptor.Word(longName.size() * 2);
    descriptor.Bytes(ToUtf16Le(longName));
    descriptor.Word(1); // bytes
    descriptor.Word(1);
    descriptor.Write(7, 1);
    const std::string before = ReplaceExtendedDescriptors(descriptor);
    ASSERT_FALSE(before.empty());

    auto editor = OpenEditor();
    auto info = QueryInterfaceAs<IWMHeaderInfo>(editor.get());
    WORD stream = 0;
    WMT_ATTR_DATATYPE type{};
    BYTE value = 0;
    WORD length = 1;
    // The value is known to be one byte, so one call with a one-byte buffer is enough.
    ASSERT_EQ(info->GetAttributeByName(&stream, longName.c_str(), &type, &value, &length), S_OK);
    EXPECT_EQ(value, 7);
    const BYTE title[] = {'x', 0, 0, 0};
    ASSERT_EQ(info->SetAttribute(0, u"Title", WMT_TYPE_STRING, title, sizeof title), S_OK);
    // Only Title was changed, but a flush writes the whole header, the long name with it. It must
    // fail before touching the file, which is compared byte for byte with what was there.
    EXPECT_EQ(editor->Flush(), E_INVALIDARG);
    EXPECT_TRUE(recordtest::SameBytes(recordtest::ReadBytes(file_), before));
}

// The names of stream 0's attributes in order.
std::vector<std::u16string> Names(IWMHeaderInfo& info) {
    // Each name takes two calls, one for its length and one for its characters. The value is never
    // fetched, only its length.
    WORD count = 0;
    EXPECT_EQ(info.GetAttributeCount(0, &count), S_OK);
    std::vector<std::u16string> names;
    for (WORD index = 0; index < count; ++index) {
        WORD stream = 0;
        WORD nameLength = 0;
        WORD valueLength = 0;
        WMT_ATTR_DATATYPE type{};
        EXPECT_EQ(
            info.GetAttributeByIndex(index, &stream, nullptr, &nameLength, &type, nullptr, &valueLength),
            S_OK);
        std::u16string name(nameLength, u'\0');
        EXPECT_EQ(
            info.GetAttributeByIndex(index, &stream, name.data(), &nameLength, &type, nullptr, &valueLength),
            S_OK);
        // The reported length includes the closing zero. Going through c_str() cuts the name
        // there; with the zero kept, no name would compare equal to a plain literal.
        names.emplace_back(name.c_str());
    }
    return names;
}

// A writer that stores "Author" in both description objects and "title" beside the content's "Title":
// setting a name leaves it one value, the one every reader finds.
TEST_F(EditorTest, SettingANameReplacesEveryCopyOfItInAnyLetterCase) {
    {
        // The first round puts Title and Author into the file as the editor stores them. It must
        // be flushed, because the next step edits the file and not this editor.
        auto editor = OpenEditor();
        auto info = QueryInterfaceAs<IWMHeaderInfo>(editor.get());
        const BYTE old[] = {'o', 0, 0, 0};
        ASSERT_EQ(info->SetAttribute(0, u"Title", WMT_TYPE_STRING, old, sizeof old), S_OK);
        ASSERT_EQ(info->SetAttribute(0, u"Author", WMT_TYPE_STRING, old, sizeof old), S_OK);
        ASSERT_EQ(editor->Flush(), S_OK);
    }
    ByteWriter descriptors;
    // The count must match the number of names in the loop below.
    descriptors.Word(4);
    for (const char16_t* name : {u"title", u"Author", u"AUTHOR", u"WM/Copy"}) {
        // The stored name includes its zero: "title" is 6 units, so its length field holds 12.
        const std::u16string withZero = std::u16string(name) + u'\0';
        descriptors.Word(withZero.size() * 2);
        descriptors.Bytes(ToUtf16Le(withZero));
        descriptors.Word(0); // a string
        descriptors.Word(4);
        // The length 2 is given because a view made from the bare literal would stop at the zero
        // and yield two bytes, while the length field promises four.
        descriptors.Bytes(ToUtf16Le(std::u16string_view(u"o\0", 2)));
    }
    ASSERT_FALSE(ReplaceExtendedDescriptors(descriptors).empty());

    auto editor = OpenEditor();
    auto info = QueryInterfaceAs<IWMHeaderInfo>(editor.get());
    const auto before = Names(*info);
    // Confirms the starting point: both copies of Author are listed, and names keep their stored
    // letter case, so "title" counts apart from "Title". Without this, the counts after the change
    // would prove little.
    ASSERT_EQ(std::count(before.begin(), before.end(), u"Author"), 2);
    ASSERT_EQ(std::count(before.begin(), before.end(), u"title"), 1);
    const BYTE value[] = {'n', 0, 0, 0};
    ASSERT_EQ(info->SetAttribute(0, u"Title", WMT_TYPE_STRING, value, sizeof value), S_OK);
    ASSERT_EQ(info->SetAttribute(0, u"Author", WMT_TYPE_STRING, value, sizeof value), S_OK);
    ASSERT_EQ(editor->Flush(), S_OK);
    const auto names = Names(*info);
    EXPECT_EQ(std::count(names.begin(), names.end(), u"Title"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), u"Author"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), u"title"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), u"AUTHOR"), 0);
    // A name that was not set must stay, so the replacement cannot have cleared the whole object.
    EXPECT_EQ(std::count(names.begin(), names.end(), u"WM/Copy"), 1);
    WORD stream = 0;
    WMT_ATTR_DATATYPE type{};
    BYTE read[4] = {};
    WORD length = sizeof read;
    ASSERT_EQ(info->GetAttributeByName(&stream, u"Author", &type, read, &length), S_OK);
    EXPECT_EQ(read[0], 'n');
}

TEST_F(EditorTest, DeleteRemovesTheAttributeAtItsIndexAndRefusesOthers) {
    auto editor = OpenEditor();
    auto info = QueryInterfaceAs<IWMHeaderInfo>(editor.get());
    const BYTE number[] = {5, 0, 0, 0};
    ASSERT_EQ(info->SetAttribute(0, u"WM/TrackNumber", WMT_TYPE_DWORD, number, sizeof number), S_OK);
    ASSERT_EQ(info->SetAttribute(0, u"WM/Other", WMT_TYPE_DWORD, number, sizeof number), S_OK);
    auto names = Names(*info);
    // The index is looked up and not assumed, since the encoder's own attributes may come before
    // the ones added here.
    const auto at = std::find(names.begin(), names.end(), u"WM/TrackNumber");
    ASSERT_NE(at, names.end());
    // The two refused calls, an attribute of stream 1 and an index one past the last, come before
    // the real deletion. They must remove nothing, or the index found above would point to another
    // attribute.
    EXPECT_EQ(info->DeleteAttribute(1, 0), E_INVALIDARG);
    EXPECT_EQ(info->DeleteAttribute(0, static_cast<WORD>(names.size())), E_INVALIDARG);
    ASSERT_EQ(info->DeleteAttribute(0, static_cast<WORD>(at - names.begin())), S_OK);
    ASSERT_EQ(editor->Flush(), S_OK);
    names = Names(*info);
    EXPECT_EQ(std::count(names.begin(), names.end(), u"WM/TrackNumber"), 0);
    // Both attributes hold the same number, so this one surviving shows that the index chose what
    // to delete.
    EXPECT_EQ(std::count(names.begin(), names.end(), u"WM/Other"), 1);
}

} // namespace
