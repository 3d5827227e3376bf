/*
 * Implements the sound events that scene objects carry: playing a sound at a geom, supplying the
 * sound definitions, marking the geom of the 3D music and grouping sources. Static registrations
 * tie each event class to its name and the geom class it belongs to, and property chains say which
 * fields go to the scene and save streams. The work happens in Init or, for ZAudio_PlaySound, on a
 * message. Sounds are held by reference and looked up in the sound module at each use, so code
 * here has to cope with a missing module or sound.
 */
#include "engine/sound/audioevents.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/soundobject.h"
#include "engine/objects/zsndobj.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zgroup.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/musiccontroller.h"
#include "engine/sound/sdowner.h"

namespace {

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
constexpr unsigned kBoth = kSceneStream | kSaveStream;

const ZRoutineRegistration<ZAudio_AttachToGeom> s_AttachToGeom("ZGEOM_Audio_AttachToGeom", "Audio_AttachToGeom",
                                                                "ZGEOM", 0);
const ZRoutineRegistration<ZAudio_Definitions> s_Definitions("ZGEOM_Audio_Definitions", "Audio_Definitions", "ZGEOM",
                                                              ZEventBase::kCommand);
const ZRoutineRegistration<ZAudio_PlaySound> s_PlaySound("ZGEOM_Audio_PlaySound", "Audio_PlaySound", "ZGEOM",
                                                          ZEventBase::kCommand);
const ZRoutineRegistration<ZAudio_Set3DMusic> s_Set3DMusic("ZSNDOBJ_Audio_Set3DMusic", "Audio_Set3DMusic", "ZSNDOBJ",
                                                            ZEventBase::kCommand);
const ZRoutineRegistration<ZAudioSourceGroup> s_GroupSources("ZSNDOBJ_Audio_GroupSources", "Audio_GroupSources",
                                                              "ZSNDOBJ", 0);

const RTP::ZPropertyBase s_AttachSound = {nullptr, nullptr, kBoth, kMember<&ZAudio_AttachToGeom::m_lSound>};

const RTP::ZPropertyBase s_DefInterface = {nullptr, nullptr, kSceneStream, kMember<&ZAudio_Definitions::m_pInterface>};
// Chains are linked back to front: each entry points to the one declared before it, and the
// class's Info names the last one as its head.
const RTP::ZPropertyBase s_DefGeneral = {&s_DefInterface, nullptr, kSceneStream,
                                         kMember<&ZAudio_Definitions::m_pGeneral>};

// Goes to the save stream alone, as a sound that is playing belongs to a running game and not to
// the scene's description.
const RTP::ZPropertyBase s_PlayCurrent = {nullptr, nullptr, kSaveStream, kMember<&ZAudio_PlaySound::m_rCurrent>};
const RTP::ZPropertyBase s_PlayStop = {&s_PlayCurrent, nullptr, kBoth, kMember<&ZAudio_PlaySound::m_nStop>};
const RTP::ZPropertyBase s_PlayPlay = {&s_PlayStop, nullptr, kBoth, kMember<&ZAudio_PlaySound::m_nPlay>};
const RTP::ZPropertyBase s_PlaySoundIdx = {&s_PlayPlay, nullptr, kBoth, kMember<&ZAudio_PlaySound::m_lSound>};

const RTP::ZPropertyBase s_GroupTable = {nullptr, nullptr, kBoth, kMember<&ZAudioSourceGroup::m_Sources>};
const RTP::ZPropertyBase s_GroupFlag = {&s_GroupTable, nullptr, kBoth, kMember<&ZAudioSourceGroup::m_bFlag>};

ZGROUP* AsGroup(ZGEOM* geom)
{
    return geom && geom->IsA<ZGROUP>() ? static_cast<ZGROUP*>(geom) : nullptr;
}

unsigned short RegisterMessage(const char* name)
{
    // Without engine data there is no message table, and the id is 0.
    return g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

}  // namespace

const RTP::ZPropertyInfo ZAudio_AttachToGeom::Info = {&s_AttachSound, &ZEventBase::Info, "ZAudio_AttachToGeom"};
const RTP::ZPropertyInfo ZAudio_Definitions::Info = {&s_DefGeneral, &ZEventBase::Info, "ZAudio_Definitions"};
const RTP::ZPropertyInfo ZAudio_PlaySound::Info = {&s_PlaySoundIdx, &ZEventBase::Info, "ZAudio_PlaySound"};
const RTP::ZPropertyInfo ZAudio_Set3DMusic::Info = {nullptr, &ZEventBase::Info, "ZAudio_Set3DMusic"};
const RTP::ZPropertyInfo ZAudioSourceGroup::Info = {&s_GroupFlag, &ZEventBase::Info, "ZAudioSourceGroup"};

namespace Audio {

ZSNDOBJ* EventEmitter(const ZEventBase& event)
{
    ZGEOM* geom = event.m_pGeom;
    return geom && geom->IsA<ZSNDOBJ>() ? static_cast<ZSNDOBJ*>(geom) : nullptr;
}

ZSoundObject* EventSound(const ZEventBase& event)
{
    ZSNDOBJ* emitter = EventEmitter(event);
    return emitter ? emitter->GetSoundObject() : nullptr;
}

int32_t GameTicks()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

float GameSeconds()
{
    // A tick is 1/1024 second, so 2048 ticks give 2.0.
    return float(GameTicks()) * 0.0009765625f;
}

float FrameSeconds()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

float Random()
{
    return g_pSysInterface ? g_pSysInterface->FRand(nullptr, 0) : 0.0f;
}

}  // namespace Audio

void ZAudio_AttachToGeom::Init()
{
    if (!Audio::Module() || m_lSound == 0 || !m_pGeom)
        return;
    ZGEOM* parent = m_pGeom->ParentGroup();
    // The sound goes into the room that owns the parent group, not into the parent itself. If no
    // such room is found, no sound is added.
    ZGROUP* room = parent ? AsGroup(parent->m_pBaseGeom->GetOwnerRoom()) : nullptr;
    if (!room)
        return;
    // The geom's own frame (identity, origin; rows stored z, y, x) carried to the root.
    float matrix[9] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    float position[3] = {0.0f, 0.0f, 0.0f};
    // Overwrites both arrays in place, so they have to hold the starting frame before the call.
    m_pGeom->GetRootMatPos(matrix, position);
    room->AddSound3d(matrix, position, static_cast<int>(m_lSound), 0, 0, 0);
}

void ZAudio_AttachToGeom::CopyData(ZEventBase* source)
{
    // The cast gives null for a source of another event class, and the sound then stays as it was.
    if (auto* other = dynamic_cast<ZAudio_AttachToGeom*>(source))
        m_lSound = other->m_lSound;
}

// The game data may still name a set that this event took over: the slot is emptied first.
ZAudio_Definitions::~ZAudio_Definitions()
{
    if (g_pGameData && g_pGameData->m_pSoundDefinitions == m_pGeneral)
        g_pGameData->m_pSoundDefinitions = nullptr;
    if (g_pGameData && g_pGameData->m_pAudioOSD == m_pInterface)
        g_pGameData->SetAudioOSDInterface(nullptr);
    delete m_pGeneral;
    delete m_pInterface;
}

void ZAudio_Definitions::Init()
{
    if (!g_pGameData)
        return;
    // The first event to arrive fills a slot and later ones leave it alone. The game data only
    // borrows the pointers: this event still owns both objects and deletes them in its destructor.
    if (!g_pGameData->m_pSoundDefinitions)
        g_pGameData->m_pSoundDefinitions = m_pGeneral;
    if (!g_pGameData->m_pAudioOSD)
        g_pGameData->SetAudioOSDInterface(m_pInterface);
}

// The ids are looked up by name here, so they are defaults that a scene or save stream can replace
// through the properties.
ZAudio_PlaySound::ZAudio_PlaySound() : m_nPlay(RegisterMessage("Activate")), m_nStop(RegisterMessage("Deactivate")) {}

ZAudio_PlaySound::~ZAudio_PlaySound()
{
    StopSound();
}

void ZAudio_PlaySound::CopyData(ZEventBase* source)
{
    if (auto* other = dynamic_cast<ZAudio_PlaySound*>(source)) {
        m_lSound = other->m_lSound;
        m_nPlay = other->m_nPlay;
        m_nStop = other->m_nStop;
    }
    // The sound being played stays with the source event. If the copy shared the reference,
    // stopping one would fade out the other's sound.
    m_rCurrent = 0;
}

int ZAudio_PlaySound::Command(unsigned short id, void*)
{
    if (id == m_nPlay)
        PlaySound();
    else if (id == m_nStop)
        StopSound();
    return 0;
}

void ZAudio_PlaySound::StopSound()
{
    ZDllSound* module = Audio::Module();
    if (module && m_rCurrent) {
        if (ZSoundObject* sound = module->SRefToPtr(m_rCurrent)) {
            // PlaySound cleared this flag to keep the object alive; it is set again so that the
            // sound is freed once the fade has ended. The reference is dropped at once, without
            // waiting for the fade.
            sound->m_lFlags |= ZSoundObject::kFreeWhenStopped;
            sound->SetFadeOut(0.2f, 0.0f, 0.0f);
        }
    }
    m_rCurrent = 0;
}

void ZAudio_PlaySound::PlaySound()
{
    // Comes before the checks, so a second play message replaces the running sound instead of
    // layering another over it, and the old one fades even when no new one can start.
    StopSound();
    ZDllSound* module = Audio::Module();
    if (!module || m_lSound == 0 || !m_pGeom)
        return;
    ZGROUP* parent = AsGroup(m_pGeom->ParentGroup());
    if (!parent)
        return;
    float matrix[9];
    float position[3];
    // The sound is added to the direct parent, so the geom's own matrix and position are passed on
    // without being carried to the root.
    m_pGeom->GetMatPos(matrix, position);
    m_rCurrent = parent->AddSound3d(matrix, position, static_cast<int>(m_lSound), 0, 0, 0);
    // Keeps the sound object from being freed when it runs out, so m_rCurrent can still be
    // resolved by a later StopSound.
    if (ZSoundObject* sound = module->SRefToPtr(m_rCurrent))
        sound->m_lFlags &= ~ZSoundObject::kFreeWhenStopped;
}

void ZAudio_Set3DMusic::Init()
{
    ZMusicController* music = Audio::GetLevelMusicController();
    if (!g_pGameData || !music || !m_pGeom)
        return;
    // Stores a reference rather than a pointer; when several such events are initialised, the last
    // one wins.
    music->m_r3DMusicGeom = m_pGeom->GetRef();
    if (ZSoundObject* sound = Audio::EventSound(*this))
        sound->m_lFlags &= ~ZSoundObject::kFreeWhenStopped;
}

void ZAudioSourceGroup::Init()
{
    ZDllSound* module = Audio::Module();
    if (!module)
        return;
    REFTAB32 sounds;
    const int count = m_Sources.Count();
    for (int i = 0; i < count; ++i) {
        // Entries that no longer resolve, are not sound objects or have no sound yet are skipped.
        // The group is made from what exists at this moment, and a sound created later is not
        // added to it.
        ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(m_Sources[i]));
        if (!geom || !geom->IsA<ZSNDOBJ>())
            continue;
        if (ZSoundObject* sound = static_cast<ZSNDOBJ*>(geom)->GetSoundObject())
            sounds.Add(sound->m_rSelf);
    }
    module->GroupSources(sounds);
}

void ZAudioSourceGroup::CopyData(ZEventBase* source)
{
    if (auto* other = dynamic_cast<ZAudioSourceGroup*>(source))
        m_bFlag = other->m_bFlag;
}
