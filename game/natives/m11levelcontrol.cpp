/*
 * Turns the REFs a script passes into engine objects and hands them to the mission's level control
 * or to the player. The level control and the player are looked up anew on each call, and a failed
 * lookup makes the call a quiet no-op. Where an actor or a prop is needed as a pointer, the REF is
 * resolved before the call, so the receiver does not get a null pointer.
 */
#include "game/natives/m11levelcontrol.h"

#include "engine/scene/geom.h"
#include "game/natives/levelcontrolaccess.h"
#include "engine/script/scriptrefs.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3levelcontrolm11.h"
#include "game/player/tesker3.h"
#include "game/player/tk3action.h"

void M11Levelcontrol__Additemforcolicheck(REF item, REF actor, float distance)
{
    ZTK3LevelControlM11* level = LevelNativesMission<ZTK3LevelControlM11>();
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    // GetGeom serves purely as a test here: the item must resolve to a geom, but the level control
    // receives the REF itself, while the actor goes on as a pointer.
    if (level && a && GetGeom(item))
        level->AddItemForColiCheck(item, a, distance);
}

void M11Levelcontrol__Removeitemforcolicheck(REF item)
{
    ZTK3LevelControlM11* level = LevelNativesMission<ZTK3LevelControlM11>();
    if (level && GetGeom(item))
        level->RemoveItemForColiCheck(item);
}

void M11Levelcontrol__Activatecoliforactor(REF actor)
{
    ZTK3LevelControlM11* level = LevelNativesMission<ZTK3LevelControlM11>();
    // The REF is resolved only once the level control is known; a REF that yields no ZTK3Actor
    // ends the call here.
    if (ZTK3Actor* a = level ? ref_cast<ZTK3Actor>(actor) : nullptr)
        level->ActivateColiForActor(a);
}

void M11Levelcontrol__Deactivatecoliforactor(REF actor)
{
    ZTK3LevelControlM11* level = LevelNativesMission<ZTK3LevelControlM11>();
    if (ZTK3Actor* a = level ? ref_cast<ZTK3Actor>(actor) : nullptr)
        level->DeActivateColiForActor(a);
}

void M11Levelcontrol__Setarranger(REF actor)
{
    ZTK3LevelControlM11* level = LevelNativesMission<ZTK3LevelControlM11>();
    // A REF that yields no ZTK3Actor leaves the former m_pArranger in place, so a script cannot
    // clear it through this native.
    if (ZTK3Actor* a = level ? ref_cast<ZTK3Actor>(actor) : nullptr)
        level->m_pArranger = a;
}

void M11Levelcontrol__Setangel(REF actor)
{
    ZTK3LevelControlM11* level = LevelNativesMission<ZTK3LevelControlM11>();
    if (ZTK3Actor* a = level ? ref_cast<ZTK3Actor>(actor) : nullptr)
        level->m_pAngel = a;
}

void M11Levelcontrol__Usecomputer(REF computer, int fullAnim)
{
    ZTesker3* player = LevelNativesPlayer();
    // GetGeom runs only when there is a player, and the action starts only when the computer
    // resolves to a geom.
    if (ZGEOM* geom = player ? GetGeom(computer) : nullptr)
        player->StartActionUseComputer(geom, fullAnim != 0);
}

void M11Levelcontrol__Throwknife(REF knife)
{
    // The knife's REF is not resolved or tested here, so ThrowKnife must cope with whatever the
    // script passed, 0 included.
    if (ZTK3LevelControlM11* level = LevelNativesMission<ZTK3LevelControlM11>())
        level->ThrowKnife(knife);
}

void M11Levelcontrol__Operateprojector(REF projector)
{
    ZTesker3* player = LevelNativesPlayer();
    if (ZGEOM* geom = player ? GetGeom(projector) : nullptr)
        player->StartActionUseSwitch(geom, eActionUseSwitch, false);
}

void M11Levelcontrol__Startprojector(int on)
{
    ZTK3LevelControlM11* level = LevelNativesMission<ZTK3LevelControlM11>();
    // The player is a precondition though it is not passed on: without one the projector is
    // neither started nor stopped.
    if (level && LevelNativesPlayer())
        level->StartProjector(on != 0);
}

void M11Levelcontrol__Removefromwaterbox(REF geom)
{
    ZTK3LevelControlM11* level = LevelNativesMission<ZTK3LevelControlM11>();
    // Only a zero REF is rejected; whether the REF still names a geom is left to
    // RemoveFromWaterBox.
    if (level && geom)
        level->RemoveFromWaterBox(geom);
}

float M11Levelcontrol__Karoketimeplayed()
{
    ZTK3LevelControlM11* level = LevelNativesMission<ZTK3LevelControlM11>();
    return level ? level->KarokeTimePlayed() : 0.0f;
}

void M11Levelcontrol__Disablecrowdframeupdate(int off)
{
    if (ZTK3LevelControlM11* level = LevelNativesMission<ZTK3LevelControlM11>())
        level->DisableCrowdFrameupdate(off != 0);
}
