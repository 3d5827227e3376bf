// The kit's AudioScene loaded by the scene loader: all fourteen audio routines are created on
// the emitter from their names (every other one geom-class-qualified), with the properties the
// kit wrote in list order, and the editor spline gets its points.
#include "engine/objects/zspline.h"
#include "engine/objects/zsndobj.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/scene/zroom.h"
#include "engine/sound/audioevents.h"
#include "engine/sound/soundlimiter.h"
#include "engine/sound/soundmovers.h"
#include "engine/sound/soundspline.h"
#include "engine/sound/soundvolumetric.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The scene loader builds everything here, and the test only reads the result. SetUp opens the kit
// scene and then runs AllocSequence; the test finds the emitter by its path, collects its events
// into a map by name and casts each to its class before reading its properties. Expected
// references and message ids are looked up by name in the loaded scene and not written as numbers.
class AudioScene : public kvntest::RenderKitSceneTest {
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running, so the body can rely on a
        // loaded scene.
        ASSERT_TRUE(OpenKitScene("audioscene.py'", "AudioScene"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
    }
    // The path must exist, because the result of FindGeom is used without a check.
    unsigned long Ref(const char* path) { return m_pDb->m_pRoot->FindGeom(path)->GetRef(); }
};

TEST_F(AudioScene, AllFourteenRoutinesArriveWithTheirProperties)
{
    // The spline routines moved the emitter into the room that holds the spline's start.
    EXPECT_EQ(m_pDb->m_pRoot->FindGeom("Hum"), nullptr);
    // Paths start below the root and separate their parts with a backslash, so this finds Hum as a
    // child of Hall.
    ZGEOM* hum = m_pDb->m_pRoot->FindGeom("Hall\\Hum");
    ASSERT_TRUE(hum && hum->IsA<ZSNDOBJ>());
    ZEventBase* events[32];
    // The array has room for more events than the scene gives, so a surplus one would show in the
    // count.
    const unsigned count = hum->CollectEvents(events, 32);
    // The keys are the short names, also for events that the scene names with their geom class.
    // Two events of one name would share an entry here, but the count still includes both.
    std::map<std::string, ZEventBase*> byName;
    for (unsigned i = 0; i < count; ++i)
        byName[events[i]->EventName()] = events[i];
    // The plain limiter hands its lists over and leaves at PostInit; the other thirteen stay.
    EXPECT_EQ(count, 13u);
    // count() looks without inserting, whereas operator[] would add an empty entry.
    EXPECT_EQ(byName.count("SoundLimiter"), 0u);

    // For a missing name operator[] yields null, and dynamic_cast passes null on, so the assertion
    // after each cast catches both an absent event and one of the wrong class.
    auto* play = dynamic_cast<ZAudio_PlaySound*>(byName["Audio_PlaySound"]);
    ASSERT_NE(play, nullptr);
    // Registering a known name gives the id it already has, so this serves as a lookup. Both names
    // differ from the event's defaults, "Activate" and "Deactivate".
    EXPECT_EQ(play->m_nPlay, m_pDb->RegisterZMsg("Ring", 0, nullptr, 0));
    EXPECT_EQ(play->m_nStop, m_pDb->RegisterZMsg("Hush", 0, nullptr, 0));
    auto* group = dynamic_cast<ZAudioSourceGroup*>(byName["Audio_GroupSources"]);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->m_bFlag);
    ASSERT_EQ(group->m_Sources.Count(), 1);
    // The list names the emitter itself, and the reference still holds after the move into Hall.
    EXPECT_EQ(group->m_Sources.GetRefNr(0), hum->GetRef());
    ASSERT_NE(dynamic_cast<ZAudio_AttachToGeom*>(byName["Audio_AttachToGeom"]), nullptr);
    ASSERT_NE(dynamic_cast<ZAudio_Definitions*>(byName["Audio_Definitions"]), nullptr);
    ASSERT_NE(dynamic_cast<ZAudio_Set3DMusic*>(byName["Audio_Set3DMusic"]), nullptr);

