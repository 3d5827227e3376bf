// The desktop sound module's life around the mixer: scene tables installed and released,
// volumes, the movie hold, and shutdown.
#include "host/sound/dllsoundsdl.h"

#include "engine/actors/poseanim.h"
#include "engine/foundation/sysfile.h"
#include "host/pcdata/pcsoundwaves.h"
#include "host/settings.h"
#include "host/sound/mixervoices.h"
#include "host/sound/modsound.h"
#include "host/sound/pceffects.h"
#include "host/sound/pcstream.h"
#include "host/sound/pcstreams.h"
#include "host/sound/reverb.h"
#include "host/sound/wavecache.h"

#include <SDL3/SDL_audio.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

namespace {

// Reads exactly `size` bytes of the file through the engine's file object; null on failure.
uint8_t* ReadWhole(const char* path, int size)
{
    if (!g_pSysFile || size <= 0 || !path)
        return nullptr;
    auto* data = static_cast<uint8_t*>(SDL_malloc(size_t(size)));
    if (!data)
        return nullptr;
    // A short read counts as failure, so a table never holds bytes that were not filled. On
    // success the caller owns the block and releases it with SDL_free.
    if (g_pSysFile->Load(path, data, size, 0, false) != size) {
        SDL_free(data);
        return nullptr;
    }
    return data;
}

int ClampPercent(int v)
{
    return v < 0 ? 0 : (v > 100 ? 100 : v);
}

}  // namespace

ZDllSoundSDL::~ZDllSoundSDL()
{
    // The hook is static and may by now hold another function, so it is cleared only while it
    // still points to this module's.
    if (ZPoseAnim::s_pAdvanceSpeechPose == SoundAdvanceSpeechPose)
        ZPoseAnim::s_pAdvanceSpeechPose = nullptr;
    // Voices go before the wave cache: they point to its waves without owning them, and the voice
    // table outlives this object.
    MixerClearVoices();
    SoundModStopAll();
    WaveCacheClear();
    PcStreamsShutdown();
    PcEffectsShutdown();
    RoomEffectsShutdown();
    RoomReverbClear();
    MixerShutdown();
    WaveTablesFree();
    // The count is a global: left above 0, it would keep the next module from rendering.
    s_lPlayingMovies = 0;
}

bool ZDllSoundSDL::InstallWaveHeaders(int size, const char* path)
{
    // The old table is dropped before the load, so a failed load leaves no table and an empty
    // name, not those of the last scene.
    SDL_free(s_pWaveHeaderData);
    s_pWaveHeaderData = nullptr;
    s_lWaveHeaderDataSize = 0;
    s_szWaveHeaderFile[0] = '\0';
    WaveCacheClear();
    MixerClearVoices();
    PcEffectsShutdown();
    uint8_t* data = ReadWhole(path, size);
    if (!data)
        return false;
    s_pWaveHeaderData = data;
    s_lWaveHeaderDataSize = uint32_t(size);
    // InstallWaves hands this name and table to PcEffectsInstall, so the headers have to be
    // installed before the wave bank.
    SDL_strlcpy(s_szWaveHeaderFile, path, sizeof s_szWaveHeaderFile);
    SDL_Log("sound: wave header table %s, %d bytes", path, size);
    if (PcStreamsActive()) {
        // How many of the streamed records the PC stream container serves.
        struct SCount {
            uint32_t m_lStreamed = 0;
            uint32_t m_lFound = 0;
        } count;
        // The lambda captures nothing and reaches the counters through the context pointer; the
        // tally feeds just the log line below.
        WaveTableWalk(
            [](uint32_t id, const SWaveHeaderRecord& record, void* context) {
                if (!record.Streamed())
                    return;
                auto* c = static_cast<SCount*>(context);
                ++c->m_lStreamed;
                const char* name = PcSoundWaveHeaderName(s_pWaveHeaderData, s_lWaveHeaderDataSize, id);
                c->m_lFound += PcStreamsFind(record.m_lOffset, record.m_lChannels, record.m_lRate, name) != nullptr;
            },
            &count);
        SDL_Log("pc audio: %u of %u streams of %s from pc_eng.str", count.m_lFound, count.m_lStreamed, path);
    }
    // Cleared whatever the setting says, so the last scene's room does not carry over when reverb
    // is off.
    RoomReverbClear();
    if (Settings() && Settings()->m_lReverb == 1) {
        RoomEffectsSetScene(path);
        RoomEffectsCount();
    }
    return true;
}

bool ZDllSoundSDL::InstallWaves(int size, const char* path)
{
    SDL_free(s_pWaveData);
    s_pWaveData = nullptr;
    s_lWaveDataSize = 0;
    MixerClearVoices();
    WaveCacheClear();
    uint8_t* data = ReadWhole(path, size);
    if (!data)
        return false;
    s_pWaveData = data;
    s_lWaveDataSize = uint32_t(size);
    SDL_Log("sound: wave bank %s, %d bytes", path, size);
    PcEffectsInstall(this, s_szWaveHeaderFile, s_pWaveHeaderData, s_lWaveHeaderDataSize, DecodePs2BankedWave);
    return true;
}

bool ZDllSoundSDL::InstallStreamWaves(int /*size*/, const char* path)
{
    if (!path)
        return true;
    // Compared before the name is overwritten: a different file drops the voices and cached waves,
    // the same one lets them play on.
    if (PcStreamsActive() && SDL_strcmp(path, s_szStreamFile) != 0) {
        MixerClearVoices();
        WaveCacheClear();
    }
    SDL_strlcpy(s_szStreamFile, path, sizeof s_szStreamFile);
    // A scene without a stream file passes an empty name: the last scene's file is forgotten
    // and there is nothing to name or open.
    if (!*path)
        return true;
    SDL_Log("sound: stream file %s", path);
    PcStreamsInstall(path);
    return true;
}

void ZDllSoundSDL::PopScene()
{
    MixerClearVoices();
    WaveCacheClear();
    RoomReverbClear();
    ZDllSound::PopScene();
}

void ZDllSoundSDL::MuteAllWaves(float /*volume*/)
{
    // The voices are ended, not turned down; a later start record is heard again.
    MixerClearVoices();
}

void ZDllSoundSDL::SetMasterVolume(int percent)
{
    const int v = ClampPercent(percent);
    ZDllSound::SetMasterVolume(v);
    // MixVoice and SoundModMix read this copy, so it is taken after the base class has handled the
    // new percentage.
    s_fMasterVolume = m_fMasterVolume;
}

void ZDllSoundSDL::SetFmvVolume(int volume)
{
    ZDllSound::SetFmvVolume(ClampPercent(volume));
}

void ZDllSoundSDL::SoundMoviePause(bool hold)
{
    if (hold) {
        // Holds nest: after two holds and one release the count is 1 and rendering stays off. The
        // first hold also empties the reverb and the stream's queue, so that audio already
        // rendered does not play on into the movie. A release at 0 is ignored.
        if (s_lPlayingMovies == 0) {
            ReverbReset();
            s_lPlayingMovies = 1;
            if (s_pAudioStream)
                SDL_ClearAudioStream(s_pAudioStream);
        } else {
            ++s_lPlayingMovies;
        }
    } else if (s_lPlayingMovies > 0) {
        --s_lPlayingMovies;
    }
}
