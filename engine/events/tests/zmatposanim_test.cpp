// The matrix-position animation event over keys from the Python key encoder
// (tests/fixtures/matposanim.py), with numpy's poses as the oracle.
#include "engine/events/tests/eventstestsupport.h"
#include "engine/events/zmatposanim.h"
#include "engine/foundation/quat.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/tests/scenefixture.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace kvntest;

namespace {

// The script's output is built once for the suite and shared, while each test works on its own
// copies of the two binary files: m_Static becomes the database's static buffer, and m_Extra is
// the key data that Keyed hands to a geom before Anim adds the event to it.
class EventsMatPosAnim : public EventsTest {
protected:
    static void SetUpTestSuite() { s_pFixture = new SceneFixture("matposanim.py"); }
    static void TearDownTestSuite()
    {
        delete s_pFixture;
        s_pFixture = nullptr;
    }
    void SetUp() override
    {
        // The base set-up has to come first, since m_pDb is written through below.
        EventsTest::SetUp();
        // A fatal failure here makes gtest skip the test body, so no test runs on files that were
        // not produced.
        ASSERT_TRUE(s_pFixture->Ok());
        m_Static = s_pFixture->File("static.bin");
        m_Extra = s_pFixture->File("extra.bin");
        // The database receives a raw pointer into the string, so m_Static must not be resized or
        // reassigned while a test runs.
        m_pDb->m_pStaticBuffer = reinterpret_cast<uint8_t*>(m_Static.data());
        m_pDb->m_lStaticSize = static_cast<uint32_t>(m_Static.size());
    }
    // An object carrying the keys.
    STestGeom* Keyed(ZGROUP* parent, const char* name)
    {
        STestGeom* geom = Object(parent, name);
        GiveExtraData(geom, m_Extra);
        return geom;
    }
    // Plays from tick 0 at 30 frames per second, placed at the keys plus (1, 2, 3).
    ZMatPosAnim* Anim(ZGEOM* geom, bool loop, const std::function<void(ZMatPosAnim&)>& more = {})
    {
        // The callback fills in the event's properties, and `more` runs last so that a test can
        // override these defaults, as the camera room test does with m_bRunOffscreen. An empty
        // `more` is skipped, because calling an empty std::function throws.
        return Add<ZMatPosAnim>(geom, "MatPosAnim", [&](ZMatPosAnim& a) {
            a.m_bLoop = loop;
            a.m_fFPS = 30.0f;
            a.m_bRelative = false;
            a.m_bRunOffscreen = true;
            const float offset[3] = {1, 2, 3};
            a.SetOffset(offset);
            if (more)
                more(a);
        });
    }

    static SceneFixture* s_pFixture;
    std::string m_Static, m_Extra;
};

SceneFixture* EventsMatPosAnim::s_pFixture = nullptr;

// Splits the script's output into words and keeps the lines whose first word is "pose". The word
// positions are what callers index by: 1 is the tick, 2 the loop flag, 4 the result, 5 to 7 the
// position and 8 to 11 the quaternion.
std::vector<std::vector<std::string>> Poses(const std::string& text)
{
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        // A blank line gives no words, so emptiness is tested before w[0] is read.
        if (!w.empty() && w[0] == "pose")
            lines.push_back(w);
    }
    return lines;
}

TEST_F(EventsMatPosAnim, PlacesTheGeomAtTheKeysAsNumpyDoes)
{
    auto lines = Poses(s_pFixture->Out());
    // Without a fixed count, a script that printed no poses would let the loop below pass with
    // nothing compared.
    ASSERT_EQ(lines.size(), 9u);
    for (const auto& w : lines) {
        // pose TICKS LOOP -> RESULT px py pz qx qy qz qw
        SCOPED_TRACE(w[1] + " loop " + w[2]);
        // The clock goes back to 0 before the event is added, because the previous case left it at
        // its own tick and the poses count from tick 0.
        At(0);
        STestGeom* geom = Keyed(m_pRoot, "Box");
        ZMatPosAnim* anim = Anim(geom, w[2] == "1");
        ASSERT_NE(anim, nullptr);
        EXPECT_TRUE(Updating(anim));
        At(std::stoi(w[1]));
        // The call takes seconds and a second has 1024 ticks, so tick 512 would be passed as 0.5,
        // which is frame 15 at 30 fps.
        const float result = anim->SetAnimFrameTime(std::stof(w[1]) / 1024.0f);
        EXPECT_EQ(result, std::stof(w[4]));
        float m[9], p[3];
        geom->m_pBaseGeom->GetMatPos(m, p);
        // The tolerance works out at 1e-3 units.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p[i], std::stod(w[5 + i]), 1e-5 * 100) << i;
        float q[4], want[9];
        for (int i = 0; i < 4; ++i)
            q[i] = std::stof(w[8 + i]);
        // Rotations are compared as matrices because q and -q are the same rotation, so comparing
        // quaternions could fail on the sign alone.
        quattomat(want, q);
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(m[i], want[i], 2e-3) << i;
        geom->Delete();
    }
}

