// CWavMusic as a reader: the worker thread that hands a file's samples to the sink.
#include "wav/WavMusic.h"
#include "wav/WavReadJob.h"

#include <cstdio>
#include <thread>

namespace {

// Delivers the data chunk from the start offset until its end, a refusal or a stop request.
void Deliver(TWavReadJob& job) {
    const std::uint64_t offset = ReaderStartOffset(job.Format, job.StartMs);
    if (offset >= job.DataBytes) {
        return; // a start at or past the end: nothing to read
    }
    if (offset > 0 &&
        win::mmioSeek(job.File.get(), job.DataOffset + static_cast<std::int64_t>(offset), SEEK_SET) == -1) {
        ShowEngineMessage(FormatEngineMessage("mmioSeek failed.", job.FileName).c_str());
        return;
    }
    std::uint64_t remaining = job.DataBytes - offset;
    while (!job.StopRequested.load(std::memory_order_relaxed) && remaining > 0) {
        const auto wanted = static_cast<win::LONG>(std::min<std::uint64_t>(job.Block.size(), remaining));
        const win::LONG read = win::mmioRead(job.File.get(), job.Block.data(), wanted);
        if (read <= 0) {
            return;
        }
        remaining -= static_cast<std::uint64_t>(read);
        if (!ConvertAndWrite(job.Format.BitsPerSample, job.Sink->MusicAttributes.BitsPerSample,
                             job.Block.data(), read, job.Sink)) {
            return;
        }
    }
}

} // namespace

void CWavMusic::ReadThreadProc(std::shared_ptr<TWavReadJob> job) {
    try {
        Deliver(*job);
    } catch (...) {
        // A sink that throws ends the delivery like one that refuses.
    }
    job->File.reset();
    try {
        job->Sink->CloseWriter();
    } catch (...) {
    }
}

BOOL CWavMusic::StartConvert(CMusic* sink) {
    auto job = std::make_shared<TWavReadJob>();
    job->File = OpenForRead();
    win::MMCKINFO riff;
    win::MMCKINFO data;
    if (job->File == nullptr || !FindChunk(job->File.get(), &riff, nullptr, win::MMIO_FINDRIFF, "WAVE") ||
        !FindChunk(job->File.get(), &data, &riff, win::MMIO_FINDCHUNK, "data")) {
        return win::FALSE;
    }
    job->FileName = FileName;
    job->Sink = sink;
    job->Format =
        RecordingFormat(MusicAttributes.Channels, MusicAttributes.SampleRate, MusicAttributes.BitsPerSample);
    job->DataOffset = data.dwDataOffset;
    job->DataBytes = HeldBytes(data);
    job->StartMs = MusicAttributes.StartMs;
    try {
        std::thread(ReadThreadProc, job).detach();
    } catch (const std::system_error&) {
        return win::FALSE;
    }
    ReadJob = std::move(job);
    return win::TRUE;
}

BOOL CWavMusic::CancelConvert() {
    if (ReadJob != nullptr) {
        ReadJob->StopRequested.store(true, std::memory_order_relaxed);
    }
    return win::TRUE;
}
