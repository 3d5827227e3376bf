// Cut-sequence playback on test scenes: the end reported at the first update and the clean-up at
// the second, the timeline's frame-0 and negative events, skipping on release, refused starts
// queued once, subtitles naming text resources, shared objects handed back once, "Position" members,
// copies kept by "CutSeqDeleteObject", the staging record's animation names and segments, and the
// player's pairs.
#include "engine/events/cutsequence.h"
#include "engine/events/cutsequencelist.h"
#include "engine/events/cutsequenceplayer.h"
#include "engine/events/tests/eventstestsupport.h"
#include "engine/foundation/globalcom.h"
#include "engine/objects/soundobject.h"
#include "engine/objects/zcamera.h"
#include "engine/render/render.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/textres.h"
#include "engine/foundation/configuration.h"
#include "game/gui/hud/osd.h"
#include "game/gui/toolkit/lineobj.h"
#include "host/input/actionmanager.h"
#include "host/input/tests/inputtestdevices.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Subtitles are a configuration option, off until an option or a profile turns it on.
struct SSubtitlesOn {
    // Sets the static option for the guard's scope. The destructor writes false, not the earlier
    // value, so two overlapping guards would turn subtitles off when the inner one ends.
    SSubtitlesOn() { CConfiguration::m_bSubtitles = true; }
    ~SSubtitlesOn() { CConfiguration::m_bSubtitles = false; }
};

using kvntest::EventsTest;
using kvntest::STestGeom;
using kvntest::STestRoutine;

// Shared by the list, skip and player tests. A scene is built from lists, sequences and listeners,
// started by a message and driven by setting the game time and calling FrameUpdate by hand;
// results are read from the event's fields and from the log the test routines write.
class CutSequencePlayback : public EventsTest {
protected:
    ZLIST* List(const char* name)
    {
        // The class key decides what CreateGeom makes and the cast is unchecked, so the key and
        // the cast type have to agree.
        return static_cast<ZLIST*>(m_pRoot->CreateGeom(name, ZLIST::m_OldClassInfo.m_lKey, false));
    }
    // A geom whose routine logs "routine<n>:Command(id)".
    STestGeom* Listener(const char* name, int n)
    {
        STestGeom* geom = Object(m_pRoot, name);
        auto* routine = static_cast<STestRoutine*>(geom->AddEvent("GeomTestRoutine"));
        // The number goes into every log line this routine writes, which is how Count tells one
        // listener from another. Two listeners with the same number would be counted together.
        routine->m_iValue = n;
        return geom;
    }
    // Makes a list carrying one CutSequence event that spans the frames start to end. Members
    // added to the list afterwards are the objects the sequence takes over while it is open.
    ZLIST* Sequence(const char* name, float start, float end, bool restore = true)
    {
        ZLIST* sequence = List(name);
        Add<CCutSequence>(sequence, "CutSequence", [&](CCutSequence& s) {
            s.m_fStartFrame = start;
            s.m_fEndFrame = end;
            s.m_bRestoreObjects = restore;
        });
        return sequence;
    }
    // Counts the log lines that equal the expected text as a whole, so routine 1 is never mistaken
    // for routine 10 or 12. The log accumulates until it is cleared, so tests clear it just before
    // the step they measure.
    static int Count(int routine, const char* message)
    {
        const std::string line = "routine" + std::to_string(routine) + ":Command(" + std::to_string(Msg(message)) + ")";
        const auto& log = STestGeom::Log();
        return int(std::count(log.begin(), log.end(), line));
    }
    // The display's subtitle line and outline, as a mission scene gives them.
    void GiveSubtitleLines(ZOSD& osd)
    {
        // Both lines are created under the scene root, and the display gets only their references.
        // A failed assertion leaves this helper alone; the calling test runs on.
        ZGEOM* line = m_pRoot->CreateGeom("Subtitle", ZLINEOBJ::kClass, false);
        ZGEOM* outline = m_pRoot->CreateGeom("SubtitleOutline", ZLINEOBJ::kClass, false);
        ASSERT_TRUE(line && outline);
        osd.m_rSubtitle = ZGEOMREF(line->GetRef());
        osd.m_rSubtitleOutline = ZGEOMREF(outline->GetRef());
    }
    // The starter is the object that later hears "CutSequence_LastFrame", "CutSequence_End" or
    // "CutSequence_Cancel". Null is accepted and means that nobody is told.
    static void Start(CCutSequenceList* list, ZGEOM* starter) { list->Command(CutMsg::Start.Id(), starter); }
    // Game time at cut-sequence frame f (rounded up to a whole tick).
    static int32_t Tick(float f) { return int32_t(f * 1024.0f / 25.0f) + 1; }
};

