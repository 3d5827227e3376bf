#include "engine/actors/actor.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/zroom.h"
#include "engine/sound/soundgraph.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "engine/sound/updaters.h"

#include <cmath>

namespace {

// Updaters that look at rooms. Two rooms, one in a group named "inside" and one in "outside", joined by one exit of the sound
// graph; the listener stands in the outside room at the origin.
class RoomSideAmbience : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_pSound = new kvntest::TestSynthSound;
        m_pSys->m_pSoundModule = m_pSound;
        m_pSound->Initialize();
        m_pSound->PushScene("test");
        const std::string out = m_Dir / "updaters.snd";
        kvntest::SProcessResult result = kvntest::RunPython({kvntest::FixturePath("updaterblock.py"), "block", out});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        m_Kit.data = kvntest::Slurp(out);
        std::istringstream offsets(kvntest::Slurp(out + ".offsets"));
        std::string name;
        uint32_t value = 0;
        while (offsets >> name >> value)
            m_Kit.at[name] = value;
        m_pSound->InstallSounds(kvntest::CopyBlock(m_Kit.data), static_cast<unsigned>(m_Kit.data.size()));
        ZMessageResolver::GetResolvers()->ResolveAll();

        ZGEOM* inside = m_pRoot->CreateGeom("inside", 0x100001, false);
        ZGEOM* outside = m_pRoot->CreateGeom("outside", 0x100001, false);
        m_pIn = static_cast<ZROOM*>(static_cast<ZGROUP*>(inside)->CreateGeom("in", ZROOM::m_OldClassInfo.m_lKey, false));
        m_pOut =
            static_cast<ZROOM*>(static_cast<ZGROUP*>(outside)->CreateGeom("out", ZROOM::m_OldClassInfo.m_lKey, false));
        m_pIn->m_iSoundGraphNode = 0;
        m_pOut->m_iSoundGraphNode = 1;
        m_pListener = m_pOut->CreateGeom("listener", 0x100001, false);
        m_pSound->SetPlayerListener(*m_pListener);

        m_pSavedGraph = m_pSound->m_pSoundGraph;
        m_Graph.m_lRoomCount = 2;
        m_Graph.m_pRooms = new SGraphRoom[2]{{0, 0, 0}, {0, 0, 0}};
        m_Graph.m_lExitIndexCount = 1;
        m_Graph.m_pExitIndices = new uint32_t[1]{0};
        m_Graph.m_lExitCount = 1;
        m_Graph.m_pExits = new SExit[1]{};
        m_Graph.m_pExits[0].m_fOpen = 1.0f;
        m_Graph.m_pExits[0].m_lRoomA = 0;
        m_Graph.m_pExits[0].m_lRoomB = 1;
        m_Graph.m_pExits[0].m_vCenter[0] = 1000.0f;
        m_pSound->m_pSoundGraph = &m_Graph;
        m_pSound->m_bInRender = 1;
    }
    void TearDown() override
    {
        m_pSound->m_pSoundGraph = m_pSavedGraph;
        ZMessageResolver::GetResolvers()->ClearAll();
        DeleteScene();
        m_pSound->PopScene();
        delete m_pSound;
        GeomTest::TearDown();
    }

    kvntest::TempDir m_Dir;
    kvntest::SKitBlock m_Kit;
    kvntest::TestSynthSound* m_pSound = nullptr;
    ZAudioControllerManagerSingleton m_Manager;
    ZSoundGraph m_Graph;
    ZSoundGraph* m_pSavedGraph = nullptr;
    ZROOM* m_pIn = nullptr;
    ZROOM* m_pOut = nullptr;
    ZGEOM* m_pListener = nullptr;
};

