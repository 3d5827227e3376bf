// The converter's classification of sightings and sounds on the KVLIB module, natives answered by
// a scripted world: kinds, levels and reasons of the rule lists, the recognition roll's draws,
// the body and blood-trail rules and the sound grades.
#include "scripts/library/perception/tests/perceptiontestsupport.h"

#include "engine/script/scriptmessages.h"
#include "engine/script/scriptservices.h"
#include "engine/script/tests/scriptlogcapture.h"

#include <cstdio>

#include <string>
#include <utility>

namespace {

using kvntest::PerceptionBench;

// n must lie in 0 to 31, as a wider shift of a 32-bit value is undefined. The unsigned literal is
// what makes Bit(31) valid.
constexpr uint32_t Bit(int n)
{
    return 1u << n;
}

// Reads back what slot 14 noted. A test has to call Record(14) on its converter before the
// sighting, and sets KvLib::g_iNotes to 0 so that notes of earlier steps do not count.
class PerceptionClassify : public PerceptionBench {
protected:
    // The record the road was given (slot 14 records it and lets it pass), or none.
    bool Sent(PerceptionRecord* out)
    {
        // With several notes the last one counts. With none, *out stays as it was, so callers
        // assert on the result before they read the record.
        std::vector<PerceptionRecord> r = Noted(14);
        if (r.empty())
            return false;
        *out = r.back();
        return true;
    }
};

// One row of the sighting table: what is seen, how the natives answer and what must come out. When
// m_bSent is false, the kind, level and reason are not compared and their zeros mean nothing; the
// draws are checked for such rows too.
struct SSighting {
    const char* m_pName;
    uint32_t m_lFlags;
    uint32_t m_lSetPf;    // perceptionFlags bits set before
    uint32_t m_lClearPf;  // and cleared
    std::vector<std::pair<const char*, uint64_t>> m_Words;
    // A list of several floats scripts successive answers: {0.01, 0.1} for Engine__Random gives
    // 0.01 to the first draw and 0.1 to the second.
    std::vector<std::pair<const char*, std::vector<float>>> m_Floats;
    int32_t m_iNotoriety;
    bool m_bSent;
    uint32_t m_lKind, m_lLevel, m_lReason;
    int m_iDraws;
};

// Every row gets a new converter and one sighting, so what decides its result is the row's flags
// and answers. The rows also pin the order of the rules: climbing gives level 3 and reason 13
// without a draw, although the player is recognisable, 100 away and at notoriety 90.
TEST_F(PerceptionClassify, SightingsFollowTheRuleLists)
{
    // Many rows stand in pairs around a limit. A container 150 from the player is reported, at 149
    // it is not; the flags 10 and 0 give reason 4 at 299 and reason 3 at 300. At notoriety 45 a
    // draw of 0.02 recognises the player (level 1) and 0.06 does not, unless he wears his own
    // suit. At notoriety 75 a first draw of 0.01 passes and the second picks the level: 0.1 gives
    // 4, 0.5 gives 3, 0.79 gives 1. Of these three, level 4 alone turns the kind from 2 to 1.
    const SSighting cases[] = {
        {"player at 600: no roll", Bit(28), 0, 0, {{"Silevelcontrol__Isteskerrecognizable", 1}},
         {{"Zgeom__Getdistancetoobject", {600.0f}}, {"Engine__Random", {0.0f}}}, 90, true, 2, 0, 0, 0},
        {"notoriety 45 and 0.02", Bit(28), 0, 0, {{"Silevelcontrol__Isteskerrecognizable", 1}},
         {{"Zgeom__Getdistancetoobject", {300.0f}}, {"Engine__Random", {0.02f}}}, 45, true, 2, 1, 20, 1},
        {"own suit halves 0.06", Bit(28), 0, 0,
         {{"Silevelcontrol__Isteskerrecognizable", 1}, {"Silevelcontrol__Isteskerwearingteskersuit", 1}},
         {{"Zgeom__Getdistancetoobject", {300.0f}}, {"Engine__Random", {0.06f}}}, 45, true, 2, 1, 20, 1},
        {"0.06 without it", Bit(28), 0, 0, {{"Silevelcontrol__Isteskerrecognizable", 1}},
         {{"Zgeom__Getdistancetoobject", {300.0f}}, {"Engine__Random", {0.06f}}}, 45, true, 2, 0, 0, 1},
        {"notoriety 75: second draw gives 4", Bit(28), 0, 0, {{"Silevelcontrol__Isteskerrecognizable", 1}},
         {{"Zgeom__Getdistancetoobject", {300.0f}}, {"Engine__Random", {0.01f, 0.1f}}}, 75, true, 1, 4, 20, 2},
        {"notoriety 75: 3 after p4", Bit(28), 0, 0, {{"Silevelcontrol__Isteskerrecognizable", 1}},
         {{"Zgeom__Getdistancetoobject", {300.0f}}, {"Engine__Random", {0.01f, 0.5f}}}, 75, true, 2, 3, 20, 2},
        {"notoriety 75: 1 past p4 + p3", Bit(28), 0, 0, {{"Silevelcontrol__Isteskerrecognizable", 1}},
         {{"Zgeom__Getdistancetoobject", {300.0f}}, {"Engine__Random", {0.01f, 0.79f}}}, 75, true, 2, 1, 20, 2},
        {"not recognisable", Bit(28), 0, 0, {}, {{"Zgeom__Getdistancetoobject", {300.0f}}}, 90, true, 2, 0, 0, 0},
        {"body bag, unarmed", Bit(29), 0, 0, {{"Ztk3Actor__Isbodybag", 1}}, {}, 0, false, 0, 0, 0, 0},
        {"body bag, armed", Bit(29), kPcArmed, 0, {{"Ztk3Actor__Isbodybag", 1}}, {}, 0, true, 11, 0, 0, 0},
        {"new body", Bit(29) | Bit(6), 0, 0, {}, {}, 0, true, 11, 2, 0, 0},
        {"known body", Bit(29) | Bit(5), 0, 0, {}, {}, 0, true, 11, 2, 1, 0},
        {"baggable body", Bit(29), 0, kPcBodyBagRuleOff,
         {{"Ztk3Actor__Maybebodybagged", 1}, {"Ztk3Actor__Getnumberofavailableragdolls", 4}}, {}, 0, true, 11, 2, 17, 0},
        {"allowed container", Bit(31), 0, kPcIgnoreContainers,
         {{"Item__Isitemcontainer", 1}, {"Silevelcontrol__Iscontainerallowedhere", 1}}, {}, 0, false, 0, 0, 0, 0},
        {"container far from the player", Bit(31), 0, kPcIgnoreContainers,
         {{"Item__Isitemcontainer", 1}, {"Silevelcontrol__Iscontainerallowedhere", 0}},
         {{"Scene__Getdistancebetweenobjects", {150.0f}}}, 0, true, 15, 2, 18, 0},
        {"container near the player", Bit(31), 0, kPcIgnoreContainers,
         {{"Item__Isitemcontainer", 1}, {"Silevelcontrol__Iscontainerallowedhere", 0}},
         {{"Scene__Getdistancebetweenobjects", {149.0f}}}, 0, false, 0, 0, 0, 0},
        {"containers ignored", Bit(31), 0, 0, {{"Item__Isitemcontainer", 1}}, {}, 0, false, 0, 0, 0, 0},
        {"weapon on an elevator", Bit(30), 0, 0, {{"Item__Isitemontopofelevator", 1}}, {}, 0, false, 0, 0, 0, 0},
        {"gun lying about", Bit(30), 0, 0, {{"Tk3Weapon__Weaponfiresprojectiles", 1}}, {}, 0, true, 14, 2, 21, 0},
        {"view flag", Bit(12) | Bit(28), 0, 0, {}, {}, 0, true, 0, 3, 15, 0},
        {"no rule", 0, 0, 0, {}, {}, 0, true, 0, 0, 0, 0},
        {"zone ignored", Bit(27), 0, 0, {}, {}, 0, true, 0, 0, 0, 0},
        {"zone", Bit(27), 0, kPcIgnoreZones, {}, {}, 0, true, 9, 3, 5, 0},
        {"zone while lockpicking", Bit(27) | Bit(0), 0, kPcIgnoreZones, {}, {}, 0, true, 9, 4, 5, 0},
        {"climbing returns 3 at once", Bit(18) | Bit(28), 0, kPcIgnoreZones, {{"Silevelcontrol__Isteskerrecognizable", 1}},
         {{"Zgeom__Getdistancetoobject", {100.0f}}}, 90, true, 10, 3, 13, 0},
        {"sneaking close", Bit(10) | Bit(0), 0, 0, {}, {{"Zgeom__Getdistancetoobject", {299.0f}}}, 0, true, 0, 3, 4, 0},
        {"lockpicking", Bit(10) | Bit(0), 0, 0, {}, {{"Zgeom__Getdistancetoobject", {300.0f}}}, 0, true, 0, 3, 3, 0},
        {"violence", Bit(24) | Bit(28), 0, 0, {}, {{"Zgeom__Getdistancetoobject", {900.0f}}}, 0, true, 1, 4, 7, 0},
        {"special weapon", Bit(11) | Bit(28), 0, 0, {{"Tk3Weapon__Getweapontype", 5}}, {}, 0, true, 1, 4, 12, 0},
        {"weapon", Bit(11) | Bit(28), 0, 0, {{"Tk3Weapon__Getweapontype", 2}}, {}, 0, true, 1, 4, 11, 0},
        {"intruding", Bit(21) | Bit(28), 0, 0, {}, {}, 0, true, 1, 4, 22, 0},
        {"human shield", Bit(19) | Bit(28), 0, 0, {}, {}, 0, true, 1, 4, 0, 0},
        {"player at 900", Bit(28), 0, 0, {}, {{"Zgeom__Getdistancetoobject", {900.0f}}}, 0, true, 2, 0, 0, 0},
    };
    // The clock runs on across the rows, 105 for the first, 110 for the next. The recognition roll
    // is held back for a second after the last one and its time is kept in the module's statics,
    // so rows at one and the same time could miss their draws.
    float now = 100.0f;
    for (const SSighting& c : cases) {
        SCOPED_TRACE(c.m_pName);
        StandardAnswers();
        m_pWorld->Word("Silevelcontrol__Getnotoriety", static_cast<uint64_t>(c.m_iNotoriety));
        // These come after StandardAnswers() and the notoriety, so that a row's own answer is the
        // last one given.
        for (const auto& w : c.m_Words)
            m_pWorld->Word(w.first, w.second);
        for (const auto& f : c.m_Floats)
            m_pWorld->Floats(f.first, f.second);
        m_fNow = now += 5.0f;
        ZScriptC* s = NewConverter();
        Record(14);
        SPerceptionconverterVars* v = Vars(s);
        // The row changes single bits and leaves the converter's other flags as they were set up.
        // Clearing comes last, so a bit named in both columns would end up clear.
        v->m_lPerceptionFlags = (v->m_lPerceptionFlags | c.m_lSetPf) & ~c.m_lClearPf;
        KvLib::g_iNotes = 0;
        // Taken just before the sighting and subtracted afterwards, so draws made earlier do not
        // count towards the row.
        const int draws = m_pWorld->Count("Engine__Random");
        // Bit 28 marks a sighting of the player, and the source must agree with it. The other rows
        // use 4242, an arbitrary ref that becomes a body, weapon or container through the flags
        // and the scripted answers.
        const bool tesker = c.m_lFlags & Bit(28);
        See(s, tesker ? m_rTesker : 4242u, c.m_lFlags);
        PerceptionRecord r{};
        // An ASSERT leaves the whole test, so a mismatch here also skips the rows that follow; the
        // EXPECTs let the loop go on.
        ASSERT_EQ(Sent(&r), c.m_bSent);
        EXPECT_EQ(m_pWorld->Count("Engine__Random") - draws, c.m_iDraws);
        // The allowed container is made invisible to the seer.
        EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Makeiteminvisible"), std::string(c.m_pName) == "allowed container");
        if (!c.m_bSent)
            continue;
        EXPECT_EQ(r.m_lKind, c.m_lKind);
        EXPECT_EQ(r.m_lLevel, c.m_lLevel);
        EXPECT_EQ(r.m_lReason, c.m_lReason);
        // The record carries the time of this sighting, which differs from row to row.
        EXPECT_EQ(r.m_fTime, m_fNow);
    }
}

TEST_F(PerceptionClassify, TwoSightingsWithinASecondRollOnce)
{
    // Notoriety 45 takes a single draw for a roll, where 75 can take two, so the number of draws
    // below equals the number of rolls.
    m_pWorld->Word("Silevelcontrol__Getnotoriety", 45);
    m_pWorld->Word("Silevelcontrol__Isteskerrecognizable", 1);
    m_pWorld->Float("Zgeom__Getdistancetoobject", 300.0f);
    m_pWorld->Float("Engine__Random", 0.5f);
    m_fNow = 50.0f;
    ZScriptC* s = NewConverter();
    See(s, m_rTesker, Bit(28));
    // 0.9 s after the first roll, neither the question whether he is recognisable nor the draw is
    // made again.
    m_fNow = 50.9f;
    See(s, m_rTesker, Bit(28));
    EXPECT_EQ(m_pWorld->Count("Silevelcontrol__Isteskerrecognizable"), 1);
    EXPECT_EQ(m_pWorld->Count("Engine__Random"), 1);
    // Exactly one second after the roll at 50.0 counts as long enough. The sighting at 50.9 did
    // not restart the wait; otherwise only 0.1 s would have passed here.
    m_fNow = 51.0f;
    See(s, m_rTesker, Bit(28));
    EXPECT_EQ(m_pWorld->Count("Engine__Random"), 2);
    // The time of the last roll lies in the module's statics and not in the converter's own
    // variables.
    EXPECT_EQ(Records().m_Statics.m_fStatic11, 51.0f);
}

// A body with the player near turns into a sighting of the player, about whom the fight target
// is set; the suit he took from it is suspected.
TEST_F(PerceptionClassify, ABodyThePlayerDragsOrKillsIsASightingOfHim)
{
    // Either answer alone makes the player the source: dragging the body gives reason 9, killing
    // it gives reason 7.
    struct SCase {
        const char* m_pRow;
        uint32_t m_lReason;
    } cases[] = {{"Ztk3Actor__Isteskerdraggingactor", 9}, {"Ztk3Actor__Isactorbeingkilled", 7}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pRow);
        StandardAnswers();
        m_pWorld->Word(c.m_pRow, 1);
        // Suit 3 is followed through the whole road: into the record, into the stored fight target
        // and into the last argument of the fight controller's call.
        m_pWorld->Word("Silevelcontrol__Getcurrentteskersuit", 3);
        m_pWorld->Word("Ztk3Actor__Iswearingclothes", 1);
        ZScriptC* s = NewConverter();
        Record(14);
        KvLib::g_iNotes = 0;
        // The search in the trace below must find a call made by this sighting and not one of the
        // round before.
        m_pWorld->m_Trace.clear();
        // The sighting names the body 4242 with bit 8 set, yet the record must name the player.
        // The last case below leaves bit 8 out and stays a sighting of a body.
        See(s, 4242u, Bit(29) | Bit(8));
        PerceptionRecord r{};
        ASSERT_TRUE(Sent(&r));
        EXPECT_EQ(r.m_lKind, 1u);
        EXPECT_EQ(r.m_rSource, m_rTesker);
        EXPECT_EQ(r.m_lSuit, 3u);
        EXPECT_EQ(r.m_lLevel, 4u);
        EXPECT_EQ(r.m_lReason, c.m_lReason);
        // The converter also keeps the target and his suit for itself; a later sighting of the
        // same target in the same suit is matched against these two.
        EXPECT_EQ(Vars(s)->m_rFightTarget, m_rTesker);
        EXPECT_EQ(Vars(s)->m_lFightTargetSuit, 3u);
        EXPECT_TRUE(Vars(s)->m_lPerceptionFlags & kPcSuspectInSight);
        // The call is compared as the full text of its trace line: own geom, target, suit. The
        // cast to int32_t matters for a geom ref with its top bit set, which is then spelled as a
        // negative number.
        const std::string fight = "Fightcontroller__Updatetargetinfo(" +
                                  std::to_string(static_cast<int32_t>(s->m_pInfo->m_pRoot->m_rGeom)) + ", " +
                                  std::to_string(m_rTesker) + ", 3)";
        EXPECT_NE(std::find(m_pWorld->m_Trace.begin(), m_pWorld->m_Trace.end(), fight), m_pWorld->m_Trace.end());
    }
    // A body the player wears the suit of.
    StandardAnswers();
    // The suit the player wears equals the body's original suit. That marks the suit as suspected,
    // exactly once, while the record stays kind 11.
    m_pWorld->Word("Silevelcontrol__Getcurrentteskersuit", 3);
    m_pWorld->Word("Ztk3Actor__Getoriginalsuit", 3);
    ZScriptC* s = NewConverter("Other");
    Record(14);
    KvLib::g_iNotes = 0;
    See(s, 4242u, Bit(29));
    PerceptionRecord r{};
    ASSERT_TRUE(Sent(&r));
    EXPECT_EQ(r.m_lKind, 11u);
    EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Setsuspectedsuit"), 1);
}

