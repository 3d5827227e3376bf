/*
 * Resolves an event REF to a ZGuardQuarterController and passes the script's request on to it. The
 * lookup runs through the event buffer on each call and nothing is cached, so several quarters can
 * be addressed side by side. Small helpers convert the REFs and the script's task into the types
 * the controller takes.
 */
#include "game/natives/guardquartercontroller.h"

#include "engine/scene/eventbuffer.h"
#include "engine/scene/geom.h"
#include "game/actors/guardquartercontroller.h"

namespace {

// REF 0 and a missing event buffer are caught before the lookup. The dynamic_cast then gives null
// for a null event as well as for an event of another class, so callers need just one test.
ZGuardQuarterController* QuartersOf(REF ref)
{
    ZEventBase* event = ref && ZEventBuffer::m_Instance ? ZEventBuffer::m_Instance->ConvEventRefToPtr(ref) : nullptr;
    return dynamic_cast<ZGuardQuarterController*>(event);
}

unsigned long QuartersRef(REF ref)
{
    return static_cast<unsigned long>(ref);
}

_sGQCTask TaskOf(const ScriptTask& task)
{
    // The braces fill _sGQCTask by position, so the order here must follow that type's own order.
    return {task.m_lFirst, task.m_lSecond};
}

}  // namespace

void Guardquartercontroller__Initializeweaponstorage(REF quarters, REF weaponTemplate)
{
    if (ZGuardQuarterController* q = QuartersOf(quarters))
        q->InitializeWeaponStorage(QuartersRef(weaponTemplate));
}

void Guardquartercontroller__Registeractor(REF quarters, REF guard)
{
    if (ZGuardQuarterController* q = QuartersOf(quarters))
        q->RegisterActor(QuartersRef(guard));
}

void Guardquartercontroller__Delegatetask(REF quarters, ScriptTask task)
{
    if (ZGuardQuarterController* q = QuartersOf(quarters))
        q->DelegateTask(TaskOf(task));
}

void Guardquartercontroller__Taskdone(REF quarters, REF guard)
{
    if (ZGuardQuarterController* q = QuartersOf(quarters))
        q->TaskDone(QuartersRef(guard));
}

void Guardquartercontroller__Accepttask(REF quarters, ScriptTask task)
{
    if (ZGuardQuarterController* q = QuartersOf(quarters))
        q->AcceptTask(TaskOf(task));
}

void Guardquartercontroller__Actornotavailable(REF quarters, REF guard)
{
    if (ZGuardQuarterController* q = QuartersOf(quarters))
        q->ActorNotAvailable(QuartersRef(guard));
}

REF Guardquartercontroller__Getclosestbodybagbox(REF quarters, REF geom)
{
    ZGuardQuarterController* q = QuartersOf(quarters);
    // The controller wants a pointer for this query, so the geom is resolved here, unlike the REFs
    // the other natives forward. Both lookups must succeed before the controller is asked.
    ZGEOM* from = geom ? ZGEOM::RefToPtr(QuartersRef(geom)) : nullptr;
    return q && from ? REF(q->GetClosestBodyBagBox(from)) : 0;
}

void Guardquartercontroller__Decreasebodybagboxcapacity(REF quarters, REF box)
{
    if (ZGuardQuarterController* q = QuartersOf(quarters))
        q->DecreaseBodyBagBoxCapacity(QuartersRef(box));
}

int Guardquartercontroller__Canaddweapontostorage(REF quarters, REF weapon)
{
    ZGuardQuarterController* q = QuartersOf(quarters);
    return q && q->CanAddWeaponToStorage(QuartersRef(weapon)) ? 1 : 0;
}

void Guardquartercontroller__Placeweaponinstorage(REF quarters, REF weapon)
{
    if (ZGuardQuarterController* q = QuartersOf(quarters))
        q->PlaceWeaponInStorage(QuartersRef(weapon));
}

void Guardquartercontroller__Removeweaponfromstorage(REF quarters, REF weapon)
{
    if (ZGuardQuarterController* q = QuartersOf(quarters))
        q->RemoveWeaponFromStorage(QuartersRef(weapon));
}

// When the quarters do not resolve, position, direction and rack keep what the caller had in them.
// There is no return value, so a script that must notice this has to preset rack.
void Guardquartercontroller__Getstorageposdirref(REF quarters, float* position, float* direction, REF& rack)
{
    ZGuardQuarterController* q = QuartersOf(quarters);
    if (!q)
        return;
    // The controller writes an unsigned long, which need not be as wide as a REF, so it fills a
    // local that is converted afterwards. Starting at 0 makes rack 0 if the controller writes
    // nothing.
    unsigned long out = 0;
    q->GetStoragePosDirRef(position, direction, &out);
    rack = REF(out);
}

int Guardquartercontroller__Isweaponinstorage(REF quarters, REF weaponTemplate)
{
    ZGuardQuarterController* q = QuartersOf(quarters);
    return q && q->IsWeaponInStorage(QuartersRef(weaponTemplate)) ? 1 : 0;
}

REF Guardquartercontroller__Getweaponreffromstorage(REF quarters, REF weaponTemplate)
{
    ZGuardQuarterController* q = QuartersOf(quarters);
    return q ? REF(q->GetWeaponRefFromStorage(QuartersRef(weaponTemplate))) : 0;
}
