// ZTesker3: the item combinations a level registers, and combining the items in the hands.
#include "game/player/tesker3.h"

#include "engine/events/action.h"
#include "engine/objects/zitem.h"
#include "engine/scene/messageresolver.h"
#include "game/objects/combineitems.h"

#include <SDL3/SDL_log.h>

// Keeps a fixed-size table of item pairs with their result groups, and leaves the combining itself
// to the target geom, which is reached by message. The target first names the item template it
// wants, GetCombineItemInHands looks for that template in the hands, and CombineItems sends the
// target the pair as one record.
void ZTesker3::RegisterCombineItemInstance(int first, int second, ZGROUP* result)
{
    if (m_nCombineItems >= uint32_t(kCombineItems)) {
        SDL_Log("player: %d item combinations kept, %d and %d not registered", kCombineItems, first, second);
        return;
    }
    m_aCombineItems[m_nCombineItems++] = SCombineItems{first, second, result};
}

void ZTesker3::CombineItems(ZGEOM* target, ZItem* first, ZItem* second)
{
    if (!target)
        return;
    ZTK3CombineItems::SCombine record{first, second};
    target->SendCommand(Message(kMsgCombineItems), &record, this);
}

ZItem* ZTesker3::GetCombineItemInHands(ZAction* action)
{
    return GetCombineItemInHands(action ? action->m_pGeom : nullptr);
}

ZItem* ZTesker3::GetCombineItemInHands(ZGEOM* geom)
{
    if (!geom)
        return nullptr;
    ZItemTemplate* with = nullptr;
    // The geom answers by writing to `with`; if it writes nothing, the pointer stays null and
    // there is nothing to combine.
    geom->SendCommand(Message(kMsgGetCombineWithItem), &with, this);
    if (!with)
        return nullptr;
    // Templates are compared by pointer, right hand first, so the right item is returned when both
    // hands match.
    if (ZItem* right = GetRHandItem(); right && right->GetItemTemplate() == with)
        return right;
    if (ZItem* left = GetLHandItem(); left && left->GetItemTemplate() == with)
        return left;
    return nullptr;
}