// Trail numbers outside the five-entry table send nothing and touch nothing beside it.
TEST_F(PerceptionClassify, BloodTrailsOutsideTheTableSendNothing)
{
    m_pWorld->Word("Bloodtrail__Isbloodtrail", 1);
    ZScriptC* s = NewConverter();
    Record(14);
    // A reference to the live statics, through which the cases further down set up the trail
    // table; the next line takes a copy to compare with.
    SPerceptionconverterStatics& statics = Records().m_Statics;
    const SPerceptionconverterStatics before = statics;
    // -1 and 5 lie directly beside the valid indices 0 to 4. The other two would reach far outside
    // the table if they were used as an index.
    for (int64_t n : {-1, 5, 1000, -1000000}) {
        SCOPED_TRACE(n);
        KvLib::g_iNotes = 0;
        // Answers of natives are 64-bit words, so -1 goes in with all bits set. Read as signed or
        // unsigned, it must be turned away.
        m_pWorld->Word("Bloodtrail__Gettrailnumber", static_cast<uint64_t>(n));
        See(s, 4242u, 0);
        EXPECT_TRUE(Noted(14).empty());
    }
    // All the statics are compared and not just the trail table, so a write that landed in a
    // neighbouring field would show as well.
    EXPECT_EQ(std::memcmp(&before, &statics, sizeof before), 0);
    // Inside it: three sightings close a trail, and a handled one is only for armed characters.
    struct SCase {
        // Two earlier sightings still let the trail through, three close it even for an armed
        // character. A handled trail with no sightings is sent for an armed character and dropped
        // for an unarmed one.
        uint32_t m_lSightings;
        uint8_t m_bHandled;
        bool m_bArmed;
        bool m_bSent;
    } cases[] = {{2, 0, false, true}, {3, 0, true, false}, {0, 1, false, false}, {0, 1, true, true}};
    for (const SCase& c : cases) {
        KvLib::g_iNotes = 0;
        // Index 4 is the last valid entry, so the upper limit is tested from the inside too.
        m_pWorld->Word("Bloodtrail__Gettrailnumber", 4);
        // The entry is written anew for each case, so that no case depends on what the sighting
        // before it left there.
        statics.m_aBloodTrails[4] = {c.m_lSightings, 0, c.m_bHandled};
        // One converter serves all four cases, so the armed bit has to be cleared as well as set.
        Vars(s)->m_lPerceptionFlags = c.m_bArmed ? (Vars(s)->m_lPerceptionFlags | kPcArmed)
                                                 : (Vars(s)->m_lPerceptionFlags & ~kPcArmed);
        See(s, 4242u, 0);
        std::vector<PerceptionRecord> sent = Noted(14);
        // The ASSERT also guards sent[0] below, which must not be read from an empty list.
        ASSERT_EQ(sent.size(), c.m_bSent ? 1u : 0u) << c.m_lSightings << " " << int(c.m_bHandled);
        if (c.m_bSent) {
            EXPECT_EQ(sent[0].m_lKind, 12u);
            EXPECT_EQ(sent[0].m_lLevel, 2u);
        }
    }
}