// With every sequence ending at frame 0 the first update is already at the last frame. That update
// only reports it and sets m_bEnding; "CutSequence_End" and the clearing of m_bRunning wait for
// the next update, so an object has one update between the two messages.
TEST_F(CutSequencePlayback, AllEndingAtZeroReportsTheEndAtTheFirstUpdateAndCleansUpAtTheSecond)
{
    ZLIST* cut = List("Cut");
    ZLIST* a = Sequence("SeqA", 0.0f, 0.0f);
    ZLIST* b = Sequence("SeqB", 0.0f, 0.0f);
    cut->AddGeom(a);
    cut->AddGeom(b);
    auto* list = Add<CCutSequenceList>(cut, "CutSequenceList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_fLastFrame, 0.0f);
    STestGeom* starter = Listener("Starter", 1);
    CGlobalCom* const oldGlobal = g_pGlobalCom;
    // The autostart value checked at the end is written through this pointer, so it is aimed at
    // the real table for the test and put back afterwards.
    g_pGlobalCom = &g_GlobalCom;
    // The second pass shows that a finished list can be started again with the same result, and
    // that no state of the first run, such as m_bEnding, is carried over.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        STestGeom::Log().clear();
        // Each run starts at a different game time, 1000 and then 2000. The list counts frames
        // from its own start, so the update that follows at the same time is frame 0 in both.
        At(1000 * run);
        Start(list, starter);
        ASSERT_TRUE(list->m_bRunning);
        list->FrameUpdate();
        EXPECT_EQ(Count(1, "CutSequence_LastFrame"), 1);
        EXPECT_EQ(Count(1, "CutSequence_End"), 0);
        EXPECT_TRUE(list->m_bEnding);
        list->FrameUpdate();
        EXPECT_FALSE(list->m_bRunning);
        EXPECT_EQ(Count(1, "CutSequence_End"), 1);
        // The running-scenes data grows by 4 bytes at each start and does not shrink at the end: 4
        // after the first run, 8 after the second.
        EXPECT_EQ(m_pDb->GetSceneCom()->GetDataLen("rRunningCutScenes"), 4u * run) << "one entry per start";
    }
    const char* autostarted = g_GlobalCom.GetVal("strCutsequenceAutostarted");
    EXPECT_STREQ(autostarted ? autostarted : "", "1");
    // The table is global and outlives this test, so the value is taken out again before the
    // pointer is restored.
    g_GlobalCom.RemoveVal("strCutsequenceAutostarted", 0);
    g_pGlobalCom = oldGlobal;
}

