/*
 * Connects actor scripts with the player's disguise and with the sounds of security devices. The
 * disguise natives start from player 0 and go on only if it is a ZTesker3; the sound natives share
 * AudioDef, which leads from an item to its audio definition. Nothing is kept between calls.
 */
#include "game/natives/security.h"

#include "engine/objects/zitem.h"
#include "engine/scene/geom.h"
#include "engine/script/natives/scriptflag.h"
#include "engine/script/scriptrefs.h"
#include "engine/actors/player.h"
#include "engine/scene/gamedata.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3tkas.h"
#include "game/objects/metaldetector.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tesker3.h"

namespace {

// The audio definition on the item's template (or on the template itself).
CMetalDetectorAudioDef* AudioDef(REF item)
{
    ZGEOM* geom = GetGeom(item);
    // An item is swapped for its template, so items made from one template share its definition;
    // any other geom is searched itself. A template REF that does not resolve gives null here.
    if (geom && geom->IsA<ZItem>())
        geom = ZGEOM::RefToPtr(static_cast<ZItem*>(geom)->m_rTemplate);
    return geom ? dynamic_cast<CMetalDetectorAudioDef*>(geom->FindEvent("MetalDetectorAudioDef")) : nullptr;
}

}  // namespace

void Ztk3Actor__Blowteskerdisguise(REF actor)
{
    ZGEOM* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    // IsA must come before the static_cast, which checks nothing itself.
    if (player && player->IsA<ZTesker3>())
        static_cast<ZTesker3*>(player)->OnActorBlowingTeskersCover(actor);
}

int Ztk3Actor__Isweaponallowed(REF, REF weaponTemplate)
{
    ZGEOM* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    ZGEOM* outfit = player && player->IsA<ZTesker3>() ? static_cast<ZTesker3*>(player)->m_pCurrentOutfit : nullptr;
    // No outfit, or one that is not a ZTK3TkAs, has no list to read, so no weapon is allowed.
    if (!outfit || !outfit->IsA<ZTK3TkAs>())
        return 0;
    const REFTAB& allowed = static_cast<ZTK3TkAs*>(outfit)->m_AllowedWeapons;
    for (int i = 0; i < allowed.Count(); ++i) {
        ZGEOM* entry = ZGEOM::RefToPtr(allowed.GetRefNr(i));
        // Both kinds of entry are reduced to a template REF. If the list holds a weapon made from
        // template 7 and then template 9, a query for 9 compares 7, moves on, compares 9 and
        // returns 1; a query for 8 runs off the end and returns 0.
        unsigned long templ = 0;
        if (entry && entry->IsA<ZTK3ItemWeapon>()) {
            // A weapon stands for its template; one without a template ends the walk.
            templ = static_cast<ZItem*>(entry)->m_rTemplate;
            if (templ == 0)
                return 0;
        } else if (entry && entry->IsA<ZTK3ItemTemplateWeapon>()) {
            templ = entry->GetRef();
        } else {
            // Unresolved entries and other classes are passed over without ending the search.
            continue;
        }
        if (templ == static_cast<unsigned long>(weaponTemplate))
            return 1;
    }
    return 0;
}

int Ztk3Actor__Getsecuritydeviceloopingsound(REF, REF item)
{
    CMetalDetectorAudioDef* audio = AudioDef(item);
    return audio ? int(audio->m_rLoopingSound) : 0;
}

int Ztk3Actor__Getsecuritydeviceweaponfoundsound(REF, REF item)
{
    CMetalDetectorAudioDef* audio = AudioDef(item);
    return audio ? int(audio->m_rWeaponFoundSound) : 0;
}
