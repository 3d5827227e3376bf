// What a car's trip sounds and feels like: its departure, moving and arrival sounds at its sound
// geom, the sparks among its children and the controller's rumble for a player riding it.
#include "game/objects/elevator.h"

#include "engine/actors/player.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/particleemitter.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "engine/sound/dllsound.h"
#include "host/input/gamecontroldevicesdl.h"
#include "host/input/sysinputsdl.h"

namespace {

ZMessageResolver s_msgActivate("Activate");
ZMessageResolver s_msgDeactivate("Deactivate");

ZDllSound* SoundModule()
{
    return g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr;
}

}  // namespace

uint64_t CElevatorHouse::PlayCarSound(uint32_t id)
{
    // Returns 0 when nothing could be played. The sound is added through the sound geom's parent,
    // which must be a group.
    ZGEOM* at = m_rSoundGeom ? ZGEOM::RefToPtr(static_cast<unsigned long>(m_rSoundGeom)) : nullptr;
    ZGEOM* parent = at ? at->ParentGroup() : nullptr;
    if (!SoundModule() || !id || !parent || !parent->IsA<ZGROUP>())
        return 0;
    float mat[9], pos[3];
    at->GetMatPos(mat, pos);
    return static_cast<ZGROUP*>(parent)->AddSound3d(mat, pos, int(id), 0, 0, 0);
}

void CElevatorHouse::StartMoveSound()
{
    ZDllSound* module = SoundModule();
    // A ref that still resolves means the sound exists, so it is not started twice. A stale ref
    // falls through and is replaced.
    if (module && m_rMoveSoundObj && module->SRefToPtr(uint32_t(m_rMoveSoundObj)))
        return;
    m_rMoveSoundObj = PlayCarSound(m_rMoveSound);
}

void CElevatorHouse::StopMoveSound()
{
    ZDllSound* module = SoundModule();
    if (module && m_rMoveSoundObj)
        if (ZSoundObject* sound = module->SRefToPtr(uint32_t(m_rMoveSoundObj))) {
            // Stopped first, because the pointer is no longer usable after the delete.
            sound->Stop();
            module->DeleteSoundPtr(sound);
        }
    // Cleared even if the sound had already ended, so the next trip starts afresh. FrameUpdate
    // calls this on every frame of arrival, and the repeats then do nothing.
    m_rMoveSoundObj = 0;
}

void CElevatorHouse::Sparks(bool on)
{
    if (!m_pGeom || !m_pGeom->IsA<ZGROUP>())
        return;
    // Looks at direct children only; an emitter deeper down is not switched.
    for (ZBaseGeom* child = static_cast<ZGROUP*>(m_pGeom)->m_pFirstChild; child; child = child->Next())
        if (child->m_pGeom && child->m_pGeom->IsA<ZParticleEmitter>())
            m_pGeom->SendCommand(child->m_pGeom, on ? s_msgActivate.Id() : s_msgDeactivate.Id(), nullptr);
}

void CElevatorHouse::PadRumble(unsigned effect)
{
    // Rumble needs player 0 to be in an elevator and a game controller to be present; otherwise
    // the call does nothing.
    ZPlayer* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    if (!player || !player->IsInElevator())
        return;
    ZSysInputSDL* input = ZSysInputSDL::Instance();
    if (input && input->m_pGameControl)
        input->m_pGameControl->StartHaptic(effect, 0.0f, 1.0f, false);
}
