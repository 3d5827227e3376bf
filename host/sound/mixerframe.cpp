// The desktop synthesizer's frame: the listener and source dump, validation, stream pumping, the
// interpretation of the stop, hold and start/update records into voice changes, the reverb target
// and rendering.
#include "host/sound/dllsoundsdl.h"

#include "engine/foundation/sysinterface.h"
#include "host/settings.h"
#include "host/sound/mixerdevice.h"
#include "host/sound/mixervoices.h"
#include "host/sound/reverb.h"
#include "host/sound/wavecache.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_timer.h>

#include <cmath>

namespace {

// The do/while(0) makes the macro a single statement, so it can stand under an unbraced if; its
// arguments are evaluated only while tracing is on.
#define KVN_SOUND_TRACE(...)          \
    do {                              \
        if (SoundTrace())             \
            SDL_Log(__VA_ARGS__);     \
    } while (0)

// Assembled byte by byte, so p needs no alignment and the host's byte order does not matter.
uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int32_t LeI32(const uint8_t* p)
{
    return static_cast<int32_t>(Le32(p));
}

double SecondsSince(uint64_t ns)
{
    return double(SDL_GetTicksNS() - ns) / 1e9;
}

uint64_t s_lLastClockLog = 0;
uint64_t s_lLastSourceLog = 0;
uint32_t s_lClockCalls = 0;

}  // namespace

bool ZDllSoundSDL::SendCmdFrameBuffer()
{
    if (SoundTrace() && SDL_GetTicksNS() - s_lLastSourceLog > 2000000000ull) {
        LogSources();
        s_lLastSourceLog = SDL_GetTicksNS();
    }
    if (!ZDllSound::SendCmdFrameBuffer())
        return false;
    MixerPumpStreams();
    // Records are applied before RenderAudio, so a sound started in this frame is already part of
    // this frame's block.
    InterpretFrame();
    s_bReverb = Settings() && Settings()->m_lReverb == 1;
    if (s_bReverb)
        ChooseReverbTarget();
    // Without a device the mixer goes on by its own clock (MixerOpenDevice tried once).
    MixerOpenDevice();
    ++s_lClockCalls;
    if (SoundTrace() && SDL_GetTicksNS() - s_lLastClockLog > 2000000000ull) {
        const ZSysInterface* system = g_pSysInterface;
        SDL_Log("clock: calls=%u mult=%.3f realDelta=%.4f engine=%.2f queued=%d", s_lClockCalls,
                system ? double(system->Get_TimeMultiplier()) : 1.0, system ? double(system->m_fRealTimeDelta) : 0.0,
                system ? double(system->m_FrameTime.secs) / 1024.0 : 0.0, MixerQueuedBytes());
        s_lLastClockLog = SDL_GetTicksNS();
        s_lClockCalls = 0;
    }
    // Records and streams are still handled during a movie, but no block is mixed, so playing
    // voices keep their position until the hold ends.
    if (s_lPlayingMovies > 0)
        return true;
    RenderAudio();
    return true;
}

// Walks records laid end to end: the opcode at 0, the record's whole size (this 8-byte head
// included) at 4, then the body. Records take effect in order, so a later one sees what an earlier
// one did.
void ZDllSoundSDL::InterpretFrame()
{
    const auto* frame = reinterpret_cast<const uint8_t*>(GetCmdFrameBuffer());
    if (!frame)
        return;
    const uint32_t limit = uint32_t(m_iCmdBufferSize) < kMixerScanLimit ? uint32_t(m_iCmdBufferSize) : kMixerScanLimit;
    for (uint32_t at = 0; at < limit && at + 8 <= uint32_t(m_iCmdBufferSize);) {
        const uint32_t opcode = Le32(frame + at);
        const uint32_t size = Le32(frame + at + 4);
        // A size below 8 could keep the walk from moving on, and one larger than the rest would
        // read past the buffer: with 100 bytes and at = 60, a size of 41 ends the scan.
        if (opcode == kCmdEnd || size < 8 || size > uint32_t(m_iCmdBufferSize) - at)
            break;
        const uint8_t* record = frame + at;
        if (opcode == 0x50 && size >= 12) {
            if (SMixerVoice* voice = MixerVoiceOf(Le32(record + 8)))
                voice->m_bHold = 1;
        } else if (opcode == 4 && size >= 12) {
            const uint32_t ref = Le32(record + 8);
            SMixerVoice* voice = MixerVoiceOf(ref);
            if (voice) {
                KVN_SOUND_TRACE("sound: remove ref=%x after %.2fs", ref, SecondsSince(voice->m_lStartTime));
                // From here on MixerVoiceOf skips this voice, so a later start with the same ref
                // gets another voice while this one fades.
                voice->m_bStopping = 1;
                // A held voice is not mixed and nothing renders during a movie, so a fade would
                // not count down; such voices are freed at once.
                if (voice->m_bHold || s_lPlayingMovies > 0 || !(voice->m_dStep > 0))
                    MixerFreeVoice(*voice);
                else
                    voice->m_lFade = kMixerStopFade;
            } else {
                KVN_SOUND_TRACE("sound: remove ref=%x miss", ref);
            }
        } else if (opcode == 1 && size >= 84) {
            ApplyStart(record);
        }
        at += size;
    }
}

