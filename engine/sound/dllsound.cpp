/*
 * Runs the sound module: it creates, starts and stops sounds, sends command frames to the
 * synthesizer, and handles pause, listeners, scene changes and saved games. Sounds live in m_Pool
 * and are passed around as refs, which SRefToPtr turns back into pointers. AddNewPlayBuffer enters
 * a sound in m_Sources, and RemovePlayBuffer queues its ref in m_PendingStops. Commands are built
 * in one shared buffer at m_pCmdCursor, closed with an end mark and handed over by
 * SendCmdFrameBuffer. m_bClosing is raised while pool records are dropped in bulk, so that they
 * leave the scene's objects alone.
 */
#include "engine/sound/dllsound.h"

#include "engine/foundation/configuration.h"
#include "engine/foundation/fataltrap.h"
#include "engine/foundation/lebytes.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/soundobject.h"
#include "engine/objects/zcamera.h"
#include "engine/render/render.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"
#include "engine/sound/eventcontroller.h"
#include "engine/sound/frameupdate.h"
#include "engine/sound/soundgraph.h"
#include "engine/sound/memstream.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <climits>
#include <cmath>
#include <cstring>

// Starts at 3, the same default Initialize uses when the configuration has no "ListenerMode".
int g_iListenerMode = 3;
char* ZDllSound::lStartMetaData = nullptr;
char* ZDllSound::lEndMetaData = nullptr;
ZMessageResolver ZDllSound::m_msgNotifyStopped("MSG_SOUNDNOTIFYSTOPPED");
ZMessageResolver ZDllSound::m_msgNotifyStarted("MSG_SOUNDNOTIFYSTARTED");
ZMessageResolver ZDllSound::m_msgNotifyMetaStreamReady("MSG_SOUNDMETASTREAMREADY");
ZMessageResolver ZDllSound::m_msgActivateSoundEvents("ActivateSoundEvents");

namespace Audio {

ZDllSound* Module()
{
    return g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr;
}

}  // namespace Audio

namespace {

void Put32(char* at, uint32_t value)
{
    // Writes the low byte first whatever the machine's own order: 0x102 becomes 02 01 00 00.
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    std::memcpy(at, bytes, 4);
}

}  // namespace

ZDllSound::ZDllSound()
{
    ZAudioType<2>::ZPacked::BuildBitTable();
    m_pOwnedCmdBuffer = new char[kCmdBufferSize];
    std::memset(m_pOwnedCmdBuffer, 0, kCmdBufferSize);
    // Both pointers are views into the owned buffer; only m_pOwnedCmdBuffer is ever deleted.
    m_pCmdBuffer = m_pCmdCursor = m_pOwnedCmdBuffer;
}

ZDllSound::~ZDllSound()
{
    m_bClosing = 1;
    // The records are gone before the module is: nothing reaches it half destroyed.
    m_Pool.Destroy();
    m_PackedData.Free();
    MemStreamDestroy();
    delete m_pSoundGraph;
    m_pSoundGraph = nullptr;
    delete m_pEventController;
    m_pEventController = nullptr;
    delete[] m_pOwnedCmdBuffer;
    m_pOwnedCmdBuffer = m_pCmdBuffer = m_pCmdCursor = nullptr;
    // Cleared only if it still points here, so destroying one module does not unhook another.
    if (g_pSysInterface && g_pSysInterface->m_pSoundModule == this)
        g_pSysInterface->m_pSoundModule = nullptr;
}

int32_t ZDllSound::GameTime() const
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

void ZDllSound::InsertStart()
{
    ZFatalTrap("sound: InsertStart is not available");
}

// Life cycle.

void ZDllSound::Initialize()
{
    m_bClosing = 0;
    if (CConfiguration* configuration = g_pSysInterface ? g_pSysInterface->GetConfiguration() : nullptr)
        g_iListenerMode = configuration->GetGenericInt("ListenerMode", 3);
    // The installation comes before the reply area is asked for, since the metadata pointers below
    // lie inside that area.
    if (InstallSynthesizer())
        m_bSynthInstalled = 1;
    if (char* reply = GetSynthCmdArray()) {
        lStartMetaData = reply + 4096;
        // The range is 32768 bytes long, or eight blocks of 4096, and begins after the first 4096
        // bytes of the reply.
        lEndMetaData = reply + 36864;
    } else {
        lStartMetaData = lEndMetaData = nullptr;
    }
}

