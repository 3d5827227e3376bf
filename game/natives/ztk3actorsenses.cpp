/*
 * Lets scripts steer and query what actors see through the visibility service, the one piece of
 * shared state, which Service() returns. Most natives first resolve the actor REF, then test the
 * service pointer, as either may be null, and only then forward the call. The item natives use the
 * actor REF purely as a gate: it must resolve but is not handed on. The gun query filters the
 * service's list of seen geoms, while the in-front test is plain geometry and needs no service.
 */
#include "game/natives/ztk3actorsenses.h"

#include "engine/events/checkvisible.h"
#include "engine/objects/itemweapon.h"
#include "engine/script/natives/scriptflag.h"
#include "game/natives/ztk3actor.h"
#include "engine/script/scriptrefs.h"
#include "game/actors/tk3actor.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3itemweapon.h"

namespace {

ZCheckVisible* Service()
{
    return ZCheckVisible::m_pCheckVisible;
}

// The item a script may make seeable: a game weapon, a game container or a game item.
ZItem* SeeableItem(REF item)
{
    // The first cast that fits wins, and null comes back when the REF is none of the three.
    if (ZTK3ItemWeapon* w = ref_cast<ZTK3ItemWeapon>(item))
        return w;
    if (ZTK3ItemContainer* c = ref_cast<ZTK3ItemContainer>(item))
        return c;
    return ref_cast<ZTK3Item>(item);
}

// A weapon seen that a guard would fear: one that fires projectiles and has two or more left.
bool IsLoadedGun(ZGEOM* geom)
{
    ZTK3ItemWeapon* weapon = geom_cast<ZTK3ItemWeapon>(geom);
    if (!weapon)
        return false;
    ZTK3ItemTemplateWeapon* kind = ZTK3ItemTool::GetTK3ItemTemplateWeapon(weapon);
    // A weapon without a template counts as not loaded.
    return kind && kind->CanFireProjectiles() && weapon->GetProjectilesInMagazine() >= 2;
}

}  // namespace

void Ztk3Actor__Makeitemvisible(REF actor, REF item)
{
    ZItem* i = GetZTK3Actor(actor) ? SeeableItem(item) : nullptr;
    if (i && Service())
        Service()->UpdateSeeableItem(i);
}

void Ztk3Actor__Makeiteminvisible(REF actor, REF item)
{
    ZItem* i = GetZTK3Actor(actor) ? SeeableItem(item) : nullptr;
    if (i && Service())
        Service()->RemoveSeeableItem(i);
}

int Ztk3Actor__Makeactorvisible(int, REF actor)
{
    ZTK3Actor* a = GetZTK3Actor(actor);
    if (!a)
        return 0;
    // The answer tells whether the REF named an actor, not whether the service took it: without a
    // service it is still 1.
    if (Service())
        Service()->UpdateSeeableActor(a);
    return 1;
}

int Ztk3Actor__Makeactorinvisible(int, REF actor)
{
    ZTK3Actor* a = GetZTK3Actor(actor);
    if (!a)
        return 0;
    if (Service())
        Service()->RemoveSeeableActor(a);
    return 1;
}

void Ztk3Actor__Removedecal(int, int id)
{
    // Higher bits are dropped, so id 0x103 removes seeable 3.
    if (Service())
        Service()->RemoveSeeable(uint8_t(id & 0xFF));
}

int Ztk3Actor__Setvisibletypes(REF actor, int mask)
{
    ZTK3Actor* a = GetZTK3Actor(actor);
    return a && Service() ? int(Service()->SetVisibleTypes(a, uint32_t(mask))) : 0;
}

int Ztk3Actor__Getvisibletypes(REF actor)
{
    ZTK3Actor* a = GetZTK3Actor(actor);
    return a && Service() ? int(Service()->GetVisibleTypes(a)) : 0;
}

void Ztk3Actor__Setseerblind(REF actor, int blind)
{
    ZTK3Actor* a = GetZTK3Actor(actor);
    if (a && Service())
        Service()->SetSeerBlind(a, ScriptFlag(blind));
}

int Ztk3Actor__Disablevision(int, REF actor)
{
    ZTK3Actor* a = GetZTK3Actor(actor);
    if (!a)
        return 0;
    if (Service())
        Service()->RemoveSeer(a);
    return 1;
}

int Ztk3Actor__Enablevision(int, REF actor)
{
    ZTK3Actor* a = GetZTK3Actor(actor);
    if (!a)
        return 0;
    if (Service())
        Service()->AddSeer(a, 0xFFFF);
    return 1;
}

int Ztk3Actor__Getvisibleprojectileweapons(REF actor, REF* refs, int capacity, REF excluded)
{
    ZTK3Actor* a = GetZTK3Actor(actor);
    if (!a || !Service() || !refs || capacity < 1)
        return 0;
    // Ten slots bound the query, not the answer: guns are picked out afterwards, so an eleventh
    // seeable is not considered even when the first ten hold no gun.
    ZGEOM* seen[10] = {};
    const unsigned count = Service()->GetVisibleSeeables(a, seen, 10, 1);
    int written = 0;
    for (unsigned i = 0; i < count && i < 10; ++i) {
        if (!IsLoadedGun(seen[i]) || seen[i]->GetRef() == excluded)
            continue;
        refs[written++] = REF(seen[i]->GetRef());
        // Stopping here keeps the next write inside refs; the first is covered by the capacity
        // check above.
        if (written == capacity)
            break;
    }
    return written;
}

int Ztk3Actor__Isobjectvisible(REF actor, REF object)
{
    ZTK3Actor* a = GetZTK3Actor(actor);
    if (!a || object == 0 || !Service())
        return 0;
    const ZGEOM* o = ZGEOM::RefToPtr(object);
    return o && Service()->IsObjectVisibleToSeer(a, o) ? 1 : 0;
}

int Ztk3Actor__Objectisinfront(REF actor, REF object)
{
    ZTK3Actor* a = GetZTK3Actor(actor);
    const ZGEOM* o = a ? ZGEOM::RefToPtr(object) : nullptr;
    if (!o)
        return 0;
    float p[3] = {0.0f, 0.0f, 0.0f};
    o->GetRootPoint(p);
    // The point is turned in place into the actor's own space, where forward is negative z: -5
    // gives 1, 5 gives 0, and an object exactly level with the actor counts as in front.
    a->GetLocalPoint(p);
    return p[2] <= 0.0f ? 1 : 0;
}

int Ztk3Actor__Isactor(int, REF ref)
{
    return GetZTK3Actor(ref) ? 1 : 0;
}
