// The car seats: five people reserving seats in one car get 0, 1, 2, 3 and -1, each attached to
// its seat with the idle mirrored on the right; seats outside 0-3 are refused with the car's
// record untouched; a car without a script ends the calling thread.
#include "scripts/library/controllers/car.h"
#include "scripts/library/human/humancars.h"
#include "scripts/library/human/tests/humanbehavetestsupport.h"

#include <cstring>

namespace {

using kvntest::BehaveBench;
using kvntest::STestGeom;

KVN_BEHAVE_NOTE(CarWalk, 2)
KVN_BEHAVE_NOTE(CarRun, 2)

// The wait for the get-in's end, a frame long.
inline float CarSeatWaitAFrame(_ScriptState* ctx)
{
    KVN_BEGIN(SBfWaitArgs, 0);
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}

// The same wait, noting whether the hold flag is up while it waits.
inline float CarSeatWaitNotingHold(_ScriptState* ctx)
{
    KVN_BEGIN(SBfWaitArgs, 0);
    kvntest::BehaveNoteLine(std::string("hold wait ") + ((ctx->m_nFlags & kKvHoldFlag) ? "1" : "0"));
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}

class HumanCarSeats : public BehaveBench {
protected:
    // Each call of the rows notes "hold <row> 1" when the person's hold flag is up at the call.
    void NoteHoldAt(ZScriptC* s, const std::vector<const char*>& rows)
    {
        for (const char* row : rows) {
            m_pWorld->Function(row, [this, s, name = std::string(row)](ScriptCall*) {
                m_pWorld->Note("hold " + name + ((Root(s)->m_nFlags & kKvHoldFlag) ? " 1" : " 0"));
            });
        }
        Replace(&Bf().m_WaitForIdleAnimation, &CarSeatWaitNotingHold);
    }
    ZScriptC* NewCar()
    {
        ZScriptC* car = NewHuman("Car", "alllevels_vehicles_car", 0, false);
        for (int n = 0; n < 3; ++n)
            car->SchedUpdate();
        return car;
    }
    static SCarVars* Car(ZScriptC* car) { return CarVars(Root(car)); }
    SHumanCarRecords& Ride() const { return Module().m_pLibrary->m_HumanCar; }
    _STATECONTROLLER* Current(ZScriptC* s) const { return Root(s)->m_pCurrent; }
    // A person given a seat of the car (as StartWalkingToCar leaves it) and sent walking to it.
    ZScriptC* Walking(ZScriptC* car, int8_t seat, _STATECONTROLLER* after, const char* name = "Rider")
    {
        kvntest::g_BfDriver.m_pCall = nullptr;  // a new guard's driver would run the last call
        if (!m_bWalksNoted) {
            Replace(&Bf().m_WalkToWaypoint, &BehaveNote_CarWalk);
            Replace(&Bf().m_RunToWaypoint, &BehaveNote_CarRun);
            m_bWalksNoted = true;
        }
        ZScriptC* s = NewDrivenGuard(name);
        HVars(s)->m_rCarScript = ScriptSF::FindScriptStateByRef(Root(car)->m_rGeom, "alllevels.vehicles.car");
        HVars(s)->m_cCarSeat = seat;
        HVars(s)->m_pAfterCarState = after;
        HVars(s)->m_nCarSeatedAnimation = 90;
        ChangeTo(s, St(kHm_WalkToCarState));
        return s;
    }
    // Schedules until the person is in `state` (at most `frames`).
    bool RunUntil(ZScriptC* s, _STATECONTROLLER* state, int frames = 20)
    {
        for (int n = 0; n < frames && Current(s) != state; ++n)
            s->SchedUpdate();
        return Current(s) == state;
    }
    // The get-in, get-out and idle animations played, as "anim mode".
    std::vector<std::string> Played(ZScriptC* s, size_t from = 0) const
    {
        std::vector<std::string> out;
        const std::string head = "Zlink__Playanimsegment(" + G(s) + ", ";
        for (const std::string& l : Rows({"Zlink__Playanimsegment"}, from)) {
            if (l.rfind(head, 0) != 0)
                continue;
            const std::string rest = l.substr(head.size());
            const size_t second = rest.find(',', rest.find(',') + 1);
            out.push_back(rest.substr(0, second));
        }
        return out;
    }
    bool m_bWalksNoted = false;
};

TEST_F(HumanCarSeats, FiveReserversGetTheFourSeatsInOrderThenMinusOne)
{
    ZScriptC* car = NewCar();
    ASSERT_NE(Root(car)->m_pInstanceVars, nullptr);
    for (int i = 0; i < kCarSeats; ++i)
        EXPECT_EQ(Car(car)->m_anSeatTaken[i], 0);
    EXPECT_EQ(Car(car)->m_anSeatEnterAnimations[1], static_cast<int16_t>(AnimId("/Movement/Limo_In_Right_Front")));
    const std::string c = G(car);
    std::vector<ZScriptC*> people;
    for (int i = 0; i < 5; ++i)
        people.push_back(NewDrivenGuard(("P" + std::to_string(i)).c_str()));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ZScriptC* s = people[i];
        HVars(s)->m_nCarSeatedAnimation = 90;
        m_pWorld->m_Trace.clear();
        ASSERT_TRUE(DriveToEnd(s, Slot(HmReserveCarSeatAndEnter::kIndex), SHmCarArgs{Root(car)->m_rGeom, 9}));
        const int want = i < 4 ? i : -1;
        EXPECT_EQ(Result<SHmCarArgs>().m_iResult, want);
        if (want < 0) {
            EXPECT_TRUE(Rows({"Zcar__Attachactortoseat", "Silevelcontrol__Showonmap"}).empty());
            EXPECT_EQ(HVars(s)->m_cCarSeat, -1);
            continue;
        }
        const std::string g = G(s), seat = std::to_string(want);
        EXPECT_EQ(Rows({"Silevelcontrol__Showonmap", "Zactor__Clearreservation", "Ztk3Actor__Setinterruptable",
                        "Zactor__Lockmovement", "Zcar__Attachactortoseat"}),
                  (std::vector<std::string>{"Silevelcontrol__Showonmap(" + g + ", 0)", "Zactor__Clearreservation(" + g + ")",
                                            "Ztk3Actor__Setinterruptable(" + g + ", 0)", "Zactor__Lockmovement(" + g + ")",
                                            "Zcar__Attachactortoseat(" + c + ", " + g + ", " + seat + ")"}));
        const std::vector<std::string> idle = Rows({"Zlink__Playanimsegment"});
        ASSERT_EQ(idle.size(), 1u);
        EXPECT_EQ(idle[0].rfind("Zlink__Playanimsegment(" + g + ", 90, " + (want & 1 ? "32769" : "1") + ",", 0), 0u)
            << idle[0];
        EXPECT_EQ(HVars(s)->m_cCarSeat, want);
        EXPECT_EQ(HVars(s)->m_rCarScript, ScriptSF::FindScriptStateByRef(Root(car)->m_rGeom, "alllevels.vehicles.car"));
        EXPECT_EQ(Car(car)->m_anSeatTaken[want], 1);
    }
}