TEST_F(EventsMatPosAnim, RelativePlaybackStartsWhereTheGeomStandsAndMovesByTheKeys)
{
    STestGeom* geom = Keyed(m_pRoot, "Box");
    float turned[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};   // a permutation: orthonormal
    const float at[3] = {10, 20, 30};
    geom->m_pBaseGeom->SetMatPos(turned, at);
    At(0);
    // The Anim helper is bypassed because it switches m_bRelative off and sets an offset; here
    // m_bRelative keeps the value a new event has.
    ZMatPosAnim* anim = Add<ZMatPosAnim>(geom, "MatPosAnim", [](ZMatPosAnim& a) {
        a.m_fFPS = 30.0f;
        a.m_bRunOffscreen = true;
    });
    ASSERT_NE(anim, nullptr);
    anim->FrameUpdate();
    float m[9], p[3];
    geom->m_pBaseGeom->GetMatPos(m, p);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(m[i], turned[i], 1e-4) << i;   // the stored keys are unit to about 2e-5
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(p[i], at[i], 1e-4) << i;
    // Later the position moves by what the keys moved (numpy: the two poses' difference).
    auto lines = Poses(s_pFixture->Out());
    // Tick 341 is a third of a second, just under frame 10 at 30 fps. The first two pose lines are
    // used as the poses at ticks 0 and 341, so the order in which the script prints them matters.
    At(341);
    anim->FrameUpdate();
    geom->m_pBaseGeom->GetMatPos(m, p);
    // The offset (1, 2, 3) contained in both poses cancels in the subtraction. The movement is
    // compared along the keys' own axes although the geom stands turned.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(p[i] - at[i], std::stod(lines[1][5 + i]) - std::stod(lines[0][5 + i]), 1e-3) << i;
}

TEST_F(EventsMatPosAnim, StopContinueStartAndTheFrameQuery)
{
    STestGeom* geom = Keyed(m_pRoot, "Box");
    const unsigned short start = Msg("GoKeys");
    At(0);
    ZMatPosAnim* anim = Anim(geom, true, [&](ZMatPosAnim& a) { a.m_msgStart = start; });
    ASSERT_NE(anim, nullptr);
    const unsigned short stop = Msg("StopAnim"), cont = Msg("ContinueAnim"), query = Msg("MSG_GetMatPosFrameNr");

    At(2000);
    anim->Command(cont, nullptr);   // not stopped: nothing happens
    EXPECT_TRUE(anim->m_bRunning);
    EXPECT_EQ(anim->m_tStopTime.secs, 0);
    anim->Command(stop, nullptr);
    // Stopping records the current tick and also switches off both the updates and the running
    // flag.
    EXPECT_EQ(anim->m_tStopTime.secs, 2000);
    EXPECT_FALSE(Updating(anim));
    EXPECT_FALSE(anim->m_bRunning);
    At(3000);
    anim->Command(stop, nullptr);   // the first stop time stays
    EXPECT_EQ(anim->m_tStopTime.secs, 2000);
    // Starts at a value other than -1, so the check below proves that the query wrote its answer
    // through the pointer.
    float frame = 0.0f;
    anim->Command(query, &frame);
    EXPECT_EQ(frame, -1.0f);   // updates off
    anim->Command(cont, nullptr);
    // A stop time of 0 means "not stopped", which is why continuing has to clear it.
    EXPECT_EQ(anim->m_tStopTime.secs, 0);
    EXPECT_TRUE(Updating(anim));
    EXPECT_TRUE(anim->m_bRunning);

    // The start message restarts the keys now and shows the first frame at once.
    At(4096);
    anim->Command(start, nullptr);
    EXPECT_EQ(anim->m_Anim.m_fStTime.secs, 4096);
    anim->Command(query, &frame);
    EXPECT_EQ(frame, 0.0f);

    // Frames 2058/2059 set the playback's range (clamped into the keys').
    const int32_t first = 6, last = 99;
    // The data is read as a 32-bit integer, though the playback stores its range as floats. The
    // cast is needed because Command takes a non-const pointer.
    anim->Command(2058, const_cast<int32_t*>(&first));
    anim->Command(2059, const_cast<int32_t*>(&last));
    EXPECT_EQ(anim->m_Anim.m_fFrameStart, 6.0f);
    EXPECT_EQ(anim->m_Anim.m_fFrameEnd, 30.0f);
}

