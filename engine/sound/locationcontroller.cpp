/*
 * Converts a position into a room's space without keeping the result, and ties a music
 * controller's registration with the sound module to its lifetime.
 */
#include "engine/sound/locationcontroller.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/zroom.h"
#include "engine/sound/dllsound.h"

void ZLocationController::Update(ZROOM* room, const float* position)
{
    if (!room || !position)
        return;
    float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float local[3] = {position[0], position[1], position[2]};
    room->m_pBaseGeom->GetLocalMatPos(matrix, local);
}

ZMusicControllerBase::ZMusicControllerBase()
{
    if (ZDllSound* module = Audio::Module())
        module->SetMusicController(this);
}

ZMusicControllerBase::~ZMusicControllerBase()
{
    ZDllSound* module = Audio::Module();
    // Another controller may have registered since; the module is cleared only if it still holds
    // this one.
    if (module && module->GetMusicController() == this)
        module->SetMusicController(nullptr);
}
