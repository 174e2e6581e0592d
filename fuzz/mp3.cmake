# Fuzz targets of the MP3 readers.
# The engine's file operations (format and length through the decoder component, the ID3 tag); the engine
# finds the component beside the program, so it is built with it.
zorvane_fuzz_target(fuzz_mp3_file Mp3FileFuzz.cpp RecordCore)
add_dependencies(fuzz_mp3_file mp3dec)
# The decoder component on its own, decoded and sought through its descriptor as the player does.
zorvane_fuzz_target(fuzz_mp3_decode Mp3DecodeFuzz.cpp mp3dec)
