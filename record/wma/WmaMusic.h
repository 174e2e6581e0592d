// CWmaMusic: the engine's object for WMA files, through the media runtime. One object reads a file into a
// sink, or writes a recording, or reads and writes a file's tag.
//
// Threads: the GUI thread constructs, calls every operation and destroys; the runtime's delivery thread
// runs the reader callbacks (WmaCallback.h), which reach this object as their context. Reader state shared
// by the two is guarded by ReaderMutex; the destructor waits for a running conversion's final status, and
// every reader that this object created is closed and released on the GUI thread, never in a callback.
#pragma once

#include "core/Music.h"
#include "win/Sync.h"
#include "win/WmReader.h"
#include "win/WmWriter.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

class CWmaMusic : public CMusic {
public:
    explicit CWmaMusic(const char* fileName);
    ~CWmaMusic() override;

    BOOL GetMusicInfo() override;
    BOOL GetSongInfo() override;
    BOOL StartConvert(CMusic* sink) override;
    BOOL CancelConvert() override;
    BOOL SetSongInfo() override;
    BOOL InitWriter() override;
    BOOL WriteSamples(const void* data, std::uint64_t byteCount) override;
    BOOL CloseWriter() override;

    // Reading (WmaMusic.cpp).
    BOOL OpenReader();
    std::int32_t FindAudioOutput();
    BOOL ReadFormat();
    BOOL StartReader();
    BOOL ReleaseReader();

    // Writing (WmaWriting.cpp).
    BOOL CreateWriter();
    BOOL ReleaseWriter();
    BOOL WriteBlock(const void* data, std::uint32_t length);
    BOOL FinishWriting();
    win::HRESULT CreateCustomProfile(win::IWMProfile** profile, std::uint32_t bitRate,
                                     std::uint32_t formatTag, std::uint32_t sampleRate,
                                     std::uint32_t channels);
    win::HRESULT AddAudioStream(std::uint32_t formatTag, std::uint32_t bitRate, std::uint32_t sampleRate,
                                std::uint32_t channels, win::IWMProfile* profile,
                                win::IWMProfileManager* manager);

    // Called by the reader callback on the runtime's thread.
    void OnOpened(win::HRESULT result);
    // An ending status (end of file, stopped, closed): the reader pointers go, and the sink is closed once
    // per conversion.
    void OnConversionEnded();
    // More time for the user clock: one second, or twice the last step when no sample came since, so that a
    // gap in the file's time stamps (a damaged one lies weeks ahead) is crossed in a few rounds.
    void AdvanceUserClock();
    // A sample came: the clock goes on by seconds again.
    void OnSampleArrived();

    CMusic* Sink = nullptr; // not owned
    std::int64_t UserClock = 0;
    std::int64_t ClockStep = 0; // of the next advance, in 100-ns units
    win::UniqueHandle OpenEvent;
    win::HRESULT OpenResult = win::S_OK;
    std::int64_t SampleTime = 0;
    std::int32_t BytesPerSecond = 0;
    win::IWMReader* Reader = nullptr; // the current reader; OwnedReaders holds its reference
    win::ComPtr<win::IWMReaderAdvanced> ReaderAdvanced;
    win::ComPtr<win::IWMHeaderInfo> HeaderInfo;
    win::ComPtr<win::IWMWriter> Writer;
    win::ComPtr<win::IWMWriterAdvanced> WriterAdvanced;
    win::ComPtr<win::IWMWriterFileSink> FileSink;
    win::ComPtr<win::IWMWriterFileSink2> FileSink2;
    win::ComPtr<win::IWMProfile> Profile;
    std::int32_t AudioOutput = -1;

private:
    BOOL CreateReader();
    BOOL FailReading();
    // Closes and releases every reader made so far (GUI thread; each has ended or never started).
    void CloseReaders();

    std::mutex ReaderMutex;
    std::condition_variable ConversionEnd;
    bool Converting = false;     // a started conversion has not had its final status yet
    bool SinkCloseTaken = false; // its sink's CloseWriter has been called or is being called
    std::vector<win::ComPtr<win::IWMReader>> OwnedReaders;
};
