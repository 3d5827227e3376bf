/*
 * Gives scripts access to the current level control and the game data, both fetched anew on each
 * call so that no pointer outlives a level change. Many natives simply forward to the level
 * control, while the plain counters write the static m_stats directly and so can work without one.
 * The frisking guard and frisk operation are shared state in the game data: the setters store what
 * the getters later report. The tape natives depend on order, since a stolen tape stops later
 * filming from counting.
 */
#include "game/natives/silevelcontrol.h"

#include "engine/scene/geom.h"
#include "game/natives/levelcontrolaccess.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/tesker3.h"

#include <cstring>

void Silevelcontrol__Missioncompleted()
{
    if (ZTK3LevelControl* level = LevelNativesControl())
        level->MissionCompleted();
}

void Silevelcontrol__Missionfailed(const char* reason)
{
    if (ZTK3LevelControl* level = LevelNativesControl())
        level->MissionFailed(reason);
}

void Silevelcontrol__Characterkilled(REF actor)
{
    if (ZTK3LevelControl* level = LevelNativesControl())
        level->CharacterKilled(actor);
}

void Silevelcontrol__Characterharmed(REF actor)
{
    if (ZTK3LevelControl* level = LevelNativesControl())
        level->CharacterHarmed(actor);
}

void Silevelcontrol__Completeobjective(int index)
{
    // The second argument asks for the tick-off mark; the native below passes false to complete
    // the same objective without it.
    if (ZTK3LevelControl* level = LevelNativesControl())
        level->CompleteObjective(index, true);
}

void Silevelcontrol__Completeobjectivenotickoffmark(int index)
{
    if (ZTK3LevelControl* level = LevelNativesControl())
        level->CompleteObjective(index, false);
}

void Silevelcontrol__Uncompleteobjective(int index)
{
    if (ZTK3LevelControl* level = LevelNativesControl())
        level->UnCompleteObjective(index);
}

void Silevelcontrol__Hideobjective(int index)
{
    if (ZTK3LevelControl* level = LevelNativesControl())
        level->HideObjective(index);
}

void Silevelcontrol__Unhideobjective(int index)
{
    if (ZTK3LevelControl* level = LevelNativesControl())
        level->UnHideObjective(index);
}

int Silevelcontrol__Isobjectivecompleted(int index)
{
    ZTK3LevelControl* level = LevelNativesControl();
    // The null test short-circuits, so without a level control the objective counts as not
    // completed.
    return level && level->IsObjectiveCompleted(index) ? 1 : 0;
}

void Silevelcontrol__Changeobjectivetext(int index, const char* text)
{
    if (ZTK3LevelControl* level = LevelNativesControl())
        level->ChangeObjectiveText(index, text);
}

void Silevelcontrol__Clearchangedobjectivetext(int index)
{
    if (ZTK3LevelControl* level = LevelNativesControl())
        level->ClearChangedObjectiveText(index);
}

void Silevelcontrol__Changeobjectivepath(int index, const char* path)
{
    if (ZTK3LevelControl* level = LevelNativesControl())
        level->ChangeObjectivePath(index, path);
}

void Silevelcontrol__Clearchangedobjectivepath(int index)
{
    if (ZTK3LevelControl* level = LevelNativesControl())
        level->ClearChangedObjectivePath(index);
}

REF Silevelcontrol__Getlevelcontrol()
{
    ZTK3LevelControl* level = LevelNativesControl();
    // A level control is reached by scripts through the geom in m_pGeom, so one without a geom
    // answers 0 just like a missing one.
    return level && level->m_pGeom ? REF(level->m_pGeom->GetRef()) : 0;
}

int Silevelcontrol__Getnotoriety()
{
    ZTK3GameData* data = LevelNativesGameData();
    return data ? data->m_LevelLinking.GetNotoriety() : 0;
}

sDifficultySettings Silevelcontrol__Getdifficultysettings()
{
    // One of the two branches below must fill the record before it is returned. The memset
    // requires the type to stay plain data; a member with a constructor or a virtual method would
    // break it.
    sDifficultySettings record;
    ZTK3GameData* data = LevelNativesGameData();
    if (data)
        record = data->GetDifficultySettings();
    else
        std::memset(&record, 0, sizeof record);
    return record;
}

int Silevelcontrol__Getdifficulty()
{
    ZTK3GameData* data = LevelNativesGameData();
    return data ? data->GetDifficulty() : 0;
}

int Silevelcontrol__Iscontainerallowedhere(REF container)
{
    ZTK3LevelControl* level = LevelNativesControl();
    // The condition groups as (!level || allowed) ? 1 : 0, so a missing level control permits the
    // container and is never dereferenced.
    return !level || level->IsContainerAllowedHere(container) ? 1 : 0;
}

void Silevelcontrol__Subscribeteskerchangeclothes(REF geom)
{
    if (ZTK3LevelControl* level = LevelNativesControl())
        level->SubscribeTeskerChangeClothes(geom);
}

REF Silevelcontrol__Getactorfriskingtk()
{
    ZTK3GameData* data = LevelNativesGameData();
    // Reads back what Setactorfriskingtk stored; the REF is not checked, so a caller must expect
    // one that no longer resolves.
    return data ? REF(data->m_rFriskingGuard) : 0;
}

