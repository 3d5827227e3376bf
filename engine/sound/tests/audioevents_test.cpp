// Audio event classes: both names of every class, the play/stop messages with their cross-fade,
// the scene's sound sets, the 3-D music geom and grouped sources, and a saved event's reload.
#include "engine/sound/audioevents.h"
#include "engine/sound/musiccontroller.h"
#include "engine/sound/sdowner.h"
#include "engine/sound/soundlimiter.h"
#include "engine/sound/soundmovers.h"
#include "engine/sound/soundspline.h"
#include "engine/sound/soundvolumetric.h"
#include "engine/sound/tests/audioeventtestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <typeinfo>

namespace {

using kvntest::AudioEventTest;
using kvntest::STestGeom;

// A table of event classes drives two checks, one on the factory's records and one on events
// created from them. The other tests attach single events to geoms of a small scene and read what
// they leave in the sound module, the game data or the music controller. Attach creates the event,
// runs the caller's lambda on it and only then calls DoInit, so properties have to be set in the
// lambda to count at initialisation. Play and stop messages go through the owner geom, and a sound
// is followed by the reference in m_rCurrent, which SRefToPtr turns into an object.
struct SRoutineCase {
    const char* shortName;
    const char* hostClass;
    unsigned activity;
    const std::type_info& type;
};

// Each row holds the short name; the full one is built from the host class, so the third row also
// stands for "ZGEOM_Audio_PlaySound". The activity is compared with the whole m_lUpdateFlags word,
// so 0 demands that no flag is set.
const SRoutineCase kRoutines[] = {
    {"Audio_AttachToGeom", "ZGEOM", 0, typeid(ZAudio_AttachToGeom)},
    {"Audio_Definitions", "ZGEOM", 0x20, typeid(ZAudio_Definitions)},
    {"Audio_PlaySound", "ZGEOM", 0x20, typeid(ZAudio_PlaySound)},
    {"Audio_Set3DMusic", "ZSNDOBJ", 0x20, typeid(ZAudio_Set3DMusic)},
    {"Audio_GroupSources", "ZSNDOBJ", 0, typeid(ZAudioSourceGroup)},
    {"SoundLimiter", "ZSNDOBJ", 0, typeid(ZSoundLimiter)},
    {"SoundLimiterFade", "ZSNDOBJ", 0x10, typeid(ZSoundLimiterFade)},
    {"SoundSpline", "ZSNDOBJ", 0x10, typeid(ZSoundSpline)},
    {"SoundSplineFollow", "ZSNDOBJ", 0x10, typeid(ZSoundSplineFollow)},
    {"SoundVolumetricSource", "ZSNDOBJ", 0x10, typeid(ZSoundVolumetricSource)},
    {"SoundVolumetricRandom", "ZSNDOBJ", 0x10, typeid(ZSoundVolumetricRandom)},
    {"SoundMoveAround", "ZSNDOBJ", 0x10, typeid(ZSoundMove)},
    {"SoundReposition", "ZSNDOBJ", 0x10, typeid(ZSoundReposition)},
    {"SoundNotify", "ZSNDOBJ", 0x10, typeid(ZSoundNotify)},
};

TEST(AudioEventRegistration, EveryClassUnderBothNamesWithItsActivity)
{
    for (const SRoutineCase& c : kRoutines) {
        SCOPED_TRACE(c.shortName);
        const std::string full = std::string(c.hostClass) + "_" + c.shortName;
        ZROUTCLASSINFO* shortInfo = ZBaseConRout::GetFactory().Find(c.shortName);
        ZROUTCLASSINFO* fullInfo = ZBaseConRout::GetFactory().Find(full.c_str());
        ASSERT_NE(shortInfo, nullptr);
        ASSERT_NE(fullInfo, nullptr);
        // The two names may have separate records, so the create functions are compared and not
        // the record addresses. The activity is then read from the short name's record and the
        // host class from the full name's.
        EXPECT_EQ(shortInfo->m_pfnCreate, fullInfo->m_pfnCreate);
        EXPECT_EQ(shortInfo->m_lUpdateFlags, c.activity);
        EXPECT_STREQ(fullInfo->m_pHostClass, c.hostClass);
    }
}

class AudioEvents : public AudioEventTest {};

TEST_F(AudioEvents, BothNamesCreateTheSameClass)
{
    // This one ZSNDOBJ hosts the ZGEOM rows as well as the ZSNDOBJ ones.
    ZSNDOBJ* emitter = Emitter("sound_b");
    for (const SRoutineCase& c : kRoutines) {
        SCOPED_TRACE(c.shortName);
        const std::string full = std::string(c.hostClass) + "_" + c.shortName;
        for (const std::string& name : {std::string(c.shortName), full}) {
            const int status = ZEventBase::m_DefaultStatus;
            // The status is 0 only around AddEvent, as in Attach, but DoInit is not called here,
            // so the events need no properties. The old value goes back before the assertion,
            // because a failing ASSERT_NE leaves the test at once and the static would keep its 0
            // for later tests.
            ZEventBase::m_DefaultStatus = 0;
            ZEventBase* event = emitter->AddEvent(name.c_str());
            ZEventBase::m_DefaultStatus = status;
            ASSERT_NE(event, nullptr) << name;
            // typeid of the dereferenced pointer gives the exact class, so an event of a derived
            // class would fail here where a dynamic_cast would accept it.
            EXPECT_TRUE(typeid(*event) == c.type) << name;
            ZEventBase::Delete(event);
        }
    }
}

TEST_F(AudioEvents, TwoPlayMessagesCrossFadeAndAStopWithoutSoundChangesNothing)
{
    STestGeom* owner = Object(m_pRoot, "Switch");
    auto* play = Attach<ZAudio_PlaySound>(owner, "Audio_PlaySound",
                                          [&](ZAudio_PlaySound& e) { e.m_lSound = m_Kit.at.at("sound_b"); });
    ASSERT_NE(play, nullptr);
    // The lambda sets only the sound, so these two are the messages the event has by default.
    EXPECT_EQ(play->m_nPlay, Msg("Activate"));
    EXPECT_EQ(play->m_nStop, Msg("Deactivate"));

    // A stop before anything plays.
    owner->SendCommand(Msg("Deactivate"), nullptr, nullptr);
    // A reference of 0 means that the event has no current sound.
    EXPECT_EQ(play->m_rCurrent, 0u);

    owner->SendCommand(Msg("Activate"), nullptr, nullptr);
    const uint32_t first = play->m_rCurrent;
    ZSoundObject* a = m_pSound->SRefToPtr(first);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsPlaying());
    // The current sound is not marked to be freed when it stops. The mark comes with the fade-out,
    // when the event has moved on to another sound.
    EXPECT_EQ(a->m_lFlags & ZSoundObject::kFreeWhenStopped, 0u);

