// A body's two context actions, "Drag" and "TakeClothes", and the start and end of a drag: who
// holds the body, by which hand bone, and the actions withdrawn and offered again around it.
#include "game/actors/tk3actor.h"

#include "engine/actors/player.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/events/actiontype.h"
#include "engine/events/action.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/textres.h"
#include "game/actors/tk3tkas.h"
#include "game/objects/cuiaction.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

namespace {

// Actions are withdrawn by their text, so adding and removing must both read it from this section
// with the same key.
constexpr const char* kActionSection = "AllLevels/Actions";

// A text of the game's text table, the key itself when the table has none.
const char* GameText(const char* section, const char* key)
{
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    const char* text = texts && key && *key ? texts->GetResourceText(section, key) : nullptr;
    return text ? text : key;
}

ZPlayer* GamePlayer()
{
    return g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
}

// The take-clothes action's name: the text, then a blank and the disguise's display name when
// the body wears one.
void TakeClothesName(const ZTK3Actor& actor, char* name, size_t size)
{
    // EnablePickupClothes and DisablePickupClothes both build the name here, because the removal
    // has to find the name that was added. The blank is appended before the key is tested, so a
    // disguise without a key gives a name that ends in a blank.
    SDL_strlcpy(name, GameText(kActionSection, "TakeClothes"), size);
    ZGEOM* geom = actor.GetTeskerAs() ? ZGEOM::RefToPtr(actor.GetTeskerAs()) : nullptr;
    if (!geom || !geom->IsA<ZTK3TkAs>())
        return;
    const char* key = static_cast<ZTK3TkAs*>(geom)->m_TextKey.GetText();
    SDL_strlcat(name, " ", size);
    if (key && *key)
        SDL_strlcat(name, GameText(ZTK3TkAs::kTextSection, key), size);
}

}  // namespace

// Offers the drag at most once: kFlagDragOffered stops a second entry. Actors of a species other
// than 0, those marked kMore2NeverDrag and bagged bodies are refused.
void ZTK3Actor::EnableDrag()
{
    if (m_eActorSpecies != 0 || TestMore2(kMore2NeverDrag) ||
        (m_lMFlagsLoadSaveMask & (kFlagDragOffered | kFlagBodyBagShown)))
        return;
    SetFlag(kFlagDragOffered, true);
    const char* text = GameText(kActionSection, "Drag");
    AddCUIAction(this, text, text, AT_DRAG, 0, 0, 0, 150);
    // The action starts out not usable; HandleClothDragActions sets the bit once the ragdoll has
    // settled.
    SetMore2(kMore2CanDragNow, false);
}

// With keepPlayerDrag only the offer is withdrawn and a running drag goes on. Without it the
// player also lets go, but only if this is the body he holds.
void ZTK3Actor::DisableDrag(bool keepPlayerDrag)
{
    if (m_lMFlagsLoadSaveMask & kFlagDragOffered) {
        RemoveCUIAction(this, GameText(kActionSection, "Drag"));
        SetFlag(kFlagDragOffered, false);
    }
    if (keepPlayerDrag)
        return;
    ZPlayer* player = GamePlayer();
    if (!player || player->m_rDraggedBody != GetRef())
        return;
    // Letting go offers the action again (EndDrag), so it is withdrawn once more.
    player->DragBody(nullptr);
    if (m_lMFlagsLoadSaveMask & kFlagDragOffered) {
        RemoveCUIAction(this, GameText(kActionSection, "Drag"));
        SetFlag(kFlagDragOffered, false);
    }
}

