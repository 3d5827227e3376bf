// The car's drive over the scripted world: a path request driven to its end and reported once;
// the warning zones with one warning sound per held ref; a request held in a zone starting only
// on a stop-box exit after the path's end; running the player over; and the three move functions
// run in the car's script by alien call from a person's thread, passing 1, 0 and 1.
#include "scripts/library/controllers/tests/controllerstestsupport.h"

#include "engine/script/scriptkit.h"
#include "engine/script/tests/scriptlogcapture.h"

#include <cstring>

namespace {

using kvntest::ControllersBench;
using kvntest::SPropBytes;
using VS = std::vector<std::string>;

// A person's call of a car function in the car's script (the record: its arguments).
KvLib::STestCarCall CarCall(uint32_t script, _FUNCTIONCONTROLLER* function, SCarMoveArgs move = {})
{
    KvLib::STestCarCall c{script, function, {}};
    std::memcpy(c.m_aRecord, &move, sizeof move);
    return c;
}

class CarDrive : public ControllersBench {
protected:
    ZScriptC* NewCar(uint32_t warningSound = 77)
    {
        ZScriptC* car = NewScript("Car", "alllevels_vehicles_car", SPropBytes{}.U32(5).U32(warningSound).m_Bytes);
        Frames(3);
        EXPECT_STREQ(StateOf(car), "IdleState");
        return car;
    }
    static SCarVars* Car(ZScriptC* car) { return CarVars(Root(car)); }
    void Request(ZScriptC* car, uint32_t path, float speed, uint32_t start, uint32_t target)
    {
        SCarFollowPathMsg m{path, speed, start, target};
        Send(car, kScriptMsg_car_follow_path, &m);
    }
    VS CarRows(size_t from = 0) const { return Lines({"Zcar__", "Audio__", "send SendCommand"}, from); }
};

TEST_F(CarDrive, ARequestIsDrivenToThePathsEndAndTheTargetToldOnce)
{
    ZScriptC* car = NewCar();
    const std::string c = G(car);
    EXPECT_EQ(Car(car)->m_nCarFlags, kCarAnimationEnded);
    m_pWorld->m_Trace.clear();
    Request(car, 901, 1.5f, 1, 902);
    Frames(10);
    EXPECT_STREQ(StateOf(car), "FollowPathState");
    EXPECT_EQ(CarRows(), (VS{"Zcar__Setspeedmultiplier(" + c + ", 1.5)", "Zcar__Setpath(" + c + ", 901, 1)",
                             "Zcar__Getpathendpoint(" + c + ") -> (4 0 9)", "Zcar__Moveto(" + c + ", (4 0 9), 1)"}));
    Send(car, kScriptMsg_pathfinished);
    Frames(10);
    EXPECT_STREQ(StateOf(car), "IdleState");
    EXPECT_EQ(Lines({"send SendCommand"}), VS{Sent(kScriptMsg_car_path_finished, 902)});
    // Without a notify target nobody is told.
    m_pWorld->m_Trace.clear();
    Request(car, 903, 1.0f, 0, 0);
    Frames(3);
    Send(car, kScriptMsg_pathfinished);
    Frames(3);
    EXPECT_EQ(Lines({"send SendCommand"}), VS{});
    EXPECT_EQ(Lines({"Zcar__Setpath"}), VS{"Zcar__Setpath(" + c + ", 903, 0)"});
}

// Stop and slow zones: one warning sound while its ref is held, a new one after an exit; a sound
// that could not be played is tried again at the next entry; the car stands at its path's end:
// only bit 0 changes.
TEST_F(CarDrive, WarningZonesSlowStopAndWarnOncePerHeldSound)
{
    ZScriptC* car = NewCar();
    const std::string c = G(car);
    Request(car, 901, 1.0f, 0, 0);
    Frames(3);
    m_pWorld->m_Trace.clear();
    Send(car, kScriptMsg_tesker_stop_box_enter);
    Send(car, kScriptMsg_tesker_slow_box_enter);
    EXPECT_EQ(Car(car)->m_hWarningSoundRef, 5001u);
    Send(car, kScriptMsg_tesker_slow_box_exit);
    Send(car, kScriptMsg_tesker_stop_box_exit);
    Send(car, kScriptMsg_tesker_slow_box_enter);
    EXPECT_EQ(CarRows(), (VS{"Zcar__Tempstop(" + c + ", 0)", "Audio__Playsound3D(77, " + c + ") -> 5001",
                             "Zcar__Settargetspeedmultiplier(" + c + ", 0.2, 2)",
                             "Zcar__Settargetspeedmultiplier(" + c + ", 1, 1)", "Zcar__Continue_(" + c + ")",
                             "Zcar__Settargetspeedmultiplier(" + c + ", 0.2, 2)",
                             "Audio__Playsound3D(77, " + c + ") -> 5002"}));
    EXPECT_EQ(Car(car)->m_nCarFlags & kCarInWarningZone, kCarInWarningZone);
    Send(car, kScriptMsg_tesker_slow_box_exit);
    // No sound to be had: the ref stays 0 and the next entry tries again.
    m_pWorld->Word("Audio__Playsound3D", 0);
    m_pWorld->m_Trace.clear();
    Send(car, kScriptMsg_tesker_stop_box_enter);
    Send(car, kScriptMsg_tesker_slow_box_enter);
    EXPECT_EQ(Lines({"Audio__Playsound3D"}).size(), 2u);
    Send(car, kScriptMsg_tesker_slow_box_exit);
    Send(car, kScriptMsg_tesker_stop_box_exit);
    // At the path's end only the zone bit follows the messages.
    Send(car, kScriptMsg_pathfinished);
    Frames(3);
    m_pWorld->m_Trace.clear();
    for (unsigned short id : {kScriptMsg_tesker_stop_box_enter, kScriptMsg_tesker_slow_box_enter}) {
        Send(car, id);
        EXPECT_EQ(Car(car)->m_nCarFlags & kCarInWarningZone, kCarInWarningZone);
        Send(car, static_cast<unsigned short>(id + 1));
        EXPECT_EQ(Car(car)->m_nCarFlags & kCarInWarningZone, 0);
    }
    EXPECT_EQ(CarRows(), VS{});
}

// A request in a zone is only kept (the same bit serves both zones); it starts on a stop-box exit
// only when the car had finished its path, never on a slow-box exit.
TEST_F(CarDrive, ARequestHeldInAZoneStartsOnlyOnAStopExitAfterThePathsEnd)
{
    ZScriptC* car = NewCar();
    const std::string c = G(car);
    // Never driven (bit 3 clear): the exit continues the car and the request stays pending.
    Send(car, kScriptMsg_tesker_stop_box_enter);
    Request(car, 911, 1.0f, 0, 912);
    Frames(3);
    EXPECT_STREQ(StateOf(car), "IdleState");
    EXPECT_EQ(Car(car)->m_nCarFlags & kCarPathPending, kCarPathPending);
    m_pWorld->m_Trace.clear();
    Send(car, kScriptMsg_tesker_stop_box_exit);
    Frames(3);
    EXPECT_STREQ(StateOf(car), "IdleState");
    EXPECT_EQ(Lines({"Zcar__"}), VS{"Zcar__Continue_(" + c + ")"});
    // Driven to its end: a slow exit does not start it, the stop exit does.
    Request(car, 913, 1.0f, 0, 0);
    Frames(3);
    Send(car, kScriptMsg_pathfinished);
    Frames(3);
    ASSERT_STREQ(StateOf(car), "IdleState");
    Send(car, kScriptMsg_tesker_slow_box_enter);
    Request(car, 914, 2.0f, 1, 915);
    Send(car, kScriptMsg_tesker_slow_box_exit);
    Frames(3);
    EXPECT_STREQ(StateOf(car), "IdleState");
    Send(car, kScriptMsg_tesker_stop_box_enter);
    m_pWorld->m_Trace.clear();
    Send(car, kScriptMsg_tesker_stop_box_exit);
    Frames(3);
    EXPECT_STREQ(StateOf(car), "FollowPathState");
    EXPECT_EQ(Car(car)->m_nCarFlags & kCarPathPending, 0);
    EXPECT_EQ(Lines({"Zcar__Setpath"}), VS{"Zcar__Setpath(" + c + ", 914, 1)"});
    Send(car, kScriptMsg_pathfinished);
    Frames(3);
    EXPECT_EQ(Lines({"send SendCommand"}), VS{Sent(kScriptMsg_car_path_finished, 915)});
}

TEST_F(CarDrive, RunningThePlayerOverOnlyWhileTheCarIsOnItsPath)
{
    ZScriptC* car = NewCar();
    Request(car, 901, 1.0f, 0, 0);
    Frames(3);
    Send(car, kScriptMsg_run_over_tesker);
    EXPECT_EQ(m_pWorld->Count("Zcar__Hittesker"), 1);
    Send(car, kScriptMsg_pathfinished);
    Frames(3);
    Send(car, kScriptMsg_run_over_tesker);
    EXPECT_EQ(m_pWorld->Count("Zcar__Hittesker"), 1);
}

// A person's thread runs each move function in the car's script: the class's MoveCarToAndWait
// passes 1, the module's 0, MoveCarToWithoutWaiting 1; the waits end on pathfinished.
TEST_F(CarDrive, TheMoveFunctionsRunInTheCarsScriptAndPassOneZeroOne)
{
    ZScriptC* car = NewCar();
    const std::string c = G(car);
    KvLib::TestGuardPostState()->m_pRun = KvLib::BasefuncDriverRun();
    int people = 0;
    // Each call from a person of its own (the driver runs one call per person).
    auto person = [&]() {
        kvntest::g_BfDriver.m_pCall = nullptr;  // its start runs the driver: no call yet
        return NewHuman(("Driver" + std::to_string(people++)).c_str(), "kvlib_testguard");
    };
    const uint32_t script = ScriptSF::FindScriptStateByRef(Root(car)->m_rGeom, "alllevels.vehicles.car");
    ASSERT_NE(script, 0u);
    SCarDriveRecords& d = Module().m_pLibrary->m_CarDrive;
    struct SCase {
        _FUNCTIONCONTROLLER* m_pFunction;
        int m_iStop;
        bool m_bWaits;
    };
    for (const SCase& k : {SCase{&d.m_MoveCarToAndWait, 1, true}, SCase{&d.m_ModuleMoveCarToAndWait, 0, true},
                           SCase{&d.m_ModuleMoveCarToWithoutWaiting, 1, false}}) {
        SCOPED_TRACE(k.m_iStop);
        Car(car)->m_nCarFlags |= kCarPathFinished;
        ZScriptC* p = person();
        m_pWorld->m_Trace.clear();
        Drive(p, KvLib::TestCarCaller(), CarCall(script, k.m_pFunction, {{1.0f, 2.0f, 3.0f}}));
        for (int n = 0; n < 5 && !kvntest::g_BfDriver.m_bDone; ++n)
            p->SchedUpdate();
        EXPECT_EQ(Lines({"Zcar__Moveto"}), VS{"Zcar__Moveto(" + c + ", (1 2 3), " + std::to_string(k.m_iStop) + ")"});
        EXPECT_EQ(Car(car)->m_nCarFlags & kCarPathFinished, 0);
        EXPECT_EQ(kvntest::g_BfDriver.m_bDone, !k.m_bWaits);
        Send(car, kScriptMsg_pathfinished);
        for (int n = 0; n < 3 && !kvntest::g_BfDriver.m_bDone; ++n)
            p->SchedUpdate();
        EXPECT_TRUE(kvntest::g_BfDriver.m_bDone);
    }
    // The waits for the car: moving (bit 3 clear) and arrived (set).
    Car(car)->m_nCarFlags |= kCarPathFinished;
    ZScriptC* p = person();
    Drive(p, KvLib::TestCarCaller(), CarCall(script, &d.m_ModuleWaitUntilCarStartsMoving));
    p->SchedUpdate();
    EXPECT_FALSE(kvntest::g_BfDriver.m_bDone);
    Car(car)->m_nCarFlags &= static_cast<uint8_t>(~kCarPathFinished);
    p->SchedUpdate();
    EXPECT_TRUE(kvntest::g_BfDriver.m_bDone);
    p = person();
    Drive(p, KvLib::TestCarCaller(), CarCall(script, &d.m_ModuleWaitUntilCarArrives));
    p->SchedUpdate();
    EXPECT_FALSE(kvntest::g_BfDriver.m_bDone);
    Send(car, kScriptMsg_pathfinished);
    p->SchedUpdate();
    EXPECT_TRUE(kvntest::g_BfDriver.m_bDone);
    // StopCar and ReportCharacterKilled.
    ZScriptC* const last[2] = {person(), person()};
    m_pWorld->m_Trace.clear();
    Drive(last[0], KvLib::TestCarCaller(), CarCall(script, &d.m_ModuleStopCar, {{0.25f, 0.0f, 0.0f}}));
    SCarMoveArgs killed{};
    const uint32_t victim = 4321;  // the killed character's geom, the record's first word
    std::memcpy(&killed, &victim, sizeof victim);
    Drive(last[1], KvLib::TestCarCaller(), CarCall(script, &d.m_ReportCharacterKilled, killed));
    EXPECT_EQ(Lines({"Zcar__Stop", "Silevelcontrol__Characterkilled"}),
              (VS{"Zcar__Stop(" + c + ", 0.25)", "Silevelcontrol__Characterkilled(4321)"}));
}

// Run from the car's own message handler (runtime flag 0x8), every waiting function returns at
// once with its wait unmet: such a call runs to its end without the scheduler, so a wait would
// only spin until the runtime gives up on it.
TEST_F(CarDrive, EveryWaitEndsAtOnceInTheCarsMessageHandler)
{
    ZScriptC* car = NewCar();
    _ScriptState* root = Root(car);
    SCarDriveRecords& d = Module().m_pLibrary->m_CarDrive;
    struct SCase {
        const char* m_pName;
        _FUNCTIONCONTROLLER* m_pFunction;
        uint8_t m_nFlags;  // the car's flags that keep the wait going
        size_t m_nMoves;
    };
    for (const SCase& k : {SCase{"MoveCarToAndWait", &d.m_MoveCarToAndWait, 0, 1},
                           SCase{"WaitUntilCarAnimEnds", &d.m_WaitUntilCarAnimEnds, 0, 0},
                           SCase{"module MoveCarToAndWait", &d.m_ModuleMoveCarToAndWait, 0, 1},
                           SCase{"WaitUntilCarStartsMoving", &d.m_ModuleWaitUntilCarStartsMoving, kCarPathFinished, 0},
                           SCase{"WaitUntilCarArrives", &d.m_ModuleWaitUntilCarArrives, 0, 0}}) {
        SCOPED_TRACE(k.m_pName);
        Car(car)->m_nCarFlags = k.m_nFlags;
        m_pWorld->m_Trace.clear();
        kvntest::ScriptLogCapture log;
        root->m_nFlags |= _ScriptState::kHandler;
        KvHandlerCall(root, k.m_pFunction);
        root->m_nFlags &= static_cast<uint16_t>(~_ScriptState::kHandler);
        EXPECT_EQ(Lines({"Zcar__Moveto"}).size(), k.m_nMoves);
        for (const auto& line : log.m_Lines)
            EXPECT_EQ(line.second.find("still runs"), std::string::npos) << line.second;
        EXPECT_EQ(Car(car)->m_nCarFlags & kCarPathFinished, k.m_nFlags & kCarPathFinished);
    }
}

}  // namespace
