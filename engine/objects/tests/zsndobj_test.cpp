#include "engine/objects/soundobject.h"
#include "engine/objects/zsndobj.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/sound/sdowner.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "engine/foundation/zmathmatrix.h"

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

// The record's fades: an immediate stop, refused fade-ins, the 0.02 dead band of SetFadeTo and a
// fade whose start lies ahead.
TEST_F(SoundEmitter, FadesOfTheRecord)
{
    ZSoundObject* sound = m_pSound->SRefToPtr(m_pSound->AddSound2d(static_cast<int>(m_Kit.at.at("sound_a"))));
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->IsPlaying());   // added sounds start at once
    sound->m_fFadeVolume = 0.5f;
    EXPECT_FALSE(sound->SetFadeIn(1.0f, 0.0f, 0.4f));    // towards a lower volume
    EXPECT_FALSE(sound->SetFadeTo(1.0f, 0.0f, 0.515f));  // within 0.02
    EXPECT_FALSE(sound->SetFadeTo(1.0f, 0.0f, 0.485f));
    EXPECT_EQ(sound->m_lFlags & (ZSoundObject::kFadingIn | ZSoundObject::kFadingOut), 0u);

    // A fade-in one second ahead leaves the volume alone until then.
    m_pSys->SetTime(10 * 1024);
    m_pSys->m_fDeltaFrameTime = 0.1f;
    ASSERT_TRUE(sound->SetFadeTo(1.0f, 1.0f, 1.0f));
    EXPECT_NE(sound->m_lFlags & ZSoundObject::kFadingIn, 0u);
    sound->UpdateFade();
    m_pSys->SetTime(11 * 1024);   // equal to the start is not yet past it
    sound->UpdateFade();
    EXPECT_EQ(sound->m_fFadeVolume, 0.5f);
    m_pSys->SetTime(11 * 1024 + 1);
    sound->UpdateFade();
    EXPECT_NEAR(sound->m_fFadeVolume, 0.55f, 1e-6f);

    // SetFadeOut(0, 0, 0) stops at once.
    sound->m_lFlags &= ~ZSoundObject::kFreeWhenStopped;
    EXPECT_TRUE(sound->SetFadeOut(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(sound->m_lState, uint32_t(ZSoundObject::eStateFinished));
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_FALSE(sound->SetFadeIn(1.0f, 0.0f, 1.0f));    // not playing
    ZSoundObject::Destroy(sound);
}

TEST_F(SoundEmitter, DeleteSoundFadesInStatesOneAndEight)
{
    for (uint32_t state : {1u, 8u, 10u}) {
        SCOPED_TRACE(state);
        ZSNDOBJ* emitter = Emitter("sound_b");
        emitter->ClassInit2();
        ZSoundObject* sound = emitter->GetSoundObject();
        ASSERT_NE(sound, nullptr);
        sound->m_lState = state;
        sound->m_fFadeVolume = 1.0f;
        const unsigned long geom = emitter->GetRef();
        emitter->SendCommand(Msg("DeleteSound"), nullptr, nullptr);
        if (state != 10) {
            EXPECT_NE(sound->m_lFlags & ZSoundObject::kFadingOut, 0u);
            EXPECT_FLOAT_EQ(sound->m_fFadeRate, 0.5f);   // the whole volume over 2 seconds
            emitter->Delete();
        } else {
            EXPECT_EQ(sound->m_lState, uint32_t(ZSoundObject::eStateDeleted));
            if (ZGEOM::RefToPtr(geom))
                emitter->Delete();
        }
    }
}

// PlayFrom never plays less than 0.3 s (the kit's short wave lasts 0.1 s).
TEST_F(SoundEmitter, PlayFromPlaysAtLeastAThirdOfASecond)
{
    ZSoundObject* sound = m_pSound->SRefToPtr(m_pSound->AddSound2d(static_cast<int>(m_Kit.at.at("sound_a"))));
    ASSERT_NE(sound, nullptr);
    auto* shortSound = static_cast<ZAudioType<1>::ZPacked*>(m_pSound->GetPackedObject(m_Kit.at.at("sound_b")));
    sound->PlayFrom(*shortSound);
    EXPECT_FLOAT_EQ(sound->m_fTimeLeft, 0.3f);
    auto* longSound = static_cast<ZAudioType<1>::ZPacked*>(m_pSound->GetPackedObject(m_Kit.at.at("sound_a")));
    sound->PlayFrom(*longSound);
    EXPECT_FLOAT_EQ(sound->m_fTimeLeft, 2.5f);
    ZSoundObject::Destroy(sound);
}

// A clock-positioned sound saves its wrapped position and the time left, and reloads in state 10
// with the save time as its start; a wave without length wraps to position 0.
TEST_F(SoundEmitter, AClockPositionedSoundSavesItsWrappedPosition)
{
    for (float length : {2.5f, 0.0f}) {
        SCOPED_TRACE(length);
        for (uint32_t i = 0; i < m_pSound->GetPackedObjectTypeCount(ZAudioTypes::eWave); ++i) {
            uint32_t wave = 0;
            ASSERT_TRUE(m_pSound->m_PackedData.OffsetOf(m_pSound->GetPackedObjectTypeAt(ZAudioTypes::eWave, i), wave));
            if (i == 0)
                m_pSound->m_PackedData.SetF32(wave + 24, length);
        }
        m_pSys->SetTime(20 * 1024);
        ZSoundObject* sound = m_pSound->SRefToPtr(m_pSound->AddSound2d(static_cast<int>(m_Kit.at.at("sound_a"))));
        ASSERT_NE(sound, nullptr);
        sound->m_lFlags |= ZSoundObject::kClockPosition;
        sound->m_tStart.secs = 20 * 1024 - 3584;   // 3.5 s ago
        sound->m_fPlayPos = 0.0f;
        sound->m_fStartDelay = 0.0f;
        const std::string saved = kvntest::SaveToString([&](ISerializerStream& s) { sound->Exchange(s); });
        ZSoundObject* copy = m_pSound->SRefToPtr(m_pSound->AddSound2d(static_cast<int>(m_Kit.at.at("sound_a"))));
        ASSERT_NE(copy, nullptr);
        m_pSys->SetTime(30 * 1024);
        ASSERT_TRUE(kvntest::LoadFromString(saved, [&](IInputSerializerStream& s) { copy->Exchange(s); }));
        EXPECT_EQ(copy->m_lState, uint32_t(ZSoundObject::eStateStarting));
        EXPECT_EQ(copy->m_tStart.secs, 20 * 1024);
        EXPECT_FLOAT_EQ(copy->m_fPlayPos, length > 0.0f ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(copy->m_fTimeLeft, length > 0.0f ? 1.5f : 0.0f);
        ZSoundObject::Destroy(copy);
        ZSoundObject::Destroy(sound);
    }
}

// A copy of an emitter names the same record; deleting the copy leaves the record with its
// owner, deleting the owner gives it back.
TEST_F(SoundEmitter, OnlyTheOwningEmitterGivesItsRecordBack)
{
    ZSNDOBJ* emitter = Emitter("sound_b");
    emitter->ClassInit2();
    auto* copy = static_cast<ZSNDOBJ*>(m_pRoot->CreateGeom("copy", ZSNDOBJ::m_OldClassInfo.m_lKey, false));
    copy->CopyData(emitter);
    ZSoundObject* sound = emitter->GetSoundObject();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(copy->GetSoundObject(), sound);
    const uint32_t ref = sound->m_rSelf;
    copy->Delete();
    EXPECT_EQ(m_pSound->SRefToPtr(ref), sound);
    EXPECT_TRUE(sound->IsPlaying());
    emitter->Delete();
    EXPECT_EQ(m_pSound->SRefToPtr(ref), nullptr);
}

// The record's direction is the emitter's z axis (rows are stored z, y, x).
TEST_F(SoundEmitter, DirectionIsTheZAxis)
{
    ZSNDOBJ* emitter = Emitter("sound_b");
    float matrix[9];
    const float forward[3] = {1.0f, 0.0f, 0.0f};
    createmat(matrix, forward, nullptr);
    const float position[3] = {1.0f, 2.0f, 3.0f};
    emitter->SetMatPos(matrix, position);
    emitter->ClassInit2();
    ZSoundObject* sound = emitter->GetSoundObject();
    ASSERT_NE(sound, nullptr);
    EXPECT_NEAR(sound->m_vLocalDir[0], 1.0f, 1e-6f);
    EXPECT_NEAR(sound->m_vLocalDir[1], 0.0f, 1e-6f);
    EXPECT_NEAR(sound->m_vLocalDir[2], 0.0f, 1e-6f);
    EXPECT_EQ(sound->m_vLocalPos[2], 3.0f);
}

// The current room of a record: the innermost room holding its world position, none outside.
TEST_F(SoundEmitter, CurrentRoomHoldsTheWorldPosition)
{
    ZROOM* hall = Room(m_pRoot, "Hall");
    const float centre[3] = {0.0f, 0.0f, 0.0f}, size[3] = {10.0f, 10.0f, 10.0f};
    hall->m_pBaseGeom->SetCenSimple(centre);
    hall->m_pBaseGeom->SetSizeSimple(size);
    ZSoundObject* sound = m_pSound->SRefToPtr(m_pSound->AddSound2d(static_cast<int>(m_Kit.at.at("sound_a"))));
    ASSERT_NE(sound, nullptr);
    sound->m_vWorldPos[0] = 3.0f;
    EXPECT_EQ(sound->GetCurrentRoom(), hall);
    sound->m_vWorldPos[0] = 30.0f;
    EXPECT_EQ(sound->GetCurrentRoom(), nullptr);
    ZSoundObject::Destroy(sound);
}

}  // namespace

namespace {

// A level's switch holds the sound back: while it is 0 no start is taken, and the sound starts
// again once the switch is 1.
TEST_F(SoundEmitter, TheMayStartSwitchHoldsTheSoundBack)
{
    ZSNDOBJ* emitter = Emitter("sound_b");
    ZSoundObject* sound = emitter->GetSoundObject();
    ASSERT_NE(sound, nullptr);
    emitter->m_bMayStart = 0;
    EXPECT_FALSE(emitter->Start(0.0f));
    EXPECT_FALSE(emitter->m_bPlaying);
    EXPECT_FALSE(sound->IsPlaying());
    emitter->m_bMayStart = 1;
    EXPECT_TRUE(emitter->Start(0.0f));
    EXPECT_TRUE(sound->IsPlaying());
}

}  // namespace
