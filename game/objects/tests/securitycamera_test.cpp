// Security cameras, monitors and zones: a camera no monitor links is inert; a linked camera
// reports what it sees through its monitor to the watchers inside the monitor's box, tapes the
// player (his own suit counts 2 and stays), stops taping when the tape is stolen, shows a picture
// at most every 120 s, keeps ten bodies and pans; a deactivated zone reports the player inside
// once more and no leave; a zone control's group stands for its rooms.
#include "engine/events/checkvisible.h"
#include "engine/objects/zboxprim.h"
#include "engine/scene/messageresolver.h"
#include "game/actors/actorclassids.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/gamegui.h"
#include "game/objects/securitycamera.h"
#include "game/objects/securityzones.h"
#include "game/player/cameras/tk3eventcamera.h"
#include "script/scriptgameadaptersgen.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Record = ZTK3Actor::SVisibilityRecord;

// Builds one camera on a head geom, a monitor box that is not yet linked to it, and a tracing
// actor as the watcher. Tests call Link() when they need the route from camera to monitor to
// watcher, then See() to hand the camera a visibility record directly, so no visibility check has
// to run first. See() returns the messages this caused and keeps the flags the camera wrote. The
// player's outfit, the level statistics and the event camera class are shared state that the
// camera reads or changes.
class SecurityCamera : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        // Resolving comes before any event is added or command sent, and ClearAll runs after the
        // base teardown, so the resolved messages outlast the objects of the test.
        ZMessageResolver::GetResolvers()->ResolveAll();
        // The event camera class keeps static state; without the reset a picture left running by
        // one test would still count as running in the next.
        ZTK3CameraEventCameraClass::StaticReset();
        m_pSys->m_fDeltaFrameTime = 1.0f / 60.0f;  // the inset needs more than 24 frames a second
        m_Game.m_pLevelControl = &m_Level;
        ASSERT_NE(Player(), nullptr);
        // The player starts in an outfit other than his default one, so a first sighting tapes him
        // as disguised and counts 1.
        m_pPlayer->m_pDefaultOutfit = Group(m_pRoot, "TeskerTemplate");
        m_pDisguise = m_pRoot->CreateGeom("Waiter", ActorClassIds::kTK3TkAs, false);
        m_pPlayer->m_pCurrentOutfit = m_pDisguise;
        m_pHead = Object(m_pRoot, "CameraHead");
        m_pCamera = static_cast<ZSecurityCamera*>(m_pHead->AddEvent("SecurityCamera"));
        ASSERT_NE(m_pCamera, nullptr);
        m_pCamera->m_rCameraHead = m_pHead->GetRef();
        // An angle of 1.0 in 2 s is a speed of 0.5 per second, and the sweep turns round at half
        // the angle, 0.5. The pan test relies on these numbers.
        m_pCamera->m_fTurnAngle = 1.0f;
        m_pCamera->m_fTurnTime = 2.0f;
        m_pCamera->m_fWaitTime = 1.0f;
        m_pCamera->Init2();
        m_pMonitor = static_cast<ZBoxPrimitive*>(m_pRoot->CreateGeom("Desk", ZBoxPrimitive::m_OldClassInfo.m_lKey, false));
        m_pMonitor->Setscale(200.0f, 200.0f, 200.0f);
        m_pWatcher = Actor<kvntest::STraceActor>("watcher");
        // Drops what was logged while the scene was built, so that the first See() returns only
        // its own messages.
        Messages();
    }
    void TearDown() override
    {
        ZTK3CameraEventCameraClass::StaticReset();
        m_pSys->m_fDeltaFrameTime = 1.0f / 60.0f;  // the inset needs more than 24 frames a second
        // The level control is a member of this fixture, so the game must let go of it before the
        // fixture is destroyed.
        m_Game.m_pLevelControl = nullptr;
        TK3ActorTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
    }
    // The lists are filled before LinkCameras() makes the connection. FrameUpdate() then works out
    // which watchers stand in the box, so a test that moves the watcher has to call it again
    // before the move counts.
    ZSecurityMonitor* Link()
    {
        auto* monitor = static_cast<ZSecurityMonitor*>(m_pMonitor->AddEvent("SecurityMonitor"));
        monitor->m_Cameras.Add(m_pHead->GetRef());
        monitor->m_Watchers.Add(m_pWatcher->GetRef());
        monitor->LinkCameras();
        monitor->FrameUpdate();
        return monitor;
    }
    // The camera sees an object; the messages of it as "receiver name".
    std::vector<std::string> See(ZGEOM* object, unsigned short id = ZCheckVisible::kMsgObjectVisible)
    {
        Record record = {uint32_t(object->GetRef()), 0, 0};
        m_pCamera->Command(id, &record);
        // The camera writes its findings back into the record, which is local, so the flags are
        // copied out for the test to compare.
        m_lLastFlags = record.m_lFlags;
        std::vector<std::string> names;
        // Cuts each line at its second space, so "Desk securitycamera_objectvisible 5" would give
        // "Desk securitycamera_objectvisible". A line with no second space is kept whole, because
        // find() then returns npos.
        for (const std::string& line : Messages())
            names.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)));
        return names;
    }

    // Must be declared before m_Level, which is a reference bound to what this holder contains;
    // members are initialised in the order of declaration.
    kvntest::STestLevelControl<ZTK3LevelControl> m_LevelHolder;
    ZTK3LevelControl& m_Level = *m_LevelHolder;
    ZTK3GameGUI m_Gui;
    ZGEOM* m_pDisguise = nullptr;
    ZGEOM* m_pHead = nullptr;
    ZSecurityCamera* m_pCamera = nullptr;
    ZBoxPrimitive* m_pMonitor = nullptr;
    kvntest::STraceActor* m_pWatcher = nullptr;
    uint32_t m_lLastFlags = 0;
};

