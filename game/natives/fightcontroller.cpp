/*
 * Forwards script calls to the fight controller that ZFightController::Level() returns. Each call
 * asks for it anew and no pointer is kept between calls, so a level without one simply falls
 * through to the default answers. REF arguments are widened to unsigned long on the way in, and a
 * target that comes back is cast to REF on the way out.
 */
#include "game/natives/fightcontroller.h"

#include "game/actors/fightcontroller.h"

namespace {

unsigned long FightRefOf(REF ref)
{
    return static_cast<unsigned long>(ref);
}

}  // namespace

int Fightcontroller__Attackingtarget(REF actor, int channel, REF target)
{
    ZFightController* fight = ZFightController::Level();
    return fight ? int(fight->AttackingTarget(FightRefOf(actor), channel, FightRefOf(target))) : 0;
}

void Fightcontroller__Requestcoverfire(REF actor, REF target)
{
    if (ZFightController* fight = ZFightController::Level())
        fight->RequestCoverFire(FightRefOf(actor), FightRefOf(target));
}

void Fightcontroller__Huntingtarget(REF actor, int channel, REF target)
{
    if (ZFightController* fight = ZFightController::Level())
        fight->HuntingTarget(FightRefOf(actor), channel, FightRefOf(target));
}

void Fightcontroller__Standby(REF actor, int channel, REF target)
{
    if (ZFightController* fight = ZFightController::Level())
        fight->Standby(FightRefOf(actor), channel, FightRefOf(target));
}

void Fightcontroller__Updatetargetinfo(REF actor, REF target, REF dress)
{
    if (ZFightController* fight = ZFightController::Level())
        fight->UpdateTargetInfo(FightRefOf(actor), FightRefOf(target), FightRefOf(dress));
}

void Fightcontroller__Signoff(REF actor)
{
    if (ZFightController* fight = ZFightController::Level())
        fight->SignOff(FightRefOf(actor));
}

REF Fightcontroller__Querytarget(REF actor, int channel)
{
    ZFightController* fight = ZFightController::Level();
    return fight ? REF(fight->QueryTarget(FightRefOf(actor), channel)) : 0;
}

REF Fightcontroller__Querytargetclose(REF actor)
{
    // Goes through Fightcontroller__Querytarget so that the missing controller is handled there
    // and not a second time here.
    return Fightcontroller__Querytarget(actor, ZFightController::kAnyChannel);
}

int Fightcontroller__Queryshouldattack(REF actor, REF target)
{
    ZFightController* fight = ZFightController::Level();
    // The default is 1 here: a script that waits for this answer before attacking goes ahead when
    // there is no controller to give it leave.
    return fight ? int(fight->QueryShouldAttack(FightRefOf(actor), FightRefOf(target))) : 1;
}

int Fightcontroller__Iscombathappening()
{
    ZFightController* fight = ZFightController::Level();
    // The pointer is tested before it is used, and both tests together choose between 1 and 0.
    return fight && fight->IsCombatHappening() ? 1 : 0;
}

void Fightcontroller__Requestnewposition(REF actor)
{
    if (ZFightController* fight = ZFightController::Level())
        fight->RequestNewPosition(FightRefOf(actor));
}