void ZDllSound::Init()
{
    InitListeners();
}

void ZDllSound::InitListeners()
{
    m_bMultiListener = 0;
    for (SListener& listener : m_aListeners)
        listener.m_bEnabled = 0;
    SetDefaultCameraListener();
    m_pPlayerListener = nullptr;
}

void ZDllSound::End()
{
    FreeSynth();
}

bool ZDllSound::WaitSynthReady(const char* what)
{
    // Without a synthesizer there is nothing to wait for, so this counts as ready and callers
    // carry on.
    if (!m_bSynthInstalled)
        return true;
    // The number of polls is limited so that a synthesizer that stays silent cannot hang the game.
    // The caller gets false and decides what to skip.
    for (int i = 0; i < kReadyPolls; ++i) {
        if (SynthModuleReady())
            return true;
    }
    SDL_Log("sound: the synthesizer never became ready (%s); going on without it", what);
    return false;
}

void ZDllSound::PushScene(const char* /*name*/)
{
    m_RefAlloc.Initialize();
    Audio::Events::Event_FrameUpdate.Clear();
    // Records a previous scene left are dropped without notifying its objects.
    const uint8_t closing = m_bClosing;
    // The old value is put back afterwards instead of 0, so a module that is already closing stays
    // that way.
    m_bClosing = 1;
    m_Pool.Initialize();
    m_bClosing = closing;
    delete m_pEventController;
    m_pEventController = new CEVENTCONTROLLER;
    if (char* reply = GetSynthCmdArray()) {
        // Leaves an empty frame in the reply area, an end mark of 8 bytes, so nothing from the
        // previous scene is read as a reply.
        Put32(reply, kCmdEnd);
        Put32(reply + 4, 8);
    }
    SendSynthCmd(kCmdPushScene);
    WaitSynthReady("scene push");
}

// The scene's objects are being taken down with it: its records neither notify nor delete them.
void ZDllSound::PopScene()
{
    const uint8_t closing = m_bClosing;
    m_bClosing = 1;
    // The pool goes first, while the packed records and the sound graph that its sounds may refer
    // to still exist.
    m_Pool.PopScene();
    m_bClosing = closing;
    delete m_pSoundGraph;
    m_pSoundGraph = nullptr;
    m_PackedData.Free();
    delete m_pEventController;
    m_pEventController = nullptr;
    Reset();
    // Must follow Reset, which has just set the listener to the renderer's camera 0. That camera
    // belongs to the scene being removed, so the pointer may not be kept.
    m_pCameraListener = nullptr;
    SendSynthCmd(kCmdPopScene);
    WaitSynthReady("scene pop");
}

void ZDllSound::Reset()
{
    // Only the lists of refs are emptied here; the sound records themselves belong to the pool.
    m_Sources.Clear();
    m_PendingStops.Clear();
    Audio::Events::Event_FrameUpdate.Clear();
    m_bMultiListener = 0;
    for (SListener& listener : m_aListeners)
        listener.m_bEnabled = 0;
    SetDefaultCameraListener();
    m_pPlayerListener = nullptr;
    m_bPaused = 0;
}

bool ZDllSound::SendCmdFrameBuffer()
{
    if (!m_bSynthInstalled)
        return true;
    // Refuses a cursor outside the buffer before anything is read through it.
    if (!m_pCmdCursor || m_pCmdCursor < m_pCmdBuffer || m_pCmdCursor - m_pCmdBuffer > m_iCmdBufferSize)
        return false;
    // The cursor has to stand on the end mark, not after it, and the mark's four bytes must fit in
    // the buffer. A frame without one stops the program, as the reader would run on into old data.
    if (m_pCmdCursor - m_pCmdBuffer > m_iCmdBufferSize - 4 || ReadLE32(m_pCmdCursor) != kCmdEnd)
        ZFatalTrap("sound: a command frame without its end mark");
    // Clears the ready state, so the next WaitSynthReady waits for this frame to be dealt with.
    ResetSynthReady();
    return true;
}

