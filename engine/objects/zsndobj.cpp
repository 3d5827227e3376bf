/*
 * Ties an emitter in the scene to a sound record in the audio module, which it names by reference
 * in m_rSoundObject. ClassInit obtains and fills the record, ClassInit2 starts it, and Start,
 * Stop, Activate and the messages of ClassCommand control it afterwards. A record can vanish
 * during such calls and take this geom along, so Start and Stop look their references up again
 * instead of relying on old pointers. Free gives the record back, and SetNewParent brings the
 * record's parent and local position in step with the geom.
 */
#include "engine/objects/zsndobj.h"

#include "engine/animphys/roomquery.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zroom.h"
#include "engine/sound/controllers.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/soundlimiter.h"

#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZSNDOBJ, 0x200012, "ZSTDOBJ")

namespace {

const bool s_bRegistered = ZRegisterGeomClass<ZSNDOBJ>();

ZMessageResolver s_DeleteSound("DeleteSound");
ZMessageResolver s_ActivateSound("ActivateSound");
ZMessageResolver s_DeactivateSound("DeactivateSound");
ZMessageResolver s_Activate("Activate");
ZMessageResolver s_Deactivate("Deactivate");

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;

const RTP::ZPropertyBase p4 = {nullptr, nullptr, kSaveStream, kMember<&ZSNDOBJ::m_bPlaying>};
const RTP::ZPropertyBase p3 = {&p4, nullptr, kSaveStream, kMember<&ZSNDOBJ::m_bActivated>};
const RTP::ZPropertyBase p2 = {&p3, nullptr, kSaveStream, kMember<&ZSNDOBJ::m_rSoundObject>};
// The chain starts here: the sound index belongs to both the scene and the save stream, while the
// record reference and the two state flags are only saved.
const RTP::ZPropertyBase p1 = {&p2, nullptr, kSceneStream | kSaveStream, kMember<&ZSNDOBJ::m_Sound>};

ZDllSound* Module()
{
    return Audio::Module();
}

int32_t Now()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

}  // namespace

const RTP::ZPropertyInfo ZSNDOBJ::Info = {&p1, &ZSTDOBJ::Info, "ZSNDOBJ"};

ZSNDOBJ::ZSNDOBJ(const char* name, ZBaseGeom* record) : ZSTDOBJ(name, record)
{
    if (m_pBaseGeom)
        m_pBaseGeom->SetControl(0, kControlFlags);
}

ZSNDOBJ::~ZSNDOBJ()
{
    Free();
}

// Both arguments are ignored: the constructor's control flags are put back whatever change was
// asked for.
void ZSNDOBJ::ModifyGeomCon(int, int)
{
    if (m_pBaseGeom)
        m_pBaseGeom->SetControl(0, kControlFlags);
}

void ZSNDOBJ::CalcCenSize()
{
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    if (!m_pBaseGeom)
        return;
    m_pBaseGeom->SetCenSimple(zero);
    m_pBaseGeom->SetSizeSimple(zero);
    m_pBaseGeom->SetRadiusSimple(0.0f);
}

// Null without the audio module, for a zero reference or when the module does not resolve it, so
// callers test the result each time.
ZSoundObject* ZSNDOBJ::GetSoundObject() const
{
    ZDllSound* module = Module();
    return module && m_rSoundObject ? module->SRefToPtr(m_rSoundObject) : nullptr;
}

void ZSNDOBJ::ClassInit()
{
    ZDllSound* module = Module();
    // A reference that still resolves, as after CopyData, keeps its record and no second one is
    // allocated.
    if (!module || GetSoundObject())
        return;
    ZSoundObject* sound = module->AllocateObject();
    if (!sound) {
        Delete();
        return;
    }
    // Runs before m_rSoundObject is set, so SetNewParent, if reached, finds no record and returns
    // at once; the record gets its parent further down, after the room is settled.
    AttachToDefaultRoom(false);
    m_rSoundObject = sound->m_rSelf;
    sound->m_rOwnerGeom = GetRef();
    sound->m_cSentMark = 0;
    sound->m_fTimeLeft = sound->m_fStartDelay = 0.0f;
    sound->m_lFlags = (sound->m_lFlags & ~(ZSoundObject::kLooping | ZSoundObject::kOutsideRooms)) |
                      ZSoundObject::kFreeWhenStopped | ZSoundObject::kGraphTested;
    sound->m_iPitchDelta = sound->m_iPitch = 0;
    sound->m_lOcclusion = 0;
    std::memset(sound->m_afSourceParams, 0, sizeof sound->m_afSourceParams);
    sound->m_tStart.secs = Now();
    ZGEOM* parent = m_pBaseGeom ? m_pBaseGeom->ParentGroup() : nullptr;
    sound->m_rParentGeom = parent ? parent->GetRef() : 0;
    sound->SetOrigSoundIdx(static_cast<int>(m_Sound));
}