TEST_F(HumanCarSeats, SeatsOutsideZeroToThreeAreRefusedAndACarWithoutAScriptEndsTheThread)
{
    ZScriptC* car = NewCar();
    ZScriptC* s = NewDrivenGuard();
    ZScriptC* r = NewDrivenGuard("Reserver");
    SCarVars before;
    std::memcpy(&before, Car(car), sizeof before);
    for (int32_t seat : {4, -1, 200}) {
        SCOPED_TRACE(seat);
        m_pWorld->m_Trace.clear();
        ASSERT_TRUE(DriveToEnd(s, Slot(HmEnterCarSeat::kIndex), SHmEnterCarArgs{seat, Root(car)->m_rGeom}));
        EXPECT_EQ(std::memcmp(&before, Car(car), sizeof before), 0);
        EXPECT_EQ(HVars(s)->m_cCarSeat, -1);
        EXPECT_EQ(HVars(s)->m_rCarScript, 0u);
        EXPECT_TRUE(Natives().empty());
    }
    // Seat 3 of a geom without a car script: the thread ends.
    kvntest::STestGeom* bare = Object(m_pRoot, "NoScript");
    ZScheduledEvent* thread = s->m_pScheduled;
    Drive(s, Slot(HmEnterCarSeat::kIndex), SHmEnterCarArgs{3, static_cast<uint32_t>(bare->GetRef())});
    for (int n = 0; n < 10 && s->m_pInfo; ++n)
        s->SchedUpdate();
    EXPECT_FALSE(kvntest::g_BfDriver.m_bDone);
    EXPECT_EQ(thread->m_tSleep, ZScheduledEvent::kTerminated);
    EXPECT_EQ(std::memcmp(&before, Car(car), sizeof before), 0);
    // Reserving on that geom ends the thread as well.
    thread = r->m_pScheduled;
    Drive(r, Slot(HmReserveCarSeatAndEnter::kIndex), SHmCarArgs{static_cast<uint32_t>(bare->GetRef()), 9});
    for (int n = 0; n < 10 && r->m_pInfo; ++n)
        r->SchedUpdate();
    EXPECT_FALSE(kvntest::g_BfDriver.m_bDone);
    EXPECT_EQ(thread->m_tSleep, ZScheduledEvent::kTerminated);
    EXPECT_EQ(std::memcmp(&before, Car(car), sizeof before), 0);
}