// Three commands are tried: frame 0 with a target, frame -1 with a target, and frame 2 without
// one. Only the first may reach the listener, and it must do so once, however long the sequence
// goes on.
TEST_F(CutSequencePlayback, AFrameZeroEventRunsOnceTheClockPassesZeroAndANegativeOneNever)
{
    ZLIST* cut = List("Cut");
    cut->AddGeom(Sequence("Seq", 0.0f, 50.0f));
    auto* list = Add<CCutSequenceList>(cut, "CutSequenceList");
    ASSERT_NE(list, nullptr);
    STestGeom* target = Listener("Target", 2);
    const unsigned short poke = Msg("Poke");
    const unsigned short never = Msg("Never");
    auto* atZero = Add<CCutSequenceCommand>(cut, "CutSequenceCommand", [&](CCutSequenceCommand& c) {
        c.m_iFrameNr = 0;
        c.m_Msg = poke;
        c.m_rTarget = target->GetRef();
    });
    auto* negative = Add<CCutSequenceCommand>(cut, "CutSequenceCommand", [&](CCutSequenceCommand& c) {
        c.m_iFrameNr = -1;
        c.m_Msg = never;
        c.m_rTarget = target->GetRef();
    });
    // No target is set here. The command still takes a place on the timeline, and playback passes
    // its frame without sending anything.
    auto* empty = Add<CCutSequenceCommand>(cut, "CutSequenceCommand", [&](CCutSequenceCommand& c) {
        c.m_iFrameNr = 2;
        c.m_Msg = never;
    });
    ASSERT_NE(atZero, nullptr);
    ASSERT_NE(negative, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(list->m_Timeline.Count(), 2) << "the negative frame stays off the timeline";

    STestGeom::Log().clear();
    // Start and first update share tick 0, so the clock stands exactly on the event's frame. An
    // event runs only when the clock is beyond its frame; one tick later the clock is at 25/1024,
    // about 0.024, and the command goes out.
    At(0);
    Start(list, nullptr);
    list->FrameUpdate();   // c = 0
    EXPECT_EQ(Count(2, "Poke"), 0);
    At(1);
    list->FrameUpdate();   // c above 0
    EXPECT_EQ(Count(2, "Poke"), 1);
    // Plays on through the empty command at frame 2, close to the end at 49.5 and past it at 51,
    // to show that none of these updates sends "Poke" again.
    for (float f : {5.0f, 20.0f, 49.5f, 51.0f}) {
        At(Tick(f));
        list->FrameUpdate();
    }
    EXPECT_EQ(Count(2, "Poke"), 1);
    EXPECT_EQ(Count(2, "Never"), 0);
    // Running a command does not remove it from the list's object: the first one found is still
    // the frame-0 command. The negative one is ignored by the timeline but not detached either.
    EXPECT_EQ(cut->FindEvent("CutSequenceCommand"), atZero);
    EXPECT_EQ(negative->m_eStatus, ZEventBase::eStatusRunning) << "still attached";
}

// The subtitle is due at frame 3 and the hiding at frame 5. Updates at frames 2, 4 and 6 fall
// before, between and after them, so each event is seen to act on its own and not before its time.
TEST_F(CutSequencePlayback, SubtitlesAndShowHideRunOnTheTimeline)
{
    SSubtitlesOn subtitles;
    ZOSD osd;
    GiveSubtitleLines(osd);
    ZLIST* cut = List("Cut");
    cut->AddGeom(Sequence("Seq", 0.0f, 50.0f));
    auto* list = Add<CCutSequenceList>(cut, "CutSequenceList");
    ASSERT_NE(list, nullptr);
    STestGeom* door = Object(m_pRoot, "Door");
    Add<CCutsequenceShowSubtitle>(cut, "CutsequenceShowSubtitle", [](CCutsequenceShowSubtitle& e) {
        e.m_iFrameNr = 3;
        e.m_sText = "Sub_Hello";
        // A duration in cut-sequence frames. The display keeps seconds, so 50 frames become 50 /
        // 25 = 2 seconds.
        e.m_iFrames = 50;
    });
    Add<CCutSequenceShowHide>(cut, "CutSequenceShowHide", [&](CCutSequenceShowHide& e) {
        e.m_iFrameNr = 5;
        e.m_rTarget = door->GetRef();
        e.m_bHide = true;
    });
    At(0);
    Start(list, nullptr);
    At(Tick(2.0f));
    list->FrameUpdate();
    EXPECT_STREQ(osd.Subtitle(), "");
    At(Tick(4.0f));
    list->FrameUpdate();
    EXPECT_STREQ(osd.Subtitle(), "Sub_Hello");
    EXPECT_FLOAT_EQ(osd.m_fSubtitleSeconds, 2.0f) << "50 frames of 1/25 s";
    // At frame 4 the subtitle has been shown but the hiding at frame 5 is still ahead, so the door
    // must be visible.
    EXPECT_FALSE(door->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden);
    At(Tick(6.0f));
    list->FrameUpdate();
    EXPECT_TRUE(door->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden);
}

// A subtitle's text may be a path into the text resources. The test builds a small resource table,
// then plays one short cut sequence per case and compares what the display shows and for how long.
TEST_F(CutSequencePlayback, ASubtitleNamingATextResourceShowsTheResource)
{
    kvntest::TempDir dir;
    // Run with "-c", the script finds the scenekit folder in sys.argv[1] and the output file in
    // sys.argv[2]. It writes a tree with one text entry, Line1, and one entry, Mute, that has a
    // sound but no text.
    const std::string script = "import sys; sys.path.insert(0, sys.argv[1]); import scenekit; "
                               "open(sys.argv[2], 'wb').write(scenekit.loc_node("
                               "{'CutScenes': {'Intro': {'Line1': 'Good evening.', 'Mute': {'sound': 3}}}}))";
    const kvntest::SProcessResult r =
        kvntest::RunPython({"-c", script, kvntest::FixturePath("scenekit"), dir / "t.loc"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string data;
    ASSERT_TRUE(kvntest::ReadFile(dir / "t.loc", &data));
    ASSERT_NE(m_pDb->m_pResources, nullptr);
    // The table is given the string's own buffer. data stays in scope until the test ends, so the
    // bytes remain valid through every lookup below.
    ASSERT_TRUE(m_pDb->m_pResources->SetTable(data.data(), uint32_t(data.size())));

    SSubtitlesOn subtitles;
    ZOSD osd;
    GiveSubtitleLines(osd);
    // The lookup ignores letter case as well as leading and doubled slashes. A path that finds
    // nothing is shown as plain text for its full time, whereas a resource without text gives an
    // empty line and zero seconds.
    struct {
        const char* text;
        const char* shown;
        float seconds;
    } cases[] = {
        {"CutScenes/Intro/Line1", "Good evening.", 1.0f},
        {"/cutscenes//intro/LINE1", "Good evening.", 1.0f},
        {"CutScenes/Intro/Nothing", "CutScenes/Intro/Nothing", 1.0f},   // no such resource: as given
        {"CutScenes/Intro/Mute", "", 0.0f},                              // a resource without text clears
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Puts a known subtitle up first. Without it the Mute case could not tell a subtitle that
        // was cleared from one that was never set, and a case could pass on what the previous one
        // left.
        osd.SetSubtitle("before", 5.0f);
        ZLIST* cut = List("Cut");
        cut->AddGeom(Sequence("Seq", 0.0f, 50.0f));
        auto* list = Add<CCutSequenceList>(cut, "CutSequenceList");
        ASSERT_NE(list, nullptr);
        Add<CCutsequenceShowSubtitle>(cut, "CutsequenceShowSubtitle", [&](CCutsequenceShowSubtitle& e) {
            e.m_iFrameNr = 1;
            e.m_sText = c.text;
            // 25 frames are one second, the time expected wherever there is text to show.
            e.m_iFrames = 25;
        });
        At(0);
        Start(list, nullptr);
        At(Tick(2.0f));
        list->FrameUpdate();
        EXPECT_STREQ(osd.Subtitle(), c.shown);
        EXPECT_FLOAT_EQ(osd.m_fSubtitleSeconds, c.seconds);
        // Ends this case's list at once. It would otherwise still be running, its sequence lasting
        // until frame 50, when the next case winds the clock back to 0.
        list->Command(CutMsg::End.Id(), nullptr);
    }
    // Without a duration the shown text's length (not the resource name's) sets it.
    osd.SetSubtitle("CutScenes/Intro/Line1", 0.0f);
    // "Good evening." has 13 characters, so the time is 2.0 + 0.05 * 13 = 2.65 seconds. The 21
    // characters of the resource name would have given 3.05.
    EXPECT_FLOAT_EQ(osd.m_fSubtitleSeconds, 2.0f + 0.05f * 13);
}

// While "TeskerDisabled" is set a start is not carried out but put in the queue. The queue is
// keyed by the list's object, so asking again finds the existing entry and adds no second one.
TEST_F(CutSequencePlayback, RefusedStartsWhileTheTeskerIsDisabledLeaveOneQueueEntry)
{
    ZLIST* cut = List("Cut");
    cut->AddGeom(Sequence("Seq", 0.0f, 10.0f));
    auto* list = Add<CCutSequenceList>(cut, "CutSequenceList");
    ASSERT_NE(list, nullptr);
    // The queue is a static member shared by all lists. It exists by the time a list event has
    // been added, which the tests of the player rely on too.
    ASSERT_NE(CCutSequenceList::m_pQueue, nullptr);
    m_pDb->GetSceneCom()->SetVal("TeskerDisabled", 1, eCOMTypeLong);
    STestGeom* starter = Object(m_pRoot, "Starter");
    for (int i = 0; i < 3; ++i)
        Start(list, starter);
    EXPECT_FALSE(list->m_bRunning);
    EXPECT_EQ(CCutSequenceList::m_pQueue->Count(), 1);
    // Find returns the whole record: the key first, then the starter's reference, then the number
    // of the refused message. That is what a later retry needs to repeat the start.
    REF* entry = CCutSequenceList::m_pQueue->Find(REF(cut->GetRef()));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry[1], REF(starter->GetRef()));
    EXPECT_EQ(entry[2], REF(CutMsg::Start.Id()));
    m_pDb->GetSceneCom()->SetVal("TeskerDisabled", 0, eCOMTypeLong);
    // With the value back at 0 a new start goes through at once, even though the refused one is
    // still recorded in the queue.
    Start(list, starter);
    EXPECT_TRUE(list->m_bRunning);
}

// Adds an input system to the playback fixture, because skipping is read from named actions and
// not from messages.
class CutSequenceSkip : public CutSequencePlayback {
protected:
    void SetUp() override
    {
        // The scene comes up before the actions, and TearDown undoes the two in the opposite
        // order.
        CutSequencePlayback::SetUp();
        Action::Initialize();
    }
    void TearDown() override
    {
        Action::Free();
        CutSequencePlayback::TearDown();
    }
    // Presses or releases the key that the bindings below call esc, stamped with the system's
    // current time.
    void Escape(bool down) { inputtest::Press(m_Input.m_pKeyboard, 41, down, m_pSys->m_SystemTime.secs); }
    // As a member it is constructed before SetUp and destroyed after TearDown, so the devices
    // exist for as long as the actions do.
    inputtest::StandardInput m_Input;
};

// Holding the key must not skip, since a key still down from play would cut the scene short. The
// skip comes at the first update after the release, and m_bNoSkip suppresses even that.
TEST_F(CutSequenceSkip, AHeldKeySkipsOnlyWhenReleasedAndNotAtAllWithNoSkip)
{
    for (bool noSkip : {false, true}) {
        SCOPED_TRACE(noSkip);
        // Both passes share one scene, so the second uses names of its own.
        ZLIST* cut = List(noSkip ? "CutNoSkip" : "Cut");
        cut->AddGeom(Sequence(noSkip ? "SeqN" : "Seq", 0.0f, 500.0f));
        auto* list = Add<CCutSequenceList>(cut, "CutSequenceList",
                                           [&](CCutSequenceList& l) { l.m_bNoSkip = noSkip; });
        ASSERT_NE(list, nullptr);
        // The skip actions as held keys, so that holding is seen frame after frame.
        ASSERT_TRUE(Action::instance->AddBindings(
            "CutSequence={DropCutSequence=hold(kb,esc);DropCutSequence2=hold(kb,esc);};"));
        STestGeom* starter = Listener(noSkip ? "StarterN" : "Starter", 3);
        STestGeom::Log().clear();
        At(100);
        Start(list, starter);
        Escape(true);
        // Four updates with the key down, at ticks 100 to 103. The list sees the held action each
        // time and must neither cancel nor start to end.
        for (int i = 0; i < 4; ++i) {
            At(100 + i);
            list->FrameUpdate();
        }
        EXPECT_EQ(Count(3, "CutSequence_Cancel"), 0) << "held";
        EXPECT_FALSE(list->m_bEnding);
        Escape(false);
        // Tick 110 is 10 ticks after the start, about frame 0.24 of 500, so an ending seen here
        // can come only from the skip. One update sends both "CutSequence_Cancel" and
        // "CutSequence_LastFrame" and sets m_bEnding.
        At(110);
        list->FrameUpdate();
        EXPECT_EQ(Count(3, "CutSequence_Cancel"), noSkip ? 0 : 1);
        EXPECT_EQ(list->m_bEnding, !noSkip);
        EXPECT_EQ(Count(3, "CutSequence_LastFrame"), noSkip ? 0 : 1);
        // Finishes either case directly: the skipped list without waiting for its clean-up update,
        // the unskippable one long before frame 500.
        list->Command(CutMsg::End.Id(), nullptr);
        EXPECT_FALSE(list->m_bRunning);
    }
}

// The actor belongs to two sequences that open together and close at frames 10 and 30. The list
// keeps one record per object with a use count and hands the object back, with a single
// "CutSequence_End", when the last user closes.
TEST_F(CutSequencePlayback, ObjectsSharedByTwoSequencesAreHandedBackOnceAtTheLastClose)
{
    STestGeom* actor = Listener("Actor", 4);
    // Its name is what matters: the sequence treats such a member as a marker for a place and does
    // not take it over.
    STestGeom* mark = Object(m_pRoot, "StartPosition");
    ZLIST* a = Sequence("SeqA", 0.0f, 10.0f);
    ZLIST* b = Sequence("SeqB", 0.0f, 30.0f);
    a->AddGeom(actor);
    a->AddGeom(mark);
    b->AddGeom(actor);
    ZLIST* cut = List("Cut");
    cut->AddGeom(a);
    cut->AddGeom(b);
    auto* list = Add<CCutSequenceList>(cut, "CutSequenceList");
    ASSERT_NE(list, nullptr);
    STestGeom::Log().clear();
    At(0);
    Start(list, nullptr);
    list->FrameUpdate();
    ASSERT_EQ(list->m_Taken.Count(), 1) << "one object, the position marker never pulled";
    EXPECT_EQ(list->m_Taken.GetRefNr(0), REF(actor->GetRef()));
    // One record that counts two users, SeqA and SeqB. Two records would hand the actor back at
    // frame 10, while SeqB still needs it.
    EXPECT_EQ(list->m_Taken.GetRefPtrNr(0)[CCutSequenceList::kUseCount], 2u);
    // Frame 15 lies between the two ends. SeqA has closed and dropped its use, but the record
    // stays because SeqB holds the other.
    At(Tick(15.0f));
    list->FrameUpdate();   // SeqA closes
    EXPECT_EQ(Count(4, "CutSequence_End"), 0);
    EXPECT_EQ(list->m_Taken.Count(), 1);
    At(Tick(31.0f));
    list->FrameUpdate();   // SeqB closes: handed back
    EXPECT_EQ(Count(4, "CutSequence_End"), 1);
    EXPECT_EQ(list->m_Taken.Count(), 0);
    // The clean-up has nothing left to hand back, so the actor must not hear the end a second
    // time.
    list->FrameUpdate();   // clean-up
    EXPECT_FALSE(list->m_bRunning);
    EXPECT_EQ(Count(4, "CutSequence_End"), 1);
}

// An inactive object is played through a copy. When its sequence closes the list gives up the copy
// in both cases, but m_bDelete decides whether the copy is destroyed or stays in the scene.
TEST_F(CutSequencePlayback, ACopyWhoseDeleteRecordAnswersFalseIsKept)
{
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        STestGeom* crate = Object(m_pRoot, keep ? "Crate" : "Box");
        Add<ZCutSeqDeleteObj>(crate, "CutSeqDeleteObject", [&](ZCutSeqDeleteObj& d) { d.m_bDelete = !keep; });
        crate->MakeInactive();
        ZLIST* seq = Sequence(keep ? "SeqK" : "SeqD", 0.0f, 5.0f);
        seq->AddGeom(crate);
        ZLIST* cut = List(keep ? "CutK" : "CutD");
        cut->AddGeom(seq);
        auto* list = Add<CCutSequenceList>(cut, "CutSequenceList");
        ASSERT_NE(list, nullptr);
        At(0);
        Start(list, nullptr);
        list->FrameUpdate();
        ASSERT_EQ(list->m_Copies.Count(), 1);
        // Read while the sequence is open, because the record is gone after it closes. A reference
        // can still be looked up after the object's deletion and then gives null, which a kept
        // pointer could not tell.
        const REF copy = list->m_Copies.GetRefNr(0);
        ASSERT_NE(ZGEOM::RefToPtr(copy), nullptr);
        EXPECT_NE(ZGEOM::RefToPtr(copy), crate);
        At(Tick(6.0f));
        list->FrameUpdate();
        // Empty for a kept copy too: the list no longer answers for it, so the later clean-up
        // cannot delete it.
        EXPECT_EQ(list->m_Copies.Count(), 0);
        EXPECT_EQ(ZGEOM::RefToPtr(copy) != nullptr, keep);
        list->FrameUpdate();
        EXPECT_FALSE(list->m_bRunning);
    }
}

TEST_F(CutSequencePlayback, BloodMembersStayOutWhileBloodIsOff)
{
    STestGeom* gore = Object(m_pRoot, "Gore");
    Add<ZCutSeqBlood>(gore, "CutSeqBlood");
    ZLIST* seq = Sequence("Seq", 0.0f, 5.0f);
    seq->AddGeom(gore);
    ZLIST* cut = List("Cut");
    cut->AddGeom(seq);
    auto* list = Add<CCutSequenceList>(cut, "CutSequenceList");
    ASSERT_NE(list, nullptr);
    // Turned off after the list has been built and before the start, so the sequence has to go by
    // the setting in force when it opens.
    m_pSys->m_bWantBlood = false;
    At(0);
    Start(list, nullptr);
    list->FrameUpdate();
    // The sum covers both ways a member can enter a sequence, as itself or as a copy.
    EXPECT_EQ(list->m_Taken.Count() + list->m_Copies.Count(), 0);
    m_pSys->m_bWantBlood = true;
}

// The record takes the first name from a comma-separated list and notes whether a part of the
// animation is to be played. The cases probe the longest name, spaces, and equal and different
// start and end frames.
TEST_F(CutSequencePlayback, TheStagingRecordsAnimationNamesAndSegments)
{
    ZLIST* seq = List("Seq");
    struct SCase {
        std::string animations;
        float start, end;
        bool animation, segment;
        const char* first;
    };
    // A name of 62 characters is accepted and one of 63 refused. Leading spaces are dropped, but a
    // space before the comma stays, giving "Walk ". Start and end both 5 mean no segment, 2 to 9
    // mean one. A null in the last column leaves the name unchecked.
    const SCase cases[] = {{std::string(63, 'a'), 0, 0, false, false, ""},
                           {std::string(62, 'b') + ",next", 0, 0, true, false, nullptr},
                           {"  Walk , Run", 5, 5, true, false, "Walk "},
                           {"Jump", 2, 9, true, true, "Jump"},
                           {"", 0, 0, false, false, ""}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.animations);
        auto* info = Add<CCutSequenceInfo>(seq, "CutSequenceInfo", [&](CCutSequenceInfo& i) {
            i.m_sObjectName = "Hero";
            i.m_sAnimations = c.animations.c_str();
            i.m_fAnimStart = c.start;
            i.m_fAnimEnd = c.end;
        });
        ASSERT_NE(info, nullptr);
        // animname is static and each parse overwrites it, so it is compared here, before the next
        // case adds its record.
        EXPECT_EQ(info->m_Info.m_bHasAnimation, c.animation);
        EXPECT_EQ(info->m_Info.m_bSegment, c.segment);
        if (c.first)
            EXPECT_STREQ(SSequenceInfo::animname, c.first);
    }
    // The second argument picks a name by its place, counted from 0. Asking for a place beyond the
    // last name returns false.
    ASSERT_TRUE(SSequenceInfo::ParseAnimName("  Walk , Run", 1));
    EXPECT_STREQ(SSequenceInfo::animname, "Run");
    EXPECT_FALSE(SSequenceInfo::ParseAnimName("Walk", 1));
    // A record without a name removes itself.
    ZEventBase::m_DefaultStatus = 0;
    // Added without a name under another default status and then initialised by hand, so that
    // DoInit's result can be seen. It returns null when the record has removed itself, after which
    // the pointer must not be used.
    ZEventBase* nameless = seq->AddEvent("CutSequenceInfo");
    // The default is static and affects every event added later, so it is put back before anything
    // else happens.
    ZEventBase::m_DefaultStatus = 5;
    EXPECT_EQ(ZEventBase::DoInit(nameless), nullptr);
}