void ZSNDOBJ::ClassInit2()
{
    if (Module() && m_pBaseGeom && !(m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive))
        Start(0.0f);
}

bool ZSNDOBJ::Start(float fadeIn)
{
    if (!m_pBaseGeom || (m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive) || !m_bActivated ||
        !m_bMayStart)
        return false;
    uint8_t limiter = 0;
    if (!LimitersAllowStart(limiter))
        return false;
    if (!Module()) {
        Delete();
        return false;
    }
    ZSoundObject* sound = GetSoundObject();
    if (sound && !sound->IsPlaying() && sound->m_iOrigSoundIdx) {
        if ((limiter & 1) && sound->m_pControllers)
            sound->m_pControllers->SetEnabled(true);
        float matrix[9];
        float position[3];
        m_pBaseGeom->GetMatPos(matrix, position);
        std::memcpy(sound->m_vLocalPos, position, sizeof position);
        std::memcpy(sound->m_vLocalDir, matrix, sizeof sound->m_vLocalDir);   // the z row
        // Starting the sound can end with the record and this geom gone, so both references are
        // copied to locals first. If self no longer resolves to this, the method leaves without
        // touching a member.
        const uint32_t ref = sound->m_rSelf;
        const unsigned long self = GetRef();
        const bool started = sound->Start();
        if (ZGEOM::RefToPtr(self) != this || !started)
            return false;
        sound = Module()->SRefToPtr(ref);
        if (sound && fadeIn != 0.0f)
            sound->SetFadeIn(fadeIn, 0.0f, 1.0f);
    }
    // A record that already plays skips the block above and comes straight here, so a second Start
    // renews the flags without restarting the sound.
    m_bPlaying = true;
    if (ZSoundObject* playing = GetSoundObject()) {
        playing->m_lFlags |= ZSoundObject::kByGeom;
        if ((limiter & 1) && !(playing->m_lFlags & ZSoundObject::kLooping))
            playing->m_fFadeVolume = 1.0f;
    }
    return true;
}

// Every frame-updating "SoundLimiterFade" of the geom must allow the listener's place; the
// external-start flag of the last one that allowed it is handed back (0 without limiters).
bool ZSNDOBJ::LimitersAllowStart(uint8_t& flag)
{
    ZEventBase* events[32];
    const unsigned count = CollectEvents(events, 32);
    for (unsigned i = 0; i < count; ++i) {
        const char* name = events[i]->EventName();
        if (!name || std::strcmp(name, "SoundLimiterFade") != 0 || !(events[i]->m_lEventFlags & ZEventBase::kFrameUpdate))
            continue;
        // The cast rests on the event name compared above. One refusal ends the search, so a start
        // needs the consent of each limiter collected.
        auto* limiter = static_cast<ZSoundLimiterFade*>(events[i]);
        if (!limiter->CanPlayInRoom_Quick())
            return false;
        flag = limiter->m_bExternalStart ? 1 : 0;
    }
    return true;
}

// A record freed by its stop takes this geom along (see ZSoundObject::Finalize): nothing of the
// geom is touched after that.
bool ZSNDOBJ::Stop(float fadeOut)
{
    ZDllSound* module = Module();
    ZSoundObject* sound = GetSoundObject();
    if (module && sound) {
        const uint32_t ref = sound->m_rSelf;
        const unsigned long self = GetRef();
        // A fade of 0 removes the play buffer at once, and so does a fade that SetFadeOut refuses.
        if (fadeOut == 0.0f || !sound->SetFadeOut(fadeOut, 0.0f, 0.0f))
            module->RemovePlayBuffer(ref);
        if (ZGEOM::RefToPtr(self) != this)
            return true;
    }
    m_bPlaying = false;
    if (ZSoundObject* still = GetSoundObject())
        still->m_lFlags |= ZSoundObject::kStoppedByGeom;
    return true;
}

void ZSNDOBJ::Activate(bool on)
{
    ZGEOM::Activate(on);
    ZSoundObject* sound = GetSoundObject();
    if (!sound)
        return;
    // The mark from an earlier stop is cleared first; switching off sets it again below if the
    // record is still there.
    sound->m_lFlags &= ~ZSoundObject::kStoppedByGeom;
    if (on) {
        Start(0.0f);
        return;
    }
    if (ZDllSound* module = Module())
        module->RemovePlayBuffer(sound->m_rSelf);
    m_bPlaying = false;
    if (ZSoundObject* still = GetSoundObject())
        still->m_lFlags |= ZSoundObject::kStoppedByGeom;
}