    owner->SendCommand(Msg("Activate"), nullptr, nullptr);
    const uint32_t second = play->m_rCurrent;
    EXPECT_NE(second, first);
    // The first sound must still resolve to the same object, since the checks below read it
    // through the raw pointer.
    ASSERT_EQ(m_pSound->SRefToPtr(first), a);
    EXPECT_NE(a->m_lFlags & ZSoundObject::kFadingOut, 0u);
    EXPECT_NE(a->m_lFlags & ZSoundObject::kFreeWhenStopped, 0u);
    // The rate grows with the level so that the fade takes equally long from any level: 1.0 gives
    // 5 per second, 0.5 gives 2.5.
    EXPECT_NEAR(a->m_fFadeRate, a->m_fFadeVolume / 0.2f, 1e-4f);   // the whole level over 0.2 s
    ZSoundObject* b = m_pSound->SRefToPtr(second);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_EQ(b->m_lFlags & ZSoundObject::kFadingOut, 0u);

    owner->SendCommand(Msg("Deactivate"), nullptr, nullptr);
    EXPECT_EQ(play->m_rCurrent, 0u);
    // The event has dropped its reference, but b can still be read: the test runs no game frames
    // in which the fade could finish.
    EXPECT_NE(b->m_lFlags & ZSoundObject::kFadingOut, 0u);
    // A second stop finds nothing to stop.
    const uint32_t flags = b->m_lFlags;
    // With m_rCurrent at 0 the message must not reach b again, so its whole flag word is compared,
    // not just the fade bit.
    owner->SendCommand(Msg("Deactivate"), nullptr, nullptr);
    EXPECT_EQ(b->m_lFlags, flags);
}

