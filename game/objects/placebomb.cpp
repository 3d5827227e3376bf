/*
 * Runs a spot where the player places a bomb or a suitcase. Init2 picks the animations and action
 * text for the type, and PostInit uses that text to create the context action. CanPlace looks for
 * a fitting item on the player and remembers it with its ref; the place command depends on that
 * find, hands the item to the player's action, tells the listeners and forgets it again. An
 * explode order is only forwarded to the same listeners.
 */
#include "game/objects/placebomb.h"

#include "engine/events/action.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/textres.h"
#include "game/campaign/tk3gamedata.h"
#include "game/objects/inventory.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itembomb.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/tesker3.h"

namespace {

const ZRoutineRegistration<ZPlaceBomb> s_Registration("ZGEOM_PlaceBomb", "PlaceBomb", "ZGEOM", 32);

using RTP::kEnum;
using RTP::kMember;
using P = ZPlaceBomb;

// Each enum item links back to the previous one, so the info below starts from the last.
const ZEnumItem kTypes[] = {{nullptr, PLACEITEMTYPE_BOMB, "PLACEITEMTYPE_BOMB"},
                            {&kTypes[0], PLACEITEMTYPE_SUITCASE, "PLACEITEMTYPE_SUITCASE"}};
const ZEnumInfo s_TypeInfo = {&kTypes[1], "EPlaceItemType", 4};

const RTP::ZPropertyBase s_PbItem = {nullptr, nullptr, RTP::kSaveStream, kMember<&P::m_pItem>};
const RTP::ZPropertyBase s_PbAction = {&s_PbItem, nullptr, RTP::kSaveStream, kMember<&P::m_pAction>};
const RTP::ZPropertyBase s_PbEnabled = {&s_PbAction, nullptr, RTP::kSceneStream, kMember<&P::m_bEnabled>};
const RTP::ZPropertyBase s_PbType = {&s_PbEnabled, nullptr, RTP::kSceneStream, kEnum<&P::m_eType, s_TypeInfo>};
const RTP::ZPropertyBase s_PbTarget = {&s_PbType, nullptr, RTP::kSceneStream, kMember<&P::m_rTarget>};
const RTP::ZPropertyBase s_PbListeners = {&s_PbTarget, nullptr, RTP::kSceneStream, kMember<&P::m_Listeners>};

ZTesker3* Player()
{
    auto* data = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return data ? data->m_pTesker : nullptr;
}

// Falls back to the key itself, so the action still has a readable label when the texts or this
// entry are missing.
const char* ActionText(const char* key)
{
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    const char* text = texts ? texts->GetResourceText("AllLevels/Actions", key) : key;
    return text ? text : key;
}

}  // namespace

void PlaceTellListeners(REFTAB& listeners, unsigned long item, unsigned long host)
{
    ZGEOM* sender = host ? ZGEOM::RefToPtr(host) : nullptr;
    for (int i = 0; i < listeners.Count(); ++i) {
        ZGEOM* listener = ZGEOM::RefToPtr(static_cast<unsigned long>(listeners.GetRefNr(i)));
        if (!listener)
            continue;
        // Built anew for each listener, so nothing one of them writes into the record can reach
        // the next.
        SItemPlaced record{item, host};
        listener->SendCommand(ZPlaceBomb::kMsgItemPlaced, &record, sender);
    }
}

ZMessageResolver ZPlaceBomb::s_msgActivate("Activate");
ZMessageResolver ZPlaceBomb::s_msgPlaceBomb("PlaceBomb");
ZMessageResolver ZPlaceBomb::m_msgExplodeBomb("TK3ExplodeBomb");
const RTP::ZPropertyInfo ZPlaceBomb::Info = {&s_PbListeners, &ZBaseConRout::Info, "ZPlaceBomb"};

void ZPlaceBomb::Init2()
{
    ZTesker3* player = Player();
    const char* key = nullptr;
    if (m_eType == PLACEITEMTYPE_SUITCASE) {
        key = "PlaceItem";
        if (player)
            m_pPlaceAnim = player->GetAnimHeaderFromHandleName("/Hero_Generic/PutDown_Suitcase");
    } else if (m_eType == PLACEITEMTYPE_BOMB) {
        key = "PlaceBomb";
        if (player) {
            m_pPlaceAnim = player->GetAnimHeaderFromHandleName("/Hero_Generic/PutBomb");
            // Only bomb spots get a lever animation, which keeps UseLever false for suitcases.
            // Without a player, both animations stay null.
            m_pLeverAnim = player->GetAnimHeaderFromHandleName("/Hero_Generic/Pull_Lever");
        }
    }
    if (!key)
        return;
    m_iReleaseFrame = 20;
    m_ActionText = ActionText(key);
}