TEST_F(RoomSideAmbience, IsHeardThroughTheNearestExitToItsSide)
{
    ZSoundObject* sound = m_pSound->SRefToPtr(m_pSound->AddSound2d(static_cast<int>(m_Kit.at.at("s_amb"))));
    ASSERT_NE(sound, nullptr);
    EXPECT_NEAR(sound->m_fFadeVolume, 170000.0f / 1210000.0f, 1e-5f);
    auto* updater = dynamic_cast<AudioUpdaters::ZRoomSideAmbience*>(sound->m_pControllers->Owner(0)->m_List.At(0));
    ASSERT_NE(updater, nullptr);
    m_Graph.m_pExits[0].m_vCenter[0] = 1110.0f;
    EXPECT_EQ(updater->GetCalculatedVolume(), 0.0f);
    m_Graph.m_pExits[0].m_vCenter[0] = 1000.0f;
    m_Graph.m_pExits[0].m_fOpen = 0.0f;   // a closed exit is passed over
    EXPECT_EQ(updater->GetCalculatedVolume(), 0.0f);
    m_Graph.m_pExits[0].m_fOpen = 0.5f;
    EXPECT_NEAR(updater->GetCalculatedVolume(), 0.5f * 170000.0f / 1210000.0f, 1e-6f);
    // On its own side it plays at full volume; before a frame was rendered, not at all.
    m_pIn->AttachGeom(m_pListener, false);
    EXPECT_EQ(updater->GetCalculatedVolume(), 1.0f);
    m_pSound->m_bInRender = 0;
    EXPECT_EQ(updater->GetCalculatedVolume(), 0.0f);
    ZSoundObject::Destroy(sound);
}

// The gates that look at rooms, and the random position, over the same two rooms.
class RoomGates : public RoomSideAmbience {
protected:
    ZSoundObject* PlayIn(ZGEOM* spot, const char* name)
    {
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        return m_pSound->SRefToPtr(m_pSound->AddSound3d(spot, static_cast<int>(m_Kit.at.at(name)), origin, origin));
    }
    void Frame(int k)
    {
        m_pSys->m_fDeltaFrameTime = 1.0f / 30.0f;
        m_pSys->SetTime(static_cast<int32_t>(int64_t(k) * 1024 / 30));
        Audio::Events::Event_FrameUpdate();
    }
};

TEST_F(RoomGates, ARoomGatePlaysOnlyInTheListenersRoom)
{
    // Listener outside, sound inside: its start is refused.
    ZGEOM* spot = m_pIn->CreateGeom("spot", 0x100001, false);
    EXPECT_EQ(PlayIn(spot, "s_roomgate"), nullptr);
    // In the listener's room it plays; looping, it is no longer freed when it stops.
    m_pIn->AttachGeom(m_pListener, false);
    ZSoundObject* sound = PlayIn(spot, "s_roomgate");
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(sound->m_lFlags & (ZSoundObject::kFreeWhenStopped | ZSoundObject::kGraphTested), 0u);
    // The listener walks out: a fade-out over 3.2 s.
    m_pOut->AttachGeom(m_pListener, false);
    Frame(1);
    EXPECT_NE(sound->m_lFlags & ZSoundObject::kFadingOut, 0u);
    EXPECT_NEAR(sound->m_fFadeRate, 1.0f / 3.2f, 1e-5f);
    // Back in while it still plays its fade-out: a playing sound cannot be started, so the fade
    // runs on; once it has stopped, the looping sound starts again from silence, fading in over
    // 3.2 s.
    m_pIn->AttachGeom(m_pListener, false);
    Frame(2);
    EXPECT_NE(sound->m_lFlags & ZSoundObject::kFadingOut, 0u);
    sound->Stop();
    ASSERT_FALSE(sound->IsPlaying());
    m_pSound->SetCameraListener(*m_pListener);
    m_pSound->RenderFrame();   // the module lets the stopped sound go
    Frame(3);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(sound->m_fFadeVolume, 0.0f);
    EXPECT_NE(sound->m_lFlags & ZSoundObject::kFadingIn, 0u);
    EXPECT_EQ(sound->m_lFlags & ZSoundObject::kFadingOut, 0u);
    EXPECT_NEAR(sound->m_fFadeRate, 1.0f / 3.2f, 1e-5f);
    ZSoundObject::Destroy(sound);
}

