#include "engine/objects/soundobject.h"
#include "engine/objects/zsndobj.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/sound/sdowner.h"
#include "engine/sound/tests/soundtestsupport.h"

#include <limits>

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
    REFTAB32 stops;
    m_pSound->GetDeletedSounds(m_pSound->m_Sources, stops);   // the stopped sound leaves the source list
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


// Wave lengths from the sound data and times from a saved game become tick counts whatever their
// value: blocking a sound set, starting a fade and saving a clock-positioned sound.
TEST_F(SoundEmitter, TimesOfAnySizeStayTickCounts)
{
    ZSNDOBJ* emitter = Emitter("sound_a");
    const uint32_t set = m_Kit.at.at("set");
    for (float length : {3.0e38f, -3.0e38f, std::numeric_limits<float>::quiet_NaN(), 1.0e-30f}) {
        SCOPED_TRACE(length);
        for (uint32_t i = 0; i < m_pSound->GetPackedObjectTypeCount(ZAudioTypes::eWave); ++i) {
            uint32_t wave = 0;
            ASSERT_TRUE(m_pSound->m_PackedData.OffsetOf(m_pSound->GetPackedObjectTypeAt(ZAudioTypes::eWave, i), wave));
            m_pSound->m_PackedData.SetF32(wave + 24, length);
        }
        ZSDOwner owner;
        owner.m_lSet = set;
        for (int value = 0; value < 3; ++value)
            owner.PlaySound(value, *emitter, nullptr);

        ZSoundObject* sound = m_pSound->SRefToPtr(m_pSound->AddSound2d(static_cast<int>(m_Kit.at.at("sound_a"))));
        ASSERT_NE(sound, nullptr);
        sound->m_fFadeVolume = 0.0f;
        sound->m_fTimeOffset = length;
        EXPECT_TRUE(sound->SetFadeIn(1.0f, 3.0e38f, 1.0f));
        sound->m_lFlags |= ZSoundObject::kClockPosition;
        sound->m_fStartDelay = length;
        sound->m_fPlayPos = 1.0e30f;
        const std::string saved =
            kvntest::SaveToString([&](ISerializerStream& s) { m_pSound->ExchangeObject(s); });
        EXPECT_FALSE(saved.empty());
        ZSoundObject::Destroy(sound);
    }
}

}  // namespace
