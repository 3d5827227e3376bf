/*
 * Checks how loud a room-side ambience is for a listener on the other side of an exit and on its
 * own side. The fixture builds a two-room sound graph by hand and puts it in the sound module in
 * place of the module's own. The test then moves, closes and half opens the exit, moves the
 * listener inside, and reads the updater's volume after each step. The module's own graph has to
 * be put back before the module is torn down.
 */
#include "engine/objects/soundobject.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/zroom.h"
#include "engine/sound/soundgraph.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "engine/sound/updaters.h"

namespace {

// Two rooms, one in a group named "inside" and one in "outside", joined by one exit of the sound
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
        // The node numbers are the rooms' places in the graph, and the exit's m_lRoomA and
        // m_lRoomB refer to them.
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
        // While this is 0 the ambience has no volume, so it must be set before the sound is added.
        m_pSound->m_bInRender = 1;
    }
    void TearDown() override
    {
        // m_Graph belongs to the fixture, so the module must not still point to it when its scene
        // is popped and it is deleted.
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
    // As a member it exists before SetUp installs sounds and outlives the module deleted in
    // TearDown.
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
    // The sound starts at its calculated volume, about 0.1405. The divisor is 1100 squared, and
    // the open exit lies 1000 along x.
    EXPECT_NEAR(sound->m_fFadeVolume, 170000.0f / 1210000.0f, 1e-5f);
    auto* updater = dynamic_cast<AudioUpdaters::ZRoomSideAmbience*>(sound->m_pControllers->Owner(0)->m_List.At(0));
    ASSERT_NE(updater, nullptr);
    // 1110 squared is 1232100, more than 1210000, so the exit is out of reach and the volume is 0,
    // not negative.
    m_Graph.m_pExits[0].m_vCenter[0] = 1110.0f;
    EXPECT_EQ(updater->GetCalculatedVolume(), 0.0f);
    m_Graph.m_pExits[0].m_vCenter[0] = 1000.0f;
    m_Graph.m_pExits[0].m_fOpen = 0.0f;   // a closed exit is passed over
    EXPECT_EQ(updater->GetCalculatedVolume(), 0.0f);
    m_Graph.m_pExits[0].m_fOpen = 0.5f;
    // Openness scales the volume: half of 0.1405 is about 0.0702.
    EXPECT_NEAR(updater->GetCalculatedVolume(), 0.5f * 170000.0f / 1210000.0f, 1e-6f);
    // On its own side it plays at full volume; before a frame was rendered, not at all.
    m_pIn->AttachGeom(m_pListener, false);
    // The exit is still half open and 1000 along x, but on the sound's own side neither counts.
    EXPECT_EQ(updater->GetCalculatedVolume(), 1.0f);
    m_pSound->m_bInRender = 0;
    EXPECT_EQ(updater->GetCalculatedVolume(), 0.0f);
    ZSoundObject::Destroy(sound);
}

}  // namespace
