// The desktop module's part of the command frame: the fixed frame and reply buffers, the
// completion of start records (volume, occlusion, direction, pitch), the duplicate-build guard
// and the stream-start replies with their lip-block slots.
#include "host/sound/dllsoundsdl.h"

#include "engine/actors/poseanim.h"
#include "engine/foundation/envswitch.h"
#include "engine/foundation/linkreftab.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/geom.h"
#include "engine/sound/soundgraph.h"
#include "engine/sound/startrecord.h"
#include "host/sound/mixervoices.h"
#include "host/sound/modsound.h"
#include "host/sound/pcstream.h"
#include "host/sound/wavecache.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

// Completes start records for the synthesizer and writes the replies that the engine reads back.
// BuildFrame passes each new frame to the base class, and AddSourceCommand turns a sound's level,
// position and pitch into the integers of its record. ReplyStreamStarted appends to s_SynthReplies
// at m_lReplyCursor, whose non-zero value makes FrameReady true until SignalSoundEngineReady
// rewinds it. The first 4096 bytes of that buffer hold the replies and the lip blocks follow, with
// s_aPoseOwners naming the ref that holds each slot.
char ZDllSoundSDL::s_CmdFrameBuffer[ZDllSound::kCmdBufferSize];
char ZDllSoundSDL::s_SynthReplies[ZDllSound::kReplyBufferSize];
uint32_t ZDllSoundSDL::s_aPoseOwners[ZDllSoundSDL::kLipSlots];

namespace {

// Writes the low byte first whatever the host's byte order, and needs no alignment: 0x1008 is
// stored as 08 10 00 00.
void ReplyPut32(char* at, uint32_t value)
{
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    std::memcpy(at, bytes, 4);
}

// Truncation toward zero, held inside int32 (a volume or pitch from any data is a number).
int32_t StartTrunc(double value)
{
    // The negated test also catches NaN, which gives 0; converting it to an integer would be
    // undefined.
    if (!(value > -2147483648.0))
        return value != value ? 0 : INT32_MIN;
    return value < 2147483647.0 ? int32_t(value) : INT32_MAX;
}

}  // namespace

ZDllSoundSDL::ZDllSoundSDL()
{
    SetCmdFrameBuffer(s_CmdFrameBuffer, kCmdBufferSize);
    m_lReplyCursor = 0;
    m_bInRender = 0;
    // An end record of 8 bytes stands at the front from the start, so a reader finds an empty list
    // before the first reply.
    ReplyPut32(s_SynthReplies, kCmdEnd);
    ReplyPut32(s_SynthReplies + 4, 8);
    // Speaking bodies step their lip poses through the lip blocks of the streams this module plays.
    ZPoseAnim::s_pAdvanceSpeechPose = SoundAdvanceSpeechPose;
}

char* ZDllSoundSDL::GetSynthCmdArray()
{
    return s_SynthReplies;
}

void ZDllSoundSDL::SignalSoundEngineReady()
{
    // Later replies overwrite the old ones from the front. Lip slots keep their owners, since
    // their blocks may outlast the reply that announced them.
    m_lReplyCursor = 0;
    ReplyPut32(s_SynthReplies, kCmdEnd);
    ReplyPut32(s_SynthReplies + 4, 8);
}

void ZDllSoundSDL::FreeSynth()
{
    std::memset(s_aPoseOwners, 0, sizeof s_aPoseOwners);
}

void ZDllSoundSDL::BuildFrame(LINKSORTREFTAB& priority, REFTAB32& leftCandidates, REFTAB32& stopList)
{
    // A second build within one frame starts nothing. The frame time alone cannot tell: it
    // stands still while the scene is paused, when the menus still start their sounds.
    const int32_t now = g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
    const uint32_t frame = g_pSysInterface ? g_pSysInterface->m_lFrameCount : 0;
    if (now != m_iLastBuildTime || frame != m_lLastBuildFrame) {
        m_iLastBuildTime = now;
        m_lLastBuildFrame = frame;
        ZDllSound::BuildFrame(priority, leftCandidates, stopList);
        return;
    }
    // Only the priority table is replaced by an empty one; the stop list still goes through, so
    // stops are not lost in a repeated build.
    LINKSORTREFTAB none(32, 0);
    ZDllSound::BuildFrame(none, leftCandidates, stopList);
    if (EnvSwitchOn("KELVANE_SOUND_LOG") && ++m_lDuplicateBuilds % 10 == 0)
        SDL_Log("sound: duplicate frame build skipped");
}