TEST_F(SecurityCamera, AnUnlinkedCameraIsInert)
{
    EXPECT_TRUE(See(m_pPlayer).empty());
    EXPECT_EQ(m_Level.m_stats.ghost_failed, 0);
    EXPECT_FALSE(ZTK3CameraEventCameraClass::IsEventCameraRunning());
    // Without a monitor even Deactivate changes nothing: the state stays at turning.
    m_pCamera->Command(g_pEngineData->RegisterZMsg("Deactivate", 0, nullptr, 0), nullptr);
    EXPECT_EQ(m_pCamera->m_eState, CS_TURNING);
}

TEST_F(SecurityCamera, ReportsReachTheWatchersInsideTheMonitorsBox)
{
    ZSecurityMonitor* monitor = Link();
    // The comparison covers the order too: the monitor's own geom gets the report first, then the
    // watcher in its box.
    EXPECT_EQ(See(m_pPlayer),
              (std::vector<std::string>{"Desk securitycamera_objectvisible", "watcher securitycamera_objectvisible"}));
    EXPECT_EQ(m_Level.m_stats.ghost_failed, 1);
    // A watcher outside the box is not told; a deactivated monitor tells nobody.
    Place(m_pWatcher, 1000.0f, 0.0f, 0.0f);
    monitor->FrameUpdate();
    EXPECT_EQ(See(m_pPlayer, ZCheckVisible::kMsgObjectNotVisible),
              std::vector<std::string>{"Desk securitycamera_objectnotvisible"});
    // The watcher goes back inside first, so that his silence below can only come from the
    // deactivated monitor and not from his position.
    Place(m_pWatcher, 0.0f, 0.0f, 0.0f);
    monitor->FrameUpdate();
    monitor->Command(g_pEngineData->RegisterZMsg("Deactivate", 0, nullptr, 0), nullptr);
    // The camera still reports to the monitor's geom; only the passing on to the watchers has
    // stopped.
    EXPECT_EQ(See(m_pPlayer), std::vector<std::string>{"Desk securitycamera_objectvisible"});
    // Switched off, the camera reports its end and nothing more.
    m_pCamera->Command(g_pEngineData->RegisterZMsg("ProjectileHit", 0, nullptr, 0), nullptr);
    EXPECT_EQ(m_pCamera->m_eState, CS_OFFLINE);
    // Switching off sends messages of its own. Left in the log they would be returned by the next
    // See() and fail the check for an empty list.
    Messages();
    EXPECT_TRUE(See(m_pPlayer).empty());
}

