// The library steps M04's coffee point runs on its user, given other code on a bench: the
// module's own copies of the functions (its walk, follow, clip, turn, pick-up, face, stand, line,
// drink and place-back) and state11's run, which the bench makes its users' driver. Put in after
// the module's last attach (the first attach's data is what later ones keep).
#pragma once

#include "engine/script/scriptkit.h"
#include "engine/script/scriptrecords.h"
#include "scripts/library/basefunc/basefunc.h"
#include "scripts/library/human/human.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/useable/useable.h"
#include "scripts/missions/m04/m04module.h"

// A stand-in step `name` with the record type `Record`: runs `body`, then takes a frame.
#define M04_COFFEE_STEP(name, Record, body)                                                                           \
    float name(_ScriptState* ctx)                                                                                     \
    {                                                                                                                 \
        KVN_BEGIN(Record, 0);                                                                                         \
        body;                                                                                                         \
        KVN_SLEEP(-7.0f);                                                                                             \
        KVN_RETURN();                                                                                                 \
        KVN_END();                                                                                                    \
    }

namespace kvntest {

struct SM04CoffeeSteps {
    ScriptFunction m_pWalk, m_pFollow, m_pAnim, m_pTurn, m_pPickUp, m_pFace, m_pStand, m_pLine, m_pDrink, m_pPlace;
    ScriptFunction m_pDriver;  // state11's run
};

inline void M04CoffeeStepsInstall(const SM04CoffeeSteps& steps)
{
    SLibraryRecords& l = M04::Library();
    _FUNCTIONCONTROLLER** table = l.m_Civilian.m_apFunctions;
    l.m_Basefunc.m_WalkToWaypoint.m_pfnCode = steps.m_pWalk;
    table[BfFollowObjectWalking::kIndex]->m_pfnCode = steps.m_pFollow;
    table[BfPlayAnimationSegmentAndWait::kIndex]->m_pfnCode = steps.m_pAnim;
    table[kUseHumanTurnSlot]->m_pfnCode = steps.m_pTurn;
    table[HmPickUpItemWithLeftHand::kIndex]->m_pfnCode = steps.m_pPickUp;
    l.m_Human.m_TurnToFaceObject.m_pfnCode = steps.m_pFace;
    l.m_Human.m_PlayStandAnimationByTension.m_pfnCode = steps.m_pStand;
    l.m_Human.m_PlaySpeechLine.m_pfnCode = steps.m_pLine;
    l.m_HumanEveryday.m_ConsumeItem.m_pfnCode = steps.m_pDrink;
    l.m_HumanEveryday.m_PlaceLeftHandItemAtObject.m_pfnCode = steps.m_pPlace;
    // Its descriptor stays the module's.
    l.m_Basefunc.m_State11.m_Run.m_pfnCode = steps.m_pDriver;
}

}  // namespace kvntest
