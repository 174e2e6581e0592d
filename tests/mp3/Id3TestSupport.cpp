// The ID3 tag tests' helpers: CMp3Music's tag operations and the mutagen script.
#include "Id3TestSupport.h"

#include "Mp3Writer.h"

#include <gtest/gtest.h>
#include <sstream>

namespace mp3test {

std::string MakeMp3(const TempFolder& dir, const std::string& name) {
    const std::string file = dir.File(name);
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_TRUE(RecordFile(file, {}, Tone(1000, 0.3, 44100, 2)));
    return file;
}

void WriteTag(const std::string& file, const TTagInfo& tag) {
    CMp3Music music(file.c_str());
    // The whole tag is replaced, so members that a test leaves out are handed over as empty texts.
    music.MusicAttributes.TagInfo = tag;
    EXPECT_EQ(music.SetSongInfo(), win::TRUE);
}

TTagInfo ReadTag(const std::string& file) {
    CMp3Music music(file.c_str());
    EXPECT_EQ(music.GetSongInfo(), win::TRUE);
    return music.MusicAttributes.TagInfo;
}

void ExpectTag(const TTagInfo& actual, const TTagInfo& expected) {
    EXPECT_EQ(actual.Title, expected.Title);
    EXPECT_EQ(actual.Artist, expected.Artist);
    EXPECT_EQ(actual.Album, expected.Album);
    EXPECT_EQ(actual.Track, expected.Track);
    EXPECT_EQ(actual.Year, expected.Year);
    EXPECT_EQ(actual.Genre, expected.Genre);
}

namespace {
std::string Mutagen(const std::string& arguments) {
    // The arguments go into a command line as they are; callers must quote file names and texts
    // themselves.
    const CommandResult result = Run("/usr/bin/python3 " + Quote(MUTAGEN_TAGS_SCRIPT) + " " + arguments);
    EXPECT_EQ(result.status, 0) << result.out;
    return result.out;
}
} // namespace

void MutagenMake(const std::string& file, int version, const std::vector<std::string>& frames) {
    std::string arguments = "make " + Quote(file) + " " + std::to_string(version);
    for (const std::string& frame : frames) {
        // Quoted one by one, so that a frame such as "TIT2=Two words" stays a single argument.
        arguments += " " + Quote(frame);
    }
    Mutagen(arguments);
}

std::vector<std::string> MutagenList(const std::string& file) {
    std::istringstream out(Mutagen("list " + Quote(file)));
    std::vector<std::string> lines;
    // A line break inside a frame's text would split it into two entries; no output gives an empty
    // list.
    for (std::string line; std::getline(out, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string Id3v1Bytes(const std::string& file) {
    const std::string bytes = ReadBytes(file);
    // The size is checked first because size() - 128 is unsigned and would wrap around for a
    // shorter file.
    if (bytes.size() < 128 || bytes.compare(bytes.size() - 128, 3, "TAG") != 0) {
        return {};
    }
    return bytes.substr(bytes.size() - 128);
}

} // namespace mp3test