TEST_F(PerceptionClassify, SoundsAreGradedByKind)
{
    ZScriptC* s = NewConverter();
    Record(14);
    struct SCase {
        uint32_t m_lKind;
        uint32_t m_lReason;
        uint64_t m_lInFront;
        float m_fLost;
        uint32_t m_lLevel;
    } cases[] = {
        {HeardDoor, 0, 0, 0.0f, 0},          {HeardBulletImpact, 0, 0, 0.0f, 4}, {HeardShot, 0, 0, 0.0f, 3},
        {HeardSilencedShot, 0, 0, 0.0f, 2},  {HeardHelpRequest, 0, 0, 0.0f, 3},  {HeardTeskerSuspicious, 0, 0, 0.0f, 3},
        {HeardTeskerThreatening, 0, 0, 0.0f, 4},
        // Footsteps: not in front and more than 2.5 s after the player was lost, or reason 16.
        {HeardFootsteps, 0, 0, 0.0f, 1},     {HeardFootsteps, 0, 1, 0.0f, 0},   {HeardFootsteps, 0, 0, 8.0f, 0},
        {HeardFootsteps, 16, 1, 8.0f, 1},    {Damaged, 0, 0, 0.0f, 0},
    };
    // At time 10 a player lost at 0.0 has been gone for 10 s and a footstep gets level 1; lost at
    // 8.0 he has been gone for 2 s and it gets 0. Reason 16 gives 1 although the source is in
    // front and the loss is recent.
    m_fNow = 10.0f;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_lKind);
        KvLib::g_iNotes = 0;
        // All sounds go to the same converter, so the stored level is put back to 0; a level kept
        // from a louder sound before could otherwise bear on the next row.
        Vars(s)->m_StoredPerception.m_lLevel = 0;
        Vars(s)->m_fTeskerLostTime = c.m_fLost;
        m_pWorld->Word("Ztk3Actor__Objectisinfront", c.m_lInFront);
        PerceptionRecord p{};
        p.m_lKind = c.m_lKind;
        p.m_lLevel = 5;  // the engine's level of a sound is replaced by its grade
        p.m_lReason = c.m_lReason;
        // Damaged goes in with level 0 and must come out with 0: the grading of sounds does not
        // raise it.
        if (c.m_lKind == Damaged)
            p.m_lLevel = 0;
        Perceive(s, p);
        std::vector<PerceptionRecord> r = Noted(14);
        // Exactly one record reaches slot 14 for each sound, also for those graded 0.
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].m_lLevel, c.m_lLevel);
    }
    // A deaf character does not grade sounds (and its filter ignores them).
    KvLib::g_iNotes = 0;
    // Slot 14 gets its own function back, so the deaf character's shot takes the normal way
    // through it while slot 15 is being recorded.
    Records().m_apFunctions[14] = &Records().m_aSlots[14];
    Record(15);
    Vars(s)->m_lPerceptionFlags |= kPcDeaf;
    PerceptionRecord shot{};
    shot.m_lKind = HeardShot;
    Perceive(s, shot);
    EXPECT_TRUE(Noted(15).empty());
}

