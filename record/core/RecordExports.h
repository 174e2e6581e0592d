// The eleven functions that libRecord.so exports, under their plain names. Only these are visible outside
// the library; the program reaches them through RecordIO, never by linking.
#pragma once

#include "record/RecordTypes.h"

#define RECORD_EXPORT extern "C" __attribute__((visibility("default")))

RECORD_EXPORT win::BOOL StartRecord(const TRecordParams* params, const char* fileName,
                                    win::BOOL continueExisting, std::int32_t positionMs,
                                    std::int32_t oldLengthMs, std::uint32_t deviceId, win::HWND notifyWindow);
RECORD_EXPORT void StopRecord();
RECORD_EXPORT void PauseRecord();
RECORD_EXPORT void ResumeRecord();
RECORD_EXPORT win::BOOL IsMusicClosed();
RECORD_EXPORT win::BOOL PlayFile(win::HWND hostWindow, const char* fileName, std::uint32_t startMs,
                                 const TMusicInfo* info);
RECORD_EXPORT std::int32_t PlayWomDone(void* waveOut, win::WAVEHDR* header);
RECORD_EXPORT win::BOOL StopPlay();
RECORD_EXPORT win::BOOL CheckFileInfo(const char* fileName, TMusicInfo* info);
RECORD_EXPORT win::BOOL GetSongInfo(const char* fileName, TSongInfo* song);
RECORD_EXPORT win::BOOL SetSongInfo(const char* fileName, const TSongInfo* song);
