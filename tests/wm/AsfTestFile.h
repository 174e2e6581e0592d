// ASF files made by hand, for streams that the runtime's writer does not make: one audio stream of any
// wave format, its payloads stored as given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wmtest {

// The bytes of a WAVEFORMATEX without extra bytes.
std::vector<std::uint8_t> WaveFormat(std::uint16_t formatTag, int channels, int sampleRate);

// A whole file: the header with the file properties and the stream's properties, then a data object of one
// packet per payload, each payload one media object, 26 ms after the one before.
std::string AsfAudioFile(const std::vector<std::uint8_t>& waveFormat,
                         const std::vector<std::vector<std::uint8_t>>& payloads);

} // namespace wmtest