// With no car class in the module at all, reserving or entering ends the calling thread rather
// than passing for a full car or a refused seat; the car's record stays as it was.
TEST_F(HumanCarSeats, WithoutACarClassReservingAndEnteringEndTheThread)
{
    ZScriptC* car = NewCar();
    SCarVars before;
    std::memcpy(&before, Car(car), sizeof before);
    ZScriptC* const people[2] = {NewDrivenGuard("R"), NewDrivenGuard("E")};
    SCarRecords* const records = CarInUse();
    CarUse(nullptr);
    for (uint32_t slot : {HmReserveCarSeatAndEnter::kIndex, HmEnterCarSeat::kIndex}) {
        SCOPED_TRACE(slot);
        ZScriptC* s = people[slot == HmEnterCarSeat::kIndex ? 1 : 0];
        ZScheduledEvent* thread = s->m_pScheduled;
        m_pWorld->m_Trace.clear();
        if (slot == HmEnterCarSeat::kIndex)
            Drive(s, Slot(slot), SHmEnterCarArgs{0, Root(car)->m_rGeom});
        else
            Drive(s, Slot(slot), SHmCarArgs{Root(car)->m_rGeom, 9});
        for (int n = 0; n < 10 && s->m_pInfo; ++n)
            s->SchedUpdate();
        EXPECT_FALSE(kvntest::g_BfDriver.m_bDone);
        EXPECT_EQ(thread->m_tSleep, ZScheduledEvent::kTerminated);
        EXPECT_TRUE(Rows({"Silevelcontrol__Showonmap", "Zcar__Attachactortoseat"}).empty());
        EXPECT_EQ(std::memcmp(&before, Car(car), sizeof before), 0);
    }
    CarUse(records);
}

