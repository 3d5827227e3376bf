// What the mission level controls place with the identity orientation gets the engine's identity
// (rows stored z, y, x; mreset), not the mirror {1,0,0, 0,1,0, 0,0,1}: the 3-D sounds they start
// at a position of their own (M06's radio voices, M09's ambient sound) face along the z row, and
// M00's burn emitters stand unturned on the lawyer's bones.
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/textres.h"
#include "engine/sound/dllsound.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/campaign/tests/levelcontrolmissiontestsupport.h"
#include "game/campaign/tk3levelcontrolm00.h"
#include "game/campaign/tk3levelcontrolm06.h"
#include "game/campaign/tk3levelcontrolm09.h"
#include "game/player/items/tk3item.h"
#include "tests/support/levelcontroltest.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Keeps the direction of each 3-D sound started and hands out sound objects for them.
class SFacingSound : public ZDllSound {
public:
    // The pool has to be set up before AddSound3d allocates its first object from it.
    SFacingSound() { m_Pool.Initialize(); }
    // Start order links the two vectors: entry i of m_Dirs is the direction of entry i of
    // m_Started. Both are filled before the allocation, so a start is recorded even when no object
    // is left and 0 is returned. The three floats are copied, so later checks don't depend on the
    // caller's array.
    uint32_t AddSound3d(ZGEOM*, int soundIndex, const float* dir, const float*) override
    {
        m_Started.push_back(soundIndex);
        m_Dirs.push_back({dir[0], dir[1], dir[2]});
        ZSoundObject* object = AllocateObject();
        return object ? object->m_rSelf : 0u;
    }
    std::vector<int> m_Started;
    std::vector<std::array<float, 3>> m_Dirs;
};

// The two entries carry different sound numbers, so the number that gets started shows which text
// was chosen: asking for "Speech" over the radio has to give 42 from "SpeechR", not 41.
constexpr const char* kFacingTexts = R"(
import sys
sys.path.insert(0, sys.argv[1])
import scenekit
tree = {'Speech': {'text': 'voice', 'sound': 41}, 'SpeechR': {'text': 'radio', 'sound': 42}}
sys.stdout.write(scenekit.loc_node(tree).hex())
)";

class LevelControlIdentity : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pOldSound = m_pSys->m_pSoundModule;
        m_pSys->m_pSoundModule = &m_Sound;
        mreset(m_aIdentity);
    }
    // The old sound module goes back before the base class tears down, because m_Sound is a member
    // of this fixture and ends with it.
    void TearDown() override
    {
        m_pSys->m_pSoundModule = m_pOldSound;
        m_Texts.Restore();
        TK3ActorTest::TearDown();
    }
    // Compares start i with the first stored row of the identity, 0,0,1. The mirror's first row,
    // 1,0,0, would fail at elements 0 and 2.
    void ExpectIdentityFacing(size_t i, const char* what)
    {
        ASSERT_LT(i, m_Sound.m_Dirs.size()) << what;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(m_Sound.m_Dirs[i][k], m_aIdentity[k]) << what << ", element " << k;
    }

    SFacingSound m_Sound;
    ZDllSound* m_pOldSound = nullptr;
    kvntest::SKitTexts m_Texts;
    float m_aIdentity[9];
};

TEST_F(LevelControlIdentity, M06RadioVoicesAndM09AmbientFaceAsTheIdentity)
{
    ASSERT_TRUE(m_Texts.Use(kFacingTexts));
    kvntest::STestLevelControl<ZTK3LevelControlM06> m06("LevelControlM06");
    m06->m_pGeom = Object(m_pRoot, "LevelControl");
    ZROOM* room = Room(m_pRoot, "Club");
    auto* walkie = static_cast<ZTK3Item*>(room->CreateGeom("Item_Walkie_02", ZTK3Item::kClass, false));
    auto* list = static_cast<ZLIST*>(m_pRoot->CreateGeom("Walkies", ZLIST::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(walkie && list);
    list->AddGeom(walkie);
    ZActor* speaker = Actor<ZTK3Actor>("speaker");
    m06->PlayWalkieSpeech(speaker->GetRef(), 0, "Speech", list->GetRef());
    ASSERT_EQ(m_Sound.m_Started, (std::vector<int>{42}));
    ExpectIdentityFacing(0, "M06 radio voice");

    kvntest::STestLevelControl<ZTK3LevelControlM09> m09("LevelControlM09");
    m09->m_pGeom = Object(m_pRoot, "LevelControl");
    m09->Init();
    m09->m_aAmbientSound = 77;
    m_pSys->SetTime(3073);
    m09->FrameUpdate();
    ASSERT_TRUE(m09->m_bAmbientStarted);
    // The recorder is shared by both level controls and isn't cleared between them, so the ambient
    // sound is start 1.
    ASSERT_EQ(m_Sound.m_Started, (std::vector<int>{42, 77}));
    ExpectIdentityFacing(1, "M09 ambient sound");
}

TEST_F(LevelControlIdentity, M00BurnEmittersStandUnturned)
{
    ZTK3Actor* lawyer = Actor<ZTK3Actor>("lawyer");
    ZGEOM* emitter = Object(m_pRoot, "Emitter");
    ASSERT_TRUE(lawyer && emitter);
    // Differs from the identity in element 2 alone, -1 against 1, so an emitter that keeps this
    // orientation or takes over the actor's fails there.
    const float turned[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
    const float at[3] = {500.0f, 20.0f, -300.0f};
    lawyer->SetRootTM(turned, at);
    emitter->SetRootTM(turned, at);
    // Only the pass for bone 7 begins with the emitter turned; the one for bone 14 begins with
    // what the first call left.
    for (int bone : {7, 14}) {
        ZTK3LevelControlM00::SetEmitterPosDir(lawyer->GetRef(), emitter->GetRef(), bone);
        float m[9], p[3];
        // The position is fetched along with the matrix but not compared.
        emitter->GetRootTM(m, p);
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(m[k], m_aIdentity[k], 1e-6f) << "bone " << bone << ", element " << k;
    }
}

}  // namespace
