// Hold animations of item templates by position in the player's and the characters' tables.
#include "game/player/items/tk3holdanims.h"

#include "engine/scene/gamedata.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplate.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// The three names and indices, which both template classes keep under the same names.
template <class T>
void MapPlayer(T& t, const char* const* names, int count)
{
    // A name that is not in the table stores -1, so mapping again with another table leaves no old
    // index behind.
    t.m_iUBHoldAnimIdx = TK3HoldAnimIndex(t.m_sUBHoldAnim, names, count);
    t.m_iUBHoldAnim2Idx = TK3HoldAnimIndex(t.m_sUBHoldAnim2, names, count);
}

template <class T>
void MapActor(T& t, const char* const* names, int count)
{
    t.m_iActorUBHoldAnimIdx = TK3HoldAnimIndex(t.m_sActorUBHoldAnim, names, count);
}

// Calls the function for each item template in the game data's list. Without game data, or with
// game data of another class, the cast gives null and nothing happens.
template <class F>
void EachTemplate(F each)
{
    auto* data = dynamic_cast<ZTK3GameData*>(g_pGameData);
    if (!data)
        return;
    const REFTAB& list = data->GetItemTemplates();
    for (int i = 0; i < list.Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(list.GetRefNr(i));
        // A reference may no longer lead to an object, and the class is checked before the cast.
        if (geom && geom->IsA<ZItemTemplate>())
            each(static_cast<ZItemTemplate*>(geom));
    }
}

}  // namespace

int32_t TK3HoldAnimIndex(const char* name, const char* const* names, int count)
{
    if (!name || !name[0] || !names)
        return -1;
    // The first match wins when names repeat, and null entries are skipped without shifting the
    // positions: for {"a", null, "B"}, "b" gives 2.
    for (int i = 0; i < count; ++i)
        if (names[i] && SDL_strcasecmp(names[i], name) == 0)
            return i;
    return -1;
}

void TK3MapPlayerHoldAnims(ZItemTemplate* itemTemplate, const char* const* names, int count)
{
    // The two template classes hold these fields separately, so each needs its own check and cast
    // before the shared function can reach them.
    if (itemTemplate && itemTemplate->IsA<ZTK3ItemTemplate>())
        MapPlayer(*static_cast<ZTK3ItemTemplate*>(itemTemplate), names, count);
    else if (itemTemplate && itemTemplate->IsA<ZTK3ItemTemplateContainer>())
        MapPlayer(*static_cast<ZTK3ItemTemplateContainer*>(itemTemplate), names, count);
}

void TK3MapActorHoldAnim(ZItemTemplate* itemTemplate, const char* const* names, int count)
{
    if (itemTemplate && itemTemplate->IsA<ZTK3ItemTemplate>())
        MapActor(*static_cast<ZTK3ItemTemplate*>(itemTemplate), names, count);
    else if (itemTemplate && itemTemplate->IsA<ZTK3ItemTemplateContainer>())
        MapActor(*static_cast<ZTK3ItemTemplateContainer*>(itemTemplate), names, count);
}

void TK3MapPlayerHoldAnims(const char* const* names, int count)
{
    // Covers the list as it stands at the time of the call; a template added later needs its own
    // mapping.
    EachTemplate([&](ZItemTemplate* t) { TK3MapPlayerHoldAnims(t, names, count); });
}

void TK3MapActorHoldAnim(const char* const* names, int count)
{
    EachTemplate([&](ZItemTemplate* t) { TK3MapActorHoldAnim(t, names, count); });
}
