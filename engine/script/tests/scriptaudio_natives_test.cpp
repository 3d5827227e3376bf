// The Audio natives through their adapters with the synthetic sound module on the kit's sound
// data: starting sounds, volume, play position, notify targets, stale REFs, emitters, and what
// every row answers without a sound module.
#include "engine/objects/soundobject.h"
#include "engine/objects/zsndobj.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "script/scriptadaptersgen.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvntest {
namespace {

using ScriptAudioWithoutModule = GeomTest;

TEST_F(ScriptAudioWithoutModule, NothingStarts)
{
    EXPECT_EQ(ScriptAdapter_Audio__Playsound2D(5), 0u);
    STestGeom* g = Object(m_pRoot, "spot");
    EXPECT_EQ(ScriptAdapter_Audio__Playsound3D(5, uint32_t(g->GetRef())), 0u);
    EXPECT_EQ(ScriptAdapter_Audio__Gettimeleft(0), 0.0f);
    EXPECT_EQ(ScriptAdapter_Audio__Getplayposition(1), 0.0f);
    ScriptAdapter_Audio__Stopsound(1);
    EXPECT_EQ(ScriptAdapter_Audio__Getlocaleresource("Sounds/None"), 0);
}

class ScriptAudioNatives : public SoundKitSceneTest<GeomTest> {
protected:
    void TearDown() override
    {
        ZMessageResolver::GetResolvers()->ClearAll();
        SoundKitSceneTest::TearDown();
    }
    int Id(const char* name) { return int(SoundKitSceneTest::Id(name)); }
};

TEST_F(ScriptAudioNatives, VolumeAndPlayPosition)
{
    const uint32_t r = ScriptAdapter_Audio__Playsound2D(Id("sound_a"));
    ZSoundObject* s = m_pSound->SRefToPtr(r);
    ASSERT_NE(s, nullptr);
    const struct {
        float volume;
        int stored;
    } volumes[] = {{150.7f, 100}, {-3.0f, 0}, {42.9f, 42}, {100.0f, 100}, {0.9f, 0}};
    for (const auto& v : volumes) {
        ScriptAdapter_Audio__Setvolume(r, v.volume);
        EXPECT_EQ(s->m_cVolumePercent, v.stored) << v.volume;
    }

    // A 2-s wave started 5 s ago with no delay and no offset plays 1 s in.
    ZAudioType<4>::ZPacked* wave = s->GetWave();
    ASSERT_NE(wave, nullptr);
    const float length = wave->Length();
    wave->SetFieldF(24, 2.0f);
    m_pSys->m_FrameTime.secs = 20 * 1024;
    s->m_tStart.secs = 15 * 1024;
    s->m_fStartDelay = 0.0f;
    s->m_fTimeOffset = 0.0f;
    EXPECT_FLOAT_EQ(ScriptAdapter_Audio__Getplayposition(r), 1.0f);
    // A delay holds the start back (in whole ticks); an offset moves into the wave.
    s->m_fStartDelay = 0.5f;
    s->m_fTimeOffset = 0.25f;
    EXPECT_FLOAT_EQ(ScriptAdapter_Audio__Getplayposition(r), 0.75f);
    wave->SetFieldF(24, length);

    s->m_fTimeLeft = 3.5f;
    EXPECT_EQ(ScriptAdapter_Audio__Gettimeleft(r), 3.5f);
    ScriptAdapter_Audio__Setsoundobjectautodelete(r, 1);
    EXPECT_NE(s->m_lFlags & ZSoundObject::kFreeWhenStopped, 0u);
    ScriptAdapter_Audio__Setsoundobjectautodelete(r, 0);
    EXPECT_EQ(s->m_lFlags & ZSoundObject::kFreeWhenStopped, 0u);

    // Without a wave there is no position in it: 0, not NaN.
    s->m_iSoundIdx = 0;
    ASSERT_EQ(s->GetWave(), nullptr);
    EXPECT_EQ(ScriptAdapter_Audio__Getplayposition(r), 0.0f);
}

TEST_F(ScriptAudioNatives, NotifyStopAndStaleRefs)
{
    STestGeom* listener = Object(m_pRoot, "listener");
    const uint32_t r = ScriptAdapter_Audio__Playsound2D(Id("sound_a"));
    ASSERT_NE(m_pSound->SRefToPtr(r), nullptr);
    ScriptAdapter_Audio__Setnotifytarget(0, r);  // ignored
    ScriptAdapter_Audio__Setnotifytarget(uint32_t(listener->GetRef()), r);
    STestGeom::Log().clear();
    ScriptAdapter_Audio__Stopsound(r);
    EXPECT_EQ(m_pSound->SRefToPtr(r), nullptr);
    ASSERT_EQ(STestGeom::Log().size(), 1u);
    EXPECT_EQ(STestGeom::Log()[0].rfind("listener:ClassCommand(", 0), 0u);

    // The stale REF names nothing: another sound goes on playing.
    const uint32_t other = ScriptAdapter_Audio__Playsound2D(Id("sound_a"));
    ASSERT_NE(other, 0u);
    ScriptAdapter_Audio__Stopsound(r);
    EXPECT_NE(m_pSound->SRefToPtr(other), nullptr);
    EXPECT_EQ(ScriptAdapter_Audio__Gettimeleft(r), 0.0f);
    ScriptAdapter_Audio__Setvolume(r, 50.0f);
}

// A sound left to end by itself (auto-delete set by the row) tells the notify target set by the
// row when the module finds it run out, and its REF goes stale.
TEST_F(ScriptAudioNatives, ANotifyTargetHearsTheEnd)
{
    STestGeom* listener = Object(m_pRoot, "listener");
    const uint32_t r = ScriptAdapter_Audio__Playsound2D(Id("sound_a"));
    ZSoundObject* s = m_pSound->SRefToPtr(r);
    ASSERT_NE(s, nullptr);
    ScriptAdapter_Audio__Setsoundobjectautodelete(r, 1);
    ScriptAdapter_Audio__Setnotifytarget(uint32_t(listener->GetRef()), r);
    s->m_lFlags &= ~(ZSoundObject::kLooping | ZSoundObject::kRepeats);
    s->m_fStartDelay = 0.0f;
    s->m_fTimeLeft = 0.05f;
    m_pSys->m_FrameTime.secs = s->m_tStart.secs + 1024;
    m_pSys->m_fDeltaFrameTime = 0.1f;
    STestGeom::Log().clear();
    REFTAB32 stops;
    m_pSound->GetDeletedSounds(m_pSound->m_Sources, stops);
    ASSERT_EQ(STestGeom::Log().size(), 1u);
    EXPECT_EQ(STestGeom::Log()[0].rfind("listener:ClassCommand(", 0), 0u);
    EXPECT_EQ(m_pSound->SRefToPtr(r), nullptr);
    EXPECT_EQ(ScriptAdapter_Audio__Gettimeleft(r), 0.0f);
}

TEST_F(ScriptAudioNatives, EmittersAndPositionalSounds)
{
    auto* emitter = static_cast<ZSNDOBJ*>(m_pRoot->CreateGeom("snd", ZSNDOBJ::m_OldClassInfo.m_lKey, false));
    emitter->m_Sound = m_Kit.at.at("sound_b");
    emitter->ClassInit();
    ASSERT_NE(emitter->m_rSoundObject, 0u);
    EXPECT_EQ(ScriptAdapter_Audio__Getsndobjsoundobjectref(uint32_t(emitter->GetRef())), emitter->m_rSoundObject);
    STestGeom* plain = Object(m_pRoot, "plain");
    EXPECT_EQ(ScriptAdapter_Audio__Getsndobjsoundobjectref(uint32_t(plain->GetRef())), 0u);

    const uint32_t r = ScriptAdapter_Audio__Playsound3D(Id("sound_a"), uint32_t(plain->GetRef()));
    EXPECT_NE(m_pSound->SRefToPtr(r), nullptr);
    // A geom word with bit 31 set is widened with its sign and names nothing.
    EXPECT_EQ(ScriptAdapter_Audio__Playsound3D(Id("sound_a"), uint32_t(plain->GetRef()) | 0x80000000u), 0u);
    EXPECT_EQ(ScriptAdapter_Audio__Playsound3D(Id("sound_a"), 0), 0u);
}

}  // namespace
}  // namespace kvntest
