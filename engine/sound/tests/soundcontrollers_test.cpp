#include "engine/objects/soundobject.h"
#include "engine/sound/audiouseroptions.h"
#include "engine/sound/controllers.h"
#include "engine/sound/tests/soundtestsupport.h"

namespace {

using kvntest::SoundTest;

// Counts its events; an updater may stop its sound from PreInit.
struct STestUpdater : IAudioControllerType::ZUpdater {
    explicit STestUpdater(std::vector<std::string>& log, const char* name) : m_rLog(log), m_pName(name)
    {
        m_lType = 5;
    }
    ~STestUpdater() override { m_rLog.push_back(std::string("~") + m_pName); }
    void PreInit() override { m_rLog.push_back(std::string("pre ") + m_pName); }
    void End() override { m_rLog.push_back(std::string("end ") + m_pName); }
    std::vector<std::string>& m_rLog;
    const char* m_pName;
};

TEST_F(SoundTest, ControllerSetsKeepOneOwnerPerRecord)
{
    InstallKit();
    auto* a = m_Sound.GetPackedObject(At("sound_a"));
    auto* b = m_Sound.GetPackedObject(At("sound_b"));
    auto* c = m_Sound.GetPackedObject(At("sound_c"));
    std::vector<std::string> log;
    SoundObject::ZControllers set;
    set.Add(*a, new STestUpdater(log, "a1"));
    set.Add(*b, new STestUpdater(log, "b1"));
    set.Add(*a, new STestUpdater(log, "a2"));
    set.Add(*c, new STestUpdater(log, "c1"));
    EXPECT_EQ(set.OwnerCount(), 3u);
    EXPECT_EQ(set.Owner(0)->m_List.Size(), 2u);
    set.Owner(2)->m_List.At(0)->SetEnabled(false);
    set.CallEvent(&IAudioControllerType::ZUpdater::PreInit);
    EXPECT_EQ(log, (std::vector<std::string>{"pre a1", "pre a2", "pre b1"}));
    log.clear();

    // Three owners saved and loaded come back with their records.
    const std::string saved = kvntest::SaveToString([&](ISerializerStream& s) { set.Exchange(s); });
    SoundObject::ZControllers loaded;
    ASSERT_TRUE(kvntest::LoadFromString(saved, [&](IInputSerializerStream& s) { loaded.Exchange(s); }));
    ASSERT_EQ(loaded.OwnerCount(), 3u);
    EXPECT_EQ(loaded.Owner(0)->m_pRecord, a);
    EXPECT_EQ(loaded.Owner(1)->m_pRecord, b);
    EXPECT_EQ(loaded.Owner(2)->m_pRecord, c);

    EXPECT_TRUE(set.RemoveAllExcept(*b));
    EXPECT_FALSE(set.Exists(*a));
    EXPECT_TRUE(log.empty());   // retired owners wait for the next clean-up
    set._CleanUp();
    EXPECT_EQ(log, (std::vector<std::string>{"~a1", "~a2", "~c1"}));
    ASSERT_EQ(set.OwnerCount(), 1u);
    EXPECT_EQ(set.Owner(0)->m_pRecord, b);
}

TEST_F(SoundTest, UserOptionsListTheFlaggedGroups)
{
    InstallKit();
    IAudioUserOptions options;
    ASSERT_EQ(options.m_pGroups->Size(), 1u);
    EXPECT_STREQ(options.m_pGroups->At(0)->GetName(), "root");
    m_Sound.m_PackedData.Free();
    IAudioUserOptions none;
    EXPECT_EQ(none.m_pGroups->Size(), 0u);
}

// Fades on a playing sound: an immediate fade-out stops it, lower targets and stopped sounds
// refuse fade-ins, and a fade within 0.02 does nothing.
TEST_F(SoundTest, FadesStartStopAndRefuse)
{
    InstallKit();
    ZSoundObject* sound = m_Sound.SRefToPtr(m_Sound.AddSound2d(static_cast<int>(At("sound_b"))));
    ASSERT_NE(sound, nullptr);
    sound->m_fFadeVolume = 0.5f;
    EXPECT_FALSE(sound->SetFadeIn(1.0f, 0.0f, 0.4f));
    EXPECT_FALSE(sound->SetFadeTo(1.0f, 0.0f, 0.51f));
    EXPECT_TRUE(sound->SetFadeIn(1.0f, 0.0f, 1.0f));
    m_System.m_fDeltaFrameTime = 0.25f;
    m_System.SetTime(1024);
    sound->UpdateFade();
    EXPECT_FLOAT_EQ(sound->m_fFadeVolume, 0.625f);
    // A one-shot sound that loops is stopped but kept by an immediate fade-out of a stopped
    // record; sound_b loops, so the record stays after a zero fade-out too.
    sound->m_lFlags &= ~ZSoundObject::kFreeWhenStopped;
    const uint32_t ref = sound->m_rSelf;
    EXPECT_TRUE(sound->SetFadeOut(0.0f, 0.0f, 0.0f));
    ASSERT_EQ(m_Sound.SRefToPtr(ref), sound);
    EXPECT_EQ(sound->m_lState, uint32_t(ZSoundObject::eStateFinished));
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_FALSE(sound->SetFadeIn(1.0f, 0.0f, 1.0f));
    // A one-shot record is freed by it.
    ZSoundObject* once = m_Sound.SRefToPtr(m_Sound.AddSound2d(static_cast<int>(At("sound_a"))));
    const uint32_t onceRef = once->m_rSelf;
    EXPECT_TRUE(once->SetFadeOut(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_Sound.SRefToPtr(onceRef), nullptr);
}

}  // namespace
