// Sound limiters: which listener places allow a sound (rooms, volume geoms with their margin,
// missing lists), the room lists handed to the sound object, the cached answer and a load, the
// fades of a limiter with zero fade times and the full start-hook list.
#include "engine/objects/zboxprim.h"
#include "engine/scene/zroom.h"
#include "engine/sound/soundlimiter.h"
#include "engine/sound/tests/audioeventtestsupport.h"

#include <gtest/gtest.h>

namespace {

class SoundLimiters : public kvntest::AudioEventTest {
protected:
    void SetUp() override
    {
        AudioEventTest::SetUp();
        m_pA = Room(m_pRoot, "A");
        m_pB = Room(m_pRoot, "B");
        m_pBox = static_cast<ZBoxPrimitive*>(m_pRoot->CreateGeom("Box", ZBoxPrimitive::m_OldClassInfo.m_lKey, false));
        m_pBox->Setscale(50.0f, 50.0f, 50.0f);
        Place(m_pBox, 1000.0f, 0.0f, 0.0f);
    }
    static REFTAB* List(std::initializer_list<ZGEOM*> geoms)
    {
        auto* table = new REFTAB(4, 0);
        for (ZGEOM* g : geoms)
            table->Add(g->GetRef());
        return table;
    }

    // One frame: the event's update, then stopped sounds leave the module's source list.
    void Frame(ZEventBase* event)
    {
        Advance(1.0f / 30.0f);
        event->FrameUpdate();
        REFTAB32 stops;
        m_pSound->GetDeletedSounds(m_pSound->m_Sources, stops);
    }