bool ZDllSoundSDL::VoiceTimeLeft(uint32_t ref, uint32_t waveId, float& seconds) const
{
    const SMixerVoice* voice = MixerVoiceOf(ref);
    // A looping voice has no end to count down to. The negated step test rejects zero, negative
    // and NaN steps before the division, and seconds is left untouched on false.
    if (!voice || !voice->m_pWave || voice->m_pWave->m_lId != waveId || voice->m_bLoop || !(voice->m_dStep > 0.0))
        return false;
    const SDecodedWave& wave = *voice->m_pWave;
    // The frames actually decoded count once decoding is complete; until then the total stands in
    // for them.
    const double frames = double(wave.m_bComplete ? wave.m_lReady : wave.m_lTotal);
    // With 30000 frames, position 10000 and step 2, 10000 output frames remain, which kMixerRate
    // turns into seconds.
    const double left = (frames - voice->m_dPosition) / (voice->m_dStep * double(kMixerRate));
    seconds = left > 0.0 ? float(left) : 0.0f;
    return true;
}

// The caller must have set the record's path, ref and wave id, which are read here. Besides the
// record, the sound's m_fTimeLeft may change.
void ZDllSoundSDL::AddSourceCommand(ZSoundObject* sound, SStartSoundBase* record)
{
    record->m_lOpcode = SStartSoundBase::kOpcode;
    record->m_lSize = SStartSoundBase::kSize;
    const int32_t occlusion = m_pSoundGraph ? m_pSoundGraph->GetPathOcclusion(record->m_iPath) : 0;
    const int32_t kind = sound->m_iSourceValue;
    const bool positional = kind == 0 || kind == 10;
    float level;
    float volume;
    if (positional) {
        float point[3];
        std::memcpy(point, m_vListener, sizeof point);
        // This other point serves only GetSndVolume; the distance falloff below still measures
        // from m_vListener.
        if (kind == 0 && !m_bMultiListener && m_pPlayerListener && sound->m_fConeInside != 360.0f) {
            point[0] = point[1] = point[2] = 0.0f;
            m_pPlayerListener->m_pBaseGeom->GetRootPoint(point);
            point[1] += 180.0f;
        }
        level = GetSndVolume(point, sound);
        float gain = level;
        // The factor is 100/16383, so one unit of occlusion removes one step of the record's
        // volume scale: 8192 lowers a level of 80 to about 30. The level itself stays as it was
        // for the dry volume.
        if (occlusion >= 1) {
            gain = level + float(occlusion) * -0.006103888f;
            gain = gain > 0.0f ? gain : 0.0f;
        }
        const float d2 = vdist2(sound->m_vWorldPos, m_vListener);
        const float d = std::sqrt(d2);
        const float maximum = sound->m_fMaxDist;
        const float minimum = sound->m_fMinDist * sound->m_fDistScale;
        // A maximum of 0 means no limit. Past the minimum the gain falls with distance: 80 at
        // distance 800 with a minimum of 200 gives 20.
        if (maximum != 0.0f && d2 >= maximum * maximum)
            gain = 0.0f;
        else if (d > 0.0f && d > minimum)
            gain = gain * minimum / d;
        volume = gain;
    } else {
        level = volume = VolumeTerm(*sound);
    }
    volume = volume < 0.0f ? 0.0f : (volume > 100.0f ? 100.0f : volume);
    // Maps 0..100 onto 0..16383, so 50 gives 8191. A NaN slips through the clamp above and becomes
    // 0 here.
    record->m_iVolume = StartTrunc(volume * 16383.0f / 100.0f);
    // Taken from the level before occlusion and distance, so a muffled or distant sound keeps its
    // full dry volume.
    const int32_t dry = level > 0.0f ? StartTrunc((level < 100.0f ? level : 100.0f) * 16383.0f / 100.0f) : 0;
    for (int32_t& word : record->m_aiDryVolume)
        word = dry;
    record->m_iDryVolume = dry;

    SoundModSetListener(m_vListenerCopy, m_mListener);

    record->m_iDirection = 0;
    if (positional) {
        const float offset[3] = {sound->m_vWorldPos[0] - m_vListener[0], sound->m_vWorldPos[1] - m_vListener[1],
                                 sound->m_vWorldPos[2] - m_vListener[2]};
        // A source exactly at the listener has no direction and keeps 0.
        if (offset[0] != 0.0f || offset[1] != 0.0f || offset[2] != 0.0f) {
            float local[3];
            vmtmul(local, offset, m_mListener);
            // The angle in [0, 2 pi) exactly: the fast table angle puts a source on the x axis
            // at 89 degrees.
            float angle = std::atan2(local[0], local[2]);
            // Moves the left half, where atan2 is negative, into the upper range: local (-1, 0, 2)
            // gives about -26.6 degrees, stored as 333.
            if (angle < 0.0f)
                angle += 6.2831855f;
            record->m_iDirection = StartTrunc(angle * 57.295776f);
        }
    }

    double cents = double(sound->m_iPitch);
    if (sound->m_pAudioGroup) {
        const double group = std::trunc(double(sound->m_pAudioGroup->PitchOffset()));
        // False only for NaN, which would otherwise wipe out the sound's own pitch as well.
        if (group == group)
            cents += group;
    }
    const double p = double(StartTrunc(cents));
    // Linear within each direction, with 4096 as normal speed: 1200 gives 8192, -1200 gives 2048,
    // and 600 gives 6144.
    const double ratio = p >= 0.0 ? float(p) / 1200.0f + 1.0f : 1.0f / (float(-p) / 1200.0f + 1.0f);
    record->m_iPitch = StartTrunc(float(ratio) * 4096.0f);

    float left = 0.0f;
    // Without a matching voice the sound keeps its previous time left.
    if (VoiceTimeLeft(record->m_lRef, record->m_lWaveId, left))
        sound->m_fTimeLeft = left > 0.0f ? left : 0.0f;

    if (EnvSwitchOn("KELVANE_SOUND_LOG")) {
        if (sound->m_fTimeLeft > 5.0f && ++m_lLeftLogCount % 30 == 0)
            SDL_Log("sound: left ref=%x left=%.2f delta=%d pitch=%d engine=%.2f", record->m_lRef,
                    double(sound->m_fTimeLeft), sound->m_iPitchDelta, record->m_iPitch, double(sound->m_fTimeLeft));
        if (record->m_lStartMode & 1) {
            ZAudioType<4>::ZPacked* wave = sound->GetWave();
            SDL_Log("sound: cmd ref=%x wave=%06x dur=%.2f loops=%d timeleft=%.2f pitch=%d offset=%.2f",
                    record->m_lRef, record->m_lWaveId, wave ? double(wave->Length()) : 0.0, int(record->m_lLoop),
                    double(sound->m_fTimeLeft), record->m_iPitch, double(sound->m_fPlayPos));
        }
    }
}