// A camera watcher's sighting: the camera word and the record go to the own geom as
// "cameraperception"; nothing comes back to the script as "perception".
TEST_F(PerceptionClassify, ACameraSightingGoesToTheOwnGeomAsCameraPerception)
{
    m_pWorld->Float("Zgeom__Getdistancetoobject", 700.0f);
    m_pWorld->Vec3("Scene__Getobjectposition", 1.0f, 2.0f, 3.0f);
    m_fNow = 33.0f;
    ZScriptC* s = NewConverter();
    Record(14);
    KvLib::g_iNotes = 0;
    m_pWorld->m_Trace.clear();
    kvntest::STestGeom::Log().clear();
    const uint32_t camera = 9;
    // The last argument is the camera word. Being non-zero here, it sends the record out as a
    // message instead of down the road through slot 14.
    Alllevels_Perceptionconverter_ClassifyVisualPerception(Root(s), 4242u, Bit(29) | Bit(6), 0, camera);
    EXPECT_TRUE(Noted(14).empty());
    PerceptionRecord r{};
    // The expected record is built by hand. Bits 29 and 6 give level 2 and reason 0, as in the
    // "new body" row; the fields not set here must be zero, since the hash covers them too.
    r.m_lKind = SeenBody;
    r.m_fDistance = 700.0f;
    r.m_afPosition[0] = 1.0f;
    r.m_afPosition[1] = 2.0f;
    r.m_afPosition[2] = 3.0f;
    r.m_rSource = 4242;
    r.m_lLevel = 2;
    r.m_fTime = 33.0f;
    // The message body is the 4-byte camera word followed directly by the record: 4 + 40 = 44
    // bytes, the size the message table must give for 2336.
    uint8_t body[44];
    std::memcpy(body, &camera, 4);
    std::memcpy(body + 4, &r, sizeof r);
    ASSERT_EQ(GetMessageBodySize(2336), 44);
    // The trace shows a payload only as a hash, so the test hashes its own 44 bytes. The geom is
    // printed by its low 16 bits, hence the mask.
    char expected[96];
    std::snprintf(expected, sizeof expected, "send SendCommand 2336 to %u #%08x",
                  static_cast<unsigned>(Root(s)->m_rGeom & 0xFFFFu), static_cast<unsigned>(ScriptPayloadHash(body, 44)));
    // Comparing the whole list also proves that this is the one message sent.
    EXPECT_EQ(m_pWorld->Lines("send "), (std::vector<std::string>{expected}));
    const std::vector<std::string>& log = kvntest::STestGeom::Log();
    // The message must also arrive: the geom's log shows it as a class command.
    EXPECT_NE(std::find(log.begin(), log.end(), "Guard:ClassCommand(2336)"), log.end());
}

