#include "engine/objects/soundobject.h"
#include "engine/objects/zsndobj.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/sound/tests/soundtestsupport.h"

namespace {

class SoundEmitter : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_pSound = new kvntest::TestSynthSound;
        m_pSys->m_pSoundModule = m_pSound;
        m_pSound->Initialize();
        m_pSound->PushScene("test");
        static kvntest::SKitBlock s_Kit = kvntest::MakeBlock(m_Dir, {"kit"});
        m_Kit = s_Kit;
        m_pSound->InstallSounds(kvntest::CopyBlock(m_Kit.data), static_cast<unsigned>(m_Kit.data.size()));
        ZMessageResolver::GetResolvers()->ResolveAll();
    }
    void TearDown() override
    {
        ZMessageResolver::GetResolvers()->ClearAll();
        DeleteScene();
        m_pSound->PopScene();
        delete m_pSound;
        GeomTest::TearDown();
    }
    ZSNDOBJ* Emitter(const char* sound)
    {
        auto* emitter = static_cast<ZSNDOBJ*>(m_pRoot->CreateGeom("snd", ZSNDOBJ::m_OldClassInfo.m_lKey, false));
        emitter->m_Sound = m_Kit.at.at(sound);
        emitter->ClassInit();
        return emitter;
    }
    unsigned short Msg(const char* name) { return m_pDb->RegisterZMsg(name, 0, nullptr, 0); }

    kvntest::TempDir m_Dir;
    kvntest::SKitBlock m_Kit;
    kvntest::TestSynthSound* m_pSound = nullptr;
};

TEST_F(SoundEmitter, StartsStopsAndFollowsItsMessages)
{
    ZSNDOBJ* emitter = Emitter("sound_b");
    ZSoundObject* sound = emitter->GetSoundObject();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->m_rOwnerGeom, emitter->GetRef());
    EXPECT_EQ(sound->m_iOrigSoundIdx, static_cast<int>(m_Kit.at.at("sound_b")));
    emitter->ClassInit2();
    EXPECT_TRUE(emitter->m_bPlaying);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_NE(sound->m_lFlags & ZSoundObject::kByGeom, 0u);

    emitter->SendCommand(Msg("DeactivateSound"), nullptr, nullptr);
    EXPECT_FALSE(emitter->m_bActivated);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_FALSE(emitter->Start(0.0f));
    m_pSound->RenderFrame();   // the stopped sound leaves the source list
    emitter->SendCommand(Msg("ActivateSound"), nullptr, nullptr);
    EXPECT_TRUE(emitter->m_bPlaying);

    // A fade-out keeps it playing until the fade ends.
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_TRUE(emitter->Stop(1.0f));
    EXPECT_FALSE(emitter->m_bPlaying);
    EXPECT_NE(sound->m_lFlags & ZSoundObject::kFadingOut, 0u);
    EXPECT_NE(sound->m_lFlags & ZSoundObject::kStoppedByGeom, 0u);

    // Deleting the geom gives its record back.
    const uint32_t ref = sound->m_rSelf;
    emitter->Delete();
    EXPECT_EQ(m_pSound->SRefToPtr(ref), nullptr);
}

TEST_F(SoundEmitter, AFinishedOneShotRecordTakesItsGeomAlong)
{
    ZSNDOBJ* emitter = Emitter("sound_a");
    emitter->ClassInit2();
    ZSoundObject* sound = emitter->GetSoundObject();
    ASSERT_NE(sound, nullptr);
    const unsigned long geom = emitter->GetRef();
    EXPECT_TRUE(sound->SetFadeOut(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(ZGEOM::RefToPtr(geom), nullptr);
}

TEST_F(SoundEmitter, WithoutRecordsLeftTheGeomDeletesItself)
{
    while (m_pSound->m_Pool.AllocateObject()) {
    }
    auto* emitter = static_cast<ZSNDOBJ*>(m_pRoot->CreateGeom("snd", ZSNDOBJ::m_OldClassInfo.m_lKey, false));
    const unsigned long geom = emitter->GetRef();
    emitter->ClassInit();
    EXPECT_EQ(ZGEOM::RefToPtr(geom), nullptr);
}

}  // namespace
