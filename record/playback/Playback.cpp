// The playback side of the engine: its process-wide state, the three playback exports' work, and the
// hidden window that brings a player's close to the GUI thread.
#include "playback/Playback.h"

#include "core/EngineState.h"
#include "core/MusicFactory.h"
#include "playback/PlaybackMusic.h"
#include "win/Window.h"

#include <algorithm>
#include <vector>

constinit CPlaybackMap PlaybackMap;
constinit CPlaybackMusic* CurrentPlayer = nullptr;
constinit CMusic* CurrentReader = nullptr;

namespace {

constexpr const char* ClassName = "PlaybackMsgWnd";
// lParam: the player whose reader has closed it.
constexpr win::UINT WM_PLAYBACK_CLOSED = win::WM_USER + 1;

// Every player that has not ended; a player leaves it at its end. Never destroyed: a reader may still be
// delivering into its player on its own thread while the process exits.
std::vector<std::unique_ptr<CPlaybackMusic>>& LivePlayers() {
    static auto* const players = new std::vector<std::unique_ptr<CPlaybackMusic>>;
    return *players;
}

win::LRESULT PlaybackMsgWndProc(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    if (message == WM_PLAYBACK_CLOSED) {
        // Nothing may leave a window procedure: the dispatch loop belongs to the host.
        try {
            reinterpret_cast<CPlaybackMusic*>(lParam)->OnClosed();
        } catch (...) {
        }
        return 0;
    }
    return win::DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

win::HWND PlaybackMsgWindow() {
    static const win::HWND window = [] {
        win::WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = PlaybackMsgWndProc;
        windowClass.lpszClassName = ClassName;
        win::RegisterClassA(&windowClass);
        return win::CreateWindowExA(0, ClassName, "", win::WS_POPUPWINDOW, 0, 0, 0, 0, nullptr, nullptr,
                                    nullptr, nullptr);
    }();
    return window;
}

void PostPlaybackClosed(CPlaybackMusic* player) {
    win::PostMessageA(PlaybackMsgWindow(), WM_PLAYBACK_CLOSED, 0, reinterpret_cast<win::LPARAM>(player));
}

void DiscardPlayer(CPlaybackMusic* player) {
    if (CurrentPlayer == player) {
        CurrentPlayer = nullptr;
        CurrentReader = nullptr;
    }
    auto& players = LivePlayers();
    const auto found = std::find_if(players.begin(), players.end(),
                                    [player](const auto& live) { return live.get() == player; });
    if (found != players.end()) {
        players.erase(found);
    }
}

void PlayMusicFile(win::HWND hostWindow, const char* fileName, std::uint32_t startMs,
                   const TMusicInfo* info) {
    StartPlayback(info == nullptr ? nullptr : CreateMusicByType(info->RecordType, fileName), hostWindow,
                  startMs);
}

void StartPlayback(std::unique_ptr<CMusic> reader, win::HWND hostWindow, std::uint32_t startMs) {
    HostWindow = hostWindow;
    PlaybackMsgWindow();
    CPlaybackMusic* player = LivePlayers().emplace_back(std::make_unique<CPlaybackMusic>(hostWindow)).get();
    CurrentPlayer = player;
    CurrentReader = reader.get();
    player->Reader = std::move(reader);
    CMusic* source = player->Reader.get();

    bool started = false;
    try {
        started = source != nullptr && source->GetMusicInfo() != win::FALSE;
        if (started) {
            CopyMusicAttributes(player, source);
            source->MusicAttributes.StartMs = startMs;
            source->MusicAttributes.RemainingMs -= startMs;
            started = player->InitWriter() != win::FALSE && PlaybackMap.Add(player->WaveOut, player) &&
                      source->StartConvert(player) != win::FALSE;
        }
    } catch (...) {
        started = false;
    }
    // Nothing is delivered after a failed step: the playback ends through the same end as any other.
    if (!started) {
        player->Abandon();
    }
}

std::int32_t ReturnPlaybackBuffer(win::HWAVEOUT waveOut, win::WAVEHDR* header) {
    CPlaybackMusic* player = PlaybackMap.Find(waveOut);
    if (player == nullptr) {
        return 0;
    }
    player->OnWomDone(header);
    return 1;
}

void StopCurrentPlayback() {
    if (CurrentPlayer == nullptr) {
        return;
    }
    CurrentPlayer->Stop();
    if (CurrentReader != nullptr) {
        CurrentReader->CancelConvert();
    }
    // The player releases the reader once its delivery has ended.
    CurrentReader = nullptr;
}