// Needs a body that still wears its clothes and has no such offer yet. Like the drag, the action
// begins unusable until HandleClothDragActions allows it.
void ZTK3Actor::EnablePickupClothes()
{
    if (!(m_lMFlagsLoadSaveMask & kFlagWearingClothes) || (m_lMFlagsLoadSaveMask & kFlagPickupClothesOffered))
        return;
    char name[256];
    TakeClothesName(*this, name, sizeof name);
    // The first text carries the disguise's name, the second is the bare action text. Choosing the
    // action is tied to the m_msgChangeSuit message and this body's reference.
    ZAction::AddAction(this, name, GameText(kActionSection, "TakeClothes"), AT_CLOTHES, m_msgChangeSuit.Id(), GetRef(),
                       40, 200);
    SetFlag(kFlagPickupClothesOffered, true);
    SetMore2(kMore2CanTakeClothesNow, false);
}

void ZTK3Actor::DisablePickupClothes()
{
    if (!(m_lMFlagsLoadSaveMask & kFlagPickupClothesOffered))
        return;
    char name[256];
    TakeClothesName(*this, name, sizeof name);
    RemoveCUIAction(this, name);
    SetFlag(kFlagPickupClothesOffered, false);
}

// Particle 0 means "not chosen yet"; UpdateDragCarry picks one on its next run. Without a usable
// dragger the hand bone is -1 and that update does nothing.
void ZTK3Actor::StartDrag(unsigned long draggerRef)
{
    m_iDragParticle = 0;
    ZGEOM* dragger = draggerRef ? ZGEOM::RefToPtr(draggerRef) : nullptr;
    // Only a steerable body holds one by a hand bone.
    m_pDragger = dragger && dragger->IsA<ZIKLNKOBJ>() ? static_cast<ZIKLNKOBJ*>(dragger) : nullptr;
    m_iDraggerHandBone = m_pDragger ? int8_t(m_pDragger->GetBoneNrFromId(ZIKLNKOBJ::kLHandId)) : int8_t(-1);
    if (m_lMFlagsLoadSaveMask & kFlagDragOffered) {
        RemoveCUIAction(this, GameText(kActionSection, "Drag"));
        SetFlag(kFlagDragOffered, false);
    }
}

// Every particle a drag can use is released, not just the current one, so the result does not
// depend on m_iDragParticle. Clearing m_pDragger stops UpdateDragCarry, and the closing EnableDrag
// offers the body again unless its own conditions refuse.
void ZTK3Actor::EndDrag()
{
    if (m_pBoneModify) {
        m_pBoneModify->UnfixParticle(kActorDragParticle);
        for (int particle : kPlayerDragParticles)
            m_pBoneModify->UnfixParticle(particle);
    }
    m_iDragParticle = 0;
    ActivateRagdoll(true, true, false);
    m_pDragger = nullptr;
    RemoveCUIAction(this, GameText(kActionSection, "DropBody"));
    EnableDrag();
}

// Runs on the dragger. The body held so far is told of the end before the new one is told of the
// start, so two are not held at once; a null body just lets go.
void ZTK3Actor::DragBody(ZTK3Actor* body)
{
    if (ZGEOM* dragged = m_rDraggedBody ? ZGEOM::RefToPtr(m_rDraggedBody) : nullptr)
        SendCommand(dragged, m_msgDragEnd.Id(), nullptr);
    m_rDraggedBody = 0;
    if (!body)
        return;
    uint64_t self = GetRef();
    SendCommand(body, m_msgDragStart.Id(), &self);
    m_rDraggedBody = body->GetRef();
}

// Accepts 0, kActorDragParticle and the player's particles. Any other saved value becomes 0, which
// UpdateDragCarry takes as the sign to choose again.
void ZTK3Actor::CheckLoadedDrag()
{
    bool held = m_iDragParticle == 0 || m_iDragParticle == kActorDragParticle;
    for (int particle : kPlayerDragParticles)
        held = held || m_iDragParticle == particle;
    if (held)
        return;
    SDL_Log("actors: %s: saved drag particle %d is none a dragger holds, chosen anew", m_pBaseGeom->DisplayName(),
            int(m_iDragParticle));
    m_iDragParticle = 0;
}