void ZDllSound::SendSynthCmd(uint32_t opcode)
{
    if (!m_bSynthInstalled)
        return;
    // The buffer is shared with the frame sent before, so it is not overwritten until the
    // synthesizer is ready. On a timeout the command is dropped.
    if (!WaitSynthReady("command"))
        return;
    // The frame is 16 bytes: the opcode with its size 8, then the end mark with its size 8. The
    // cursor is left at offset 8, on the mark, as SendCmdFrameBuffer requires.
    Put32(m_pCmdBuffer, opcode);
    Put32(m_pCmdBuffer + 4, 8);
    Put32(m_pCmdBuffer + 8, kCmdEnd);
    Put32(m_pCmdBuffer + 12, 8);
    m_pCmdCursor = m_pCmdBuffer + 8;
    SendCmdFrameBuffer();
}

char* ZDllSound::GetMetaDataBuffer(uint32_t i)
{
    char* reply = GetSynthCmdArray();
    // Block 0 starts at offset 4096, after the first part of the reply, and block 1 at 8192. An
    // index out of range gives null.
    return reply && i < kMetaBuffers ? reply + 4096 * (i + 1) : nullptr;
}

// Wave installation: one 140-byte record {opcode, 140, id, engine name}.

bool ZDllSound::AppendRecord(uint32_t opcode, int id, const char* name)
{
    if (!m_bSynthInstalled || id == -1)
        return false;
    // Keeps 8 bytes free behind the record, so the end mark InstallWaves writes always fits.
    if (!m_pCmdCursor || m_pCmdCursor < m_pCmdBuffer || m_pCmdCursor - m_pCmdBuffer > m_iCmdBufferSize - 140 - 8)
        return false;
    std::memset(m_pCmdCursor, 0, 140);
    Put32(m_pCmdCursor, opcode);
    Put32(m_pCmdCursor + 4, 140);
    Put32(m_pCmdCursor + 8, static_cast<uint32_t>(id));
    // The name fills the last 128 of the 140 bytes, after the 12 bytes of numbers. It is cut at
    // 127 characters and is followed by zeros from the memset.
    SDL_strlcpy(m_pCmdCursor + 12, name ? name : "", 128);
    m_pCmdCursor += 140;
    return true;
}

bool ZDllSound::InstallStreamWaves(int id, const char* name)
{
    // Rewinds the cursor and so begins a new batch; this has to be the first of the three install
    // calls. The rewind happens even if the id is -1 and no record is written.
    m_pCmdCursor = m_pCmdBuffer;
    return AppendRecord(0x102, id, name);
}

bool ZDllSound::InstallWaveHeaders(int id, const char* name)
{
    // Appends to the batch that is open and sends nothing.
    return AppendRecord(0x101, id, name);
}

bool ZDllSound::InstallWaves(int id, const char* name)
{
    // Ends the batch. After three records the end mark is at offset 420. With id -1 or no room
    // left the function returns here and the earlier records are not sent.
    if (!AppendRecord(0x100, id, name))
        return false;
    Put32(m_pCmdCursor, kCmdEnd);
    Put32(m_pCmdCursor + 4, 8);
    // Waits twice: here so that the previous frame is finished, and after sending so that the
    // waves are installed on return.
    if (!WaitSynthReady("wave install"))
        return false;
    SendCmdFrameBuffer();
    m_bInRender = 0;
    return WaitSynthReady("wave install");
}

// Listeners.

void ZDllSound::SetDefaultCameraListener()
{
    ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    // Without a renderer there is no camera listener, so the pointer may be null.
    m_pCameraListener = render ? render->GetCamera(0) : nullptr;
}

int ZDllSound::GetListenerMode() const
{
    return g_iListenerMode;
}

bool ZDllSound::ListenerEnable(int slot, uint64_t /*value*/, uint64_t geomRef)
{
    if (slot < 0 || slot >= kListeners)
        return false;
    m_aListeners[slot].m_rGeom = geomRef;
    m_aListeners[slot].m_bEnabled = 1;
    return true;
}

