/*
 * These natives handle bodies being dragged or bagged, resolving each REF first and changing
 * nothing when the actor is missing.
 */
#include "game/natives/ztk3actorbody.h"

#include "engine/actors/player.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/script/scriptrefs.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"

int Ztk3Actor__Isteskerdraggingactor(int, REF body)
{
    const ZTK3Actor* a = ref_cast<ZTK3Actor>(body);
    const ZPlayer* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    const ZGEOM* dragger = a ? a->GetDragger() : nullptr;
    // Both sides are compared as ZGEOM pointers, and the null tests keep a missing dragger from
    // matching a missing player.
    return dragger && player && static_cast<const ZGEOM*>(player) == dragger ? 1 : 0;
}

void Ztk3Actor__Dragbody(REF actor, REF body)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    if (!a)
        return;
    ZTK3Actor* dragged = ref_cast<ZTK3Actor>(body);
    if (dragged)
        dragged->DisableDrag(false);
    // A null body is passed on deliberately: that is how the actor lets go.
    a->DragBody(dragged);
}

void Ztk3Actor__Changeintobodybag(int, REF actor)
{
    ZTK3Actor* a = ref_cast<ZTK3Actor>(actor);
    const auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    // All checks come before SetBodyBag, so an actor is not marked as bagged without a mesh to
    // change into.
    if (!a || !game || !game->m_pBodyBag)
        return;
    a->SetBodyBag();
    a->ChangeMesh(game->m_pBodyBag);
}

void Ztk3Actor__Disabledrag(int, REF actor)
{
    if (ZTK3Actor* a = ref_cast<ZTK3Actor>(actor))
        a->DisableDrag(false);
}
