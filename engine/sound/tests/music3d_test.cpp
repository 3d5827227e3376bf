/*
 * Runs the music controller against real sound objects that sit on scene emitters, first through
 * its single 3D music geom and then through a numbered slot. The fixture installs a kit in a synth
 * sound module before any emitter is made, because emitters name their sound by its offset in that
 * kit. The stop callback captures nothing, so it reaches the running test's list through a
 * file-level pointer that SetUp sets and TearDown clears.
 */
#include "engine/objects/soundobject.h"
#include "engine/objects/zsndobj.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/sound/musiccontroller.h"
#include "engine/sound/tests/soundtestsupport.h"

namespace {

std::vector<int>* s_pReported = nullptr;

class Music3D : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_pSound = new kvntest::TestSynthSound;
        m_pSys->m_pSoundModule = m_pSound;
        m_pSys->SRand(99, nullptr, 0);
        m_pSound->Initialize();
        m_pSound->PushScene("test");
        // Being a local static, the block is built once, in the first test's directory; later
        // tests copy the finished bytes and offsets.
        static kvntest::SKitBlock s_Kit = kvntest::MakeBlock(m_Dir, {"kit"});
        m_Kit = s_Kit;
        m_pSound->InstallSounds(kvntest::CopyBlock(m_Kit.data), static_cast<unsigned>(m_Kit.data.size()));
        ZMessageResolver::GetResolvers()->ResolveAll();
        s_pReported = &m_Reported;
    }
    void TearDown() override
    {
        s_pReported = nullptr;
        ZMessageResolver::GetResolvers()->ClearAll();
        // The scene goes while the sound module still exists, since its emitters hold sound
        // objects of that module.
        DeleteScene();
        m_pSound->PopScene();
        delete m_pSound;
        GeomTest::TearDown();
    }
    ZSNDOBJ* Emitter(const char* sound)
    {
        auto* emitter = static_cast<ZSNDOBJ*>(m_pRoot->CreateGeom("snd", ZSNDOBJ::m_OldClassInfo.m_lKey, false));
        // at() throws for a name the kit lacks, so a misspelt sound fails the test at once.
        emitter->m_Sound = m_Kit.at.at(sound);
        emitter->ClassInit();
        return emitter;
    }

    kvntest::TempDir m_Dir;
    kvntest::SKitBlock m_Kit;
    kvntest::TestSynthSound* m_pSound = nullptr;
    std::vector<int> m_Reported;
};

TEST_F(Music3D, ThreeDMusicPlaysOnlyUnderActionOrEventEntries)
{
    ZMusicController music;
    ZSNDOBJ* emitter = Emitter("sound_a");
    music.m_r3DMusicGeom = emitter->GetRef();
    music.m_CurrentEntry.m_lFlags = ZMusicController::kLocationEntry;
    EXPECT_FALSE(music.Start3DMusic(1.0f));
    EXPECT_FALSE(emitter->GetSoundObject()->IsPlaying());
    music.m_CurrentEntry.m_lFlags = ZMusicController::kEventEntry;
    EXPECT_TRUE(music.Start3DMusic(1.0f));
    ZSoundObject* sound = emitter->GetSoundObject();
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_NE(sound->m_lFlags & ZSoundObject::kFadingIn, 0u);
    EXPECT_GE(sound->m_fPlayPos, 0.0f);
    EXPECT_LT(sound->m_fPlayPos, 2.5f);
    EXPECT_TRUE(music.Stop3DMusic(0.0f));
    EXPECT_FALSE(sound->IsPlaying());
    music.m_r3DMusicGeom = 0;
    EXPECT_FALSE(music.Stop3DMusic(0.0f));
}

TEST_F(Music3D, ARegisteredSlotStartsFadesInAndReportsItsStopOnce)
{
    ZMusicController music;
    music.m_p3DStoppedCallback = [](ZMusicController&, int slot) { s_pReported->push_back(slot); };
    ZSNDOBJ* emitter = Emitter("sound_a");
    ZSoundObject* sound = emitter->GetSoundObject();
    // Set before registering, because the controller takes its own volume from the sound's
    // percentage at that point.
    sound->m_cVolumePercent = 70;
    music.Register3DMusicObject(emitter->GetRef(), 1);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(sound->m_fPlayPos, 0.0f);
    EXPECT_EQ(sound->m_fFadeVolume, 0.0f);
    EXPECT_NE(sound->m_lFlags & ZSoundObject::kFadingIn, 0u);
    EXPECT_FLOAT_EQ(sound->m_fFadeRate, 1.0f);
    EXPECT_NE(sound->m_lFlags & 0x100u, 0u);
    EXPECT_EQ(sound->m_lFlags & 0x2u, 0u);
    EXPECT_EQ(music.m_fVolume, float(sound->m_cVolumePercent));
    EXPECT_EQ(music.m_fTargetVolume, music.m_fVolume);
    EXPECT_TRUE(music.Is3DMusicObjectPlaying(1));
    EXPECT_FALSE(music.Is3DMusicObjectOn(1));
    music.Begin3DMusicObject(1);
    EXPECT_TRUE(music.Is3DMusicObjectOn(1));
    EXPECT_FALSE(music.Is3DMusicObjectPlaying(0));
    EXPECT_FALSE(music.Is3DMusicObjectPlaying(3));

    // The controller's fades reach the playing slot.
    music.m_fTargetVolume = 35.0f;
    // One frame of 1/30 s at -3000 a second is a step of -100, which would take 70 to -30. The
    // fade stops at the target of 35 instead, and the sound gets 35 / 100 = 0.35.
    music.m_eFade = ZMusicController::eFalling;
    music.m_fFadeRate = -3000.0f;
    m_pSys->m_fDeltaFrameTime = 1.0f / 30.0f;
    EXPECT_TRUE(music.Fade());
    EXPECT_FLOAT_EQ(sound->m_fVolume, 0.35f);

    // Two updates after one stop must give one report. Starting the slot again arms the next
    // report, so the list is {1} after the first round and {1, 1} after the second.
    for (int round = 0; round < 2; ++round) {
        sound->Stop();
        sound->m_lState = ZSoundObject::eStateFinished;
        music.Update3DMusicObjects();
        music.Update3DMusicObjects();
        EXPECT_EQ(m_Reported, std::vector<int>(size_t(round + 1), 1));
        sound->m_lState = ZSoundObject::eStateReady;
        EXPECT_EQ(music.Start3DMusicObject(1, 1.0f, 0.0f, 0.0f), sound);
    }
}

}  // namespace