bool ZDllSound::ListenerDisable(int slot)
{
    if (slot < 0 || slot >= kListeners)
        return false;
    // The geom ref stays in the slot; m_bEnabled alone decides whether it counts.
    m_aListeners[slot].m_bEnabled = 0;
    return true;
}

// Volumes and pause.

void ZDllSound::SetAllVolumes(float volume)
{
    const float v = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
    RefRun run;
    m_Sources.RunInitNxtRef(run);
    // The table holds refs, and one may no longer name a live sound, so every result is tested.
    while (const REF* entry = m_Sources.RunNxtRefPtr(run)) {
        if (ZSoundObject* sound = SRefToPtr(static_cast<uint32_t>(*entry)))
            sound->m_fVolume = v;
    }
}

void ZDllSound::Pause(bool pause, bool apply)
{
    // A second pause would overwrite the pause stamp and a second resume would shift the start
    // times again, so a call that does not change the state is ignored.
    if (!apply || pause == (m_bPaused != 0))
        return;
    const int32_t now = GameTime();
    RefRun run;
    if (pause) {
        m_iPauseStamp = now;
        m_Sources.RunInitNxtRef(run);
        while (const REF* entry = m_Sources.RunNxtRefPtr(run)) {
            ZSoundObject* sound = SRefToPtr(static_cast<uint32_t>(*entry));
            // Only sounds that are playing are marked, and resuming touches only marked ones.
            if (sound && sound->IsPlaying())
                sound->m_lFlags |= ZSoundObject::kPaused;
        }
        m_bPaused = 1;
        return;
    }
    // From here the field holds the length of the pause, not its start. Paused at 10240 and
    // resumed at 12288 it becomes 2048 ticks, and the delays are corrected by 2.0 seconds.
    m_iPauseStamp = now - m_iPauseStamp;
    m_Pool.CorrectDelayValue(float(m_iPauseStamp) / 1024.0f);
    m_Sources.RunInitNxtRef(run);
    while (const REF* entry = m_Sources.RunNxtRefPtr(run)) {
        ZSoundObject* sound = SRefToPtr(static_cast<uint32_t>(*entry));
        if (sound && (sound->m_lFlags & ZSoundObject::kPaused)) {
            sound->m_lFlags &= ~ZSoundObject::kPaused;
            // Moves the start forward by the pause, so the time spent paused does not count as
            // played. In the example above a start of 9216 becomes 11264.
            sound->m_tStart.secs += m_iPauseStamp;
        }
    }
    m_bPaused = 0;
}

float ZDllSound::GetPitchChange(int cents)
{
    if (cents == 0)
        return 1.0f;
    // The factor is 1/1200, so the result is linear in cents and meets the octaves: 1200 gives 2.0
    // and 600 gives 1.5. The negative side is the reciprocal: -1200 gives 0.5.
    if (cents > 0)
        return 1.0f + float(cents) * 0.0008333333f;
    return 1.0f / (1.0f - float(cents) * 0.0008333333f);
}

namespace {

// Truncated toward zero, held inside int (a listener on the sound gives an endless attenuation).
int TruncToInt(double value)
{
    // Written as a negated test so that a value that is not a number also ends here, because
    // converting it or an out-of-range value to int is undefined.
    if (!(value > double(INT_MIN)))
        return INT_MIN;
    if (value >= double(INT_MAX))
        return INT_MAX;
    return static_cast<int>(value);
}

}  // namespace

int ZDllSound::CalcVolume(float percent)
{
    // No level, or less than none, is silence.
    if (!(percent > 0.0f))
        return -10000;
    // 100 percent gives 0 and 50 percent gives -903. The logarithm is why zero and below are dealt
    // with first.
    return TruncToInt(std::log10(percent * 0.01f) * 3000.0f);
}

int ZDllSound::CalcVolume(float minDist, float dist, float volume)
{
    if (minDist == 0.0f)
        minDist = 1.0f;
    // From the minimum distance outwards the distance term is zero. With minDist 10, dist 5 and
    // volume 100, r is 2 and the result is -40. At distance 0 the ratio is infinite, and
    // TruncToInt turns it into INT_MIN.
    const float r = dist < minDist ? minDist / dist : 0.0f;
    return TruncToInt((volume - 100.0f) * 100.0f - 10.0f * r * r);
}