// Adds nothing to the fixture; it only gives the player's tests a suite name of their own.
class CutSequencePlayerEvent : public CutSequencePlayback {};

// The player takes its members two at a time, a cut-sequence list followed by a camera. A third
// member has no partner and is passed over. With the two in the wrong order nothing is sent, yet
// the player counts as playing and never reports an end.
TEST_F(CutSequencePlayerEvent, ThreeMembersPlayOnePairAndABadPairStallsSilently)
{
    STestGeom* requester = Listener("Requester", 5);
    for (bool good : {true, false}) {
        SCOPED_TRACE(good);
        ZLIST* cut = List(good ? "Cut" : "CutBad");
        auto* routine = static_cast<STestRoutine*>(cut->AddEvent("GeomTestRoutine"));
        // The cut and the camera carry plain test routines that log what they receive, so the
        // messages are seen without a real sequence or camera running.
        routine->m_iValue = 6;
        auto* camera =
            static_cast<ZCAMERA*>(m_pRoot->CreateGeom(good ? "Cam" : "CamBad", ZCAMERA::m_OldClassInfo.m_lKey, false));
        static_cast<STestRoutine*>(camera->AddEvent("GeomTestRoutine"))->m_iValue = 7;
        ZLIST* player = List(good ? "Player" : "PlayerBad");
        if (good) {
            player->AddGeom(cut);
            player->AddGeom(camera);
            player->AddGeom(Object(m_pRoot, "Extra"));
        } else {
            player->AddGeom(camera);
            player->AddGeom(cut);
        }
        auto* play = Add<ZCutSequencePlayer>(player, "CutSequencePlayer");
        ASSERT_NE(play, nullptr);
        STestGeom::Log().clear();
        // The requester is passed by reference number, through a pointer to it.
        uint32_t ref = uint32_t(requester->GetRef());
        play->Command(CutMsg::StartScene.Id(), &ref);
        EXPECT_EQ(Count(6, "CutSequence_Start"), good ? 1 : 0);
        EXPECT_EQ(Count(7, "CutSequence_StartScene"), good ? 1 : 0);
        // An index into the members, not a count of pairs: the first pair used members 0 and 1. It
        // moves on for the bad pair as well.
        EXPECT_EQ(play->m_iNextPair, 2);
        EXPECT_TRUE(play->m_bPlaying);
        if (good) {
            SSubtitlesOn subtitles;
            ZOSD osd;
            GiveSubtitleLines(osd);
            // Four characters give 2.0 + 0.05 * 4 = 2.2 seconds. The line is put up so that its
            // removal at the pair's end can be seen.
            osd.SetSubtitle("Line", 0.0f);
            EXPECT_FLOAT_EQ(osd.m_fSubtitleSeconds, 2.2f);
            // The logging routine on the camera never finishes by itself, so the test sends the
            // end in its place. Only "Extra" remains, which is not a pair, so the chain ends: the
            // index returns to 0 and the requester is told.
            play->Command(CutMsg::CutEnd.Id(), nullptr);   // the pair's camera ended
            EXPECT_STREQ(osd.Subtitle(), "") << "the pair's end clears the subtitle";
            EXPECT_EQ(Count(5, "CutEnd"), 1) << "no second pair: the requester hears the end";
            EXPECT_EQ(play->m_iNextPair, 0);
            EXPECT_EQ(Count(6, "CutSequence_Start"), 1);
        } else {
            // An update does not get the player out of the bad pair: no end is reported, and the
            // requester goes on waiting.
            play->FrameUpdate();
            EXPECT_EQ(Count(5, "CutEnd"), 0);
        }
    }
}

