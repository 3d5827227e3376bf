// Not done here yet: the running sound's level-offset and change words (the audio controllers'
// adjustment of -20) are not set, since the sound object keeps no such words.
#include "engine/events/cutsequenceplayer.h"

#include "engine/events/cutsequence.h"
#include "engine/events/cutsequencelist.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/soundobject.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/zgroup.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/sdowner.h"
#include "game/gui/hud/osd.h"

ZMessageResolver ZCutSequencePlayer::s_msgReplyWhenReady("ReplyWhenReady");
ZMessageResolver ZCutSequencePlayer::s_msgReady("Ready");

namespace {

const ZRoutineRegistration<ZCutSequencePlayer> s_Registration("ZLIST_CutSequencePlayer", "CutSequencePlayer", "ZLIST",
                                                              ZEventBase::kCommand | ZEventBase::kFrameUpdate);

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;

// A saved game keeps whether the first pair is still to play at start: due, or the chain it
// started under way (waiting for its sound or playing, no requester waiting for its end), whose
// progress no cut-sequence event keeps, so the load plays it again from its first pair. A
// restored scene reads its level data afresh: without the saved value a load would play the
// opening pairs again however long ago they ended.
void GetStartDue(ZCutSequencePlayer& p, bool& due)
{
    due = p.m_bPlayAtStart || ((p.m_bPlaying || p.m_bWaitForSound) && !p.m_rRequester);
}
void SetStartDue(ZCutSequencePlayer& p, const bool& due)
{
    p.m_bPlayAtStart = due;
}

const RTP::ZPropertyBase s_StartDue = {nullptr, nullptr, kSaveStream, RTP::kAccessor<GetStartDue, SetStartDue>};
const RTP::ZPropertyBase s_Sound = {&s_StartDue, nullptr, kSceneStream, kMember<&ZCutSequencePlayer::m_rSound>};
const RTP::ZPropertyBase s_AtStart = {&s_Sound, nullptr, kSceneStream, kMember<&ZCutSequencePlayer::m_bPlayAtStart>};

ZDllSound* Sound()
{
    return g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr;
}

ZGEOM* At(uint32_t ref)
{
    return ref ? ZGEOM::RefToPtr(ref) : nullptr;
}

// The sound module has handed the sound's start to the synthesizer (it plays, or played and
// ended). Its play position is no sign of that: it is where the sound starts, and a sound may
// start part-way into its wave.
bool SoundStarted(const ZSoundObject& sound)
{
    switch (sound.m_lState) {
    case ZSoundObject::eStatePlaying:
    case ZSoundObject::eStateHeld:
    case ZSoundObject::eStateFinished:
        return true;
    default:
        return false;
    }
}

}  // namespace

const RTP::ZPropertyInfo ZCutSequencePlayer::Info = {&s_AtStart, &ZEventBase::Info, "ZCutSequencePlayer"};

void ZCutSequencePlayer::Init()
{
    m_iNextPair = 0;
    m_bPlaying = false;
}

int ZCutSequencePlayer::Command(unsigned short id, void* data)
{
    if (!m_pGeom)
        return 0;
    if (id == CutMsg::StartScene.Id()) {
        if (CutSequenceBlocked() || CutSequenceCameras() >= 1) {
            CCutSequenceList::Queue(m_pGeom->GetRef(), m_rRequester, CutMsg::StartScene.Id());
            return 0;
        }
        m_rRequester = data ? uint32_t(*static_cast<uint32_t*>(data)) : 0;
        PlayNext();
    } else if (id == CutMsg::CutEnd.Id()) {
        if (m_rSoundObject)
            Audio::StopSound(m_rSoundObject);
        m_rSoundObject = 0;
        if (ZOSD* osd = ZOSD::Instance())
            osd->ClearSubtitle();
        m_bPlaying = false;
        const ZLIST* list = m_pGeom->IsA<ZLIST>() ? static_cast<const ZLIST*>(m_pGeom) : nullptr;
        const int members = list && list->m_pMembers ? list->m_pMembers->Count() : 0;
        if (members - 2 < m_iNextPair) {
            m_iNextPair = 0;
            if (m_rRequester) {
                const uint32_t requester = m_rRequester;
                m_rRequester = 0;
                void* self = reinterpret_cast<void*>(uintptr_t(m_pGeom->GetRef()));
                m_pGeom->SendCommand(At(requester), CutMsg::CutEnd.Id(), self);
            }
        } else {
            PlayNext();
        }
    } else if (id == s_msgReplyWhenReady.Id() && data) {
        auto* ref = static_cast<uint32_t*>(data);
        m_rReadyReceiver = *ref;
        *ref = 0;
    }
    return 0;
}

void ZCutSequencePlayer::PlayNext()
{
    ZDllSound* sound = Sound();
    if (sound && m_rSound && !m_rSoundObject) {
        m_rSoundObject = sound->AddSound2d(int(m_rSound));
        if (ZSoundObject* object = m_rSoundObject ? sound->SRefToPtr(m_rSoundObject) : nullptr) {
            object->m_cPriorityClass = 9;
            m_bWaitForSound = true;
            return;
        }
    }
    if (m_rReadyReceiver) {
        const uint32_t receiver = m_rReadyReceiver;
        m_rReadyReceiver = 0;
        m_pGeom->SendCommand(At(receiver), s_msgReady.Id(), nullptr);
    }
    m_bPlaying = true;
    const ZLIST* list = m_pGeom->IsA<ZLIST>() ? static_cast<const ZLIST*>(m_pGeom) : nullptr;
    const int members = list && list->m_pMembers ? list->m_pMembers->Count() : 0;
    if (members - 2 < m_iNextPair)
        return;
    ZGEOM* cut = At(uint32_t(list->m_pMembers->GetRefNr(m_iNextPair)));
    const uint32_t cameraRef = uint32_t(list->m_pMembers->GetRefNr(m_iNextPair + 1));
    m_iNextPair += 2;
    if (cut && cut->IsA<ZLIST>() && At(cameraRef) && At(cameraRef)->IsA<ZCAMERA>()) {
        m_pGeom->SendCommand(cut, CutMsg::Start.Id(), m_pGeom);
        if (ZGEOM* camera = At(cameraRef))
            m_pGeom->SendCommand(camera, CutMsg::StartScene.Id(), m_pGeom);
    }
}

void ZCutSequencePlayer::FrameUpdate()
{
    if (m_bWaitForSound) {
        ZDllSound* sound = Sound();
        ZSoundObject* object = sound && m_rSoundObject ? sound->SRefToPtr(m_rSoundObject) : nullptr;
        if (!object || SoundStarted(*object)) {
            m_bWaitForSound = false;
            PlayNext();
        }
    }
    if (m_bPlayAtStart) {
        m_bPlayAtStart = false;
        PlayNext();
    }
}