    ZROOM* m_pA = nullptr;
    ZROOM* m_pB = nullptr;
    ZBoxPrimitive* m_pBox = nullptr;
};

TEST_F(SoundLimiters, WhereTheListenerMayHearTheSound)
{
    ZSNDOBJ* emitter = Emitter("sound_b");
    struct Case {
        const char* what;
        std::initializer_list<ZGEOM*> play;
        std::initializer_list<ZGEOM*> dont;
        bool hasPlay, hasDont;
        ZGEOM* room;
        float x;   // listener x; the box spans 950..1050
        bool allowed;
    };
    const Case cases[] = {
        {"no lists, no room", {}, {}, false, false, nullptr, 0.0f, true},
        {"play-in, in it", {m_pA}, {}, true, false, m_pA, 0.0f, true},
        {"play-in, elsewhere", {m_pA}, {}, true, false, m_pB, 0.0f, false},
        {"play-in, no room", {m_pA}, {}, true, false, nullptr, 0.0f, false},
        {"don't only, elsewhere", {}, {m_pA}, false, true, m_pB, 0.0f, true},
        {"don't only, in it", {}, {m_pA}, false, true, m_pA, 0.0f, false},
        {"volume, inside by the margin", {m_pBox}, {}, true, false, m_pB, 1059.0f, true},
        {"volume, beyond the margin", {m_pBox}, {}, true, false, m_pB, 1061.0f, false},
        {"don't volume, inside", {}, {m_pBox}, false, true, m_pB, 1000.0f, false},
        {"play room, don't volume", {m_pB}, {m_pBox}, true, true, m_pB, 500.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* limiter = Attach<ZSoundLimiterFade>(emitter, "SoundLimiterFade", [&](ZSoundLimiterFade& e) {
            e.m_pPlayIn = c.hasPlay ? List(c.play) : nullptr;
            e.m_pDontPlayIn = c.hasDont ? List(c.dont) : nullptr;
        });
        ASSERT_NE(limiter, nullptr);
        m_pSound->m_pRoom = c.room;
        Place(m_pListener, c.x, 0.0f, 0.0f);
        EXPECT_EQ(limiter->CanPlayInRoom_Quick(), c.allowed);
        EXPECT_EQ(limiter->CanPlayInRoom(), c.allowed);
        EXPECT_EQ(limiter->m_bRoomsOnly, !(c.play.size() && *c.play.begin() == m_pBox) &&
                                             !(c.dont.size() && *c.dont.begin() == m_pBox));
        ZEventBase::Delete(limiter);
    }
}

TEST_F(SoundLimiters, TheRoomListsGoToTheSoundObject)
{
    ZSNDOBJ* emitter = Emitter("sound_b");
    ZSoundObject* sound = emitter->GetSoundObject();
    ASSERT_NE(sound, nullptr);
    const uint32_t event = Attach<ZSoundLimiter>(emitter, "SoundLimiter", [&](ZSoundLimiter& e) {
        e.m_pPlayIn = List({m_pA});
        e.m_pDontPlayIn = List({m_pB});
        e.m_bNoPropagation = true;
    }) ? 1u : 0u;
    EXPECT_EQ(event, 0u);   // it removed itself after handing the lists over
    EXPECT_EQ(emitter->FindEvent("SoundLimiter"), nullptr);
    EXPECT_TRUE(m_pSound->ChainHolds(sound->m_lCanPlayIn, m_pA->GetRef()));
    EXPECT_TRUE(m_pSound->ChainHolds(sound->m_lDontPlayIn, m_pB->GetRef()));
    EXPECT_NE(sound->m_lFlags & ZSoundObject::kRoomLimited, 0u);
    EXPECT_EQ(sound->m_lFlags & ZSoundObject::kGraphTested, 0u);
}

TEST_F(SoundLimiters, ALoadClearsTheCachedRoom)
{
    ZSNDOBJ* emitter = Emitter("sound_b");
    auto* limiter = Attach<ZSoundLimiterFade>(emitter, "SoundLimiterFade",
                                              [&](ZSoundLimiterFade& e) { e.m_pPlayIn = List({m_pA}); });
    ASSERT_NE(limiter, nullptr);
    m_pSound->m_pRoom = m_pA;
    EXPECT_TRUE(limiter->CanPlayInRoom());
    EXPECT_EQ(limiter->m_pLastRoom, m_pA);
    // Same room again: the kept answer is used.
    limiter->m_bLastAnswer = false;
    EXPECT_FALSE(limiter->CanPlayInRoom());
    const std::string empty = kvntest::SaveToString([](ISerializerStream&) {});
    kvntest::LoadFromString(empty, [&](ISerializerStream& s) { limiter->PostLoad(s); });
    EXPECT_EQ(limiter->m_pLastRoom, nullptr);
    EXPECT_EQ(limiter->m_pListenerRoom, nullptr);
    EXPECT_TRUE(limiter->CanPlayInRoom());
}

TEST_F(SoundLimiters, ZeroFadeTimesSwitchWithinOneFrame)
{
    ZSNDOBJ* emitter = Emitter("sound_b");   // looping
    auto* limiter = Attach<ZSoundLimiterFade>(emitter, "SoundLimiterFade",
                                              [&](ZSoundLimiterFade& e) { e.m_pPlayIn = List({m_pA}); });
    ASSERT_NE(limiter, nullptr);
    EXPECT_FLOAT_EQ(limiter->m_fFadeIn, 0.00001f);
    EXPECT_FLOAT_EQ(limiter->m_fFadeOut, 0.00001f);
    ZSoundObject* sound = emitter->GetSoundObject();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->m_lHookCount, 1u);

    // Elsewhere the emitter may not start; the limiter's first frame there lets go of it.
    m_pSound->m_pRoom = m_pB;
    emitter->ClassInit2();
    EXPECT_FALSE(sound->IsPlaying());
    Frame(limiter);
    EXPECT_FALSE(limiter->m_bStarted);
    EXPECT_FALSE(limiter->m_bLastAnswer);

    // In the room: the first start runs the hook, which keeps a looping sound for the limiter;
    // the limiter starts it on the next frame at full level.
    m_pSound->m_pRoom = m_pA;
    Frame(limiter);
    EXPECT_EQ(sound->m_lHookCount, 0u);
    Frame(limiter);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_TRUE(limiter->m_bStarted);
    EXPECT_FLOAT_EQ(sound->m_fVolume, 1.0f);

    // Out and back in: one frame each.
    m_pSound->m_pRoom = m_pB;
    Frame(limiter);
    EXPECT_FLOAT_EQ(limiter->m_fLevel, 0.0f);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(sound->m_lState, static_cast<uint32_t>(ZSoundObject::eStateFinished));
    m_pSound->m_pRoom = m_pA;
    Frame(limiter);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_FLOAT_EQ(sound->m_fVolume, 1.0f);
}

// The emitter's start asks its limiters first: a refusal leaves even an emitter without a sound
// module in place, and the external-start flag of an allowing limiter brings a playing one-shot
// back to full volume.
TEST_F(SoundLimiters, TheEmittersStartAsksItsLimitersFirst)
{
    for (const bool external : {false, true}) {
        SCOPED_TRACE(external ? "external start" : "own start");
        ZSNDOBJ* emitter = Emitter("sound_a");   // one-shot
        ASSERT_NE(Attach<ZSoundLimiterFade>(emitter, "SoundLimiterFade", [&](ZSoundLimiterFade& e) {
                      e.m_pPlayIn = List({m_pA});
                      e.m_bExternalStart = external;
                  }),
                  nullptr);
        m_pSound->m_pRoom = m_pA;
        ASSERT_TRUE(emitter->Start(0.0f));
        ZSoundObject* sound = emitter->GetSoundObject();
        ASSERT_NE(sound, nullptr);
        ASSERT_TRUE(sound->IsPlaying());
        sound->m_fFadeVolume = 0.3f;
        EXPECT_TRUE(emitter->Start(0.0f));
        EXPECT_FLOAT_EQ(sound->m_fFadeVolume, external ? 1.0f : 0.3f);

        m_pSound->m_pRoom = m_pB;
        const unsigned long ref = emitter->GetRef();
        m_pSys->m_pSoundModule = nullptr;
        EXPECT_FALSE(emitter->Start(0.0f));
        m_pSys->m_pSoundModule = m_pSound;
        EXPECT_EQ(ZGEOM::RefToPtr(ref), emitter) << "refused before the missing module is seen";
    }
}

struct SNoHook : SSoundStartHook {
    void Call(ZSoundObject&) override {}
};

TEST_F(SoundLimiters, ANinthStartHookIsRefused)
{
    ZSNDOBJ* emitter = Emitter("sound_b");
    ZSoundObject* sound = emitter->GetSoundObject();
    ASSERT_NE(sound, nullptr);
    auto* first = new SNoHook;
    ASSERT_TRUE(sound->AddStartHook(first));
    EXPECT_FALSE(sound->AddStartHook(first));   // already waiting
    for (int i = 1; i < ZSoundObject::kMaxHooks; ++i)
        ASSERT_TRUE(sound->AddStartHook(new SNoHook));
    auto* ninth = new SNoHook;
    EXPECT_FALSE(sound->AddStartHook(ninth));
    delete ninth;
    auto* limiter = Attach<ZSoundLimiterFade>(emitter, "SoundLimiterFade",
                                              [&](ZSoundLimiterFade& e) { e.m_pPlayIn = List({m_pA}); });
    ASSERT_NE(limiter, nullptr);
    EXPECT_EQ(sound->m_lHookCount, static_cast<uint32_t>(ZSoundObject::kMaxHooks));
}

}  // namespace