// A body with the player near, seen after he was seen in a forbidden zone (bit 27 of his last
// sighting) with bit 6 or 5, is a sighting of him; without that earlier sighting it stays a body.
TEST_F(PerceptionClassify, ABodyAfterThePlayerWasSeenInAForbiddenZoneIsASightingOfHim)
{
    // Both rounds use these same flags, bit 27 included, so the difference in the results can only
    // come from the earlier sighting of the player.
    const uint32_t body = Bit(29) | Bit(27) | Bit(8) | Bit(6);
    for (bool zone : {true, false}) {
        SCOPED_TRACE(zone);
        StandardAnswers();
        m_pWorld->Word("Silevelcontrol__Getcurrentteskersuit", 3);
        // The body's original suit 1 differs from the player's 3, which keeps the rule of the
        // taken suit out of this test.
        m_pWorld->Word("Ztk3Actor__Getoriginalsuit", 1);
        m_pWorld->Word("Ztk3Actor__Iswearingclothes", 1);
        // Dragging and killing would each turn the body into a sighting of the player by
        // themselves, so both are answered with no.
        m_pWorld->Word("Ztk3Actor__Isteskerdraggingactor", 0);
        m_pWorld->Word("Ztk3Actor__Isactorbeingkilled", 0);
        ZScriptC* s = NewConverter(zone ? "Zone" : "NoZone");
        Record(14);
        // The converter ignores zones, so the first sighting is not reported as a zone perception.
        // Its flags are remembered all the same, and that is what the rule for the body needs.
        ASSERT_TRUE(Vars(s)->m_lPerceptionFlags & kPcIgnoreZones);
        if (zone)
            See(s, m_rTesker, Bit(28) | Bit(27));
        // Drops the note of the player's own sighting; Sent() must speak of the body.
        KvLib::g_iNotes = 0;
        m_pWorld->m_Trace.clear();
        See(s, 4242u, body);
        PerceptionRecord r{};
        ASSERT_TRUE(Sent(&r));
        const std::string fight = "Fightcontroller__Updatetargetinfo(" + std::to_string(Root(s)->m_rGeom) + ", " +
                                  std::to_string(m_rTesker) + ", 3)";
        const bool fought = std::find(m_pWorld->m_Trace.begin(), m_pWorld->m_Trace.end(), fight) != m_pWorld->m_Trace.end();
        if (zone) {
            EXPECT_EQ(r.m_lKind, 1u);
            EXPECT_EQ(r.m_rSource, m_rTesker);
            EXPECT_EQ(r.m_lSuit, 3u);
            EXPECT_EQ(r.m_lReason, 7u);
            EXPECT_EQ(r.m_lLevel, 4u);
            EXPECT_TRUE(fought);
        } else {
            EXPECT_EQ(r.m_lKind, 11u);
            EXPECT_EQ(r.m_rSource, 4242u);
            EXPECT_FALSE(fought);
        }
    }
}