TEST_F(AudioEvents, OnlyTheFirstDefinitionsFillsEachSlot)
{
    STestGeom* owner = Object(m_pRoot, "Defs");
    const uint32_t set = m_Kit.at.at("set");
    // The first gives only an interface set, the second both.
    auto* first = Attach<ZAudio_Definitions>(owner, "Audio_Definitions", [&](ZAudio_Definitions& e) {
        e.m_pInterface = new ZSDOwner;
        e.m_pInterface->m_lSet = set;
    });
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_GameData.m_pAudioOSD, first->m_pInterface);
    // A set that the event does not give leaves its slot null, free for a later event to fill.
    EXPECT_EQ(m_GameData.m_pSoundDefinitions, nullptr);
    auto* second = Attach<ZAudio_Definitions>(owner, "ZGEOM_Audio_Definitions", [&](ZAudio_Definitions& e) {
        e.m_pGeneral = new ZSDOwner;
        e.m_pInterface = new ZSDOwner;
    });
    ASSERT_NE(second, nullptr);
    // The second event brings an interface set of its own, but the slot is taken and keeps the
    // first one's.
    EXPECT_EQ(m_GameData.m_pAudioOSD, first->m_pInterface);
    EXPECT_EQ(m_GameData.m_pSoundDefinitions, second->m_pGeneral);
    // An event that goes takes its sets out of the game data.
    ZEventBase::Delete(second);
    EXPECT_EQ(m_GameData.m_pSoundDefinitions, nullptr);
    // The deleted event also had an interface set, yet the slot filled by the first must survive:
    // only a slot that holds the event's own set is emptied.
    EXPECT_NE(m_GameData.m_pAudioOSD, nullptr);
}

TEST_F(AudioEvents, AttachToGeomPlaysOnceAtTheGeom)
{
    // The bell sits in a group moved away from the room's origin: the sound is placed at the
    // bell's position in the room, given when it starts.
    ZGROUP* tower = Group(m_pRoot, "Tower");
    Place(tower, 0.0f, 0.0f, 50.0f);
    STestGeom* owner = Object(tower, "Bell");
    Place(owner, 100.0f, 0.0f, 0.0f);
    const int before = m_pSound->m_Sources.Count();
    auto* attach = Attach<ZAudio_AttachToGeom>(owner, "Audio_AttachToGeom", [&](ZAudio_AttachToGeom& e) {
        e.m_lSound = m_Kit.at.at("sound_a");
    });
    ASSERT_NE(attach, nullptr);
    // The new entry is expected at index `before`, so the count has to be right before that index
    // is read.
    ASSERT_EQ(m_pSound->m_Sources.Count(), before + 1);
    ZSoundObject* sound = m_pSound->SRefToPtr(static_cast<uint32_t>(m_pSound->m_Sources[before]));
    ASSERT_NE(sound, nullptr);
    // The tower's (0, 0, 50) and the bell's (100, 0, 0) add up to (100, 0, 50). The bell's own
    // position alone would leave z at 0.
    EXPECT_FLOAT_EQ(sound->m_vLocalPos[0], 100.0f);
    EXPECT_FLOAT_EQ(sound->m_vLocalPos[1], 0.0f);
    EXPECT_FLOAT_EQ(sound->m_vLocalPos[2], 50.0f);
    // Its direction is the bell's z axis (the first row the engine stores).
    EXPECT_FLOAT_EQ(sound->m_vLocalDir[0], 0.0f);
    EXPECT_FLOAT_EQ(sound->m_vLocalDir[1], 0.0f);
    // Neither geom is turned, so the z axis stays (0, 0, 1).
    EXPECT_FLOAT_EQ(sound->m_vLocalDir[2], 1.0f);
    // A sound of 0 plays nothing.
    Attach<ZAudio_AttachToGeom>(owner, "Audio_AttachToGeom");
    EXPECT_EQ(m_pSound->m_Sources.Count(), before + 1);
}

