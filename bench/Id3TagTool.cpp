// The engine's tag read and write (the work of the GetSongInfo and SetSongInfo exports) as one command, so
// that bench/id3-tags.sh times it against mid3v2 process for process.
//   id3_tag_tool get FILE           prints the six texts
//   id3_tag_tool set FILE TITLE     writes the title, leaving the other texts as they are
#include "core/FileInfo.h"

#include <cstdio>
#include <cstring>
#include <string_view>

int main(int argc, char** argv) {
    if (argc < 3 || (std::string_view(argv[1]) == "set" && argc < 4)) {
        std::fprintf(stderr, "usage: %s get FILE | set FILE TITLE\n", argv[0]);
        return 2;
    }
    TSongInfo song{};
    if (std::string_view(argv[1]) == "set") {
        std::strncpy(song.Title, argv[3], sizeof song.Title - 1);
        return WriteSongInfo(argv[2], &song) == win::TRUE ? 0 : 1;
    }
    if (ReadSongInfo(argv[2], &song) != win::TRUE) {
        return 1;
    }
    std::printf("%s\n%s\n%s\n%s\n%s\n%s\n", song.Title, song.Artist, song.Album, song.Year, song.Track,
                song.Genre);
    return 0;
}