void Silevelcontrol__Setactorfriskingtk(REF guard)
{
    // Stored as given, so passing 0 clears the frisking guard.
    if (ZTK3GameData* data = LevelNativesGameData())
        data->m_rFriskingGuard = guard;
}

int Silevelcontrol__Getfriskoperation()
{
    ZTK3GameData* data = LevelNativesGameData();
    return data ? data->m_eFriskOp : 0;
}

void Silevelcontrol__Setfriskoperation(int op)
{
    if (ZTK3GameData* data = LevelNativesGameData())
        data->m_eFriskOp = op;
}

REF Silevelcontrol__Getguardsfriskbox(REF guard)
{
    ZTK3GameData* data = LevelNativesGameData();
    // A zero guard is answered here with 0, without asking the game data.
    return data && guard ? REF(data->GetGuardsFriskBox(guard)) : 0;
}

void Silevelcontrol__Incfriskfails()
{
    // m_stats is static, so the counter exists without a level control and no lookup is needed.
    ++ZTK3LevelControl::m_stats.frisk_failed;
}

void Silevelcontrol__Incheadshots()
{
    ++ZTK3LevelControl::m_stats.head_shots;
}

void Silevelcontrol__Inctargetspoisoned()
{
    ++ZTK3LevelControl::m_stats.targets_poisoned;
}

void Silevelcontrol__Incsedates()
{
    ++ZTK3LevelControl::m_stats.enemies_sedated;
}

void Silevelcontrol__Incimpersonations()
{
    ++ZTK3LevelControl::m_stats.impersonations;
}

void Silevelcontrol__Incpusheddeath()
{
    ++ZTK3LevelControl::m_stats.enemies_pushed_to_death;
}

void Silevelcontrol__Inctargetssniped()
{
    ++ZTK3LevelControl::m_stats.targets_sniped;
}

void Silevelcontrol__Incbodiesfound(REF actor)
{
    // Goes through the level control, unlike the plain counters, because the actor has to be
    // passed along.
    if (ZTK3LevelControl* level = LevelNativesControl())
        level->IncBodiesFound(actor);
}

void Silevelcontrol__Incsedatedbodiesfound()
{
    // The lookup is only a gate: the counter itself is static, but finds outside a level are not
    // to be counted.
    if (LevelNativesControl())
        ++ZTK3LevelControl::m_stats.sedated_bodies_found;
}

void Silevelcontrol__Incbloodtrailsfound()
{
    if (LevelNativesControl())
        ++ZTK3LevelControl::m_stats.blood_trails_found;
}

void Silevelcontrol__Incclosecombatkill()
{
    if (LevelNativesControl())
        ++ZTK3LevelControl::m_stats.close_combat_kills;
}

void Silevelcontrol__Incaccidentkill(REF actor)
{
    // The flag tells IncAccidentKills whether to ignore damage the actor took; false here, true in
    // the native below.
    if (ZTK3LevelControl* level = LevelNativesControl())
        level->IncAccidentKills(actor, false);
}

void Silevelcontrol__Incaccidentkillignoredamage(REF actor)
{
    if (ZTK3LevelControl* level = LevelNativesControl())
        level->IncAccidentKills(actor, true);
}

void Silevelcontrol__Caughtontape()
{
    ZTK3LevelControl* level = LevelNativesControl();
    // The stolen flag lives on the level control, so it can be read only after the null test.
    if (!level || level->m_bTapeStolen)
        return;
    ZTesker3* player = LevelNativesPlayer();
    if (!player)
        return;
    // A reference, so the assignments below change the static statistics themselves.
    uint32_t& caught = ZTK3LevelControl::m_stats.caught_on_tape;
    if (player->m_pCurrentOutfit == player->m_pDefaultOutfit)
        caught = 2;
    else
        caught = caught == 2 ? 2 : 1;
}

void Silevelcontrol__Tapestolen()
{
    if (ZTK3LevelControl* level = LevelNativesControl()) {
        // Both steps are needed: the reset wipes earlier filming, and the flag keeps Caughtontape
        // from raising the value again while this level control is current.
        level->m_bTapeStolen = true;
        ZTK3LevelControl::m_stats.caught_on_tape = 0;
    }
}

void Silevelcontrol__Weaponused(REF weapon, REF target)
{
    if (ZTK3LevelControl* level = LevelNativesControl())
        level->WeaponUsed(weapon, target);
}

void Silevelcontrol__Settargetnum(REF actor, int number)
{
    if (ZTK3LevelControl* level = LevelNativesControl())
        level->SetTargetNum(actor, number);
}

void Silevelcontrol__Audioaddpauseobject(REF sound)
{
    if (ZTK3LevelControl* level = LevelNativesControl())
        level->AudioAddPauseObject(sound);
}

int Silevelcontrol__Starteventmusic(int kind)
{
    ZTK3LevelControl* level = LevelNativesControl();
    // 0 also stands for a missing level control, so a script cannot tell that case from a 0
    // returned by StartEventMusic.
    return level ? level->StartEventMusic(kind) : 0;
}

REF Silevelcontrol__Createsecuritydevicefromtemplate()
{
    ZTK3LevelControl* level = LevelNativesControl();
    return level ? REF(level->CreateSecurityDeviceFromTemplate()) : 0;
}