void ZDllSoundSDL::ReplyStreamStarted(uint32_t ref, const SPcStreamEntry* entry)
{
    // The two started records (24 bytes) and the end record (8) must fit: 4064 + 32 = 4096. Beyond
    // that the reply is dropped, as writing on would run into the first lip block.
    if (m_lReplyCursor > 4064)
        return;
    // The lip record needs 16 bytes more, hence 4048. Between the two limits the stream is still
    // reported as started, just without a lip slot.
    if (entry && m_lReplyCursor <= 4048) {
        int slot = -1;
        for (int i = 0; i < kLipSlots && slot < 0; ++i) {
            // A slot is also free once its owner's ref no longer resolves, so slots of vanished
            // sounds are reused without an explicit release.
            if (s_aPoseOwners[i] == 0 || !SRefToPtr(s_aPoseOwners[i]))
                slot = i;
        }
        // Slot 0 lies at offset 4096, just past the replies. The slot is claimed only after the
        // read succeeds, so a failed read leaves it free.
        if (slot >= 0 && PcStreamReadLipBlock(*entry, 0, 0, s_SynthReplies + kLipSlotSize * (slot + 1))) {
            s_aPoseOwners[slot] = ref;
            char* at = s_SynthReplies + m_lReplyCursor;
            ReplyPut32(at, 0x1008);
            ReplyPut32(at + 4, 16);
            ReplyPut32(at + 8, ref);
            ReplyPut32(at + 12, uint32_t(slot));
            m_lReplyCursor += 16;
        }
    }
    char* at = s_SynthReplies + m_lReplyCursor;
    ReplyPut32(at, 0x1003);
    ReplyPut32(at + 4, 12);
    ReplyPut32(at + 8, ref);
    ReplyPut32(at + 12, 0x1001);
    ReplyPut32(at + 16, 12);
    ReplyPut32(at + 20, ref);
    m_lReplyCursor += 24;
    // The end record is not counted in the cursor, so the next reply overwrites it and the list
    // stays terminated after each call.
    ReplyPut32(s_SynthReplies + m_lReplyCursor, kCmdEnd);
    ReplyPut32(s_SynthReplies + m_lReplyCursor + 4, 8);
}