TEST_F(AudioEvents, SourceGroupAndThe3DMusicGeom)
{
    ZSNDOBJ* a = Emitter("sound_b");
    ZSNDOBJ* b = Emitter("sound_a");
    STestGeom* plain = Object(m_pRoot, "Plain");
    auto* group = Attach<ZAudioSourceGroup>(a, "Audio_GroupSources", [&](ZAudioSourceGroup& e) {
        e.m_Sources.Add(a->GetRef());
        e.m_Sources.Add(plain->GetRef());   // no sound object: skipped
        e.m_Sources.Add(b->GetRef());
    });
    ASSERT_NE(group, nullptr);
    EXPECT_NE(a->GetSoundObject()->m_lGroup, 0u);
    // As a's group is known to be non-zero, this requires one for b too, which shows that the geom
    // without a sound does not end the walk through the list.
    EXPECT_EQ(a->GetSoundObject()->m_lGroup != 0, b->GetSoundObject()->m_lGroup != 0);

    // Without a level's music controller nothing is named; with one, this geom.
    a->GetSoundObject()->m_lFlags |= ZSoundObject::kFreeWhenStopped;
    Attach<ZAudio_Set3DMusic>(a, "Audio_Set3DMusic");
    // The flag was raised by hand so that a change can be seen: it stays without a controller and
    // is cleared once the geom is named.
    EXPECT_NE(a->GetSoundObject()->m_lFlags & ZSoundObject::kFreeWhenStopped, 0u);
    ZMusicController music;
    Audio::SetLevelMusicController(&music);
    Attach<ZAudio_Set3DMusic>(a, "Audio_Set3DMusic");
    // The controller is a local of this test, so the global pointer to it is taken back before the
    // test can end.
    Audio::SetLevelMusicController(nullptr);
    EXPECT_EQ(music.m_r3DMusicGeom, a->GetRef());
    EXPECT_EQ(a->GetSoundObject()->m_lFlags & ZSoundObject::kFreeWhenStopped, 0u);
}

TEST_F(AudioEvents, ASavedPlaySoundReloadsToTheSameValues)
{
    STestGeom* owner = Object(m_pRoot, "Switch");
    auto* play = Attach<ZAudio_PlaySound>(owner, "Audio_PlaySound", [&](ZAudio_PlaySound& e) {
        e.m_lSound = m_Kit.at.at("sound_b");
        // "Ring" differs from the default "Activate", so the copy can match it only by loading it.
        e.m_nPlay = Msg("Ring");
    });
    owner->SendCommand(Msg("Ring"), nullptr, nullptr);
    // A fresh event also holds 0, so the comparison of m_rCurrent at the end needs a sound that is
    // playing.
    ASSERT_NE(play->m_rCurrent, 0u);
    const std::string saved = kvntest::SaveToString([&](ISerializerStream& s) {
        play->SaveObject(static_cast<IOutputSerializerStream&>(s));
    });
    // The copy starts without a sound and with the default messages, and is already initialised
    // when LoadObject fills it.
    auto* copy = Attach<ZAudio_PlaySound>(owner, "Audio_PlaySound");
    ASSERT_TRUE(kvntest::LoadFromString(saved, [&](IInputSerializerStream& s) {
        copy->LoadObject(s);
    }));
    EXPECT_EQ(copy->m_lSound, play->m_lSound);
    EXPECT_EQ(copy->m_nPlay, play->m_nPlay);
    EXPECT_EQ(copy->m_nStop, play->m_nStop);
    // The reference itself is saved, so both events now name the same sound object.
    EXPECT_EQ(copy->m_rCurrent, play->m_rCurrent);
}

}  // namespace
