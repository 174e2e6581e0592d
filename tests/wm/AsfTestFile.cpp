// Hand-made ASF files: the header through the runtime's own header writer, the data packets here.
#include "AsfTestFile.h"

#include "AsfBytes.h"
#include "AsfHeader.h"
#include "win/WaveIn.h"

#include <algorithm>
#include <cstring>

namespace wmtest {

using namespace win;
using namespace win::wm;

namespace {

constexpr GUID StreamPropertiesObject{
    0xB7DC0791, 0xA9B7, 0x11CF, {0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65}};
constexpr GUID AudioMedia{0xF8699E40, 0x5B4D, 0x11CF, {0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B}};
constexpr GUID NoErrorCorrection{
    0x20FB5700, 0x5B55, 0x11CF, {0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B}};
constexpr GUID DataObject{0x75B22636, 0x668E, 0x11CF, {0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C}};
constexpr GUID FileId{0x5A5A5A5A, 0x5A5A, 0x5A5A, {0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A}};
constexpr std::uint32_t PayloadMs = 26;
// The data object's header: identifier, size, file identifier, packet count, reserved.
constexpr std::size_t DataPrefixBytes = 50;
// A packet's header: error correction, flags, padding length, send time, duration.
constexpr std::size_t PacketHeaderBytes = 13;
// A payload's header: stream, object number, offset, and the object's size and time as replicated data.
constexpr std::size_t PayloadHeaderBytes = 15;

// Without the file size, which SetFileSize puts in.
AsfObject FileProperties(std::size_t packets, std::uint32_t packetSize) {
    ByteWriter out;
    out.Guid(FileId);
    out.Qword(0); // file size
    out.Qword(0); // creation date
    out.Qword(packets);
    out.Qword(std::uint64_t(packets) * PayloadMs * 10'000); // play duration
    out.Qword(std::uint64_t(packets) * PayloadMs * 10'000); // send duration
    out.Qword(0);                                           // preroll
    out.Dword(2);                                           // seekable
    out.Dword(packetSize);
    out.Dword(packetSize);
    out.Dword(128'000);
    return {asf::FilePropertiesObject, std::move(out.Result())};
}

AsfObject StreamProperties(const std::vector<std::uint8_t>& waveFormat) {
    ByteWriter out;
    out.Guid(AudioMedia);
    out.Guid(NoErrorCorrection);
    out.Qword(0); // time offset
    out.Dword(waveFormat.size());
    out.Dword(0); // error correction data
    out.Word(1);  // stream number
    out.Dword(0); // reserved
    out.Bytes(waveFormat);
    return {StreamPropertiesObject, std::move(out.Result())};
}

void WritePacket(ByteWriter& out, std::size_t index, const std::vector<std::uint8_t>& payload,
                 std::size_t packetSize) {
    const auto time = static_cast<std::uint32_t>(index * PayloadMs);
    const std::size_t padding = packetSize - PacketHeaderBytes - PayloadHeaderBytes - payload.size();
    out.Bytes(std::vector<std::uint8_t>{0x82, 0, 0});
    out.Write(0x10, 1); // one payload; the padding length is a word
    out.Write(0x5D, 1); // byte stream number, object number and replicated length; dword offset
    out.Word(padding);
    out.Dword(time);
    out.Word(PayloadMs);
    out.Write(0x81, 1); // a key frame of stream 1
    out.Write(index, 1);
    out.Dword(0);
    out.Write(8, 1);
    out.Dword(payload.size());
    out.Dword(time);
    out.Bytes(payload);
    out.Bytes(std::vector<std::uint8_t>(padding));
}

} // namespace

std::vector<std::uint8_t> WaveFormat(std::uint16_t formatTag, int channels, int sampleRate) {
    WAVEFORMATEX wave{};
    wave.wFormatTag = formatTag;
    wave.nChannels = static_cast<WORD>(channels);
    wave.nSamplesPerSec = static_cast<DWORD>(sampleRate);
    wave.nAvgBytesPerSec = 16'000;
    wave.nBlockAlign = 1;
    std::vector<std::uint8_t> bytes(18);
    std::memcpy(bytes.data(), &wave, bytes.size());
    return bytes;
}

std::string AsfAudioFile(const std::vector<std::uint8_t>& waveFormat,
                         const std::vector<std::vector<std::uint8_t>>& payloads) {
    std::size_t largest = 0;
    for (const auto& payload : payloads) {
        largest = std::max(largest, payload.size());
    }
    const std::size_t packetSize = PacketHeaderBytes + PayloadHeaderBytes + largest;
    ByteWriter data;
    data.Guid(DataObject);
    data.Qword(DataPrefixBytes + payloads.size() * packetSize);
    data.Guid(FileId);
    data.Qword(payloads.size());
    data.Word(0x0101);
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        WritePacket(data, i, payloads[i], packetSize);
    }
    AsfHeader header;
    header.objects = {FileProperties(payloads.size(), static_cast<std::uint32_t>(packetSize)),
                      StreamProperties(waveFormat)};
    SetFileSize(header, SerializeAsfHeader(header).size() + data.Result().size());
    const std::vector<std::uint8_t> head = SerializeAsfHeader(header);
    std::string file(head.begin(), head.end());
    file.append(data.Result().begin(), data.Result().end());
    return file;
}

} // namespace wmtest
