/*
 * Serves script calls that start and end event cameras, ask about doors and water boxes, find
 * posters and switch map icons. A camera call pushes a shot onto the event camera's stack and
 * returns its number, which the script keeps to end that shot later. A door query sends the door a
 * message with a record to fill in and reads the record once SendCommand returns. The other calls
 * go through the game data or the water box manager, and do nothing or answer 0 when these are
 * missing.
 */
#include "game/natives/silevelcontrol.h"

#include "engine/actors/lnkobj.h"
#include "engine/objects/waterboxmanager.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "game/natives/levelcontrolaccess.h"
#include "engine/script/scriptrefs.h"
#include "game/gui/map/ingamemap.h"
#include "game/gui/map/mapicons.h"
#include "game/objects/doorrecords.h"
#include "game/player/cameras/tk3eventcamera.h"

namespace {

// The event-camera types these rows fix.
constexpr int kLevelShotLookAtGeom = 7;
constexpr int kLevelShotCameraBoneAnim = 5;
// The door state "closed" of a "RequestDoorInfo" reply.
constexpr int32_t kLevelDoorClosed = 1;

// The id is looked up by name on each call; without engine data it is 0.
unsigned short LevelSceneMessageId(const char* name)
{
    return g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

}  // namespace

int Silevelcontrol__Starteventcamera(REF geom, int type, REF target, int view)
{
    return ZTK3CameraEventCameraClass::PushEvent(geom, type, nullptr, target, nullptr, view);
}

// The call names the target first, but the shot is pushed with geom as its subject and target as
// its second geom. Swapping them here would turn the shot round.
int Silevelcontrol__Starteventcameralookatgeom(REF target, REF geom, int view)
{
    return ZTK3CameraEventCameraClass::PushEvent(geom, kLevelShotLookAtGeom, nullptr, target, nullptr, view);
}

int Silevelcontrol__Starteventcamerawithcameraboneanim(REF body, int animation, int view)
{
    ZLNKOBJ* link = GetZLNKOBJ(body);
    // A body without links has no animation to look up, so no shot is pushed and the script gets
    // 0.
    if (!link)
        return 0;
    return ZTK3CameraEventCameraClass::PushEvent(body, kLevelShotCameraBoneAnim, link->GetActiveAnimation(animation), 0,
                                                 nullptr, view);
}

void Silevelcontrol__Endeventcamera(int event)
{
    // 0 is what a start call returns when it pushed nothing, so a script may pass that result on
    // untested.
    if (event != 0)
        ZTK3CameraEventCameraClass::PopEvent(event);
}

int Silevelcontrol__Isdooropen(REF door)
{
    ZGEOM* geom = GetGeom(door);
    if (!geom || (!geom->FindEvent("SingleDoor") && !geom->FindEvent("MultiDoor")))
        return 0;
    SDoorInfo info{};
    // Preset to closed, so a door that leaves the record alone counts as not open. Any state other
    // than closed, even one halfway, gives 1.
    info.m_eDoorState = kLevelDoorClosed;
    geom->SendCommand(LevelSceneMessageId("RequestDoorInfo"), &info, nullptr);
    return info.m_eDoorState != kLevelDoorClosed ? 1 : 0;
}

int Silevelcontrol__Isdoorlocked(REF door)
{
    ZGEOM* geom = GetGeom(door);
    if (!geom)
        return 0;
    SDoorInfo info{};
    // No door event is required here, unlike in Isdooropen. A geom that doesn't answer the message
    // keeps this 0 and counts as unlocked.
    info.m_bLocked = 0;
    geom->SendCommand(LevelSceneMessageId("RequestDoorInfo"), &info, nullptr);
    return info.m_bLocked ? 1 : 0;
}

void Silevelcontrol__Getclosestposter(REF geom, REF& poster, float* position)
{
    // Cleared before the early return, so the script never reads an old ref as a find. The
    // position is not cleared with it.
    poster = 0;
    ZTK3GameData* data = LevelNativesGameData();
    if (!data || !GetGeom(geom))
        return;
    unsigned long found = 0;
    data->GetClosestPoster(geom, found, position);
    poster = found;
}

void Silevelcontrol__Showonmap(REF geom, int visible)
{
    ZTK3GameData* data = LevelNativesGameData();
    CIngameMap* map = data ? data->m_pIngameMap : nullptr;
    // Only an icon the map already has is switched; none is added. Any nonzero flag is stored as
    // 1, so 7 and -1 both show the icon.
    if (SIconInstance* icon = map && geom ? map->GetIcon(geom) : nullptr)
        icon->m_bVisible = visible != 0 ? 1 : 0;
}

int Silevelcontrol__Isactorinwaterbox(REF geom)
{
    ZGEOM* object = GetGeom(geom);
    ZWaterBoxManager* boxes = ZWaterBoxManager::Instance();
    return object && boxes && boxes->Find(object) ? 1 : 0;
}

void Silevelcontrol__Remove_Existing_Eventcam()
{
    ZTK3CameraEventCameraClass::Remove_Existing_EventCam();
}