TEST_F(RoomGates, AnActorCountGateCountsTheFirstActorOfEachGroupInTheRoom)
{
    ZGEOM* spot = m_pIn->CreateGeom("spot", 0x100001, false);
    // More than 0 actors in state 0 or 2: an empty room refuses the start.
    EXPECT_EQ(PlayIn(spot, "s_actors"), nullptr);
    ZGEOM* squad = m_pIn->CreateGeom("squad", 0x100001, false);
    ZGEOM* geom = static_cast<ZGROUP*>(squad)->CreateGeom("guard", ZActor::m_OldClassInfo.m_lKey, false);
    ASSERT_NE(geom, nullptr);
    ASSERT_TRUE(geom->IsA<ZActor>());
    auto* guard = static_cast<ZActor*>(geom);
    guard->m_ActorState = 1;   // not counted
    EXPECT_EQ(PlayIn(spot, "s_actors"), nullptr);
    guard->m_ActorState = 2;
    ZSoundObject* sound = PlayIn(spot, "s_actors");
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(sound->m_lFlags & ZSoundObject::kFreeWhenStopped, 0u);
    Frame(1);
    EXPECT_EQ(sound->m_lFlags & ZSoundObject::kFadingOut, 0u);
    // A second actor behind the first one of its group is not looked at.
    ZGEOM* second = static_cast<ZGROUP*>(squad)->CreateGeom("second", ZActor::m_OldClassInfo.m_lKey, false);
    ASSERT_NE(second, nullptr);
    static_cast<ZActor*>(second)->m_ActorState = 0;
    guard->m_ActorState = 3;
    Frame(2);
    EXPECT_NE(sound->m_lFlags & ZSoundObject::kFadingOut, 0u);
    EXPECT_NEAR(sound->m_fFadeRate, 1.0f / 2.2f, 1e-5f);
    ZSoundObject::Destroy(sound);
}

TEST_F(RoomGates, ARandomPositionPlacesItsGeomAroundTheListenerAfterEachPlay)
{
    ZGEOM* spot = m_pOut->CreateGeom("spot", 0x100001, false);
    ZSoundObject* sound = PlayIn(spot, "s_randpos");
    ASSERT_NE(sound, nullptr);
    EXPECT_NE(sound->m_lFlags & ZSoundObject::kOutsideRooms, 0u);
    EXPECT_EQ(sound->m_lFlags & ZSoundObject::kGraphTested, 0u);
    sound->m_rOwnerGeom = static_cast<uint32_t>(spot->GetRef());
    auto* updater = dynamic_cast<AudioUpdaters::ZRandomPosition*>(sound->m_pControllers->Owner(0)->m_List.At(0));
    ASSERT_NE(updater, nullptr);
    // Without a camera listener nothing is placed and the request stays.
    sound->m_lState = ZSoundObject::eStateFinished;
    updater->m_bRequest = true;
    Frame(1);
    float at[3] = {1.0f, 1.0f, 1.0f};
    spot->GetPos(at);
    EXPECT_EQ(at[0], 0.0f);
    EXPECT_TRUE(updater->m_bRequest);
    m_pSound->SetCameraListener(*m_pListener);
    for (int round = 0; round < 20; ++round) {
        // While it sounds the request is set; once it no longer sounds, the geom moves once.
        sound->m_lState = ZSoundObject::eStatePlaying;
        sound->m_lFlags |= ZSoundObject::kPlaying;
        Frame(2 + 2 * round);
        EXPECT_TRUE(updater->m_bRequest);
        sound->m_lState = ZSoundObject::eStateFinished;
        Frame(3 + 2 * round);
        EXPECT_FALSE(updater->m_bRequest);
        spot->GetPos(at);
        for (float v : at) {
            EXPECT_GE(std::fabs(v), 100.0f) << round;
            EXPECT_LE(std::fabs(v), 150.0f) << round;
        }
    }
    ZSoundObject::Destroy(sound);
}

}  // namespace