TEST_F(SecurityCamera, TapingTheOwnSuitStaysAtTwoAndAStolenTapeRecordsNothing)
{
    Link();
    See(m_pPlayer);
    EXPECT_EQ(m_Level.m_stats.caught_on_tape, 1);
    m_pPlayer->m_pCurrentOutfit = m_pPlayer->m_pDefaultOutfit;
    // A not-visible report tapes the player as well: in his default outfit it raises the count
    // from 1 to 2.
    See(m_pPlayer, ZCheckVisible::kMsgObjectNotVisible);
    EXPECT_EQ(m_Level.m_stats.caught_on_tape, 2);
    // Back in disguise a sighting is worth 1 again, but the higher count already on the tape is
    // not lowered.
    m_pPlayer->m_pCurrentOutfit = m_pDisguise;
    See(m_pPlayer);
    EXPECT_EQ(m_Level.m_stats.caught_on_tape, 2);
    // The player's visibility bits 20 and 25 are also bits 0 and 11 of the report.
    m_pPlayer->m_lVisibility[0] = 1u << 20 | 1u << 25;
    See(m_pPlayer);
    EXPECT_EQ(m_lLastFlags, 1u << 20 | 1u << 25 | 1u | 1u << 11);
    // They are copies: with bit 25 alone, bit 0 reads bit 20's clear value.
    m_pPlayer->m_lVisibility[0] = 1u << 25 | 1u;
    See(m_pPlayer);
    // Bit 0 went in set and comes out clear, so the copy replaces the old bit and is not merely
    // OR-ed in.
    EXPECT_EQ(m_lLastFlags, 1u << 25 | 1u << 11);
    m_pPlayer->m_lVisibility[0] = 1u << 11;  // neither set: the word as it is
    See(m_pPlayer);
    // Bit 11 survives although bit 25 is clear; had the copying been done here, it would have been
    // wiped.
    EXPECT_EQ(m_lLastFlags, 1u << 11);

    m_Level.m_stats.caught_on_tape = 0;
    m_Level.m_bTapeStolen = true;
    ZTK3CameraEventCameraClass::RemoveAllEvents();
    // Puts the last picture far enough back that the 120 s pause cannot be what holds back a new
    // one. With the old events removed too, only the stolen tape is left as the reason.
    m_pCamera->m_fLastPipTime = -1000.0f;
    // The theft affects the tape and the picture only; monitor and watcher still get their two
    // messages.
    EXPECT_EQ(See(m_pPlayer).size(), 2u);
    EXPECT_EQ(m_Level.m_stats.caught_on_tape, 0);
    EXPECT_FALSE(ZTK3CameraEventCameraClass::IsEventCameraRunning());
}

TEST_F(SecurityCamera, PicturesComeAtMostEvery120Seconds)
{
    Link();
    ZOSD* osd = m_pOsd;
    See(m_pPlayer);
    ASSERT_TRUE(ZTK3CameraEventCameraClass::IsEventCameraRunning());
    EXPECT_STREQ(osd->LastInfo(), "AllLevels/Info/CaughtOnSuveillanceTape");
    // Ends the first picture by its handle, so that a running event camera further down can only
    // be a new picture.
    ZTK3CameraEventCameraClass::PopEvent(m_pCamera->m_iPipHandle);
    // Game time runs at 1024 units a second. This sighting comes 60 s after the first picture, too
    // early for another; the next step brings the total to 121 s, just past the limit.
    Step(60 * 1024);
    See(m_pPlayer);
    EXPECT_FALSE(ZTK3CameraEventCameraClass::IsEventCameraRunning());
    Step(61 * 1024);
    m_pSys->m_fDeltaFrameTime = 1.0f / 60.0f;  // a frame of 61 s would be refused as too slow
    See(m_pPlayer);
    EXPECT_TRUE(ZTK3CameraEventCameraClass::IsEventCameraRunning());
    // One text for each picture shown: the sighting refused at 60 s added none.
    EXPECT_EQ(osd->m_nInfos, 2);
    // The picture ends by itself once 10 s of game time have passed.
    Step(10 * 1024);
    // The limit itself still belongs to the picture: after exactly 10240 units it runs, and one
    // unit later it is gone.
    EXPECT_TRUE(ZTK3CameraEventCameraClass::IsEventCameraRunning());
    Step(1);
    EXPECT_FALSE(ZTK3CameraEventCameraClass::IsEventCameraRunning());
}