float ZDllSound::CalcDelayTime(float dist)
{
    // The delay does not grow from zero: just below 1000 there is none, and at 1000 it is about
    // 2.9.
    return dist < 1000.0f ? 0.0f : dist * 0.002915452f;
}

// Sounds.

ZSoundObject* ZDllSound::AllocateObject()
{
    return SRefToPtr(m_Pool.AllocateObject());
}

void ZDllSound::DeleteSoundPtr(ZSoundObject* sound)
{
    if (sound)
        DeleteSnd(sound->m_rSelf);
}

uint32_t ZDllSound::SPtrToRef(const ZSoundObject* sound) const
{
    return sound ? sound->m_rSelf : 0;
}

ZSoundObject* ZDllSound::AddSound(int soundIndex, ZGEOM* geom, const float* dir, const float* pos)
{
    if (soundIndex == 0)
        return nullptr;
    // The record is taken before the sound index is checked, so each failure below has to end at
    // the Destroy call.
    const uint32_t ref = m_Pool.AllocateObject();
    ZSoundObject* sound = SRefToPtr(ref);
    if (!sound)
        return nullptr;
    const int volume = sound->m_cVolumePercent;
    sound->m_fMinDist = volume ? 10000.0f : 1.0f;
    // At 100 percent this is about 5120065. A volume of 0 gets the small range of 1 to 2 instead.
    sound->m_fMaxDist = volume ? float(volume) * 5.120065f * 10000.0f : 2.0f;
    sound->m_fDistScale = 1.0f;
    // Position and direction are used only as a pair; if either is missing the record's own values
    // stay.
    if (dir && pos) {
        std::memcpy(sound->m_vLocalPos, pos, sizeof sound->m_vLocalPos);
        std::memcpy(sound->m_vLocalDir, dir, sizeof sound->m_vLocalDir);
    }
    ZAudioTypeBase::ZPackedBase* record = GetPackedObject(static_cast<uint32_t>(soundIndex));
    if (record && record->GetType() >= 1 && record->GetControllerCount() < 32) {
        sound->SetOrigSoundIdx(soundIndex);
        // A sound without a geom is attached to the scene's root, if there is one.
        if (geom)
            sound->m_rParentGeom = geom->GetRef();
        else if (g_pEngineData && g_pEngineData->m_pRoot)
            sound->m_rParentGeom = reinterpret_cast<ZGEOM*>(g_pEngineData->m_pRoot)->GetRef();
        if (sound->Start())
            return sound;
    }
    // A refused start may have given the record back already.
    ZSoundObject::Destroy(SRefToPtr(ref));
    return nullptr;
}

uint32_t ZDllSound::AddSound3d(ZGEOM* geom, int soundIndex, const float* dir, const float* pos)
{
    return SPtrToRef(AddSound(soundIndex, geom, dir, pos));
}

uint32_t ZDllSound::AddSound2d(int soundIndex)
{
    ZSoundObject* sound = AddSound(soundIndex, nullptr, nullptr, nullptr);
    if (!sound)
        return 0;
    // Applied after AddSound has started the sound, so these values replace the ones set there. A
    // full 360 degree cone has no direction, and the cleared flags remove the marks of the room
    // test.
    sound->m_fConeInside = sound->m_fConeOutside = 360.0f;
    sound->m_cDefParam = 0;
    const int volume = sound->m_cVolumePercent;
    sound->m_fMinDist = volume ? 10000.0f : 1.0f;
    sound->m_fMaxDist = volume ? float(volume) * 5.120065f * 10000.0f : 2.0f;
    sound->m_fDistScale = 1.0f;
    sound->m_lFlags &= ~(ZSoundObject::kGraphTested | ZSoundObject::kOutsideRooms);
    return sound->m_rSelf;
}

bool ZDllSound::AddNewPlayBuffer(uint32_t ref)
{
    ZSoundObject* sound = SRefToPtr(ref);
    return sound ? AddNewPlayBuffer(sound) : false;
}