void ZDllSoundSDL::ApplyStart(const uint8_t* record)
{
    const uint32_t startMode = Le32(record + 12);
    const uint32_t hold = Le32(record + 16);
    const uint32_t loop = Le32(record + 28);
    const uint32_t ref = Le32(record + 32);
    const uint32_t waveId = Le32(record + 36);
    const uint32_t kind = Le32(record + 40);
    const int32_t pitch = LeI32(record + 44);
    const int32_t offset256 = LeI32(record + 52);
    const int32_t volume = LeI32(record + 56);
    const int32_t direction = LeI32(record + 80);
    KVN_SOUND_TRACE("sound: apply ref=%x wave=%06x", ref, waveId);
    if (waveId == 0)
        return;
    SMixerVoice* voice = MixerVoiceOf(ref);
    const bool same = voice && voice->m_pWave && voice->m_pWave->m_lId == waveId;
    // A record without the start bit can bring in a loop that is not playing, but not a one-shot,
    // which would otherwise restart after it had ended.
    if (!same && !(startMode & 1) && loop == 0)
        return;
    SDecodedWave* wave = same ? voice->m_pWave : WaveLookup(waveId);
    if (!wave)
        return;
    float v = float(volume) / 16383.0f;
    // A volume outside 0..16383 becomes silence, not full volume.
    if (!(v >= 0.0f && v <= 1.0f))
        v = 0.0f;
    // The direction is in degrees: 90 gives pan -1 and a right gain of 0, -90 gives pan 1 and a
    // left gain of 0.
    const double pan = -std::sin(double(direction) * 3.14159265358979323846 / 180.0);
    // Pitch 4096 plays at the wave's own rate: a 24000 Hz wave then advances 0.5 frames per output
    // frame.
    double step = pitch > 0 ? double(wave->m_lRate) / kMixerRate * double(pitch) / 4096.0 : 0.0;
    if (step >= 64.0)
        step = 1.0;
    float left = v, right = v;
    if (kind == 0 || kind == 10) {
        left = pan > 0 ? float(double(v) * (1 - pan)) : v;
        right = pan < 0 ? float(double(v) * (1 + pan)) : v;
    }
    const uint8_t wet = kind == 0 && wave->m_lChannels == 1;
    // An update leaves the position, the serial and the mixed gains alone, so the sound runs on
    // and MixVoice glides to the new gains.
    if (same) {
        voice->m_bWet = wet;
        voice->m_fGainLeft = left;
        voice->m_fGainRight = right;
        voice->m_bLoop = loop != 0;
        voice->m_dStep = step;
        voice->m_bHold = hold != 0;
        return;
    }
    // The offset counts 1/256 seconds: 128 at 24000 Hz is frame 12000.
    double position = double(offset256) * wave->m_lRate / 256.0;
    if (position < 0)
        position = 0;
    // While a wave is incomplete, m_lReady covers just the part decoded so far, so the total is
    // the length to test against.
    const uint32_t length = wave->m_bComplete ? wave->m_lReady : wave->m_lTotal;
    if (position >= length) {
        // A length of 0 has to leave here, before fmod divides by it. A loop offset of 2500 in
        // 1000 frames wraps to 500.
        if (length == 0 || loop == 0)
            return;
        position = std::fmod(position, double(length));
    }
    if (!voice) {
        for (SMixerVoice& candidate : s_aVoices) {
            if (candidate.m_bState == 0) {
                voice = &candidate;
                break;
            }
        }
    }
    if (!voice) {
        // With every voice busy, the one started longest ago gives way, even if it is held or
        // looping.
        voice = &s_aVoices[0];
        for (SMixerVoice& candidate : s_aVoices) {
            if (candidate.m_lSerial < voice->m_lSerial)
                voice = &candidate;
        }
        KVN_SOUND_TRACE("sound: steal ref=%x after %.2fs", voice->m_lRef, SecondsSince(voice->m_lStartTime));
    }
    voice->m_bState = 1;
    voice->m_bStopping = 0;
    voice->m_bWet = wet;
    voice->m_lFade = 0;
    voice->m_lSerial = ++s_lVoiceSerial;
    voice->m_lStartTime = SDL_GetTicksNS();
    voice->m_bHold = hold != 0;
    voice->m_bLoop = loop != 0;
    voice->m_lRef = ref;
    voice->m_pWave = wave;
    voice->m_dPosition = position;
    voice->m_dStep = step;
    // Both pairs are set, so a new sound begins at its own gain and does not glide from what the
    // slot held before.
    voice->m_fGainLeft = voice->m_fMixLeft = left;
    voice->m_fGainRight = voice->m_fMixRight = right;
    KVN_SOUND_TRACE("sound: start ref=%x wave=%06x step=%.3f vol=%.2f pan=%.2f", ref, waveId, step, double(v),
                    double(pan));
    if (wave->m_bStreamed && (startMode & 1))
        ReplyStreamStarted(ref, wave->m_pLipEntry);
}

void ZDllSoundSDL::ChooseReverbTarget()
{
    ReverbChooseTarget(m_vListener);
}