TEST_F(SecurityCamera, AHeadOfItsOwnGivesTheSweepsBaseAtTheStart)
{
    // The routine sits on a post; its head is another geom, found only once every geom exists.
    ZGEOM* post = Object(m_pRoot, "Post");
    ZGEOM* arm = Object(m_pRoot, "Arm");
    // The reversed third axis and the offset position make the arm differ from the post, so a base
    // taken from the wrong geom would fail the comparison.
    const float turned[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, -1.0f};
    const float at[3] = {10.0f, 200.0f, 30.0f};
    arm->SetRootTM(turned, at);
    EngineGeomControl.UpdateMovedGeoms();
    auto* camera = static_cast<ZSecurityCamera*>(post->AddEvent("SecurityCamera"));
    ASSERT_NE(camera, nullptr);
    // The head is set only after AddEvent() has returned, so the base has to be worked out in
    // Init2().
    camera->m_rCameraHead = arm->GetRef();
    camera->Init2();
    float placed[9];
    arm->GetMat(placed);
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(camera->m_mBase[k], placed[k], 1e-5f) << k;
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(camera->m_vHeadPos[k], at[k], 1e-4f) << k;
}

TEST_F(SecurityCamera, TheEleventhBodyReplacesTheOldest)
{
    Link();
    std::vector<kvntest::STraceActor*> bodies;
    // Eleven bodies for ten places, all 1000 or more away along the first axis, so that the flags
    // for a body near the player stay out of the first reports.
    for (int i = 0; i < 11; ++i) {
        bodies.push_back(Actor<kvntest::STraceActor>(("body" + std::to_string(i)).c_str()));
        bodies.back()->m_ActorState = ZActor::ACTORSTATE_DEAD;
        bodies.back()->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagWearingClothes;
        Place(bodies.back(), 1000.0f + 10.0f * float(i), 0.0f, 0.0f);
        See(bodies.back());
        EXPECT_EQ(m_lLastFlags, ZSecurityCamera::kBody | 0x40u) << i;
    }
    EXPECT_EQ(m_pCamera->m_nBodies, 10u);
    EXPECT_EQ(m_pCamera->FindBody(bodies[0]), -1);
    // The eleventh body wraps round to slot 0 and pushes out body 0. The next slot to be
    // overwritten is then 1, while the count stays at ten.
    EXPECT_EQ(m_pCamera->FindBody(bodies[10]), 0);
    EXPECT_EQ(m_pCamera->m_iNextBody, 1u);
    // Seen again: undressed, moved, near the player.
    bodies[5]->m_lMFlagsLoadSaveMask &= ~ZTK3Actor::kFlagWearingClothes;
    Place(bodies[5], 300.0f, 0.0f, 0.0f);
    See(bodies[5]);
    EXPECT_EQ(m_lLastFlags, ZSecurityCamera::kBody | 0x20u | 0x80u | 0x8000u | 0x100u);
    // The sighting before has stored the new state, so 0x20 and 0x80 are reported once only, while
    // 0x8000 and 0x100 stay for as long as the body lies there unchanged.
    See(bodies[5]);
    EXPECT_EQ(m_lLastFlags, ZSecurityCamera::kBody | 0x8000u | 0x100u);
}

