/*
 * Fills a caller-owned table with factory functions, so that an action can later be made from its
 * id alone. Each row of the local list pairs a class's kId with a maker, which calls
 * ZLnkAction::Create and returns an action that has not been started. All makers share one
 * signature, so those whose constructors need no id or player ignore that argument. Nothing is
 * kept between calls.
 */
#include "game/player/actions/teskerobjectactionmakers.h"

#include "engine/actors/lnkaction.h"
#include "game/player/actions/teskeractionpackunpackrifle.h"
#include "game/player/actions/teskeractionpackunpacksuitcase.h"
#include "game/player/actions/teskeractionpicklock.h"
#include "game/player/actions/teskeractionusekeycard.h"
#include "game/player/actions/teskeragentactions.h"
#include "game/player/actions/teskerdeviceactions.h"
#include "game/player/actions/teskerphoneactions.h"
#include "game/player/tesker3.h"

namespace {

// Serves the classes whose constructor takes the id alone; a class with other constructor
// arguments needs its own maker like those below.
template <class T>
ZLnkAction* MakeById(ZTesker3&, uint32_t id)
{
    return ZLnkAction::Create<T>(id);
}

ZLnkAction* MakePickLock(ZTesker3&, uint32_t)
{
    return ZLnkAction::Create<ZTeskerActionPickLock>();
}

ZLnkAction* MakeUseKeyCard(ZTesker3&, uint32_t)
{
    return ZLnkAction::Create<ZTeskerActionUseKeyCard>(nullptr, nullptr, false);
}

ZLnkAction* MakePackUnpackSuitcase(ZTesker3&, uint32_t)
{
    return ZLnkAction::Create<ZTeskerActionPackUnpackSuitcase>();
}

ZLnkAction* MakeUseSwitch(ZTesker3& player, uint32_t id)
{
    return ZLnkAction::Create<ZTeskerActionUseSwitch>(id, &player);
}

// The phone is null here, and ZTeskerPhoning::Execute refuses to start until m_pPhone is set.
ZLnkAction* MakePhoning(ZTesker3&, uint32_t)
{
    return ZLnkAction::Create<ZTeskerPhoning>(nullptr);
}

ZLnkAction* MakeUsePhone(ZTesker3& player, uint32_t)
{
    return ZLnkAction::Create<ZTeskerUsePhone>(&player);
}

}  // namespace

void TeskerObjectActionMakers(FTeskerObjectActionMaker* table, uint32_t size)
{
    const struct {
        uint32_t m_lId;
        FTeskerObjectActionMaker m_pMake;
    } rows[] = {
        {ZTeskerActionPickLock::kId, &MakePickLock},
        {ZTeskerActionUseKeyCard::kId, &MakeUseKeyCard},
        {ZTeskerActionPackUnpackSuitcase::kId, &MakePackUnpackSuitcase},
        {ZTeskerActionBalconyJump::kId, &MakeById<ZTeskerActionBalconyJump>},
        {ZTeskerActionPlaceBomb::kId, &MakeById<ZTeskerActionPlaceBomb>},
        {ZTeskerSedateCIAAgent::kId, &MakeById<ZTeskerSedateCIAAgent>},
        {ZTeskerReviveCIAAgent::kId, &MakeById<ZTeskerReviveCIAAgent>},
        {ZTeskerActionUseSwitch::kId, &MakeUseSwitch},
        {ZTeskerDropWeight::kId, &MakeById<ZTeskerDropWeight>},
        {ZTeskerBreakUtilBox::kId, &MakeById<ZTeskerBreakUtilBox>},
        {ZTeskerUnlockDoor::kId, &MakeById<ZTeskerUnlockDoor>},
        {ZTeskerActionPourFluidOverDevice::kId, &MakeById<ZTeskerActionPourFluidOverDevice>},
        {ZTeskerUsePhone::kId, &MakeUsePhone},
        {ZTeskerOpenGas::kId, &MakeById<ZTeskerOpenGas>},
        {ZTeskerUseComputer::kId, &MakeById<ZTeskerUseComputer>},
        {ZTeskerPhoning::kId, &MakePhoning},
        {ZTeskerActionStealTape::kId, &MakeById<ZTeskerActionStealTape>},
        {ZTeskerActionKnockOnDoor::kId, &MakeById<ZTeskerActionKnockOnDoor>},
        {ZTeskerActionPackUnpackRifle::kId, &MakeById<ZTeskerActionPackUnpackRifle>},
        {ZTeskerActionPoisonBottle::kId, &MakeById<ZTeskerActionPoisonBottle>},
    };
    // The subtraction is unsigned, so an id below kFirstGameAction wraps to a huge number and
    // fails the same test as one past the end. ZTeskerPhoning's 0x10000039 lands in row 0x38, so a
    // table of 56 rows or fewer leaves it out. Rows with no entry here keep what they held.
    for (const auto& row : rows)
        if (row.m_lId - ZTesker3::kFirstGameAction < size)
            table[row.m_lId - ZTesker3::kFirstGameAction] = row.m_pMake;
}