TEST_F(EventsMatPosAnim, TheCameraRoomSwitchesUpdatesUnlessRunningOffscreen)
{
    STestGeom* geom = Keyed(m_pRoot, "Box");
    ZMatPosAnim* anim = Anim(geom, true, [](ZMatPosAnim& a) { a.m_bRunOffscreen = false; });
    ASSERT_NE(anim, nullptr);
    EXPECT_FALSE(Updating(anim));   // waits for the camera
    EXPECT_TRUE(geom->WantCameraMsg());
    EXPECT_TRUE(geom->IsMovingObject());
    // 2054 switches the updates on and 2053 switches them off, until RunOffScreen below makes the
    // event ignore 2053.
    anim->Command(2054, nullptr);
    EXPECT_TRUE(Updating(anim));
    anim->Command(2053, nullptr);
    EXPECT_FALSE(Updating(anim));
    anim->Command(Msg("RunOffScreen"), anim);
    EXPECT_TRUE(Updating(anim));
    anim->Command(2053, nullptr);
    EXPECT_TRUE(Updating(anim));
}

TEST_F(EventsMatPosAnim, ASingleRunEndsItsGeomAsAsked)
{
    struct {
        bool remove, deactivate, removeParent;
        const char* left;   // what is left under the root
        bool inactive;
    } cases[] = {
        {true, false, false, "G", false},      // the geom goes, its group stays
        {true, false, true, "", false},        // the only child takes its group along
        {false, true, false, "G", true},
        {false, false, false, "G", false},     // only stops
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.remove << c.deactivate << c.removeParent);
        ZGROUP* group = Group(m_pRoot, "G");
        STestGeom* geom = Keyed(group, "Box");
        At(0);
        ZMatPosAnim* anim = Anim(geom, false, [&](ZMatPosAnim& a) {
            a.m_bRemoveOnEnd = c.remove;
            a.m_bDeactivateOnEnd = c.deactivate;
            a.m_bRemoveParent = c.removeParent;
        });
        ASSERT_NE(anim, nullptr);
        // Tick 500 is about frame 14.6, so the run is still going and the geom must still be in
        // its group.
        At(500);
        anim->FrameUpdate();
        EXPECT_EQ(group->m_nChildCount, 1);
        At(1100);   // past frame 30 at 30 fps
        // The ref is read before the call because the update may delete the event; afterwards
        // `anim` may be dereferenced only in the cases that do not remove the geom.
        const uint32_t ref = anim->m_rEvent;
        // Call stands on the left of the || so that it is always executed; its result counts only
        // where the geom stays.
        EXPECT_TRUE(anim->Call(ZEventBase::kFrameUpdate, nullptr, 0) || c.remove);
        std::string left;
        for (const auto& name : Children(m_pRoot))
            left += name;
        EXPECT_EQ(left, c.left);
        if (!c.remove) {
            EXPECT_EQ(Inactive(geom), c.inactive);
            EXPECT_NE(ZEventBuffer::m_Instance->ConvEventRefToPtr(ref), nullptr);
            if (!c.deactivate) {
                EXPECT_FALSE(Updating(anim));
                EXPECT_FALSE(anim->m_bRunning);
            }
        }
        // When the group went along with its only child, `group` points to a deleted object and
        // must not be deleted again.
        if (!Children(m_pRoot).empty())
            group->Delete();
    }
}

