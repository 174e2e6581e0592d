// The bytes of a 16-bit PCM WAV file, for fixtures that tests write themselves.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>

namespace zorvane::testing {

// Frames frames of Channels channels at Rate Hz; Sample gives each frame's value, the same in every channel.
inline QByteArray PcmWav(std::uint32_t Rate, std::uint16_t Channels, std::uint32_t Frames,
                         const std::function<std::int16_t(std::uint32_t)>& Sample) {
    const std::uint32_t dataBytes = Frames * Channels * 2u;
    QByteArray bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    bytes.append("RIFF");
    put(36 + dataBytes, 4);
    bytes.append("WAVEfmt ");
    put(16, 4);
    put(1, 2);
    put(Channels, 2);
    put(Rate, 4);
    put(Rate * Channels * 2u, 4);
    put(Channels * 2u, 2);
    put(16, 2);
    bytes.append("data");
    put(dataBytes, 4);
    bytes.reserve(bytes.size() + static_cast<qsizetype>(dataBytes));
    for (std::uint32_t i = 0; i < Frames; ++i) {
        const auto value = static_cast<std::uint16_t>(Sample(i));
        for (std::uint16_t c = 0; c < Channels; ++c) {
            put(value, 2);
        }
    }
    return bytes;
}

} // namespace zorvane::testing
