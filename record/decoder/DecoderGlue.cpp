// Probing, starting and cancelling MP3 decodes.
#include "decoder/DecoderGlue.h"

#include "decoder/DecoderState.h"
#include "decoder/InitMp3Engine.h"

#include <algorithm>
#include <limits>

namespace {

bool WaitForDecoder() {
    return win::WaitForSingleObject(DecoderEvent.get(), DecoderWaitMs) == win::WAIT_OBJECT_0;
}

// Holds the component and readies the event for the signal that follows the next Play.
void HoldDecoder() {
    DecoderHold = true;
    win::ResetEvent(DecoderEvent.get());
}

bool ProbeDecoder(CMusic* music) {
    if (Decoder->Play(music->FileName.c_str()) != 0 || !WaitForDecoder()) {
        return false;
    }
    const int lengthMs = Decoder->GetLength();
    // The component lies outside the engine: a stream that it could not describe is no stream to play,
    // since the player and the host divide by its rate and channels.
    const TMusicAttributes& format = music->MusicAttributes;
    if (lengthMs < 0 || format.SampleRate <= 0 || format.Channels <= 0 || format.BitRate <= 0 ||
        format.BitsPerSample <= 0) {
        return false;
    }
    music->MusicAttributes.DurationMs = lengthMs;
    return true;
}

} // namespace

win::BOOL WaitDecoderReady(std::uint32_t startMs) {
    if (!WaitForDecoder()) {
        return win::FALSE;
    }
    if (startMs != 0) {
        win::ResetEvent(DecoderEvent.get());
        Decoder->SetPosition(
            static_cast<int>(std::min<std::uint32_t>(startMs, std::numeric_limits<int>::max())));
        if (!WaitForDecoder()) {
            return win::FALSE;
        }
    }
    DecoderHold = false;
    return win::TRUE;
}

win::BOOL Mp3ProbeInfo(CMusic* music) {
    if (!InitMp3Engine()) {
        music->ReportError("InitMp3Engine Failed(Mp3Music::GetMusicInfo)");
        return win::FALSE;
    }
    // The probe takes over the one component: a conversion still attached gets no more audio.
    EndConversion();
    ProbedMusic = music;
    HoldDecoder();
    const bool probed = ProbeDecoder(music);
    StopDecoder();
    ProbedMusic = nullptr;
    music->MusicAttributes.StartMs = 0;
    music->MusicAttributes.RemainingMs = music->MusicAttributes.DurationMs;
    if (!probed) {
        music->ReportError("Failed to get mp3 information.");
    }
    return probed ? win::TRUE : win::FALSE;
}

win::BOOL Mp3StartDecode(CMusic* music, CMusic* sink) {
    if (!InitMp3Engine()) {
        music->ReportError("InitMp3Engine Failed(Mp3Music::StartConvert)");
        if (sink != nullptr) {
            sink->CloseWriter();
        }
        return win::FALSE;
    }
    EndConversion();
    if (sink == nullptr) {
        return win::FALSE;
    }
    DecoderSink = sink;
    HoldDecoder();
    const auto startMs = static_cast<std::uint32_t>(music->MusicAttributes.StartMs);
    if (Decoder->Play(music->FileName.c_str()) != 0 || !WaitDecoderReady(startMs)) {
        EndConversion();
        return win::FALSE;
    }
    return win::TRUE;
}

win::BOOL Mp3CancelDecode(CMusic* music) {
    if (!Mp3EngineStarted) {
        music->ReportError("Enging Not Started(Mp3Music::CancelConvert)");
        return win::FALSE;
    }
    EndConversion();
    return win::TRUE;
}