// With m_bPlayAtStart set, no start message is needed. An object may also ask to be told when the
// player is ready; the answer comes with the first update and not with the request.
TEST_F(CutSequencePlayerEvent, PlayAtStartPlaysAtTheFirstUpdateAndReadyIsAnswered)
{
    ZLIST* cut = List("Cut");
    static_cast<STestRoutine*>(cut->AddEvent("GeomTestRoutine"))->m_iValue = 8;
    auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Cam", ZCAMERA::m_OldClassInfo.m_lKey, false));
    ZLIST* player = List("Player");
    player->AddGeom(cut);
    player->AddGeom(camera);
    auto* play = Add<ZCutSequencePlayer>(player, "CutSequencePlayer",
                                         [](ZCutSequencePlayer& p) { p.m_bPlayAtStart = true; });
    ASSERT_NE(play, nullptr);
    STestGeom* waiting = Listener("Waiting", 9);
    uint32_t ref = uint32_t(waiting->GetRef());
    // The player sets the caller's reference to 0 to show that it has taken the request on, which
    // is why ref cannot be reused afterwards.
    play->Command(ZCutSequencePlayer::s_msgReplyWhenReady.Id(), &ref);
    EXPECT_EQ(ref, 0u) << "the request is taken";
    // Cleared after the request, so both messages counted below were sent by the first update.
    STestGeom::Log().clear();
    play->FrameUpdate();
    EXPECT_EQ(Count(8, "CutSequence_Start"), 1);
    EXPECT_EQ(Count(9, "Ready"), 1);
    EXPECT_FALSE(play->m_bPlayAtStart);
    // The flag was dropped by the first update, so another one must not start the pair again.
    play->FrameUpdate();
    EXPECT_EQ(Count(8, "CutSequence_Start"), 1);
}

