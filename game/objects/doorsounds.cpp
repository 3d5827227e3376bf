// The door's sounds: two start sounds (one after the other, or together), and an end sound when
// the door has opened or closed.
#include "game/objects/door.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "engine/sound/dllsound.h"

namespace {

ZDllSound* SoundModule()
{
    return g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr;
}

// Sound-object flag bits the door sets or clears on its sounds.
constexpr uint32_t kSoundBit2 = 0x4;
constexpr uint32_t kSoundBit9 = 0x200;
constexpr uint32_t kSoundBit27 = 0x8000000;

}  // namespace

uint64_t CDoorBase::PlaySound(uint32_t id)
{
    ZDllSound* module = SoundModule();
    ZGEOM* host = GetBaseGeom();
    ZGEOM* parent = host ? host->ParentGroup() : nullptr;
    if (!module || id == 0 || !parent || !parent->IsA<ZGROUP>())
        return 0;
    float mat[9], pos[3];
    host->GetMatPos(mat, pos);
    const unsigned ref = static_cast<ZGROUP*>(parent)->AddSound3d(mat, pos, int(id), 16, int(host->GetRef()), 0);
    ZSoundObject* sound = ref ? module->SRefToPtr(ref) : nullptr;
    if (!sound)
        return ref;
    sound->m_lFlags |= kSoundBit27;
    sound->AddNotifyTarget(host->GetRef());
    if (Flag(kTeskerOperator)) {
        if (m_eDoorState == DS_OPENING)
            sound->m_lFlags |= kSoundBit9;
        if (Flag(kOpenSlow)) {
            float volume = sound->m_fVolume / (Flag(kTeskerSneaking) ? 6.0f : 3.0f);
            sound->m_fVolume = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
        }
    }
    if (Flag(kTeskerOperator) && m_eDoorState == DS_OPENING)
        return ref;
    if (ListenerRoomOpensInto(module, parent->m_pBaseGeom->GetOwnerRoom()))
        sound->m_lFlags &= ~kSoundBit2;
    return ref;
}

bool CDoorBase::ListenerRoomOpensInto(ZDllSound* module, ZGEOM* room)
{
    ZGEOM* listener = module ? module->GetListenerRoom() : nullptr;
    if (!room || !listener || !listener->IsA<ZROOM>())
        return false;
    const ZROOM* from = static_cast<ZROOM*>(listener);
    // Exits name their neighbour rooms once the scene has resolved them.
    if (!from->m_pExits || from->m_nExits == 0 || !(from->m_pExits[0].m_nFlags & ZROOM::kExitsResolved))
        return false;
    for (uint32_t i = 0; i < from->m_nExits; ++i) {
        const ZROOM::ZExit& exit = from->m_pExits[i];
        if ((exit.m_nFlags & ZROOM::kExitToNeighbor) && exit.m_pNeighbor == room)
            return true;
    }
    return false;
}

void CDoorBase::StopSound(uint64_t ref)
{
    ZDllSound* module = SoundModule();
    if (!module || ref == 0)
        return;
    if (ZSoundObject* sound = module->SRefToPtr(uint32_t(ref))) {
        sound->Stop();
        module->DeleteSoundPtr(sound);
    }
}

void CDoorBase::StopAndForget(uint64_t& ref)
{
    // Forgotten first: the stop notifies the door at once, and a sound it no longer runs starts
    // nothing.
    const uint64_t running = ref;
    ref = 0;
    StopSound(running);
}

void CDoorBase::OpenSound()
{
    StopAndForget(m_rFirstSound);
    StopAndForget(m_rSecondSound);
    m_rFirstSound = PlaySound(m_rOpenSound);
    if (m_eStartSoundMode != SERIAL)
        m_rSecondSound = PlaySound(m_rOpenSound2);
}

void CDoorBase::CloseSound()
{
    StopAndForget(m_rFirstSound);
    if (m_eStartSoundMode != SERIAL) {
        StopAndForget(m_rSecondSound);
        m_rSecondSound = PlaySound(m_rCloseSound2);
    }
    m_rFirstSound = PlaySound(m_rCloseSound);
}

void CDoorBase::PlayEndSound(uint32_t id)
{
    if (id == 0)
        return;
    if (m_eEndSoundMode == SERIAL) {
        StopAndForget(m_rFirstSound);
        StopAndForget(m_rSecondSound);
    }
    m_rThirdSound = PlaySound(id);
}

void CDoorBase::SoundStopped(uint64_t ref, uint32_t id)
{
    if (id == 0)
        return;
    // The second start sound follows the first one's own end; a door whose open and close
    // sounds are one takes the second sound of the way it moves now.
    if (m_eStartSoundMode == SERIAL && ref != 0 && ref == m_rFirstSound) {
        const bool closing = m_eDoorState == DS_CLOSING || m_eDoorState == DS_CLOSED;
        if (id == m_rCloseSound && (closing || id != m_rOpenSound))
            m_rSecondSound = PlaySound(m_rCloseSound2);
        else if (id == m_rOpenSound)
            m_rSecondSound = PlaySound(m_rOpenSound2);
    }
    if ((id == m_rOpenedSound || id == m_rClosedSound) && m_eEndSoundMode == PARALLEL)
        StopAndForget(m_rSecondSound);
}