int ZSNDOBJ::ClassCommand(unsigned short id, void* data)
{
    ZGEOM::ClassCommand(id, data);
    if (id == 0)
        return 0;
    if (id == s_DeleteSound.Id()) {
        if (ZSoundObject* sound = GetSoundObject()) {
            // In state 1 or 8 the sound fades out; in any other state it is marked deleted before
            // its play buffer is removed.
            if (sound->m_lState == 1 || sound->m_lState == 8) {
                sound->SetFadeOut(2.0f, 0.0f, 0.0f);   // may free the record and this geom: last step
            } else {
                sound->m_lState = ZSoundObject::eStateDeleted;
                if (ZDllSound* module = Module())
                    module->RemovePlayBuffer(sound->m_rSelf);
            }
        }
    } else if (id == s_ActivateSound.Id()) {
        m_bActivated = true;
        Activate(true);
    } else if (id == s_DeactivateSound.Id()) {
        // Start tests m_bActivated and the flag is saved, so after this message a plain Activate
        // message does not start the sound until ActivateSound sets the flag again.
        m_bActivated = false;
        Activate(false);
    } else if (id == s_Activate.Id()) {
        Activate(true);
        MakeActive();
    } else if (id == s_Deactivate.Id()) {
        Activate(false);
        MakeInactive();
    }
    return 0;
}

bool ZSNDOBJ::AttachToDefaultRoom(bool force)
{
    if (!m_pBaseGeom)
        return false;
    ZGEOM* parent = m_pBaseGeom->ParentGroup();
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    // Unless forced, a geom that already has a parent other than the root stays where it is.
    if (!force && parent && parent != reinterpret_cast<ZGEOM*>(root))
        return false;
    // The geom's own frame (identity, origin; rows stored z, y, x) carried to the root.
    float matrix[9] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    float position[3] = {0.0f, 0.0f, 0.0f};
    m_pBaseGeom->GetRootMatPos(matrix, position);
    const float size[3] = {0.0f, 0.0f, 0.0f};
    ZROOM* rooms[8];
    // The emitter counts as a point of size 0; the first room in the list takes it, and with no
    // room found nothing changes.
    if (GetInnerRoomsLst(matrix, position, size, rooms, 8) == 0)
        return false;
    ZROOM* room = rooms[0];
    room->AttachGeom(this, true);
    SetNewParent(room->GetRef());
    return true;
}

void ZSNDOBJ::SetNewParent(unsigned long ref)
{
    ZSoundObject* sound = GetSoundObject();
    ZGEOM* parent = ZGEOM::RefToPtr(ref);
    if (!sound || !m_pBaseGeom || !parent)
        return;
    // The geom's own frame (identity, origin; rows stored z, y, x) carried to the root.
    float matrix[9] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    float position[3] = {0.0f, 0.0f, 0.0f};
    // The root position must be read before SetParent changes the frame; it is then carried into
    // the new parent's frame, and the resulting local place is copied into the record.
    m_pBaseGeom->GetRootMatPos(matrix, position);
    m_pBaseGeom->SetParent(parent->m_pBaseGeom);
    parent->m_pBaseGeom->GetLocalMatPos(matrix, position);
    SetWorldPosition(position);
    float local[9];
    float localPos[3];
    m_pBaseGeom->GetMatPos(local, localPos);
    std::memcpy(sound->m_vLocalPos, localPos, sizeof localPos);
    std::memcpy(sound->m_vLocalDir, local, sizeof sound->m_vLocalDir);   // the z row
    sound->m_rParentGeom = ref;
}

// Copies of an emitter name its record too (CopyData); only the geom the record names as its
// owner gives it back, a copy just lets go of it.
void ZSNDOBJ::Free()
{
    ZDllSound* module = Module();
    ZSoundObject* sound = GetSoundObject();
    if (module && sound && sound->m_rOwnerGeom == GetRef()) {
        // Cleared before Destroy so that the record no longer names this geom while it goes away.
        sound->m_rOwnerGeom = 0;
        if (sound->m_rSelf)
            ZSoundObject::Destroy(sound);
    }
    m_rSoundObject = 0;
}

void ZSNDOBJ::CopyData(const ZGEOM* source)
{
    ZGEOM::CopyData(source);
    if (source && source->IsA<ZSNDOBJ>()) {
        const auto* other = static_cast<const ZSNDOBJ*>(source);
        m_bPlaying = other->m_bPlaying;
        // Only the reference is copied and the record's owner stays as it was: when the copy is
        // freed, its GetRef() differs from m_rOwnerGeom and the record lives on.
        m_rSoundObject = other->m_rSoundObject;
    }
}