bool ZDllSound::AddNewPlayBuffer(ZSoundObject* sound)
{
    if (!sound)
        return false;
    // A sound already in m_Sources counts as success, which keeps its ref from being added twice.
    if (sound->m_lFlags & ZSoundObject::kInSources)
        return true;
    if (sound->m_lState != ZSoundObject::eStateReady)
        return false;
    // The original index may lead to another record than its own. What is found is stored with
    // SetSoundIdx, while the original index stays for the next choice.
    ZAudioTypeBase::ZPackedBase* record = GetPlayableSound(sound->m_iOrigSoundIdx, sound);
    if (!record)
        return false;
    const uint32_t index = record->AsIndex();
    const int32_t now = GameTime();
    sound->m_cVoice = 255;
    const float duration = GetWaveDuration(static_cast<int>(index));
    // Never less than 0.3, so an unknown or very short duration still gives the sound some time.
    sound->m_fTimeLeft = duration > 0.3f ? duration : 0.3f;
    sound->SetSoundIdx(static_cast<int>(index));
    sound->m_tStart.secs = now;
    sound->m_fTimeOffset = 0.0f;
    sound->m_fStartDelay = 0.0f;
    // Only a sound started at the very tick of the pause joins it; one started later while the
    // module is paused is not marked.
    if (m_bPaused && now == m_iPauseStamp)
        sound->m_lFlags |= ZSoundObject::kPaused;
    if (record->GetType() == ZAudioTypes::eSequence) {
        sound->m_cChildCount = static_cast<uint8_t>(static_cast<ZAudioType<3>::ZPacked*>(record)->EntryCount());
        sound->m_tStart.secs = now;
        sound->m_cSequencePos = 0;
        sound->m_lFlags |= ZSoundObject::kSequenceStarted | ZSoundObject::kSequence;
    } else if (record->GetType() == ZAudioTypes::eSound) {
        sound->PlayFrom(*static_cast<ZAudioType<1>::ZPacked*>(record));
    } else {
        // Any other record type leaves before the state changes, so the sound stays ready and is
        // not entered in m_Sources.
        return false;
    }
    sound->m_lState = ZSoundObject::eStateStarting;
    m_Sources.Add(sound->m_rSelf);
    sound->m_lFlags |= ZSoundObject::kPlaying | ZSoundObject::kInSources;
    return true;
}

ZSoundObject* ZDllSound::RemovePlayBuffer(uint32_t ref)
{
    ZSoundObject* sound = SRefToPtr(ref);
    if (!sound)
        return nullptr;
    sound->m_fPlayPos = 0.0f;
    // Must be read before the next line clears kPlaying. A deleted sound is queued even if it was
    // not playing.
    const bool queue = (sound->m_lFlags & ZSoundObject::kPlaying) ||
                       (sound->m_lState == ZSoundObject::eStateDeleted);
    sound->m_lFlags &= ~(ZSoundObject::kPlaying | ZSoundObject::kPaused);
    // The flag keeps the ref from being queued twice when a sound is stopped again before the
    // queue is handled. The sound stays in m_Sources here.
    if (queue && !(sound->m_lFlags & ZSoundObject::kStopQueued)) {
        m_PendingStops.Add(ref);
        sound->m_lFlags |= ZSoundObject::kStopQueued;
    }
    return sound;
}

// Ref chains.

void ZDllSound::FreeRefChain(uint32_t chain)
{
    if (chain)
        m_RefAlloc.FreeChain(chain);
}

void ZDllSound::NotifyStopped(uint32_t chain, SSndMsg* message)
{
    if (m_RefAlloc.Used() <= 0)
        return;
    // The values in this chain are geom refs, and a zero or dead one is passed over.
    m_RefAlloc.Walk(chain, [&](uint64_t value) {
        if (ZGEOM* geom = value ? ZGEOM::RefToPtr(static_cast<unsigned long>(value)) : nullptr)
            geom->SendCommand(m_msgNotifyStopped.Id(), message, nullptr);
    });
}

void ZDllSound::NotifyStarted(uint32_t chain, SSourceStarted* message)
{
    if (m_RefAlloc.Used() <= 0)
        return;
    m_RefAlloc.Walk(chain, [&](uint64_t value) {
        if (ZGEOM* geom = value ? ZGEOM::RefToPtr(static_cast<unsigned long>(value)) : nullptr)
            geom->SendCommand(m_msgNotifyStarted.Id(), message, nullptr);
    });
}

