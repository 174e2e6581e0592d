// Opening, describing, decoding and seeking an MP3 file with libmpg123.
#include "Mpg123Stream.h"

#include <cmath>
#include <mpg123.h>
#include <utility>

namespace {

ssize_t ReadThrough(void* reader, void* buffer, std::size_t byteCount) {
    return static_cast<CFileReader*>(reader)->Read(buffer, byteCount);
}

off_t SeekThrough(void* reader, off_t offset, int whence) {
    return static_cast<CFileReader*>(reader)->Seek(offset, whence);
}

// Every rate that the library decodes, mono or stereo, always as signed 16-bit samples.
void AcceptSigned16Only(mpg123_handle* handle) {
    mpg123_format_none(handle);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i) {
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
}

// The mean rate over the frames of the scan's index: the bytes between its first and its last frame over
// the time they hold. For a constant rate that is the header's rate; a variable one need not say that it
// varies (a stream without a Xing frame). Where the index holds too little, the header's rate (or the
// average that an ABR stream names). 0 for free format, whose frames name no rate.
int BitRateKbps(mpg123_handle* handle, long sampleRate) {
    mpg123_frameinfo info{};
    if (mpg123_info(handle, &info) != MPG123_OK || info.bitrate <= 0) {
        return 0;
    }
    off_t* offsets = nullptr;
    off_t step = 0;
    std::size_t fill = 0;
    const int samplesPerFrame = mpg123_spf(handle);
    if (mpg123_index(handle, &offsets, &step, &fill) != MPG123_OK || fill < 2 || samplesPerFrame <= 0) {
        return info.vbr == MPG123_ABR ? info.abr_rate : info.bitrate;
    }
    const double bytes = static_cast<double>(offsets[fill - 1] - offsets[0]);
    const double seconds = static_cast<double>(fill - 1) * static_cast<double>(step) * samplesPerFrame /
                           static_cast<double>(sampleRate);
    return static_cast<int>(std::lround(bytes * 8.0 / seconds / 1000.0));
}

} // namespace

void CMpg123Stream::HandleDeleter::operator()(mpg123_handle_struct* handle) const {
    mpg123_delete(handle);
}

CMpg123Stream::CMpg123Stream(std::unique_ptr<CFileReader> reader, HandlePtr handle)
    : Reader(std::move(reader)), Handle(std::move(handle)) {}

std::unique_ptr<CMpg123Stream> CMpg123Stream::Open(const char* fileName) {
    auto reader = CFileReader::Open(fileName);
    if (!reader) {
        return nullptr;
    }
    int error = MPG123_OK;
    HandlePtr handle(mpg123_new(nullptr, &error));
    if (!handle) {
        return nullptr;
    }
    auto stream = std::make_unique<CMpg123Stream>(std::move(reader), std::move(handle));
    if (!stream->Describe()) {
        return nullptr;
    }
    return stream;
}

bool CMpg123Stream::Describe() {
    mpg123_handle* handle = Handle.get();
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_param(handle, MPG123_RESYNC_LIMIT, -1, 0);
    AcceptSigned16Only(handle);
    if (mpg123_replace_reader_handle(handle, ReadThrough, SeekThrough, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle, Reader.get()) != MPG123_OK) {
        return false;
    }
    long sampleRate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle, &sampleRate, &channels, &encoding) != MPG123_OK || sampleRate <= 0 ||
        (channels != 1 && channels != 2) || encoding != MPG123_ENC_SIGNED_16) {
        return false;
    }
    // The scan walks every frame: an exact length for any bit rate, and the index that seeks use.
    if (mpg123_scan(handle) != MPG123_OK) {
        return false;
    }
    const off_t frameCount = mpg123_length(handle);
    if (frameCount <= 0) {
        return false;
    }
    // The host divides by the rate that it is told, and is told none below 1 kbit/s.
    const int bitRateKbps = BitRateKbps(handle, sampleRate);
    if (bitRateKbps <= 0) {
        return false;
    }
    StreamInfo.SampleRate = static_cast<int>(sampleRate);
    StreamInfo.Channels = channels;
    StreamInfo.BitRateKbps = bitRateKbps;
    StreamInfo.FrameCount = frameCount;
    StreamInfo.LengthMs = frameCount * 1000 / sampleRate;
    return true;
}

CMpg123Stream::ReadStatus CMpg123Stream::Read(unsigned char* buffer, std::size_t capacity,
                                              std::size_t& byteCount) {
    byteCount = 0;
    const int result = mpg123_read(Handle.get(), buffer, capacity, &byteCount);
    if (result == MPG123_NEW_FORMAT) {
        // The output format is fixed: frames of another rate or channel count (a damaged stretch that looks
        // like frames, or another stream joined on) are decoded and dropped.
        long sampleRate = 0;
        int channels = 0;
        int encoding = 0;
        mpg123_getformat(Handle.get(), &sampleRate, &channels, &encoding);
        ForeignFormat = sampleRate != StreamInfo.SampleRate || channels != StreamInfo.Channels;
        byteCount = 0;
        return ReadStatus::More;
    }
    if (result == MPG123_OK && byteCount > 0) {
        if (ForeignFormat) {
            byteCount = 0;
        }
        return ReadStatus::More;
    }
    // MPG123_DONE, or an error that the library could not decode past.
    return ReadStatus::End;
}

bool CMpg123Stream::Seek(std::int64_t positionMs) {
    const std::int64_t frame = positionMs * StreamInfo.SampleRate / 1000;
    if (frame < 0 || frame >= StreamInfo.FrameCount) {
        return false;
    }
    return mpg123_seek(Handle.get(), static_cast<off_t>(frame), SEEK_SET) >= 0;
}