// A restored scene reads the level data afresh, play-at-start set. A game saved after the chain
// it started has ended does not play the opening pair again; one saved before the first update,
// or while that chain is under way (its progress is not saved), plays it once from its start.
TEST_F(CutSequencePlayerEvent, ASavedGameKeepsWhetherThePlayAtStartIsStillDue)
{
    ZLIST* cut = List("Cut");
    static_cast<STestRoutine*>(cut->AddEvent("GeomTestRoutine"))->m_iValue = 8;
    auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Cam", ZCAMERA::m_OldClassInfo.m_lKey, false));
    // Every player made here shares the same cut and camera and has play-at-start set, as fresh
    // level data would. All of them therefore log as routine 8, and the log must be cleared before
    // each measurement.
    auto player = [&](const char* name) {
        ZLIST* list = List(name);
        list->AddGeom(cut);
        list->AddGeom(camera);
        return Add<ZCutSequencePlayer>(list, "CutSequencePlayer", [](ZCutSequencePlayer& p) { p.m_bPlayAtStart = true; });
    };
    ZCutSequencePlayer* saving = player("Saving");
    ASSERT_NE(saving, nullptr);
    const std::string due = SaveGame(*saving);
    saving->FrameUpdate();
    ASSERT_FALSE(saving->m_bPlayAtStart);
    ASSERT_TRUE(saving->m_bPlaying);
    // The flag is already false here, just as it is after the end, yet loading must play the pair
    // again. The saved bytes therefore have to tell a chain under way from one that has ended.
    const std::string underWay = SaveGame(*saving);
    saving->Command(CutMsg::CutEnd.Id(), nullptr);
    ASSERT_FALSE(saving->m_bPlaying);
    const std::string ended = SaveGame(*saving);
    struct SCase {
        const char* name;
        const std::string* bytes;
        int plays;
    };
    for (const SCase& c : {SCase{"due", &due, 1}, SCase{"under way", &underWay, 1}, SCase{"ended", &ended, 0}}) {
        SCOPED_TRACE(c.name);
        ZCutSequencePlayer* loaded = player(c.name);
        ASSERT_NE(loaded, nullptr);
        // Loading comes after the level data has set the flag, so for the ended game it has to
        // turn the flag off again.
        LoadGame(*c.bytes, *loaded);
        STestGeom::Log().clear();
        // Two updates: the first may play the pair, and the second would reveal a repeat.
        loaded->FrameUpdate();
        loaded->FrameUpdate();
        EXPECT_EQ(Count(8, "CutSequence_Start"), c.plays);
        EXPECT_FALSE(loaded->m_bPlayAtStart);
    }
    // A chain a requester asked for is not played again by a load.
    ZCutSequencePlayer* asked = player("Asked");
    // Cleared before the first update, so the chain that follows is due to the requester alone.
    asked->m_bPlayAtStart = false;
    uint32_t ref = uint32_t(Listener("Requester", 9)->GetRef());
    asked->Command(CutMsg::StartScene.Id(), &ref);
    ASSERT_TRUE(asked->m_bPlaying);
    // As with the "under way" bytes, the flag is false and the player is playing. Only the way the
    // chain began differs, and the save must keep that difference, or the load would play it
    // again.
    const std::string requested = SaveGame(*asked);
    ZCutSequencePlayer* loaded = player("AskedLoaded");
    LoadGame(requested, *loaded);
    STestGeom::Log().clear();
    loaded->FrameUpdate();
    EXPECT_EQ(Count(8, "CutSequence_Start"), 0);
}

