// The two records through which the engine drives the MP3 decoder component: the component's descriptor,
// returned by its one export "mp3dec" and filled in part by the engine, and the engine's output record of
// callbacks, through which the component hands back the stream's format and its PCM.
#pragma once

#include "win/Types.h"
#include "win/Window.h"

#include <cstdint>

// Posted by the component to TDecoderDescriptor::MainWindow once it has decoded the whole file.
constexpr win::UINT WM_DECODER_EOF = win::WM_USER + 2;

// The component's file, looked for in the folder of the engine library.
constexpr const char* DecoderFileName = "libmp3dec.so";
constexpr const char* DecoderExportName = "mp3dec";

// Entries that one side offers and the other never needs: they do nothing or answer 0.
using DecoderNoOpEntry = void (*)();
using DecoderZeroEntry = int (*)();

// The engine's callbacks; the component calls them on its decoding thread.
struct TOutputDescriptor {
    std::int32_t Version;
    const char* Description;
    std::int32_t Id;
    void* Reserved[2]; // neither side reads or writes them
    DecoderNoOpEntry Unused1[4];
    // The stream's format, before any PCM.
    int (*Open)(int sampleRate, int channels, int bitsPerSample);
    DecoderNoOpEntry Unused2;
    // Takes byteCount bytes of interleaved PCM; called only after CanWrite offered at least that many.
    int (*Write)(const char* data, int byteCount);
    // How many bytes may be written now; 0 means ask again later.
    int (*CanWrite)();
    DecoderZeroEntry Unused3[2];
    DecoderNoOpEntry Unused4[2];
    // Called after a seek, with the position now decoded from.
    void (*Flush)(int timeMs);
    int (*GetTime[2])();
};

// The component's descriptor. The component owns it for the life of the process; the engine writes
// MainWindow, Instance, the host entries, SetInfo and Output before it calls Init.
struct TDecoderDescriptor {
    win::HWND MainWindow;              // receives WM_DECODER_EOF
    win::HINSTANCE Instance;           // the engine library's module
    void (*Init)();                    // once, after the engine filled the record
    int (*Play)(const char* fileName); // 0: decoding has started on the component's thread
    // Ends decoding; when it returns, the component's thread has left every callback and makes no more.
    void (*Stop)();
    int (*GetLength)(); // ms of the file being played; negative when there is none
    void (*SetPosition)(int positionMs);
    // Entries of the engine that do nothing or answer 0.
    DecoderNoOpEntry HostNoOp1;
    DecoderNoOpEntry HostNoOp2;
    DecoderNoOpEntry HostNoOp3;
    DecoderZeroEntry HostZero1;
    DecoderNoOpEntry HostNoOp4;
    DecoderNoOpEntry HostNoOp5;
    DecoderZeroEntry HostZero2;
    DecoderNoOpEntry HostNoOp6;
    DecoderNoOpEntry HostNoOp7;
    DecoderZeroEntry HostZero3;
    DecoderZeroEntry HostZero4;
    // The stream's bit rate in kbit/s and channel count, after Output->Open; the second value is not read.
    void (*SetInfo)(int bitRateKbps, int sampleRateKhz, int channels);
    TOutputDescriptor* Output;
};

using DecoderExport = TDecoderDescriptor* (*)();
