// The car seats: five people reserving seats in one car get 0, 1, 2, 3 and -1, each attached to
// its seat with the idle mirrored on the right; seats outside 0-3 are refused with the car's
// record untouched; a car without a script ends the calling thread.
#include "scripts/library/controllers/car.h"
#include "scripts/library/human/tests/humanbehavetestsupport.h"

#include <cstring>

namespace {

using kvntest::BehaveBench;

class HumanCarSeats : public BehaveBench {
protected:
    ZScriptC* NewCar()
    {
        ZScriptC* car = NewHuman("Car", "alllevels_vehicles_car", 0, false);
        for (int n = 0; n < 3; ++n)
            car->SchedUpdate();
        return car;
    }
    static SCarVars* Car(ZScriptC* car) { return CarVars(Root(car)); }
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

}  // namespace