// A render object that only carries the count of running cut-sequence cameras.
class CutSequencePlayerRender : public ZRender {
public:
    void Flip() override {}
    void DrawMouse(int) override {}
};

// A player can be refused for two reasons, the "TeskerDisabled" value or another cut-sequence
// camera running. Either way it leaves one entry in the queue it shares with the lists, and its
// own state stays untouched.
TEST_F(CutSequencePlayerEvent, RefusedStartsQueueOneEntryAndKeepTheEarlierRequester)
{
    // A list makes the shared queue.
    ZLIST* other = List("OtherCut");
    other->AddGeom(Sequence("OtherSeq", 0.0f, 10.0f));
    ASSERT_NE(Add<CCutSequenceList>(other, "CutSequenceList"), nullptr);
    ASSERT_NE(CCutSequenceList::m_pQueue, nullptr);

    ZLIST* cut = List("Cut");
    static_cast<STestRoutine*>(cut->AddEvent("GeomTestRoutine"))->m_iValue = 12;
    auto* camera = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Cam", ZCAMERA::m_OldClassInfo.m_lKey, false));
    ZLIST* player = List("Player");
    player->AddGeom(cut);
    player->AddGeom(camera);
    auto* play = Add<ZCutSequencePlayer>(player, "CutSequencePlayer");
    ASSERT_NE(play, nullptr);
    STestGeom* requester = Object(m_pRoot, "Requester");
    uint32_t ref = uint32_t(requester->GetRef());
    STestGeom::Log().clear();

    CutSequencePlayerRender render;
    // The system points at a local object from here on, so the saved pointer has to be back in
    // place before the test returns.
    ZRender* savedRender = m_pSys->m_pRenderList;
    m_pSys->m_pRenderList = &render;
    m_pDb->GetSceneCom()->SetVal("TeskerDisabled", 1, eCOMTypeLong);
    // These three are refused for the scene value. It is cleared before the fourth attempt, which
    // is then refused for the camera count alone.
    for (int i = 0; i < 3; ++i)
        play->Command(CutMsg::StartScene.Id(), &ref);
    m_pDb->GetSceneCom()->SetVal("TeskerDisabled", 0, eCOMTypeLong);
    render.m_lCutSequenceCount = 1;   // another cut-sequence camera runs
    play->Command(CutMsg::StartScene.Id(), &ref);
    EXPECT_EQ(Count(12, "CutSequence_Start"), 0);
    EXPECT_FALSE(play->m_bPlaying);
    EXPECT_EQ(play->m_rRequester, 0u) << "a refused start does not take the requester";
    EXPECT_EQ(CCutSequenceList::m_pQueue->Count(), 1);
    // Keyed by the player's object, in the same record layout that the lists use.
    REF* entry = CCutSequenceList::m_pQueue->Find(REF(player->GetRef()));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry[1], 0u) << "the requester held when the start was refused";
    EXPECT_EQ(entry[2], REF(CutMsg::StartScene.Id()));

    render.m_lCutSequenceCount = 0;
    // Both obstacles are gone, so the same message now plays the pair and records the requester.
    play->Command(CutMsg::StartScene.Id(), &ref);
    EXPECT_EQ(Count(12, "CutSequence_Start"), 1);
    EXPECT_EQ(play->m_rRequester, ref);
    m_pSys->m_pRenderList = savedRender;
}

