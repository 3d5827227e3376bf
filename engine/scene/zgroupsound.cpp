// Sounds of groups through the system object's sound module.
#include "engine/foundation/sysinterface.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "engine/sound/dllsound.h"

// Passes sounds on to the sound module, giving 0 when there is none; a 3D sound can also raise an
// event, which depends on the owner room and not on whether a sound starts.
unsigned ZGROUP::AddSound2d(int id)
{
    ZDllSound* sound = g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr;
    if (!sound)
        return 0;
    return sound->AddSound2d(id);
}

unsigned ZGROUP::AddSound3d(const float* position, float* point, int soundId, int eventId, int a, int b)
{
    ZDllSound* sound = g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr;
    if (!sound)
        return 0;
    ZGEOM* room = m_pBaseGeom->GetOwnerRoom();
    if (room && room->IsA<ZROOM>() && !(static_cast<ZROOM*>(room)->m_lRoomControl & ZROOM::kAudioEventsOff) &&
        eventId != 0) {
        // Converted on a copy, since AddSound3d below still needs point as the caller gave it.
        float rootPoint[3] = {point[0], point[1], point[2]};
        m_pBaseGeom->GetRootPoint(rootPoint);
        sound->AddEvent(this, rootPoint, eventId, static_cast<uint64_t>(soundId), static_cast<uint64_t>(a),
                        static_cast<uint64_t>(b));
    }
    // With sound 0 only the event, if any, is raised.
    if (soundId == 0)
        return 0;
    return sound->AddSound3d(this, soundId, position, point);
}
