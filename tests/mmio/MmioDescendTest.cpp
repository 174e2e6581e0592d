// Finding RIFF forms, lists and chunks, and leaving found chunks, in files built byte by byte.
#include "CaseNames.h"
#include "MmioTestFiles.h"

#include <cstdio>
#include <limits>
#include <string>

namespace mmiotest {
namespace {

using namespace win;
using testsupport::PrintTo;

// The three finds search with a flag. Next passes none and takes the chunk that stands at the
// current position.
enum class Op { FindRiff, FindList, FindChunk, Next, Read, Ascend };

// One call and what it must give. Finds fill the chunk slot (the RIFF form for FindRiff, the inner
// chunk otherwise, searched inside the RIFF form); `offset` is the expected dwDataOffset of a find and the
// expected position after Read or Ascend.
struct Action {
    Op op;
    // The key of a search. For Next it is only the id expected in the result.
    const char* id;
    // Compared for finds only; Read and Ascend must succeed whatever stands here.
    MMRESULT result;
    std::int64_t offset;
    DWORD size; // expected cksize of a find; bytes to read for Read
};

Action Found(Op op, const char* id, std::int64_t offset, DWORD size) {
    return {op, id, 0, offset, size};
}
// Offset and size are placeholders: nothing is compared after a failed find.
Action NotFound(Op op, const char* id) {
    return {op, id, MMIOERR_CHUNKNOTFOUND, 0, 0};
}
// The position is absolute in the file. ReadTo(16, 36) reads the 16 format bytes that start at 20.
Action ReadTo(DWORD byteCount, std::int64_t position) {
    return {Op::Read, "", 0, position, byteCount};
}
// Leaves the chunk held in the inner slot, so a successful find other than FindRiff must come
// earlier in the script.
Action AscendTo(std::int64_t position) {
    return {Op::Ascend, "", 0, position, 0};
}

// A file and the calls made on it in order through one handle. Each action starts at the position
// the one before it left.
struct DescendCase {
    const char* name;
    Bytes file;
    std::vector<Action> actions;
};

struct OpenMode {
    const char* name;
    DWORD flags;
};

constexpr OpenMode Reader{"Reader", MMIO_READ | MMIO_DENYNONE};
// Opens for writing too, and buffered, so the scripts also show that finding and leaving chunks
// writes nothing.
constexpr OpenMode Continuer{"Continuer", MMIO_READWRITE | MMIO_EXCLUSIVE | MMIO_ALLOCBUF};

// The scripts depend on lengths only; the bytes they read are not compared.
Bytes Fmt(std::size_t byteCount) {
    return Chunk("fmt ", Pattern(0, byteCount, 7));
}
Bytes Data(std::size_t byteCount) {
    return Chunk("data", Pattern(0, byteCount, 9));
}
// The list's size is 4 + 8 + the name + its pad byte: Info(5) gives 18, Info(4) gives 16.
Bytes Info(std::size_t nameByteCount) {
    return Form("LIST", "INFO", {Chunk("INAM", Bytes(nameByteCount, 'n'))});
}

// Offsets follow from the layout. In Fmt16 the form type is at 8, the format header at 12 and its
// data at 20; that ends at 36, so the next data starts at 44. An odd chunk moves what follows by
// its pad: Data(3) at 44 is left at 48. In SecondForm the first form takes 26 bytes, so the second
// has its offset at 34. A size larger than the file is reported as it stands, as with 1000, while
// a header cut short counts as not found.
const DescendCase DescendCases[] = {
    {"Fmt16",
     Form("RIFF", "WAVE", {Fmt(16), Data(8)}),
     {Found(Op::FindRiff, "WAVE", 8, 44), Found(Op::FindChunk, "fmt ", 20, 16), ReadTo(16, 36), AscendTo(36),
      Found(Op::FindChunk, "data", 44, 8)}},
    {"Fmt40ReadInPart",
     Form("RIFF", "WAVE", {Fmt(40), Data(4)}),
     {Found(Op::FindRiff, "WAVE", 8, 64), Found(Op::FindChunk, "fmt ", 20, 40), ReadTo(18, 38), AscendTo(60),
      Found(Op::FindChunk, "data", 68, 4)}},
    {"NextChunkWithoutFlag",
     Form("RIFF", "WAVE", {Fmt(16), Data(8)}),
     {Found(Op::FindRiff, "WAVE", 8, 44), Found(Op::Next, "fmt ", 20, 16), AscendTo(36),
      Found(Op::Next, "data", 44, 8), AscendTo(52), NotFound(Op::Next, "")}},
    {"ListBeforeData",
     Form("RIFF", "WAVE", {Fmt(16), Info(5), Data(4)}),
     {Found(Op::FindRiff, "WAVE", 8, 66), Found(Op::FindChunk, "data", 70, 4)}},
    {"ListFoundByType",
     Form("RIFF", "WAVE", {Fmt(16), Info(5), Data(4)}),
     {Found(Op::FindRiff, "WAVE", 8, 66), Found(Op::FindList, "INFO", 44, 18), AscendTo(62),
      Found(Op::FindChunk, "data", 70, 4)}},
    {"ListAfterOddData",
     Form("RIFF", "WAVE", {Fmt(16), Data(3), Info(4)}),
     {Found(Op::FindRiff, "WAVE", 8, 64), Found(Op::FindChunk, "data", 44, 3), AscendTo(48),
      Found(Op::FindList, "INFO", 56, 16), AscendTo(72), NotFound(Op::FindChunk, "junk")}},
    {"OddChunkSkippedWithPad",
     Form("RIFF", "WAVE", {Fmt(16), Chunk("junk", Bytes(3, 'j')), Data(2)}),
     {Found(Op::FindRiff, "WAVE", 8, 50), Found(Op::FindChunk, "data", 56, 2)}},
    {"SecondForm",
     Join({Form("RIFF", "AVI ", {Chunk("junk", Bytes(5, 'j'))}), Form("RIFF", "WAVE", {Data(2)})}),
     {Found(Op::FindRiff, "WAVE", 34, 14), Found(Op::FindChunk, "data", 46, 2)}},
    {"NotRiff", Form("RIFX", "WAVE", {Fmt(16), Data(4)}), {NotFound(Op::FindRiff, "WAVE")}},
    {"OtherFormType", Form("RIFF", "AVI ", {Fmt(16), Data(4)}), {NotFound(Op::FindRiff, "WAVE")}},
    {"EmptyFile", Bytes{}, {NotFound(Op::FindRiff, "WAVE")}},
    {"TruncatedRiffHeader",
     Bytes{'R', 'I', 'F', 'F', 12, 0, 0, 0, 'W', 'A'},
     {NotFound(Op::FindRiff, "WAVE")}},
    {"NoDataChunk",
     Form("RIFF", "WAVE", {Fmt(16)}),
     {Found(Op::FindRiff, "WAVE", 8, 28), NotFound(Op::FindChunk, "data")}},
    {"TruncatedChunkHeader",
     Join({Chunk("RIFF", 100, Join({Bytes{'W', 'A', 'V', 'E'}, Fmt(16)})), Bytes{'d', 'a'}}),
     {Found(Op::FindRiff, "WAVE", 8, 100), NotFound(Op::FindChunk, "data")}},
    {"DataOutsideTheForm",
     Join({Form("RIFF", "WAVE", {Fmt(16)}), Data(4)}),
     {Found(Op::FindRiff, "WAVE", 8, 28), NotFound(Op::FindChunk, "data")}},
    {"ChunkClaimingMoreThanTheFile",
     Form("RIFF", "WAVE", {Fmt(16), Chunk("data", 1000, Pattern(0, 4))}),
     {Found(Op::FindRiff, "WAVE", 8, 40), Found(Op::FindChunk, "data", 44, 1000)}},
};

// Joins the temporary folder of MmioTest with a parameter pair, a script and an open mode.
class DescendTest : public MmioTest,
                    public ::testing::WithParamInterface<std::tuple<DescendCase, OpenMode>> {};

// Checks the struct a find filled in and where it left the file.
void ExpectFound(HMMIO file, const Action& action, const MMCKINFO& chunk) {
    // These two carry a type after the header. It is what the search matched, and it counts as the
    // first four bytes of their data.
    const bool formOrList = action.op == Op::FindRiff || action.op == Op::FindList;
    const FOURCC id = mmioStringToFOURCCA(action.id, 0);
    EXPECT_EQ(formOrList ? chunk.fccType : chunk.ckid, id);
    if (action.op == Op::FindRiff) {
        EXPECT_EQ(chunk.ckid, FOURCC_RIFF);
    }
    if (action.op == Op::FindList) {
        EXPECT_EQ(chunk.ckid, FOURCC_LIST);
    }
    EXPECT_EQ(chunk.dwDataOffset, action.offset);
    EXPECT_EQ(chunk.cksize, action.size);
    // Without the dirty flag the chunk counts as found, not created.
    EXPECT_EQ(chunk.dwFlags, 0u);
    // A form or list is left behind its type, ready for its first child: offset 8 gives position
    // 12. A plain chunk is left at its data.
    EXPECT_EQ(mmioSeek(file, 0, SEEK_CUR), action.offset + (formOrList ? 4 : 0)) << "position after the find";
}

UINT SearchFlags(Op op) {
    switch (op) {
    case Op::FindRiff:
        return MMIO_FINDRIFF;
    case Op::FindList:
        return MMIO_FINDLIST;
    case Op::FindChunk:
        return MMIO_FINDCHUNK;
    // Stands for Next. Read and Ascend are handled before the flags are asked for.
    default:
        return 0;
    }
}

TEST_P(DescendTest, FollowsTheScript) {
    const auto& [c, mode] = GetParam();
    WriteWholeFile(folder / "f.wav", c.file);
    UniqueMmio file = Open(folder / "f.wav", mode.flags);
    ASSERT_NE(file, nullptr);
    // Both slots outlive the single action: the form stays the parent of later finds, and the
    // inner chunk is what Ascend leaves.
    MMCKINFO riff{};
    MMCKINFO inner{};
    for (std::size_t i = 0; i < c.actions.size(); ++i) {
        const Action& action = c.actions[i];
        SCOPED_TRACE(::testing::Message() << "action " << i);
        if (action.op == Op::Read) {
            Bytes bytes(action.size);
            EXPECT_EQ(mmioRead(file.get(), bytes.data(), static_cast<LONG>(action.size)),
                      static_cast<LONG>(action.size));
            EXPECT_EQ(mmioSeek(file.get(), 0, SEEK_CUR), action.offset);
            continue;
        }
        if (action.op == Op::Ascend) {
            // The target comes from the chunk's offset and size, not from how much was read: after
            // 18 of 40 bytes the position is 38, and the ascend still goes to 60.
            EXPECT_EQ(mmioAscend(file.get(), &inner, 0), 0u);
            EXPECT_EQ(mmioSeek(file.get(), 0, SEEK_CUR), action.offset);
            continue;
        }
        const bool isRiff = action.op == Op::FindRiff;
        MMCKINFO& chunk = isRiff ? riff : inner;
        // Cleared so that values of an earlier find cannot pass for the result of this one.
        chunk = MMCKINFO{};
        // Next puts its id into fccType, which leaves ckid 0, so the id checked afterwards must
        // have come from the file.
        const FOURCC id = mmioStringToFOURCCA(action.id, 0);
        (action.op == Op::FindChunk ? chunk.ckid : chunk.fccType) = id;
        // The form limits the search: in DataOutsideTheForm a data chunk follows the form's end
        // and must not be found. A script therefore finds its form before anything inside it.
        const MMRESULT result =
            mmioDescend(file.get(), &chunk, isRiff ? nullptr : &riff, SearchFlags(action.op));
        // Stops the script on a mismatch, since later actions rely on the position and slots this
        // one leaves.
        ASSERT_EQ(result, action.result);
        if (result == 0) {
            ExpectFound(file.get(), action, chunk);
        }
    }
    EXPECT_EQ(Close(file), 0u);
    EXPECT_EQ(ReadWholeFile(folder / "f.wav"), c.file) << "finding must not change the file";
}

// Every script runs in both modes, and the case name joins the two.
INSTANTIATE_TEST_SUITE_P(Mmio, DescendTest,
                         ::testing::Combine(::testing::ValuesIn(DescendCases),
                                            ::testing::Values(Reader, Continuer)),
                         testsupport::CaseName());

// The new file is empty, so the error must be about access and not the "not found" that an empty
// readable file gives.
TEST_F(MmioTest, DescendingAWriteOnlyFileCannotRead) {
    UniqueMmio file = Open(folder / "w.wav", MMIO_CREATE | MMIO_WRITE);
    ASSERT_NE(file, nullptr);
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    EXPECT_EQ(mmioDescend(file.get(), &riff, nullptr, MMIO_FINDRIFF), MMIOERR_CANNOTREAD);
}

// The struct is filled by hand, with dwFlags 0 as after a find, to reach ends that no file
// position can express.
TEST_F(MmioTest, AscendingAFoundChunkThatEndsNowhereCannotSeek) {
    WriteWholeFile(folder / "f.wav", Form("RIFF", "WAVE", {Data(4)}));
    UniqueMmio file = Open(folder / "f.wav", MMIO_READ);
    ASSERT_NE(file, nullptr);
    MMCKINFO chunk{};
    // The end would be -100 + 10 = -90, before the start of the file.
    chunk.dwDataOffset = -100;
    chunk.cksize = 10;
    EXPECT_EQ(mmioAscend(file.get(), &chunk, 0), MMIOERR_CANNOTSEEK);
    // Adding the size of 10 would pass the largest 64-bit value by 5.
    chunk.dwDataOffset = std::numeric_limits<std::int64_t>::max() - 5;
    EXPECT_EQ(mmioAscend(file.get(), &chunk, 0), MMIOERR_CANNOTSEEK);
}

struct FourccCase {
    const char* text;
    const char* code; // four characters
};

// Streaming a null char pointer is undefined, so the null case gets a text of its own.
void PrintTo(const FourccCase& c, std::ostream* out) {
    *out << '"' << (c.text ? c.text : "(null)") << '"';
}

class FourccTest : public ::testing::TestWithParam<FourccCase> {};

// Shorter text is filled with blanks, longer text is cut after four characters, and null gives the
// same four blanks as the empty text.
TEST_P(FourccTest, TakesFourCharactersPaddedWithBlanks) {
    const FourccCase& c = GetParam();
    EXPECT_EQ(mmioStringToFOURCCA(c.text, 0), mmioFOURCC(c.code[0], c.code[1], c.code[2], c.code[3]));
}

INSTANTIATE_TEST_SUITE_P(Mmio, FourccTest,
                         ::testing::Values(FourccCase{"WAVE", "WAVE"}, FourccCase{"fmt", "fmt "},
                                           FourccCase{"fmt ", "fmt "}, FourccCase{"d", "d   "},
                                           FourccCase{"", "    "}, FourccCase{"LISTING", "LIST"},
                                           FourccCase{nullptr, "    "}));

} // namespace
} // namespace mmiotest