// A player with a sound holds its first pair back until the sound is heard to start, so that
// picture and sound run together. If no sound object can be made there is nothing to wait for, and
// the pair plays during the start message.
TEST_F(CutSequencePlayerEvent, ASoundDelaysTheFirstPairToTheUpdateAfterItStarts)
{
    kvntest::TempDir dir;
    const kvntest::SKitBlock kit = kvntest::MakeBlock(dir, {"kit"});
    ASSERT_FALSE(kit.data.empty());
    kvntest::TestSynthSound sound;
    // The player reaches the sound module through the system, so it is set before any player is
    // made. The scene is pushed before its sounds are installed.
    m_pSys->m_pSoundModule = &sound;
    sound.Initialize();
    sound.PushScene("test");
    sound.InstallSounds(kvntest::CopyBlock(kit.data), static_cast<unsigned>(kit.data.size()));

    for (bool playable : {true, false}) {
        SCOPED_TRACE(playable);
        ZLIST* cut = List(playable ? "Cut" : "CutMute");
        static_cast<STestRoutine*>(cut->AddEvent("GeomTestRoutine"))->m_iValue = 10;
        auto* camera = static_cast<ZCAMERA*>(
            m_pRoot->CreateGeom(playable ? "Cam" : "CamMute", ZCAMERA::m_OldClassInfo.m_lKey, false));
        ZLIST* player = List(playable ? "Player" : "PlayerMute");
        player->AddGeom(cut);
        player->AddGeom(camera);
        // An index past the sound table gives no sound object: the pair plays at once.
        const uint32_t index = playable ? kit.at.at("sound_frame") : 0x7FFFFFF0u;
        auto* play = Add<ZCutSequencePlayer>(player, "CutSequencePlayer",
                                             [&](ZCutSequencePlayer& p) { p.m_rSound = index; });
        ASSERT_NE(play, nullptr);
        STestGeom::Log().clear();
        play->Command(CutMsg::StartScene.Id(), nullptr);
        if (!playable) {
            EXPECT_EQ(Count(10, "CutSequence_Start"), 1);
            continue;
        }
        EXPECT_EQ(Count(10, "CutSequence_Start"), 0) << "waits for the sound";
        ASSERT_TRUE(play->m_bWaitForSound);
        ZSoundObject* object = sound.SRefToPtr(play->m_rSoundObject);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->m_cPriorityClass, 9);
        // A start position part-way into the wave is not a start.
        object->m_fPlayPos = 0.25f;
        // The object has a play position but is not in the playing state, so this update must keep
        // waiting. The player has to go by the state.
        play->FrameUpdate();
        EXPECT_EQ(Count(10, "CutSequence_Start"), 0) << "not started yet";
        // The module's frame hands the start to the synthesizer.
        sound.SetCameraListener(*Object(m_pRoot, "Ears"));
        // Two frames of the sound module at frames 2 and 3 take the sound to the playing state.
        // The player is not updated here, so the module cannot have started the pair by itself.
        for (float frame : {2.0f, 3.0f}) {
            At(Tick(frame));
            sound.InitFrame();
            sound.RenderFrame();
        }
        ASSERT_EQ(object->m_lState, ZSoundObject::eStatePlaying);
        EXPECT_EQ(Count(10, "CutSequence_Start"), 0) << "the player hears of it at its next update";
        // The player asks for the sound's state in its own update, so the pair starts one player
        // update after the sound does.
        play->FrameUpdate();
        EXPECT_EQ(Count(10, "CutSequence_Start"), 1);
        EXPECT_FALSE(play->m_bWaitForSound);
        play->Command(CutMsg::CutEnd.Id(), nullptr);
        EXPECT_EQ(play->m_rSoundObject, 0u) << "stopped at the pair's end";
    }
    sound.PopScene();
    // The module is a local object, so the system must let go of it before the test ends.
    m_pSys->m_pSoundModule = nullptr;
}

}  // namespace