// The by-name reservation: four people get the seats 0-3 and are sent walking; the fifth, with the
// car full, keeps its idle state and no seat.
TEST_F(HumanCarSeats, ReservingByNameSendsFourToTheirSeatsAndLeavesTheFifth)
{
    ZScriptC* car = NewCar();
    std::vector<ZScriptC*> people;
    for (int i = 0; i < 5; ++i)
        people.push_back(NewDrivenGuard(("R" + std::to_string(i)).c_str()));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ZScriptC* s = people[i];
        _STATECONTROLLER* idle = PcVars(Root(s))->m_pIdleState;
        ASSERT_TRUE(DriveToEnd(s, &Ride().m_ReserveSeatAndEnterCar, SHmReserveSeatArgs{1, Root(car)->m_rGeom, 0, St(kHm_SitState)}));
        if (i == 4) {
            EXPECT_EQ(HVars(s)->m_cCarSeat, -1);
            EXPECT_EQ(PcVars(Root(s))->m_pIdleState, idle);
            EXPECT_EQ(HVars(s)->m_rCarScript, 0u);
            continue;
        }
        EXPECT_EQ(HVars(s)->m_cCarSeat, i);
        EXPECT_EQ(PcVars(Root(s))->m_pIdleState, St(kHm_WalkToCarState));
        EXPECT_EQ(HVars(s)->m_pAfterCarState, St(kHm_SitState));
        EXPECT_TRUE(Flags(s) & kHmRunToCar);
        EXPECT_EQ(GuardSlots().back(), PcEnterIdle::kIndex);
        EXPECT_EQ(Car(car)->m_anSeatTaken[i], 1);
    }
}

// Seat 3 without animations of its own gets in and out with seat 2's, mirrored; the seated idle
// is mirrored too; the after-state of the exit replaces the entry's; the seat is free again.
TEST_F(HumanCarSeats, TheBackRightSeatRidesWithTheBackLeftAnimationsMirrored)
{
    ZScriptC* car = NewCar();
    ZScriptC* s = Walking(car, 3, nullptr);
    HVars(s)->m_anCarSeatEnterAnimations[2] = 55;
    HVars(s)->m_anCarSeatExitAnimations[2] = 66;
    const std::string g = G(s), c = G(car);
    NoteHoldAt(s, {"Zlink__Playanimsegment", "Zcar__Attachactortoseat", "Zcar__Detachactorfromseat"});
    ASSERT_TRUE(RunUntil(s, St(kHm_SeatedInCarState)));
    // Held through the door and the get-in, free while it waits, held again for the seat and idle.
    EXPECT_EQ(Rows({"hold"}), (std::vector<std::string>{"hold Zlink__Playanimsegment 1", "hold Zlink__Playanimsegment 1",
                                                         "hold wait 0", "hold Zcar__Attachactortoseat 1",
                                                         "hold Zlink__Playanimsegment 1"}));
    EXPECT_EQ(Car(car)->m_anSeatTaken[3], 1);
    EXPECT_EQ(Rows({"CarWalk", "CarRun"}), (std::vector<std::string>{"CarWalk " + std::to_string(Car(car)->m_arSeatPoses[3]) + " 1"}));
    EXPECT_EQ(Played(s), (std::vector<std::string>{"55, 32769", "90, 32769"}));
    EXPECT_EQ(Rows({"Zcar__Attachactortoseat"}), (std::vector<std::string>{"Zcar__Attachactortoseat(" + c + ", " + g + ", 3)"}));
    EXPECT_EQ(Root(s)->m_nFlags & kKvHoldFlag, 0);

    // Seated, death is dropped; the exit with its own after-state.
    s->Command(kScriptMsg_actordead, nullptr);
    s->SchedUpdate();
    EXPECT_EQ(Current(s), St(kHm_SeatedInCarState));
    HVars(s)->m_pAfterCarState = St(kHm_SitState);
    ChangeTo(s, KvLib::TestGuardPostState(), 1);  // the exit is called from the person's own thread
    ASSERT_TRUE(DriveToEnd(s, &Ride().m_ExitCar, SHmExitCarArgs{St(kHm_SleepState)}));
    EXPECT_EQ(HVars(s)->m_pAfterCarState, St(kHm_SleepState));
    EXPECT_EQ(PcVars(Root(s))->m_pIdleState, St(kHm_ExitCarState));
    const size_t from = m_pWorld->m_Trace.size();
    ChangeTo(s, St(kHm_ExitCarState), 3);
    EXPECT_EQ(Played(s, from), (std::vector<std::string>{"66, 32769"}));
    EXPECT_EQ(Rows({"hold"}, from), (std::vector<std::string>{"hold Zcar__Detachactorfromseat 1", "hold Zlink__Playanimsegment 1",
                                                               "hold Zlink__Playanimsegment 1", "hold wait 0"}));
    EXPECT_EQ(Rows({"Zcar__Detachactorfromseat"}), (std::vector<std::string>{"Zcar__Detachactorfromseat(" + c + ", " + g + ", 3)"}));
    EXPECT_EQ(Car(car)->m_anSeatTaken[3], 0);
    EXPECT_EQ(HVars(s)->m_cCarSeat, -1);
    EXPECT_EQ(HVars(s)->m_rCarScript, 0u);
    EXPECT_EQ(PcVars(Root(s))->m_pIdleState, St(kHm_SleepState));
    EXPECT_EQ(Rows({"Silevelcontrol__Showonmap"}).back(), "Silevelcontrol__Showonmap(" + g + ", 1)");
    EXPECT_EQ(Root(s)->m_nFlags & kKvHoldFlag, 0);
}