    auto* fade = dynamic_cast<ZSoundLimiterFade*>(byName["SoundLimiterFade"]);
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(fade->m_pPlayIn, nullptr);
    EXPECT_EQ(fade->m_pPlayIn->GetRefNr(0), Ref("Hall"));
    // A list that was not given is a null pointer and not an empty list.
    EXPECT_EQ(fade->m_pDontPlayIn, nullptr);
    // The comparison allows a few units in the last place, not a fixed distance, so a fade time of
    // 0 would not pass for this small value.
    EXPECT_FLOAT_EQ(fade->m_fFadeIn, 0.00001f);
    EXPECT_FLOAT_EQ(fade->m_fFadeOut, 2.5f);
    EXPECT_TRUE(fade->m_bNoPropagation);
    EXPECT_TRUE(fade->m_bRoomsOnly);

    auto* spline = dynamic_cast<ZSoundSpline*>(byName["SoundSpline"]);
    ASSERT_NE(spline, nullptr);
    EXPECT_EQ(spline->m_Splines.GetRefNr(0), Ref("Creek"));
    EXPECT_FLOAT_EQ(spline->m_fAttenuation, 1.5f);
    auto* follow = dynamic_cast<ZSoundSplineFollow*>(byName["SoundSplineFollow"]);
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->m_rSpline.m_rRef, Ref("Creek"));
    EXPECT_EQ(follow->m_eType, ZSoundSplineFollow::RANDOM);
    EXPECT_EQ(follow->m_iSegments, 4);
    // This count is separate from m_iSegments and includes the step that passes the spline's end,
    // hence 3 and not 2.
    EXPECT_EQ(follow->m_iSteps, 3);   // 100, 200 and the step that runs off at 260

    auto* volume = dynamic_cast<ZSoundVolumetricSource*>(byName["SoundVolumetricSource"]);
    ASSERT_NE(volume, nullptr);
    EXPECT_FLOAT_EQ(volume->m_vScale[0], 30.0f);
    EXPECT_FLOAT_EQ(volume->m_fInsideAttenuation, 6.0f);
    EXPECT_TRUE(volume->m_bLastFlag);
    auto* random = dynamic_cast<ZSoundVolumetricRandom*>(byName["SoundVolumetricRandom"]);
    ASSERT_NE(random, nullptr);
    EXPECT_FLOAT_EQ(random->m_vScale[2], 300.0f);

    auto* move = dynamic_cast<ZSoundMove*>(byName["SoundMoveAround"]);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->m_lWaypointCount, 2u);
    EXPECT_FLOAT_EQ(move->m_fSpeed, 3.0f);
    auto* jump = dynamic_cast<ZSoundReposition*>(byName["SoundReposition"]);
    ASSERT_NE(jump, nullptr);
    // The index is zero-based, so WayB is the first waypoint of this event's own list.
    EXPECT_EQ(jump->m_Waypoints.GetRefNr(0), Ref("WayB"));
    EXPECT_FLOAT_EQ(jump->m_fLongest, 4.0f);
    auto* notify = dynamic_cast<ZSoundNotify*>(byName["SoundNotify"]);
    ASSERT_NE(notify, nullptr);
    EXPECT_EQ(notify->m_rTarget.m_rRef, Ref("WayA"));
    EXPECT_EQ(notify->m_nMessage, m_pDb->RegisterZMsg("SoundIsOn", 0, nullptr, 0));

    auto* creek = m_pDb->m_pRoot->FindGeom("Creek");
    // The class is checked before the static_casts below, which check nothing themselves.
    ASSERT_TRUE(creek && creek->IsA<ZEditorSpline>());
    EXPECT_EQ(static_cast<ZEditorSpline*>(creek)->m_lPointCount, 2u);
    // Index 1 is the second and last point; its text shows that the names arrive along with the
    // positions.
    EXPECT_STREQ(static_cast<ZEditorSpline*>(creek)->GetPointPtr(1)->m_pText, "Point1");
}

}  // namespace