TEST_F(SecurityCamera, PansBetweenItsLimitsAndWaits)
{
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            Step(102);
            // Step() leaves its own frame time behind, so it is overwritten afterwards; each
            // update then pans by exactly 0.1 s, or 0.05.
            m_pSys->m_fDeltaFrameTime = 0.1f;
            m_pCamera->FrameUpdate();
        }
    };
    frames(3);
    // Three frames at 0.5 per second: 3 * 0.1 * 0.5 = 0.15.
    EXPECT_NEAR(m_pCamera->m_fPanAngle, 0.15f, 1e-5f);
    // Eleven frames would come to 0.55. The angle is held at the limit of 0.5, the direction
    // flips, and the wait begins.
    frames(8);
    EXPECT_FLOAT_EQ(m_pCamera->m_fPanAngle, 0.5f);
    EXPECT_EQ(m_pCamera->m_eState, CS_WAIT);
    EXPECT_FLOAT_EQ(m_pCamera->m_fPanDirection, -1.0f);
    // The wait of 1 s takes about ten of these frames; twelve leave enough over for the camera to
    // have started back.
    frames(12);
    EXPECT_EQ(m_pCamera->m_eState, CS_TURNING);
    EXPECT_LT(m_pCamera->m_fPanAngle, 0.5f);
    // A menu holds the cameras; a turn time of 0 is a camera that does not pan.
    m_Gui.m_lStateFlags = ZTK3GameGUI::kMenuHoldsGame;
    // Taken while the camera is turning, so standing still afterwards cannot be put down to a wait
    // at the limit.
    const float held = m_pCamera->m_fPanAngle;
    frames(3);
    EXPECT_EQ(m_pCamera->m_fPanAngle, held);
    m_Gui.m_lStateFlags = 0;
    m_pCamera->m_fTurnTime = 0.0f;
    frames(3);
    EXPECT_EQ(m_pCamera->m_fPanAngle, held);
}

TEST_F(SecurityCamera, ADeactivatedZoneReportsInsideOnceAndNoLeave)
{
    auto* box = static_cast<ZBoxPrimitive*>(m_pRoot->CreateGeom("Vault", ZBoxPrimitive::m_OldClassInfo.m_lKey, false));
    box->Setscale(300.0f, 300.0f, 300.0f);
    auto* zone = static_cast<ZSecurityZone*>(box->AddEvent("SecurityZone"));
    // SetZone() takes an ordinal from the patch list and stores the matching zone bits, which is
    // why the two enums are compared here.
    zone->SetZone(eZone3A_PATCH);
    EXPECT_EQ(zone->m_Zone.m_lBits, uint32_t(eZone3A));
    // Switched on so that the missing leave report after Deactivate is not simply due to this
    // setting.
    zone->m_bReportLeave = true;
    zone->FrameUpdate();
    EXPECT_EQ(m_pPlayer->GetCurrentZone(), int(eZone3A));
    // Clears what the update reported, so that the zone read after Deactivate must come from the
    // one further report.
    m_pPlayer->m_eCustomZone = 0;
    zone->Command(g_pEngineData->RegisterZMsg("Deactivate", 0, nullptr, 0), nullptr);
    EXPECT_EQ(m_pPlayer->GetCurrentZone(), int(eZone3A));
    EXPECT_EQ(zone->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
    // Leaving is reported by an update that runs.
    Place(m_pPlayer, 2000.0f, 0.0f, 0.0f);
    // With the custom zone gone after leaving, the player's zone falls back to that of his room.
    m_pPlayer->m_eRoomZone = eZone2;
    // Called by hand, because the deactivated zone no longer asks for frame updates.
    zone->FrameUpdate();
    EXPECT_EQ(m_pPlayer->GetCurrentZone(), int(eZone2));
    // Ordinals above the list read as no zone.
    zone->SetZone(ESecurityZone_PATCH(9));
    EXPECT_EQ(zone->m_Zone.m_lBits, 0u);
}

TEST_F(SecurityCamera, AListedGroupStandsForItsRooms)
{
    ZGROUP* wing = Group(m_pRoot, "Wing");
    auto* hall = static_cast<ZROOM*>(wing->CreateGeom("Hall", ZROOM::m_OldClassInfo.m_lKey, false));
    ZGROUP* inner = Group(wing, "Inner");
    auto* cellar = static_cast<ZROOM*>(inner->CreateGeom("Cellar", ZROOM::m_OldClassInfo.m_lKey, false));
    auto* attic = static_cast<ZROOM*>(m_pRoot->CreateGeom("Attic", ZROOM::m_OldClassInfo.m_lKey, false));
    ZGEOM* lamp = Object(wing, "Lamp");
    ZGEOM* host = Object(m_pRoot, "Control");
    auto* control = static_cast<ZZoneControl*>(host->AddEvent("ZoneControl"));
    control->m_Rooms.Add(wing->GetRef());
    // A geom that is neither a room nor a group adds nothing to the list.
    control->m_Rooms.Add(lamp->GetRef());
    control->m_Rooms.Add(attic->GetRef());
    control->Init();
    // The wing gives way to Hall and, through the nested group, Cellar; with Attic, listed
    // directly, that makes three.
    EXPECT_EQ(control->m_Rooms.Count(), 3);
    EXPECT_TRUE(control->IsRoomInList(hall));
    EXPECT_TRUE(control->IsRoomInList(cellar));
    EXPECT_TRUE(control->IsRoomInList(attic));
    EXPECT_FALSE(control->m_Rooms.Exists(wing->GetRef()));
}

}  // namespace