// An after-state given with the walk is taken up once seated, instead of the ride; getting in or
// out, death still ends it.
TEST_F(HumanCarSeats, AnAfterStateFollowsTheEntryAndDeathEndsTheGetInAndTheGetOut)
{
    ZScriptC* car = NewCar();
    ZScriptC* s = Walking(car, 0, St(kHm_SitState));
    HVars(s)->m_anCarSeatEnterAnimations[0] = 44;
    ASSERT_FALSE(RunUntil(s, St(kHm_SeatedInCarState), 12));
    EXPECT_EQ(Played(s), (std::vector<std::string>{"44, 1", "90, 1"}));
    EXPECT_EQ(PcVars(Root(s))->m_pIdleState, St(kHm_SitState));
    EXPECT_EQ(GuardSlots().back(), PcEnterIdle::kIndex);

    Replace(&Bf().m_WaitForIdleAnimation, &CarSeatWaitAFrame);
    for (int getOut = 0; getOut < 2; ++getOut) {
        SCOPED_TRACE(getOut ? "getting out" : "getting in");
        ZScriptC* d = Walking(car, 1, nullptr, getOut ? "DyingOut" : "DyingIn");
        ASSERT_TRUE(RunUntil(d, St(getOut ? kHm_SeatedInCarState : kHm_EnterCarState)));
        if (getOut)
            ChangeTo(d, St(kHm_ExitCarState), 1);
        d->Command(kScriptMsg_actordead, nullptr);
        d->SchedUpdate();
        EXPECT_EQ(Current(d), HmPlace(Root(d), kBfPlaceDead));
    }
}

// The car's script gone while the person walks to it or gets out: the person's thread ends, and
// the seat it held is written nowhere.
TEST_F(HumanCarSeats, ACarWhoseScriptIsGoneEndsTheWalkAndTheGetOut)
{
    Replace(&Bf().m_WaitForIdleAnimation, &CarSeatWaitAFrame);
    for (int getOut = 0; getOut < 2; ++getOut) {
        SCOPED_TRACE(getOut ? "getting out" : "walking");
        ZScriptC* car = NewCar();
        ZScriptC* s = Walking(car, 2, nullptr, getOut ? "Out" : "Walk");
        if (getOut) {
            ASSERT_TRUE(RunUntil(s, St(kHm_SeatedInCarState)));
            ChangeTo(s, St(kHm_ExitCarState), 1);  // waiting for the get-out's end
        }
        ZScheduledEvent* thread = s->m_pScheduled;
        car->TerminateScript();
        m_pWorld->m_Trace.clear();
        for (int n = 0; n < 6 && s->m_pInfo; ++n)
            s->SchedUpdate();
        EXPECT_EQ(thread->m_tSleep, ZScheduledEvent::kTerminated);
        EXPECT_TRUE(Rows({"CarWalk", "CarRun", "Zcar__Attachactortoseat"}).empty());
    }
}

