// The mixer library: the recording device and its recording lines, and a small recording-control window.
//
// Device numbering follows the wave-in layer: -1 is the server's default source, device i is the i-th
// source of the list taken once per process (by the server's index, monitor sources included). A recording
// line is a port of that source; the selected line is its active port. The lines of the current device are
// those it had when it became current, with the changes made through this library. Every call runs on the
// GUI thread.
#pragma once

#include <cstdint>

class QWidget;

namespace kestmixer {

using BOOL = std::int32_t;
using UINT = std::uint32_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using MMRESULT = UINT;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

// Size of the buffer that GetRecordLineName fills, its NUL included.
constexpr int LINE_NAME_SIZE = 256;

// Asks the sound server for its default source and its sources on a thread of its own, so that the
// connection and the answers overlap the rest of a program's start-up. The next call waits for them, and
// until ForgetDevicesTakenAhead (or a change made through this library) the calls take them for the server's.
void TakeDevicesAhead();
void ForgetDevicesTakenAhead();

// Makes the device the current one. With an owner, also opens the device's recording-control window: a
// top-level window that the caller may move, show, hide and retitle; it deletes itself when the user closes
// it. FALSE when the device does not exist or the sound server cannot be reached.
BOOL OpenRecordMixer(QWidget* owner, std::int32_t deviceId, QWidget** mixerWnd, std::int32_t flag);
// Number of recording lines of the current device; 0 without a current device.
std::int32_t GetRecordLineCount();
// Fills name (LINE_NAME_SIZE bytes) with the line's name as NUL-terminated UTF-8; empty for a bad index.
void GetRecordLineName(std::int32_t line, char* name);
// Index of the current device's selected line; -1 when it has none.
std::int32_t GetSelectedRecordLine();
// An index outside the current device's lines is ignored.
void SelectRecordLine(std::int32_t line);

constexpr UINT MAXPNAMELEN = 32;
struct MIXERCAPSA {
    WORD wMid;
    WORD wPid;
    UINT vDriverVersion;
    char szPname[MAXPNAMELEN]; // the source's description, cut to 31 bytes on a character boundary
    DWORD fdwSupport;
    DWORD cDestinations;
};

UINT mixerGetNumDevs();
// MMSYSERR_BADDEVICEID for a device outside the list; caps is then filled with zeros (an empty name).
MMRESULT mixerGetDevCapsA(UINT deviceId, MIXERCAPSA* caps, UINT capsSize);

} // namespace kestmixer
