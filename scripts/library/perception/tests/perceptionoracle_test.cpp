// The converter's classification of sightings against tests/fixtures/perception_oracle.py, the
// rule lists written out in Python: 20,000 seeded cases, each a sighting with its answers from
// the natives, agree on whether a record is sent, its kind, level and reason, and how many
// random values the roll drew.
#include "scripts/library/perception/tests/perceptiontestsupport.h"

#include "tests/support/testsupport.h"

#include <sstream>
#include <string>

namespace {

using kvntest::PerceptionBench;

// One line of the script's output, in the order Parse reads it: what the natives and variables
// give first, then the five expected answers from sent to draws. Whole numbers are all int64_t and
// fractions all double, so that the two lambdas in the test, each taking one type of member
// pointer, can reach any answer field.
struct SOracleCase {
    int64_t tesker, flags, flags2, pf, notoriety;
    double dist;
    int64_t recognizable, ownsuit;
    double r1, r2;
    int64_t bodybag, itemelev, ownelev, container, allowed;
    double itemdist;
    int64_t bloodtrail, trail, sightings, handled, maybebagged, ragdolls, projectiles, weapontype, teskervisible,
        alert;
    double runrange;
    int64_t same, lastshot, dragging, killed, wearing, origsuit, playersuit;
    int64_t sent, kind, level, reason, draws;
};

// Reads the fields by white space, in the order the Python script prints them; a field added on
// one side must be added at the same place on the other. A short line or a word that is no number
// sets the stream's fail bit and gives false. Text left over after the last field is not noticed.
bool Parse(const std::string& line, SOracleCase* c)
{
    std::istringstream in(line);
    in >> c->tesker >> c->flags >> c->flags2 >> c->pf >> c->notoriety >> c->dist >> c->recognizable >> c->ownsuit >>
        c->r1 >> c->r2 >> c->bodybag >> c->itemelev >> c->ownelev >> c->container >> c->allowed >> c->itemdist >>
        c->bloodtrail >> c->trail >> c->sightings >> c->handled >> c->maybebagged >> c->ragdolls >> c->projectiles >>
        c->weapontype >> c->teskervisible >> c->alert >> c->runrange >> c->same >> c->lastshot >> c->dragging >>
        c->killed >> c->wearing >> c->origsuit >> c->playersuit >> c->sent >> c->kind >> c->level >> c->reason >>
        c->draws;
    return !in.fail();
}

class PerceptionOracle : public PerceptionBench {};

TEST_F(PerceptionOracle, TwentyThousandSeededSightingsAgreeWithTheRuleLists)
{
    kvntest::SProcessResult py =
        kvntest::RunPython({kvntest::FixturePath("perception_oracle.py"), "cases", "20000", "152"});
    // Checked before the output is read, so that a Python error shows its own message and not a
    // parse failure.
    ASSERT_EQ(py.exitCode, 0) << py.err;
    std::vector<SOracleCase> cases;
    std::istringstream lines(py.out);
    for (std::string line; std::getline(lines, line);) {
        SOracleCase c{};
        ASSERT_TRUE(Parse(line, &c)) << line;
        cases.push_back(c);
    }
    // Besides proving the run complete, this makes the address of the first case valid. The vector
    // does not grow after this point, so pointers into it stay good.
    ASSERT_EQ(cases.size(), 20000u);

    // Every answer reads the case in hand.
    const SOracleCase* c = &cases[0];
    // The stored function holds the variable c by reference and the member pointer by value.
    // Moving c to another case therefore changes every answer at once with no new registration,
    // while field, a parameter, would be gone once this lambda returns.
    auto word = [&](const char* row, int64_t SOracleCase::*field) {
        m_pWorld->Function(row, [&c, field](ScriptCall* call) { call->m_lWordResult = static_cast<uint32_t>(c->*field); });
    };
    auto real = [&](const char* row, double SOracleCase::*field) {
        m_pWorld->Function(row, [&c, field](ScriptCall* call) { call->m_fFloatResult = static_cast<float>(c->*field); });
    };
    word("Silevelcontrol__Isteskerrecognizable", &SOracleCase::recognizable);
    word("Silevelcontrol__Isteskerwearingteskersuit", &SOracleCase::ownsuit);
    word("Ztk3Actor__Isbodybag", &SOracleCase::bodybag);
    word("Item__Isitemontopofelevator", &SOracleCase::itemelev);
    word("Ztk3Actor__Isinorusingelevator", &SOracleCase::ownelev);
    word("Item__Isitemcontainer", &SOracleCase::container);
    word("Silevelcontrol__Iscontainerallowedhere", &SOracleCase::allowed);
    word("Bloodtrail__Isbloodtrail", &SOracleCase::bloodtrail);
    word("Bloodtrail__Gettrailnumber", &SOracleCase::trail);
    word("Ztk3Actor__Maybebodybagged", &SOracleCase::maybebagged);
    word("Ztk3Actor__Getnumberofavailableragdolls", &SOracleCase::ragdolls);
    word("Tk3Weapon__Weaponfiresprojectiles", &SOracleCase::projectiles);
    word("Tk3Weapon__Getweapontype", &SOracleCase::weapontype);
    word("Ztk3Actor__Isteskervisible", &SOracleCase::teskervisible);
    word("Ztk3Actor__Isteskerdraggingactor", &SOracleCase::dragging);
    word("Ztk3Actor__Isactorbeingkilled", &SOracleCase::killed);
    word("Ztk3Actor__Iswearingclothes", &SOracleCase::wearing);
    word("Ztk3Actor__Getoriginalsuit", &SOracleCase::origsuit);
    word("Silevelcontrol__Getcurrentteskersuit", &SOracleCase::playersuit);
    real("Zgeom__Getdistancetoobject", &SOracleCase::dist);
    real("Scene__Getdistancebetweenobjects", &SOracleCase::itemdist);
    int draw = 0;
    // The first draw of a case gives r1 and any later one r2. The counter is also a result: a roll
    // that draws once too often, or not at all, fails the case even when the record agrees.
    m_pWorld->Function("Engine__Random", [&c, &draw](ScriptCall* call) {
        call->m_fFloatResult = static_cast<float>(draw++ == 0 ? c->r1 : c->r2);
    });
    m_pWorld->m_bTrace = false;

    ZScriptC* s = NewConverter();
    // Slot 14 is where the converter sends its finished record; recording it lets the test read
    // the record back with Noted(14).
    Record(14);
    SPerceptionconverterVars* v = Vars(s);
    SPerceptionconverterStatics& statics = Records().m_Statics;
    const uint32_t kOther = 4242;
    int failures = 0;
    // Stops after 20 failures, so that one broken rule does not print thousands of cases.
    for (size_t i = 0; i < cases.size() && failures < 20; ++i) {
        c = &cases[i];
        // Each case gets a time of its own, two seconds after the one before: 100, 102, 104 and so
        // on. The last shot below is placed one second before it.
        m_fNow = 100.0f + 2.0f * static_cast<float>(i);
        const uint32_t seen = c->tesker ? m_rTesker : kOther;
        v->m_lPerceptionFlags = static_cast<uint32_t>(c->pf) | kPcLookAtPerceived;
        // One converter serves all the cases, so what a sighting leaves behind is set anew here;
        // otherwise a result would depend on the cases before it.
        v->m_lLastTeskerFlags = v->m_lLastTeskerFlags2 = 0;
        v->m_lAlertLevel = static_cast<uint32_t>(c->alert);
        // The fight target is the geom now seen, or none. Its suit is filled in only when that
        // geom is also the tesker, with the same number the native gives as his current suit.
        v->m_rFightTarget = c->same ? seen : 0;
        v->m_lFightTargetSuit = c->same && c->tesker ? static_cast<uint32_t>(c->playersuit) : 0;
        v->m_LastShotPerception = {};
        if (c->lastshot) {
            v->m_LastShotPerception.m_rSource = m_rTesker;
            v->m_LastShotPerception.m_fTime = m_fNow - 1.0f;
        }
        v->m_StoredPerception = {};
        v->m_StoredPerception.m_lKind = NoPerception;
        statics.m_iNotoriety = static_cast<int32_t>(c->notoriety);
        statics.m_DifficultySettings.RunSuspiciousRange = static_cast<float>(c->runrange);
        // The native may answer with a trail number outside the table; only 0 to 4 have an entry
        // to fill.
        if (c->trail >= 0 && c->trail <= 4)
            statics.m_aBloodTrails[c->trail] = {static_cast<uint32_t>(c->sightings), 0,
                                                static_cast<uint8_t>(c->handled)};
        KvLib::g_iNotes = 0;
        draw = 0;
        See(s, seen, static_cast<uint32_t>(c->flags), static_cast<uint32_t>(c->flags2));
        std::vector<PerceptionRecord> sent = Noted(14);
        // Kind, level and reason are compared only if a record came. When one was expected and
        // none came, the sizes differ first, so sent[0] is not touched on an empty vector.
        const bool ok = static_cast<int64_t>(sent.size()) == c->sent && draw == c->draws &&
                        (sent.empty() || (sent[0].m_lKind == c->kind && sent[0].m_lLevel == c->level &&
                                          sent[0].m_lReason == c->reason));
        if (!ok) {
            ++failures;
            ADD_FAILURE() << "case " << i << ": expected sent " << c->sent << " kind " << c->kind << " level "
                          << c->level << " reason " << c->reason << " draws " << c->draws << "; got sent "
                          << sent.size() << " kind " << (sent.empty() ? -1 : int(sent[0].m_lKind)) << " level "
                          << (sent.empty() ? -1 : int(sent[0].m_lLevel)) << " reason "
                          << (sent.empty() ? -1 : int(sent[0].m_lReason)) << " draws " << draw << " (flags 0x"
                          << std::hex << c->flags << " pf 0x" << c->pf << std::dec << ")";
        }
    }
    // A count of 20 here means that the loop broke off early and later cases were not run.
    EXPECT_EQ(failures, 0);
}

}  // namespace