// A reservation asked from a message handler is refused by the runtime with a zeroed answer:
// it must not read as seat 0 (nothing reserved in the car, nobody sent walking).
TEST_F(HumanCarSeats, AReservationFromAMessageHandlerIsNoSeat)
{
    ZScriptC* car = NewCar();
    ZScriptC* s = NewDrivenGuard();
    _STATECONTROLLER* idle = PcVars(Root(s))->m_pIdleState;
    const uint16_t flags = Root(s)->m_nFlags;
    Root(s)->m_nFlags |= _ScriptState::kHandler;
    KvHandlerArgs<SHmReserveSeatArgs> byName(KvFunctionOf<SHmReserveSeatArgs>{&Ride().m_ReserveSeatAndEnterCar});
    byName.Locals() = {0, Root(car)->m_rGeom, 0, St(kHm_SitState)};
    byName.Call(Root(s));
    KvHandlerArgs<SHmCarArgs> bySlot(KvFunctionOf<SHmCarArgs>{Slot(HmReserveCarSeatAndEnter::kIndex)});
    bySlot.Locals() = {Root(car)->m_rGeom, 9};
    bySlot.Call(Root(s));
    Root(s)->m_nFlags = flags;
    EXPECT_EQ(byName->m_iSeat, -1);
    EXPECT_EQ(bySlot->m_iResult, -1);
    for (int i = 0; i < kCarSeats; ++i)
        EXPECT_EQ(Car(car)->m_anSeatTaken[i], 0) << i;
    EXPECT_EQ(HVars(s)->m_cCarSeat, -1);
    EXPECT_EQ(PcVars(Root(s))->m_pIdleState, idle);
}

// ExitCar for someone in no car only goes idle.
TEST_F(HumanCarSeats, ExitingWithoutACarOnlyGoesIdle)
{
    ZScriptC* s = NewDrivenGuard();
    KvLib::g_TestGuard.m_iCalls = 0;
    m_pWorld->m_Trace.clear();
    ChangeTo(s, St(kHm_ExitCarState), 2);
    EXPECT_EQ(GuardSlots(), (std::vector<uint32_t>{PcEnterIdle::kIndex}));
    EXPECT_TRUE(Natives().empty());
}

// Seats outside 0-3 (4, -1 and 255 read as -1) write nothing into the car's record, neither
// when the walk is started nor when a person holding one walks to the car and gets out.
TEST_F(HumanCarSeats, SeatsOutsideTheFourWriteNothingIntoTheCar)
{
    ZScriptC* car = NewCar();
    SCarVars before;
    std::memcpy(&before, Car(car), sizeof before);
    for (int32_t seat : {4, -1, 255}) {
        SCOPED_TRACE(seat);
        kvntest::g_BfDriver.m_pCall = nullptr;
        ZScriptC* s = NewDrivenGuard(("S" + std::to_string(seat)).c_str());
        ASSERT_TRUE(DriveToEnd(s, Slot(HmStartWalkingToCar::kIndex), SHmWalkToCarArgs{0, Root(car)->m_rGeom, seat, nullptr}));
        EXPECT_EQ(HVars(s)->m_cCarSeat, -1);
        EXPECT_EQ(HVars(s)->m_rCarScript, 0u);
        EXPECT_EQ(std::memcmp(&before, Car(car), sizeof before), 0);
    }
    for (int8_t seat : {int8_t{4}, int8_t{-1}, static_cast<int8_t>(255)}) {
        SCOPED_TRACE(static_cast<int>(seat));
        ZScriptC* s = Walking(car, seat, nullptr, "Odd");
        RunUntil(s, St(kHm_SeatedInCarState));
        EXPECT_EQ(std::memcmp(&before, Car(car), sizeof before), 0);
        ChangeTo(s, St(kHm_ExitCarState), 3);
        EXPECT_EQ(std::memcmp(&before, Car(car), sizeof before), 0);
    }
}

}  // namespace