TEST_F(EventsMatPosAnim, SiblingsShareTheirPhaseAndOwnPhasesDiffer)
{
    ZGROUP* group = Group(m_pRoot, "G");
    float offsets[4];
    for (int i = 0; i < 4; ++i) {
        STestGeom* geom = Keyed(group, ("B" + std::to_string(i)).c_str());
        // The first two geoms use the phase shared among siblings, the last two draw their own.
        const int32_t phase = i < 2 ? ZMatPosAnim::eSiblingSharedRandom__ : ZMatPosAnim::eRandom__;
        ZMatPosAnim* anim = Anim(geom, true, [&](ZMatPosAnim& a) { a.m_ePhase = phase; });
        ASSERT_NE(anim, nullptr);
        offsets[i] = anim->m_fTimeOffset;
    }
    EXPECT_EQ(offsets[0], offsets[1]);
    // Equality alone would also hold if both offsets had stayed 0; a negative value shows that a
    // phase was really applied.
    EXPECT_LT(offsets[0], 0.0f);
    EXPECT_NE(offsets[2], offsets[3]);
}

TEST_F(EventsMatPosAnim, ASaveGameCarriesTheStateAndClampsThePlaybacksFrames)
{
    At(0);
    // The saved event is a single run over frames 4 to 20 and the one loaded into is a loop
    // without that range, so these values can match only if loading carries them over.
    ZMatPosAnim* saved = Anim(Keyed(m_pRoot, "Box"), false, [](ZMatPosAnim& a) {
        a.m_nFrameStart = 4;
        a.m_nFrameEnd = 20;
    });
    ASSERT_NE(saved, nullptr);
    const float turned[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
    saved->SetRotMat(turned);
    saved->m_fTimeOffset = 0.25f;
    // Start tick 100 and stop tick 500 both differ from tick 0, at which the second event is
    // created.
    saved->m_Anim.SetStartTime(TIMETYPE(100));
    At(500);
    saved->Command(Msg("StopAnim"), nullptr);
    const std::string bytes = SaveGame(*saved);

    At(0);
    ZMatPosAnim* loaded = Anim(Keyed(m_pRoot, "Other"), true);
    ASSERT_NE(loaded, nullptr);
    LoadGame(bytes, *loaded);
    EXPECT_EQ(loaded->m_tStopTime.secs, 500);
    EXPECT_FALSE(loaded->m_bRunning);
    EXPECT_EQ(loaded->m_fTimeOffset, 0.25f);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(loaded->m_mRotation[i], turned[i]) << i;
    EXPECT_EQ(loaded->m_nFrameStart, 4);
    EXPECT_EQ(loaded->m_nFrameEnd, 20);
    EXPECT_EQ(loaded->m_Anim.m_fStTime.secs, 100);
    EXPECT_FALSE(loaded->m_Anim.m_bLoop);
    EXPECT_EQ(loaded->m_Anim.m_fFPS, 30.0f);
    EXPECT_EQ(loaded->m_Anim.m_fFrameStart, 4.0f);
    EXPECT_EQ(loaded->m_Anim.m_fFrameEnd, 20.0f);

    // Saved frames outside the keys' range 0 .. 30: the first is clamped into it, a last one
    // above it or below its first frame becomes its last.
    const struct {
        float start, end, wantStart, wantEnd;
    } cases[] = {{-5.0f, 99.0f, 0.0f, 30.0f}, {40.0f, -3.0f, 30.0f, 30.0f}, {7.5f, 12.0f, 7.0f, 12.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        // The frames are written directly into the playback, past the clamping that messages 2058
        // and 2059 do, so that loading has to correct them. For 40 and -3 the first becomes 30,
        // and the last, being below it, becomes 30 too. A fraction is dropped: 7.5 loads as 7.
        saved->m_Anim.m_fFrameStart = c.start;
        saved->m_Anim.m_fFrameEnd = c.end;
        LoadGame(SaveGame(*saved), *loaded);
        EXPECT_EQ(loaded->m_Anim.m_fFrameStart, c.wantStart);
        EXPECT_EQ(loaded->m_Anim.m_fFrameEnd, c.wantEnd);
    }
}

TEST_F(EventsMatPosAnim, WithoutKeysTheEventRemovesItself)
{
    // Object is used instead of Keyed, so the geom has no extra data. AddEvent then returns null,
    // which callers have to expect.
    STestGeom* geom = Object(m_pRoot, "Bare");
    ZEventBase::m_DefaultStatus = 5;
    EXPECT_EQ(geom->AddEvent("ZGEOM_MatPosAnim"), nullptr);
}

}  // namespace