// The fight target seen again in the same suit: the stored perception takes the new distance,
// position, time and suit and keeps its kind, source and level.
TEST_F(PerceptionClassify, TheFightTargetSeenAgainUpdatesTheStoredPerceptionButNotItsLevel)
{
    m_pWorld->Word("Silevelcontrol__Getcurrentteskersuit", 2);
    m_pWorld->Float("Zgeom__Getdistancetoobject", 250.0f);
    m_pWorld->Vec3("Scene__Getobjectposition", 4.0f, 5.0f, 6.0f);
    ZScriptC* s = NewConverter();
    Record(14);
    SPerceptionconverterVars* v = Vars(s);
    // A reference into the converter's variables: the checks at the end read what the sighting
    // changed in place.
    PerceptionRecord& stored = v->m_StoredPerception;
    stored = PerceptionRecord{};
    stored.m_lKind = SeenInUnallowedZone;
    stored.m_lLevel = 5;
    stored.m_rSource = m_rTesker;
    stored.m_fDistance = 1000.0f;
    // Suit 7 differs from the current suit 2, as do the old distance and time from the new ones,
    // so each updated field can be seen to change.
    stored.m_lSuit = 7;
    stored.m_fTime = 5.0f;
    stored.m_lReason = 5;
    v->m_rFightTarget = m_rTesker;
    // Must equal the current suit answered above, as the update is for a target seen again in the
    // same suit.
    v->m_lFightTargetSuit = 2;
    m_fNow = 40.0f;
    KvLib::g_iNotes = 0;
    See(s, m_rTesker, Bit(28));
    PerceptionRecord r{};
    ASSERT_TRUE(Sent(&r));
    // The record sent on is of kind 1, while the stored one below keeps SeenInUnallowedZone: the
    // two are not simply copied over each other.
    EXPECT_EQ(r.m_lKind, 1u);
    EXPECT_EQ(stored.m_fDistance, 250.0f);
    EXPECT_EQ(stored.m_afPosition[0], 4.0f);
    EXPECT_EQ(stored.m_afPosition[2], 6.0f);
    EXPECT_EQ(stored.m_fTime, 40.0f);
    EXPECT_EQ(stored.m_lSuit, 2u);
    EXPECT_EQ(stored.m_lKind, static_cast<uint32_t>(SeenInUnallowedZone));
    // The level stays at 5 however the new sighting was graded.
    EXPECT_EQ(stored.m_lLevel, 5u);
    EXPECT_EQ(stored.m_rSource, m_rTesker);
    EXPECT_EQ(stored.m_lReason, 5u);
}