void ZPlaceBomb::PostInit()
{
    // The action pointer is part of the saved properties, so an action that is already set is kept
    // and only shown again, not added twice.
    if (!m_pAction && m_pGeom) {
        const char* text = m_ActionText.GetText() ? m_ActionText.GetText() : "";
        m_pAction = ZAction::AddAction(m_pGeom, text, text, AT_PLACEBOMB, s_msgPlaceBomb.Id(), m_pGeom->GetRef(), 100, 50);
    }
    if (m_pAction)
        m_pAction->Show();
}

// More than a query: it stores the item it finds in m_pItem and m_rFoundItem, and Command refuses
// to place anything unless both are set.
bool ZPlaceBomb::CanPlace()
{
    if (!m_bEnabled)
        return false;
    ZTesker3* player = Player();
    if (!player)
        return false;
    // A suitcase has to be in the left hand and be a container of the briefcase type; the
    // inventory is not searched.
    if (m_eType == PLACEITEMTYPE_SUITCASE) {
        m_pItem = player->GetLHandItem();
        m_rFoundItem = m_pItem ? m_pItem->GetRef() : 0;
        return m_pItem && m_pItem->IsA<ZTK3ItemContainer>() &&
               static_cast<ZTK3ItemContainer*>(m_pItem)->GetTK3ItemType() == Container_Briefcase_01;
    }
    if (m_eType == PLACEITEMTYPE_BOMB) {
        m_pItem = nullptr;
        // A bomb is searched for in the inventory list, which may be null. The loop condition ends
        // the search at the first match.
        if (REFTAB* items = InventoryListOf(player, m_pGeom)) {
            for (int i = 0; i < items->Count() && !m_pItem; ++i) {
                ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(items->GetRefNr(i)));
                if (geom && geom->IsA<ZTK3Item>() && static_cast<ZTK3Item*>(geom)->GetTK3ItemType() == Equip_Bomb_01)
                    m_pItem = static_cast<ZItem*>(geom);
                else if (geom && geom->IsA<ZTK3ItemBomb>() &&
                         static_cast<ZTK3ItemBomb*>(geom)->GetTK3ItemType() == Equip_Bomb_01)
                    m_pItem = static_cast<ZItem*>(geom);
            }
        }
        m_rFoundItem = m_pItem ? m_pItem->GetRef() : 0;
        return m_pItem && m_pItem->IsA<ZTK3ItemBomb>();
    }
    return false;
}

bool ZPlaceBomb::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    // The ref is not among the properties, so it is derived from the loaded item here; otherwise
    // Command would drop the first request after a load.
    m_rFoundItem = m_pItem ? m_pItem->GetRef() : 0;
    return ok;
}

bool ZPlaceBomb::UseLever(const ZGEOM* player, const ZGEOM* target) const
{
    if (!m_pLeverAnim || !player || !target)
        return false;
    float playerPoint[3] = {}, targetPoint[3] = {};
    player->GetRootPoint(playerPoint);
    target->GetRootPoint(targetPoint);
    // Component 1 is height. With the player at 100, a target at 165 is 65 above and uses the
    // lever, while one at 160 is exactly 60 above and does not. A target below the player gives a
    // negative difference and never does.
    return targetPoint[1] - playerPoint[1] > kLeverHeight;
}

int ZPlaceBomb::Command(unsigned short id, void* /*data*/)
{
    if (id == 0 || !m_pGeom)
        return 0;
    if (id == s_msgPlaceBomb.Id()) {
        ZTesker3* player = Player();
        ZGEOM* target = m_rTarget ? ZGEOM::RefToPtr(m_rTarget) : nullptr;
        // Without its target or the item the spot has nothing to place: the request is dropped.
        if (!player || !target || !m_pItem || !m_rFoundItem || ZGEOM::RefToPtr(m_rFoundItem) != m_pItem)
            return 0;
        const bool lever = UseLever(player, target);
        // Copied to a local, so the listeners get the ref of this item even if the member changes
        // while the player's action starts.
        const unsigned long item = m_rFoundItem;
        player->StartActionPlaceBomb(m_pGeom, target, m_pItem, lever ? m_pLeverAnim : m_pPlaceAnim, m_iReleaseFrame,
                                     m_bEnabled, lever);
        PlaceTellListeners(m_Listeners, item, m_pGeom->GetRef());
        // Forgetting the item makes a repeated place request fail the test above until CanPlace
        // has found another one.
        m_pItem = nullptr;
        m_rFoundItem = 0;
        if (m_pAction)
            m_pAction->Hide();
    } else if (id == m_msgExplodeBomb.Id()) {
        // Listeners receive a plain Activate with this geom as sender, so they need not know the
        // bomb's own message. Refs that no longer resolve are passed over.
        for (int i = 0; i < m_Listeners.Count(); ++i)
            if (ZGEOM* listener = ZGEOM::RefToPtr(static_cast<unsigned long>(m_Listeners.GetRefNr(i))))
                listener->SendCommand(s_msgActivate.Id(), nullptr, m_pGeom);
    } else if (g_pEngineData && id == g_pEngineData->RegisterZMsg("ShowPlaceBombAction", 0, nullptr, 0)) {
        if (m_pAction)
            m_pAction->Show();
    }
    return 0;
}
