// The base of the tests' sink CMusic objects: everything but the writer's blocks and close succeeds at once.
#pragma once

#include "core/Music.h"

namespace testsupport {

class SinkMusic : public CMusic {
public:
    SinkMusic() : CMusic(nullptr) {}

    BOOL GetMusicInfo() override { return win::TRUE; }
    BOOL GetSongInfo() override { return win::TRUE; }
    BOOL StartConvert(CMusic*) override { return win::TRUE; }
    BOOL CancelConvert() override { return win::TRUE; }
    BOOL SetSongInfo() override { return win::TRUE; }
    BOOL InitWriter() override { return win::TRUE; }
};

} // namespace testsupport