// The level asks slot 2 for itself, also when the sighting is hostile anyway: a derived class's
// slot 2 runs once for the kind and once for the level.
TEST_F(PerceptionClassify, TheLevelAsksSlot2AlsoForAHostileSighting)
{
    ZScriptC* s = NewConverter();
    Record(2);
    // The first flags are hostile through bit 24, the second are a plain sighting of the player;
    // both must ask slot 2 twice. A level step that skipped the question for hostile sightings
    // would leave a single note in the first round.
    for (uint32_t flags : {Bit(28) | Bit(24), Bit(28)}) {
        SCOPED_TRACE(flags);
        KvLib::g_iNotes = 0;
        // Five seconds on, so that the one-second limit on the recognition roll does not make the
        // rounds differ.
        m_fNow += 5.0f;
        See(s, m_rTesker, flags);
        EXPECT_EQ(NotedSlots(), (std::vector<uint32_t>{2, 2}));
    }
    // The view flag decides the level before slot 2 is asked.
    KvLib::g_iNotes = 0;
    See(s, m_rTesker, Bit(28) | Bit(12));
    EXPECT_EQ(NotedSlots(), (std::vector<uint32_t>{2}));
}

TEST(PerceptionSounds, EngineSoundNamesMapToKinds)
{
    // The kinds are written as numbers, so renumbering the enumeration fails here. -1 stands for a
    // name that must not be found, such as "door" in lower case or the empty name.
    const std::pair<const char*, int> cases[] = {
        {"Shot", 19},          {"ShotSilenced", 25},     {"Pain", 20},          {"Die", 23},
        {"Strangulate", 24},   {"CutThroat", 26},        {"FootStep", 29},      {"Weapon_Reload", 27},
        {"BulletImpact", 21},  {"Explosion", 22},        {"HelpRequest", 31},   {"DOOR", 32},
        {"DISTRACTION", 30},   {"Moaning", 28},          {"TeskerSuspicious", 33}, {"TeskerThreatening", 34},
        {"ShotLowVelAmmo", 25}, {"WeaponDrawn", -1},     {"Alarm_local", -1},   {"Alarm_global", -1},
        {"door", -1},          {"", -1},
    };
    for (const auto& c : cases) {
        // 99 is none of the expected kinds 19 to 34, so a match that failed to write the kind
        // would be noticed.
        uint32_t kind = 99;
        EXPECT_EQ(PerceptionSoundKind(c.first, &kind), c.second >= 0) << c.first;
        if (c.second >= 0)
            EXPECT_EQ(kind, static_cast<uint32_t>(c.second)) << c.first;
    }
    // A null name is turned away before the table is searched, and the null kind is not written
    // through.
    EXPECT_FALSE(PerceptionSoundKind(nullptr, nullptr));
}

}  // namespace