namespace {

TEST_F(SecurityCamera, TheNativesReadTheCameraOnAGeom)
{
    m_pCamera->m_iRadioChannel = 7;
    m_pCamera->m_rFuseBox = m_pMonitor->GetRef();
    m_pCamera->m_vFootPoint[1] = -3.0f;
    const uint32_t head = uint32_t(m_pHead->GetRef());
    EXPECT_EQ(ScriptAdapter_Ztk3Securitycamera__Getradiochannel(head), 7);
    EXPECT_EQ(ScriptAdapter_Ztk3Securitycamera__Getfusebox(head), uint32_t(m_pMonitor->GetRef()));
    // Filled with ones, so that a zero read back later must have been written by the native.
    float point[3] = {1.0f, 1.0f, 1.0f};
    ScriptAdapter_Ztk3Securitycamera__Getfootpoint(point, head);
    EXPECT_EQ(point[1], -3.0f);
    const uint32_t desk = uint32_t(m_pMonitor->GetRef());
    // The desk carries no camera event: the getter answers 0, and the foot point is set to zero
    // instead of keeping the values from the call before.
    EXPECT_EQ(ScriptAdapter_Ztk3Securitycamera__Getradiochannel(desk), 0);
    ScriptAdapter_Ztk3Securitycamera__Getfootpoint(point, desk);
    EXPECT_EQ(point[0], 0.0f);
    EXPECT_EQ(point[1], 0.0f);
}

}  // namespace

namespace {

TEST_F(SecurityCamera, WatchersBeyondThirtyTwoAreNeverTold)
{
    ZSecurityMonitor* monitor = Link();
    // Takes out the fixture's own watcher, so that the list holds just w0 to w32, one more than
    // can be told.
    monitor->m_Watchers.Clear();
    std::vector<kvntest::STestGeom*> watchers;
    for (int i = 0; i < 33; ++i) {
        watchers.push_back(static_cast<kvntest::STestGeom*>(Object(m_pRoot, ("w" + std::to_string(i)).c_str())));
        monitor->m_Watchers.Add(watchers.back()->GetRef());
    }
    monitor->FrameUpdate();
    kvntest::STestGeom::Log().clear();
    See(m_pPlayer);
    int told = 0;
    // A message to w32 weighs 100 and any other 1, so a total of 32 shows both that 32 were told
    // and that the last one was not among them.
    for (const std::string& line : kvntest::STestGeom::Log())
        told += line.rfind("w32:", 0) == 0 ? 100 : 1;
    EXPECT_EQ(told, 32);
}

}  // namespace
