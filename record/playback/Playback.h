// The playback side of the engine: its process-wide state and what the three playback exports do.
// GUI thread only, unless a function says otherwise.
#pragma once

#include "core/Music.h"
#include "playback/PlaybackMap.h"
#include "record/RecordTypes.h"

#include <cstdint>
#include <memory>

class CPlaybackMusic;

extern CPlaybackMap PlaybackMap;      // open output device to its player
extern CPlaybackMusic* CurrentPlayer; // the latest PlayFile's player; none once it has ended
extern CMusic* CurrentReader;         // that player's reader, until StopPlay; owned by the player

// PlayFile: a reader by the record type of info, playing fileName from startMs into a new player.
void PlayMusicFile(win::HWND hostWindow, const char* fileName, std::uint32_t startMs, const TMusicInfo* info);
// The steps of PlayFile from the reader on; reader may be none, and the playback then only ends.
void StartPlayback(std::unique_ptr<CMusic> reader, win::HWND hostWindow, std::uint32_t startMs);
// PlayWomDone: 0 when waveOut belongs to no open playback.
std::int32_t ReturnPlaybackBuffer(win::HWAVEOUT waveOut, win::WAVEHDR* header);
// StopPlay: stops the current playback, if it has not ended.
void StopCurrentPlayback();

// The hidden window that takes a player's close to the GUI thread; made on the first call, on that thread.
win::HWND PlaybackMsgWindow();
// Any thread: brings a player's close to the GUI thread, where OnClosed runs.
void PostPlaybackClosed(CPlaybackMusic* player);
// Deletes a player that has ended.
void DiscardPlayer(CPlaybackMusic* player);
