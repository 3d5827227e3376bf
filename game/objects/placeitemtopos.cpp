/*
 * Runs a spot that accepts one fixed item or any item made from a given template. Init2 resolves
 * both refs, and PostInit builds the action label from the item's template. CanPlace answers
 * whether the player has something suitable, while Command makes its own choice when the action is
 * used and does not depend on an earlier CanPlace. The listeners are told through the same helper
 * that bomb spots use.
 */
#include "game/objects/placeitemtopos.h"

#include "engine/events/action.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/textres.h"
#include "game/campaign/tk3gamedata.h"
#include "game/objects/inventory.h"
#include "game/objects/placebomb.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_stdinc.h>

namespace {

const ZRoutineRegistration<ZPlaceItemToPos> s_Registration("ZGEOM_PlaceItemToPos", "PlaceItemToPos", "ZGEOM", 32);

using RTP::kMember;
using P = ZPlaceItemToPos;

const RTP::ZPropertyBase s_PiEnabled = {nullptr, nullptr, RTP::kSceneStream, kMember<&P::m_bEnabled>};
const RTP::ZPropertyBase s_PiAction = {&s_PiEnabled, nullptr, RTP::kSaveStream, kMember<&P::m_pAction>};
const RTP::ZPropertyBase s_PiTemplate = {&s_PiAction, nullptr, RTP::kSceneStream, kMember<&P::m_rItemTemplate>};
const RTP::ZPropertyBase s_PiItem = {&s_PiTemplate, nullptr, RTP::kSceneStream, kMember<&P::m_rItem>};
const RTP::ZPropertyBase s_PiListeners = {&s_PiItem, nullptr, RTP::kSceneStream, kMember<&P::m_Listeners>};

ZTesker3* Player()
{
    auto* data = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return data ? data->m_pTesker : nullptr;
}

// Without a resource collection the key stands in for the text, while an entry missing from the
// collection gives an empty string. The result is never null unless the key was used as null, so
// it can go straight into the formatting below.
const char* Text(const char* folder, const char* key)
{
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    const char* text = texts ? texts->GetResourceText(folder, key) : key;
    return text ? text : "";
}

ZItemTemplate* TemplateOf(ZItem* item)
{
    return item ? item->GetItemTemplate() : nullptr;
}

}  // namespace

ZMessageResolver ZPlaceItemToPos::s_msgActivate("Activate");
ZMessageResolver ZPlaceItemToPos::s_msgPlaceItemToPos("PlaceItemToPos");
const RTP::ZPropertyInfo ZPlaceItemToPos::Info = {&s_PiListeners, &ZBaseConRout::Info, "ZPlaceItemToPos"};

void ZPlaceItemToPos::Init2()
{
    ZGEOM* item = m_rItem ? ZGEOM::RefToPtr(m_rItem) : nullptr;
    ZGEOM* itemTemplate = m_rItemTemplate ? ZGEOM::RefToPtr(m_rItemTemplate) : nullptr;
    // The type check comes before the cast, so a ref to some other kind of geom is treated like no
    // item at all.
    m_pItem = item && item->IsA<ZItem>() ? static_cast<ZItem*>(item) : nullptr;
    m_pItemTemplate = itemTemplate && itemTemplate->IsA<ZItemTemplate>() ? static_cast<ZItemTemplate*>(itemTemplate)
                                                                          : nullptr;
}

void ZPlaceItemToPos::PostInit()
{
    if (!m_pAction && m_pGeom) {
        // Added with empty names first; the real label is set below once it has been put together.
        m_pAction = ZAction::AddAction(m_pGeom, "", "", AT_PLACEITEMTOPOS, s_msgPlaceItemToPos.Id(), m_pGeom->GetRef(),
                                       100, 50);
        // A fixed item takes precedence, so the label names what will really be placed; the
        // template property serves only when there is no such item.
        ZItemTemplate* itemTemplate = m_pItem ? TemplateOf(m_pItem) : m_pItemTemplate;
        const char* shortName = "";
        if (itemTemplate) {
            char folder[200];
            const char* name = itemTemplate->GetName() && *itemTemplate->GetName() ? itemTemplate->GetName() : "<NONAME>";
            // A template named Crate gives the folder AllLevels/Items/Crate. The size argument
            // cuts a very long name short instead of writing past the buffer.
            SDL_snprintf(folder, sizeof folder, "AllLevels/Items/%s", name);
            shortName = Text(folder, "Shortname");
        }
        char text[256];
        // The verb and the item's short name are joined by a space, which stays at the end when no
        // short name was found.
        SDL_snprintf(text, sizeof text, "%s %s", Text("AllLevels/Actions", "PutToPos"), shortName);
        if (m_pAction)
            m_pAction->SetNames(text, text);
    }
    if (m_pAction)
        m_pAction->Show();
}

bool ZPlaceItemToPos::CanPlace()
{
    ZTesker3* player = Player();
    if (!m_bEnabled || !player)
        return false;
    ZItem* right = player->GetRHandItem();
    ZItem* left = player->GetLHandItem();
    // Only pointers are compared here; the item itself is not read.
    if (m_pItem && (right == m_pItem || left == m_pItem))
        return true;
    // The test for a null template is needed because TemplateOf also gives null for an item
    // without one, and the two would otherwise match.
    if (m_pItemTemplate && ((right && TemplateOf(right) == m_pItemTemplate) || (left && TemplateOf(left) == m_pItemTemplate)))
        return true;
    // The list may be null, which the loop condition covers. The geom found is not null, so an
    // unset m_pItem cannot match it.
    REFTAB* items = InventoryListOf(player, m_pGeom);
    for (int i = 0; items && i < items->Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(items->GetRefNr(i)));
        if (!geom || !geom->IsA<ZItem>())
            continue;
        if (geom == m_pItem || (m_pItemTemplate && TemplateOf(static_cast<ZItem*>(geom)) == m_pItemTemplate))
            return true;
    }
    return false;
}

int ZPlaceItemToPos::Command(unsigned short id, void* /*data*/)
{
    if (id == 0 || id != s_msgPlaceItemToPos.Id() || !m_pGeom)
        return 0;
    ZTesker3* player = Player();
    if (!player)
        return 0;
    // The fixed item is looked up by its ref each time (it may be gone); a template spot takes
    // the hand's item for this placement only, so the next one places what is then in hand.
    ZGEOM* fixed = m_rItem ? ZGEOM::RefToPtr(m_rItem) : nullptr;
    // Written back to the member, so a fixed item that has gone also stops matching in CanPlace.
    m_pItem = fixed && fixed->IsA<ZItem>() ? static_cast<ZItem*>(fixed) : nullptr;
    ZItem* placed = m_pItem;
    if (!placed && m_pItemTemplate) {
        ZItem* right = player->GetRHandItem();
        ZItem* left = player->GetLHandItem();
        if (right && TemplateOf(right) == m_pItemTemplate)
            placed = right;
        // Checked after the right hand, so the left one wins when both hold a matching item.
        if (left && TemplateOf(left) == m_pItemTemplate)
            placed = left;
    }
    // Nothing to place: the request is dropped.
    if (!placed)
        return 0;
    // Read before the player's action begins, so the listeners' message does not depend on what
    // that action does to the item.
    const unsigned long item = placed->GetRef();
    // The listeners hear of a placement only if the player accepted the action.
    if (player->StartActionPlaceItemToPos(m_pGeom, placed, m_bEnabled))
        PlaceTellListeners(m_Listeners, item, m_pGeom->GetRef());
    return 0;
}
