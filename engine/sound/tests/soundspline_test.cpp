// Sound splines and volumetric sources: the point sources sampled from splines, level and pan
// over a grid of listener places against the Python reference of the dB formulas, the box's
// extents, the ramp inside a volume, and emitters placed on a spline or in a box.
#include "engine/sound/soundshape.h"
#include "engine/sound/soundspline.h"
#include "engine/sound/soundvolumetric.h"
#include "engine/sound/tests/audioeventtestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

namespace {

// Compares the engine's level and pan with a Python script. A test moves the listener, updates the
// event, notes the engine's result and adds the listener's pose to a JSON text; the script then
// gets the whole text at once. Results are matched by position, so the poses must be written in
// the order in which the engine values are stored.
class SoundShapes : public kvntest::AudioEventTest {
protected:
    // Runs the reference on a description whose "listeners" the caller has filled.
    std::vector<std::pair<double, double>> Reference(const std::string& json)
    {
        kvntest::SProcessOptions options;
        options.input = json;
        kvntest::SProcessResult result = kvntest::RunPython({kvntest::FixturePath("soundshape.py")}, options);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::vector<std::pair<double, double>> out;
        std::istringstream lines(result.out);
        double v = 0, p = 0;
        // Reading ends at the first text that is not a pair of numbers, so a short answer gives a
        // short list. Callers compare the sizes before they index into it.
        while (lines >> v >> p)
            out.emplace_back(v, p);
        return out;
    }
    static std::string Vec(const float* v)
    {
        std::ostringstream s;
        // Nine significant digits bring a float through decimal text unchanged. The stream's
        // default of six would hand the reference slightly different positions.
        s.precision(9);
        s << "[" << v[0] << ", " << v[1] << ", " << v[2] << "]";
        return s.str();
    }
    std::string ListenerJson()
    {
        float m[9], p[3];
        m_pListener->GetRootTM(m, p);
        // The key x carries the third triple of the matrix, not the first. In the matrix that Turn
        // builds this is (sin yaw, 0, cos yaw).
        return "{\"pos\": " + Vec(p) + ", \"x\": " + Vec(m + 6) + "}";
    }
    static void ExpectPan(double engine, double reference)
    {
        // The tolerance is relative for large pans and absolute below 1: a reference of 50 allows
        // 0.005, one of 0.2 allows 0.0001.
        EXPECT_NEAR(engine, reference, 1e-4 * std::max(1.0, std::fabs(reference)));
    }
    void Turn(float yaw)
    {
        // A turn about the y axis in radians. The matrix is built from the yaw alone, so callers
        // pass the full angle and not a step from the last one.
        const float c = std::cos(yaw), s = std::sin(yaw);
        const float m[9] = {c, 0, -s, 0, 1, 0, s, 0, c};
        m_pListener->SetMatSimple(m);
    }
};

TEST_F(SoundShapes, HeadModelBreakpointsAndTheLevelSum)
{
    struct Case {
        float angle, h;
    };
    // In degrees the angles are 0, 60, 80, 90, 100, 120 and 180, with values that mirror around
    // 90. The last two cases lie outside 0 to pi and give 0.
    const Case cases[] = {{0.0f, -10.0f}, {1.0471f, -8.0f}, {1.3962f, -2.0f}, {1.5708f, 0.0f},
                          {1.7454f, 2.0f}, {2.0944f, 8.0f}, {3.1416f, 10.0f}, {-0.1f, 0.0f}, {3.2f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(Audio::StereoHeadModel(c.angle), c.h, 2e-3f) << c.angle;
    // The negative side divides by 0.3491, the positive by 0.349.
    EXPECT_FLOAT_EQ(Audio::StereoHeadModel(1.2f), -(6.0f * (1.3962f - 1.2f) / 0.3491f + 2.0f));
    // This gives about 4.6579. With the divisor of the negative side it would be about 4.6571, a
    // difference the table's tolerance of 0.002 would let through.
    EXPECT_FLOAT_EQ(Audio::StereoHeadModel(1.9f), 6.0f * (1.9f - 1.7454f) / 0.349f + 2.0f);
    EXPECT_NEAR(Audio::SOURCE_SUMMATION[0], 3.0103f, 1e-4f);
    // Entries hold 10 * log10(1 + 10^(-d / 10)), the gain from adding a source that is d dB
    // quieter. Entry 0 is d = 0 with 3.0103, and entry 75 fits d = 15 with 0.1352, so one step is
    // 0.2 dB.
    EXPECT_NEAR(Audio::SOURCE_SUMMATION[75], 0.1352f, 1e-4f);
    // The sum is kept as a loss in dB, where smaller means louder. Starting at 100 means
    // practically silent, and two equal sources at 0 end below zero.
    float e = 100.0f;
    Audio::LevelSum(e, 0.0f);   // the first source: 15 dB and more below counts as nothing
    EXPECT_FLOAT_EQ(e, 0.0f);
    Audio::LevelSum(e, 0.0f);   // an equal second source: +3 dB
    EXPECT_NEAR(e, -3.0103f, 1e-4f);
}

TEST_F(SoundShapes, SplinesGivePointsEveryHundredUnitsTimesTheSpacing)
{
    ZSNDOBJ* emitter = Emitter("sound_b");
    ZEditorSpline* short240 = Spline("S240", {{0, 0, 0}, {240, 0, 0}});
    ZEditorSpline* long260 = Spline("S260", {{0, 0, 1000}, {260, 0, 1000}});
    ZEditorSpline* tiny = Spline("S40", {{0, 0, 0}, {40, 0, 0}});
    ZEditorSpline* point = Spline("S0", {{0, 0, 0}});
    auto* one = Attach<ZSoundSpline>(emitter, "SoundSpline", [&](ZSoundSpline& e) {
        e.m_Splines.Add(short240->GetRef());
        e.m_fSpacing = 1.0f;
    });
    ASSERT_NE(one, nullptr);
    // Every 100 from 50, and the end the last move ran off at.
    ASSERT_EQ(one->m_iPointCount, 2);
    // The half-step to 50 leaves no point. The next move reaches 150, and the one after would
    // reach 250, past the end at 240, so the end itself becomes the second point.
    EXPECT_NEAR(one->m_pPoints[0][0], 150.0f, 2.0f);   // the arc length is a trapezoid sum
    EXPECT_NEAR(one->m_pPoints[1][0], 240.0f, 1e-3f);
    EXPECT_EQ(emitter->GetSoundObject()->m_iSourceValue, 3);   // set level and pan itself

    // Both splines, a short one whose first half-step already runs off its end (no points), then
    // a spline without curves that ends the list before a further spline.
    auto* two = Attach<ZSoundSpline>(emitter, "SoundSpline", [&](ZSoundSpline& e) {
        e.m_Splines.Add(long260->GetRef());
        e.m_Splines.Add(short240->GetRef());
        e.m_Splines.Add(tiny->GetRef());
        e.m_Splines.Add(point->GetRef());
        e.m_Splines.Add(long260->GetRef());
        e.m_fSpacing = -3.0f;   // becomes 1
    });
    ASSERT_NE(two, nullptr);
    // The 260 spline gives three points and the 240 spline two. The 40 spline gives none, and the
    // single point ends the list; if it were merely skipped, the last entry would bring the count
    // to 8.
    ASSERT_EQ(two->m_iPointCount, 5);
    EXPECT_NEAR(two->m_pPoints[0][0], 150.0f, 2.0f);
    // On 260 units the move to 250 still fits, so the end at 260 follows as a third point only 10
    // further on.
    EXPECT_NEAR(two->m_pPoints[1][0], 250.0f, 2.0f);
    EXPECT_NEAR(two->m_pPoints[1][2], 1000.0f, 1e-3f);
    EXPECT_NEAR(two->m_pPoints[2][0], 260.0f, 1e-3f);
    EXPECT_NEAR(two->m_pPoints[3][0], 150.0f, 2.0f);
    EXPECT_NEAR(two->m_pPoints[4][0], 240.0f, 1e-3f);
    EXPECT_FLOAT_EQ(two->m_fSpacing, 1.0f);
    // The emitter starts at the first spline's start.
    float p[3];
    emitter->GetPos(p);
    EXPECT_NEAR(p[2], 1000.0f, 1e-3f);
}

TEST_F(SoundShapes, SplineLevelAndPanMatchTheReference)
{
    ZSNDOBJ* emitter = Emitter("sound_b");
    ZEditorSpline* spline = Spline("River", {{-400, 0, 0}, {0, 0, 300}, {500, 0, 200}, {900, 0, -100}});
    for (float range : {0.0f, 12.0f}) {
        SCOPED_TRACE(range);
        auto* ev = Attach<ZSoundSpline>(emitter, "SoundSpline", [&](ZSoundSpline& e) {
            e.m_Splines.Add(spline->GetRef());
            e.m_fSpacing = 1.5f;
            e.m_fAttenuation = 1.2f;
            // The width goes in negative while the reference gets 0.7: the event is expected to
            // drop the sign.
            e.m_fStereoWidth = -0.7f;
            e.m_fRange = range;
        });
        ASSERT_NE(ev, nullptr);
        ASSERT_GT(ev->m_iPointCount, 4);
        ZSoundObject* sound = emitter->GetSoundObject();
        sound->m_fMaxDist = 1500.0f;   // gates the points without a range
        std::ostringstream desc;
        desc.precision(9);
        desc << "{\"kind\": \"spline\", \"a\": 1.5, \"b\": 1.2, \"c\": 0.7, \"range\": " << range
             << ", \"max_dist\": " << sound->m_fMaxDist << ", \"points\": [";
        for (int i = 0; i < ev->m_iPointCount; ++i)
            desc << (i ? ", " : "") << Vec(ev->m_pPoints[i]);
        desc << "], \"listeners\": [";
        std::vector<std::pair<float, float>> engine;
        int n = 0;
        // Seven places in x by five in z make 35 listeners, each with a different heading, so
        // level and pan are tested together.
        for (float x = -600.0f; x <= 1200.0f; x += 300.0f) {
            for (float z = -500.0f; z <= 900.0f; z += 350.0f) {
                Place(m_pListener, x, 40.0f, z);
                Turn(0.3f * float(n));
                ev->FrameUpdate();
                // Where the sound's integer pan is 0, a plain 0 is stored and the comparison below
                // leaves the pan out. The level is compared at each place.
                engine.emplace_back(sound->m_fVolume, float(sound->m_iPan) == 0.0f ? 0.0f : ev->m_fLastPan);
                desc << (n++ ? ", " : "") << ListenerJson();
            }
        }
        desc << "]}";
        const auto reference = Reference(desc.str());
        ASSERT_EQ(reference.size(), engine.size());
        int audible = 0;
        for (size_t i = 0; i < engine.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(engine[i].first, reference[i].first, 1e-4);
            if (engine[i].second != 0.0f)
                ExpectPan(engine[i].second, reference[i].second);
            audible += reference[i].first > 0.01;
        }
        // Guards against agreement on silence: if hardly any place were in reach, matching zeros
        // would prove little.
        EXPECT_GT(audible, 5);
        ZEventBase::Delete(ev);
    }
}

TEST_F(SoundShapes, VolumeExtentsAndLevelAndPanMatchTheReference)
{
    ZSNDOBJ* emitter = Emitter("sound_b");
    // The spline event sets this value itself when attached. Here it is set by hand before any
    // volume is attached.
    emitter->GetSoundObject()->m_iSourceValue = 3;
    struct Extents {
        float x, y, z, big, middle;
    };
    // The cases cover falling and rising order and ties: 10, 10, 20 has the middle 10, while 20,
    // 20, 10 has the middle 20. The extent of 5 must be raised to at least 10, which leaves the
    // largest and the middle as they are.
    for (const Extents& ex : {Extents{30, 20, 10, 30, 20}, Extents{5, 20, 30, 30, 20}, Extents{10, 10, 20, 20, 10},
                              Extents{20, 20, 10, 20, 20}}) {
        auto* ev = Attach<ZSoundVolumetricSource>(emitter, "SoundVolumetricSource", [&](ZSoundVolumetricSource& e) {
            e.m_vScale[0] = ex.x;
            e.m_vScale[1] = ex.y;
            e.m_vScale[2] = ex.z;
        });
        ASSERT_NE(ev, nullptr);
        EXPECT_FLOAT_EQ(ev->m_fLargest, ex.big);
        EXPECT_FLOAT_EQ(ev->m_fMiddle, ex.middle);
        EXPECT_GE(ev->m_vScale[0], 10.0f);
        ZEventBase::Delete(ev);
    }

    for (float range : {0.0f, 9.0f}) {
        SCOPED_TRACE(range);
        auto* ev = Attach<ZSoundVolumetricSource>(emitter, "SoundVolumetricSource", [&](ZSoundVolumetricSource& e) {
            e.m_vScale[0] = 300.0f;
            e.m_vScale[1] = 100.0f;
            e.m_vScale[2] = 200.0f;
            e.m_bAudibleInside = true;   // with no inside attenuation: direct mode
            e.m_fReferenceDistance = 2.0f;
            // The negative attenuation is expected to act as 1.3, the value in the description.
            e.m_fAttenuation = -1.3f;
            e.m_fStereoWidth = 0.6f;
            e.m_fRange = range;
        });
        ASSERT_NE(ev, nullptr);
        ASSERT_TRUE(ev->m_bDirect);
        ZSoundObject* sound = emitter->GetSoundObject();
        std::ostringstream desc;
        // These numbers repeat the fields set above by hand, so a change to one needs the same
        // change to the other.
        desc << "{\"kind\": \"volume\", \"half\": [300, 100, 200], \"ref\": 2, \"f\": 1.3, \"e\": 0.6, \"range\": "
             << range << ", \"inside_db\": 0, \"audible_inside\": true, \"listeners\": [";
        std::vector<std::pair<float, float>> engine;
        int n = 0;
        for (float x = -900.0f; x <= 900.0f; x += 300.0f) {
            for (float z = -700.0f; z <= 700.0f; z += 350.0f) {
                // The height of 150 is above the half height of 100, so a box around the origin is
                // never entered. The sound inside is covered by the ramp test.
                Place(m_pListener, x, 150.0f, z);
                Turn(0.45f * float(n));
                ev->FrameUpdate();
                engine.emplace_back(sound->m_fVolume, ev->m_fTargetPan);
                desc << (n++ ? ", " : "") << ListenerJson();
            }
        }
        desc << "]}";
        const auto reference = Reference(desc.str());
        ASSERT_EQ(reference.size(), engine.size());
        for (size_t i = 0; i < engine.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(engine[i].first, reference[i].first, 1e-4);
            // Unlike the spline test, this compares the pan at each place, using the event's
            // target pan.
            ExpectPan(engine[i].second, reference[i].second);
        }
        ZEventBase::Delete(ev);
    }
}

TEST_F(SoundShapes, SixDecibelsInsideRampOverTheTransitionTime)
{
    ZSNDOBJ* emitter = Emitter("sound_b");
    emitter->GetSoundObject()->m_iSourceValue = 3;
    auto* ev = Attach<ZSoundVolumetricSource>(emitter, "SoundVolumetricSource", [&](ZSoundVolumetricSource& e) {
        e.m_vScale[0] = e.m_vScale[1] = e.m_vScale[2] = 200.0f;
        e.m_bAudibleInside = true;
        // An attenuation inside takes the event out of direct mode, so the level moves to its
        // target over the transition time instead of at once.
        e.m_fInsideAttenuation = 6.0f;
        e.m_fTransition = 1.0f;
    });
    ASSERT_NE(ev, nullptr);
    ASSERT_FALSE(ev->m_bDirect);
    ZSoundObject* sound = emitter->GetSoundObject();
    Place(m_pListener, 50.0f, 0.0f, 0.0f);
    std::vector<float> volumes;
    // Forty frames of 0.05 s cover 2 s, twice the transition, so the later values also show that
    // the level stays put.
    for (int frame = 0; frame < 40; ++frame) {
        Advance(0.05f);
        ev->FrameUpdate();
        volumes.push_back(sound->m_fVolume);
    }
    const float target = std::pow(10.0f, -6.0f / 20.0f);
    EXPECT_NEAR(target, 0.501f, 1e-3f);
    // Rising without a step back, about half-way after half the time, there after the time.
    for (size_t i = 1; i < volumes.size(); ++i)
        EXPECT_GE(volumes[i], volumes[i - 1]);
    // Entry i is taken after i + 1 steps: 11 is at 0.6 s, 15 at 0.8 s and 25 at 1.3 s. The
    // tolerance of 0.05 is about a tenth of the target, or two frames of an even ramp over 20
    // frames.
    EXPECT_NEAR(volumes[11], target * 0.5f, 0.05f);
    EXPECT_LT(volumes[15], target);
    EXPECT_NEAR(volumes[25], target, 1e-6f);
    EXPECT_NEAR(volumes.back(), target, 1e-6f);
}

TEST_F(SoundShapes, RandomPlacesOnASplineOncePerStop)
{
    ZSNDOBJ* emitter = Emitter("sound_b");
    ZEditorSpline* spline = Spline("Path", {{0, 0, 0}, {450, 0, 0}});
    auto* ev = Attach<ZSoundSplineFollow>(emitter, "SoundSplineFollow", [&](ZSoundSplineFollow& e) {
        e.m_rSpline = spline->GetRef();
        e.m_eType = ZSoundSplineFollow::RANDOM;
        e.m_iSegments = 4;
    });
    ASSERT_NE(ev, nullptr);
    // Four steps of 100 and the one that runs off the end: segments of 5 / 4 x 100.
    EXPECT_EQ(ev->m_iSteps, 5);
    EXPECT_FLOAT_EQ(ev->m_fSegmentLength, 125.0f);
    EXPECT_FLOAT_EQ(ev->m_fSpeed, 0.001f);
    ZSoundObject* sound = emitter->GetSoundObject();
    std::set<int> seen;
    // If the four places are equally likely, 40 draws miss one of them with a chance of about 4 in
    // 100000.
    for (int stop = 0; stop < 40; ++stop) {
        sound->m_lState = ZSoundObject::eStateFinished;
        ev->FrameUpdate();
        float p[3];
        emitter->GetPos(p);
        const float place = p[0] / 125.0f;
        // The tolerance of 0.03 segments is 3.75 units, room for the approximated arc length.
        EXPECT_NEAR(place, std::round(place), 0.03f);
        seen.insert(static_cast<int>(std::round(place)));
        // Not again until the sound has played.
        const float moved[3] = {-1.0f, 0.0f, 0.0f};
        // No place on the spline has x = -1, so a second move within the same stop would be seen.
        emitter->SetPos(moved);
        ev->FrameUpdate();
        emitter->GetPos(p);
        EXPECT_FLOAT_EQ(p[0], -1.0f);
        // An update while the sound plays arms the next move. Without it the following round would
        // leave the emitter at -1.
        sound->m_lState = ZSoundObject::eStatePlaying;
        ev->FrameUpdate();
    }
    // The places are 0, 125, 250 and 375. A fifth at 500 would lie beyond the spline's end at 450
    // and must not turn up.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));

    // A ping-pong follower never moves the emitter.
    ev->m_eType = ZSoundSplineFollow::PINGPONG;
    const float here[3] = {7.0f, 0.0f, 0.0f};
    emitter->SetPos(here);
    // The loop above ended with an update while playing, so a random follower would move the
    // emitter on the next update. The position 7 is not one of its places.
    sound->m_lState = ZSoundObject::eStateFinished;
    for (int i = 0; i < 3; ++i) {
        Advance(0.1f);
        ev->FrameUpdate();
    }
    float p[3];
    emitter->GetPos(p);
    EXPECT_FLOAT_EQ(p[0], 7.0f);
}

}  // namespace