void ZDllSound::DeleteRefChain(uint32_t chain)
{
    if (m_RefAlloc.Used() <= 0 || !chain)
        return;
    // The refs are copied out first, because destroying a sound during the walk could change the
    // chain being walked. Here the values are sound refs, not geom refs.
    uint32_t refs[ZRefAlloc::kNodes];
    uint32_t count = 0;
    m_RefAlloc.Walk(chain, [&](uint64_t value) {
        if (count < ZRefAlloc::kNodes)
            refs[count++] = static_cast<uint32_t>(value);
    });
    for (uint32_t i = 0; i < count; ++i)
        ZSoundObject::Destroy(SRefToPtr(refs[i]));
    FreeRefChain(chain);
}

void ZDllSound::GetRefChainObjects(uint32_t chain, REFTAB32* table)
{
    if (!table)
        return;
    m_RefAlloc.Walk(chain, [&](uint64_t value) {
        // Stores the object's address in the table, not its ref, so the entries are good only
        // while those sounds exist.
        if (ZSoundObject* sound = SRefToPtr(static_cast<uint32_t>(value)))
            table->Add(static_cast<REF>(reinterpret_cast<uintptr_t>(sound)));
    });
}

// Memory stream.

void ZDllSound::MemStreamDestroy()
{
    delete m_pMemStream;
    m_pMemStream = nullptr;
}

bool ZDllSound::MemStreamPushData(const void* data, int size)
{
    if (m_pMemStream && m_bSynthInstalled)
        return m_pMemStream->PushData(data, size);
    // Without a stream or a synthesizer the data is dropped and reported as accepted, so callers
    // need no special case.
    return true;
}

// Saved games.

void ZDllSound::SaveObject(IOutputSerializerStream& stream)
{
    // The order of these writes is the save format, and LoadObject has to read in the same order.
    // Cam1 is the player listener and Cam2 the camera listener, with 0 for none.
    m_PackedData.Serialize(stream);
    unsigned cam1 = m_pPlayerListener ? static_cast<unsigned>(m_pPlayerListener->GetRef()) : 0;
    unsigned cam2 = m_pCameraListener ? static_cast<unsigned>(m_pCameraListener->GetRef()) : 0;
    stream.Exchange("Cam1", cam1);
    stream.Exchange("Cam2", cam2);
    stream.ExchangeReftab(stream.GetToken("Sources"), m_Sources);
    if (m_pEventController)
        m_pEventController->Save(stream);
    m_Pool.Save(stream, m_RefAlloc);
}

void ZDllSound::LoadObject(IInputSerializerStream& stream)
{
    // Drops the receivers of the running game, so none of them is called for a sound the load
    // replaces.
    Audio::Events::Event_FrameUpdate.Clear();
    m_PackedData.Serialize(stream);
    unsigned cam1 = 0;
    unsigned cam2 = 0;
    stream.Exchange("Cam1", cam1);
    stream.Exchange("Cam2", cam2);
    m_pPlayerListener = cam1 ? ZGEOM::RefToPtr(cam1) : nullptr;
    m_pCameraListener = cam2 ? ZGEOM::RefToPtr(cam2) : nullptr;
    stream.ExchangeReftab(stream.GetToken("Sources"), m_Sources);
    if (m_pEventController)
        m_pEventController->Load(stream);
    // The ref chains are emptied before the pool is loaded, since the load is given m_RefAlloc and
    // builds the saved chains in it.
    m_RefAlloc.Initialize();
    // The records replaced by the saved ones neither notify nor delete the loading scene's objects.
    const uint8_t closing = m_bClosing;
    m_bClosing = 1;
    m_Pool.Load(stream, m_RefAlloc);
    m_bClosing = closing;
    // A loaded game starts unpaused, even if the module was paused when the load began.
    m_bPaused = 0;
}

void ZDllSound::ExchangeObject(ISerializerStream& stream)
{
    if (stream.IsSaving())
        SaveObject(static_cast<IOutputSerializerStream&>(stream));
    else
        LoadObject(static_cast<IInputSerializerStream&>(stream));
}
