// The armed bartender: the bar's layout against a numpy oracle and as the start lays it out, the
// readiness check with each condition failing alone, the requests (taken at Neutral on duty,
// lost when alerted, a second replacing the first, withdrawn), no answer for a spot without a
// bar guest's script, and the routine: the polish or the wipe by the draw, a request served
// before the cleaning with the glass's place told to the spot.
#include "scripts/library/civilian/armedbartender.h"
#include "scripts/library/civilian/tests/civiliantestsupport.h"

#include "engine/script/scriptsave.h"
#include "script/scriptmsgids.h"
#include "tests/support/scriptsavebytes.h"
#include "tests/support/testsupport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <sstream>

namespace {

constexpr uint32_t kBttBar = 0x6101, kBttSpot = 0x6102, kBttGlass = 0x6103, kBttGlassMarker = 0x6104,
                   kBttBottle = 0x6105, kBttBottleMarker = 0x6106, kBttTableCloth = 0x6107, kBttGlassCloth = 0x6108;

class Armedbartender : public kvntest::CivilianBench {
protected:
    void SetUp() override
    {
        CivilianBench::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->NameState(&Bt().m_aStates[kBt_RunBartenderRoutineState].m_State, "RunBartenderRoutineState");
        for (const char* row : {"Zgeom__Setposdir", "Zgeom__Copyobjectposdir", "Ztk3Actor__Lockubanim", "Item__Hideitem",
                                "Item__Showitem", "Item__Getowner", "Dialog__Isplaying", "Ztk3Actor__Setweapontemplate",
                                "Ztk3Actor__Currentweaponcanbeholstered"})
            m_pWorld->Word(row, 0);
        m_pWorld->Float("Scene__Getdistancebetweenobjects", 20.0f);
        m_pWorld->Float("Engine__Random", 0.5f);
        m_pWorld->Function("Zlink__Getmetakeyframenr", [](ScriptCall* c) { c->m_lWordResult = c->m_aWords[2] == 0 ? 40 : 90; });
        m_pWorld->Function("Zgeom__Getposdir", [](ScriptCall* c) {
            float* p = reinterpret_cast<float*>(c->m_aWords[1]);
            float* d = reinterpret_cast<float*>(c->m_aWords[2]);
            const bool bar = c->m_aWords[0] == kBttBar;
            p[0] = bar ? 500.0f : 1.0f, p[1] = bar ? 0.0f : 95.0f, p[2] = bar ? -200.0f : 2.0f;
            d[0] = 0.0f, d[1] = 0.0f, d[2] = 1.0f;
        });
        Note(&Bf().m_WalkToWaypoint, "walkwaypoint", 0.0f, 2);
        Note(&Hm().m_aSlots[HmAttachItemToLeftHand::kIndex - kHmFirstOwnSlot], "attachleft", 0.0f, 2);
        Note(&Hm().m_aSlots[HmDetachItemFromLeftHand::kIndex - kHmFirstOwnSlot], "detachleft", 0.0f, 2);
        Note(&Hm().m_AttachItemToRightHand, "attachright", 0.0f, 2);
        Note(Hm().m_apFunctions[HmCopyActorToReference::kIndex], "copyactor", 0.0f, 3);
        Replace(Bf().m_apFunctions[BfPlayAnimationRangeAndWait::kIndex], &BttRange);
    }
    // A range: "range <anim> <first> <last>", one frame long.
    static float BttRange(_ScriptState* ctx)
    {
        KVN_BEGIN(SBfAnimRangeArgs, 0);
        if (kvntest::g_CvNotes.m_pWorld)
            kvntest::g_CvNotes.m_pWorld->Note("range " + std::to_string(self->m_Locals.m_nAnim) + " " +
                                              std::to_string(static_cast<int>(self->m_Locals.m_fFirst)) + " " +
                                              std::to_string(static_cast<int>(self->m_Locals.m_fLast)));
        KVN_SLEEP(kBfWaitFrame);
        KVN_RETURN();
        KVN_END();
    }
    SArmedbartenderRecords& Bt() const { return Module().m_pLibrary->m_Armedbartender; }
    ZScriptC* NewBartender(const char* name, int settle = 2)
    {
        std::vector<uint8_t> b = PropsBytes(kvntest::SCvProps{});
        b.resize(b.size() + 9);  // unarmed
        for (uint32_t w : {kBttBar, kBttSpot, kBttGlass, kBttGlassMarker, kBttBottle, kBttBottleMarker, kBttTableCloth,
                           kBttGlassCloth, 2u})
            for (int i = 0; i < 4; ++i)
                b.push_back(static_cast<uint8_t>(w >> (8 * i)));
        return NewCharacter("alllevels_armedbartender", &Bt().m_Class, name, b, settle);
    }
    static SArmedbartenderVars* BVs(ZScriptC* s) { return BtVars(Root(s)); }
    static bool Ready(ZScriptC* s)
    {
        SBtReadyArgs a{};
        PcCallSlot<BtCheckReadyToServeGuest>(Root(s), a);
        return a.m_lResult != 0;
    }
    // The request, taken by the call the handler queues (run at the next schedule).
    void GiveGlass(ZScriptC* s, uint32_t guest, uint8_t option)
    {
        uint8_t m[8] = {};
        std::memcpy(m, &guest, 4);
        m[4] = option;
        s->Command(kScriptMsg_ev_giveglass, m);
        Frames(s, 1);
    }
};

// The oracle's bars; then the start: bottle, glass and spot placed from the bar waypoint (500, 0,
// -200) facing +z at each one's own height 95, the markers copied from them.
TEST_F(Armedbartender, TheBarsLayoutIsTheOraclesAndTheStartLaysItOut)
{
    kvntest::SProcessResult py = kvntest::RunPython({kvntest::FixturePath("placement_oracle.py"), "bar"});
    ASSERT_EQ(py.exitCode, 0) << py.err;
    const float rows[3][3] = {{-50.87f, -32.0f, 0.0f}, {-63.0f, -10.0f, 0.0f}, {-113.0f, -12.0f, 1.0f}};
    std::istringstream lines(py.out);
    int n = 0;
    for (std::string line; std::getline(lines, line); ++n) {
        std::istringstream in(line);
        float p[3], d[3], h, want[18];
        std::string arrow;
        in >> p[0] >> p[1] >> p[2] >> d[0] >> d[1] >> d[2] >> h >> arrow;
        for (float& w : want)
            in >> w;
        ASSERT_FALSE(in.fail()) << line;
        for (int k = 0; k < 3; ++k) {
            float q[3], e[3];
            BtBarPlacement(p, d, h, rows[k][0], rows[k][1], rows[k][2] != 0.0f, q, e);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(q[i], want[6 * k + i], 1e-3f * (1.0f + std::fabs(want[6 * k + i]))) << line;
                EXPECT_FLOAT_EQ(e[i], want[6 * k + 3 + i]) << line;
            }
        }
    }
    EXPECT_EQ(n, 12);

    std::vector<std::vector<float>> placed;
    m_pWorld->Function("Zgeom__Setposdir", [&placed](ScriptCall* c) {
        std::vector<float> row = {static_cast<float>(c->m_aWords[0])};
        for (int k = 1; k <= 2; ++k)
            for (int i = 0; i < 3; ++i)
                row.push_back(reinterpret_cast<const float*>(c->m_aWords[k])[i]);
        placed.push_back(row);
    });
    ZScriptC* b = NewBartender("Layout");
    const std::vector<std::vector<float>> want = {
        {static_cast<float>(kBttBottle), 500.0f - 32.0f, 95.0f, -200.0f - 50.87f, 0, 0, 1},
        {static_cast<float>(kBttGlass), 500.0f - 10.0f, 95.0f, -200.0f - 63.0f, 0, 0, 1},
        {static_cast<float>(kBttSpot), 500.0f - 12.0f, 95.0f, -200.0f - 113.0f, -0.0f, -0.0f, -1}};
    ASSERT_EQ(placed.size(), 3u);
    for (size_t r = 0; r < 3; ++r)
        for (size_t i = 0; i < 7; ++i)
            EXPECT_NEAR(placed[r][i], want[r][i], 1e-3f) << r << " " << i;
    const std::string g = std::to_string(BfOwnGeom(Root(b)) & 0xFFFFu);
    EXPECT_EQ(Rows({"Zgeom__Copyobjectposdir"}).size() >= 2, true);
    EXPECT_EQ(Rows({"Zgeom__Copyobjectposdir"})[0],
              "Zgeom__Copyobjectposdir(" + std::to_string(kBttBottleMarker) + ", " + std::to_string(kBttBottle) + ")");
    EXPECT_EQ(Rows({"Zgeom__Copyobjectposdir"})[1],
              "Zgeom__Copyobjectposdir(" + std::to_string(kBttGlassMarker) + ", " + std::to_string(kBttGlass) + ")");
    EXPECT_EQ(BVs(b)->m_nBartenderFlags & (kBtOnDuty | kBtServing | kBtRequestPending), kBtOnDuty);
    EXPECT_EQ(Current(b), &Bt().m_aStates[kBt_RunBartenderRoutineState].m_State);
    (void)g;
}

// Ready exactly when every condition holds; each failing alone (100.01 away, held, a dialogue,
// serving, off duty) says no; 100 away is still on the marker. Ready or not, a guest spot without
// a bar guest's script is never answered.
TEST_F(Armedbartender, ReadinessFailsOnEachConditionAloneAndAMissingGuestScriptGetsNoAnswer)
{
    ZScriptC* b = NewBartender("Ready");
    struct SCase {
        const char* m_pWhat;
        float m_fGlassAway, m_fBottleAway;
        uint32_t m_rGlassOwner, m_rBottleOwner, m_lDialogue;
        uint8_t m_nFlags;
        bool m_bReady;
    };
    const SCase cases[] = {
        {"all on their markers", 20.0f, 20.0f, 0, 0, 0, kBtOnDuty, true},
        {"both at 100", 100.0f, 100.0f, 0, 0, 0, kBtOnDuty, true},
        {"glass 100.01 away", 100.01f, 20.0f, 0, 0, 0, kBtOnDuty, false},
        {"bottle 100.01 away", 20.0f, 100.01f, 0, 0, 0, kBtOnDuty, false},
        {"glass held", 20.0f, 20.0f, 77, 0, 0, kBtOnDuty, false},
        {"bottle held", 20.0f, 20.0f, 0, 77, 0, kBtOnDuty, false},
        {"a dialogue", 20.0f, 20.0f, 0, 0, 1, kBtOnDuty, false},
        {"serving", 20.0f, 20.0f, 0, 0, 0, kBtOnDuty | kBtServing, false},
        {"off duty", 20.0f, 20.0f, 0, 0, 0, 0, false},
    };
    for (const SCase& k : cases) {
        SCOPED_TRACE(k.m_pWhat);
        m_pWorld->Function("Scene__Getdistancebetweenobjects", [k](ScriptCall* c) {
            c->m_fFloatResult = c->m_aWords[0] == kBttGlass ? k.m_fGlassAway : k.m_fBottleAway;
        });
        m_pWorld->Function("Item__Getowner", [k](ScriptCall* c) {
            c->m_lWordResult = c->m_aWords[0] == kBttGlass ? k.m_rGlassOwner : k.m_rBottleOwner;
        });
        m_pWorld->Word("Dialog__Isplaying", k.m_lDialogue);
        BVs(b)->m_nBartenderFlags = k.m_nFlags;
        EXPECT_EQ(Ready(b), k.m_bReady);
        const size_t from = m_pWorld->m_Trace.size();
        b->Command(kScriptMsg_ev_bartenderallready, nullptr);
        Frames(b, 1);
        EXPECT_TRUE(Rows({"send SendScriptCommand " + std::to_string(kScriptMsg_ev_bartenderallready)}, from).empty());
    }
}

// ev_giveglass is taken at Neutral on duty (a second replacing the first), lost when alerted or
// off duty, and evguestleavingbar withdraws it.
TEST_F(Armedbartender, RequestsAreTakenReplacedLostWhenAlertedAndWithdrawn)
{
    ZScriptC* b = NewBartender("Requests");
    SArmedbartenderVars* v = BVs(b);
    GiveGlass(b, 301, 5);
    EXPECT_EQ(v->m_nBartenderFlags & kBtRequestPending, kBtRequestPending);
    EXPECT_EQ(v->m_rRequestingGuest, 301u);
    EXPECT_EQ(v->m_nRequestOption, 5u);
    GiveGlass(b, 302, 0xFF);
    EXPECT_EQ(v->m_rRequestingGuest, 302u);
    EXPECT_EQ(v->m_nRequestOption, 0xFFu);
    b->Command(kScriptMsg_evguestleavingbar, nullptr);
    EXPECT_EQ(v->m_nBartenderFlags & kBtRequestPending, 0);
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        if (way == 0)
            Stored(b).m_lLevel = 2;
        else
            v->m_nBartenderFlags &= ~kBtOnDuty;
        GiveGlass(b, 303, 1);
        Stored(b).m_lLevel = 0;
        v->m_nBartenderFlags |= kBtOnDuty;
        EXPECT_EQ(v->m_nBartenderFlags & kBtRequestPending, 0);
        EXPECT_EQ(v->m_rRequestingGuest, 302u);
    }
}

// The draw below 0.15 polishes a glass (frames 0-27, 28-195, 196-219), from 0.15 on the counter is
// wiped between the meta keys (40, 90, to the end); a request that comes while the cleaning plays
// is served right after it, before the stand that ends the cycle, and the spot told {glass,
// marker, drinkType}.
TEST_F(Armedbartender, TheDrawChoosesThePolishOrTheWipeAndAPendingRequestIsServedFirst)
{
    for (float draw : {0.1499f, 0.15f}) {
        SCOPED_TRACE(draw);
        m_pWorld->Float("Engine__Random", draw);
        ZScriptC* b = NewBartender(draw < 0.15f ? "Polish" : "Wipe", 0);
        const size_t from = m_pWorld->m_Trace.size();
        for (int n = 0; n < 30 && Rows({"range"}, from).empty(); ++n)
            Frames(b, 1);
        ASSERT_EQ(Rows({"range"}, from).size(), 1u);
        GiveGlass(b, 301, 3);
        Frames(b, 40);
        const SArmedbartenderVars* v = BVs(b);
        const std::string glass = std::to_string(v->m_nCleanGlassAnim), table = std::to_string(v->m_nCleanTableAnim),
                          pour = std::to_string(v->m_nPourAnim);
        std::vector<std::string> ranges = Rows({"range"}, from);
        ASSERT_GE(ranges.size(), 8u);
        ranges.resize(7);
        const std::vector<std::string> want =
            draw < 0.15f ? std::vector<std::string>{"range " + glass + " 0 27", "range " + glass + " 28 195",
                                                    "range " + glass + " 196 219", "range " + pour + " 20 34",
                                                    "range " + pour + " 35 126", "range " + pour + " 126 148",
                                                    "range " + pour + " 148 180"}
                         : std::vector<std::string>{"range " + table + " 0 40", "range " + table + " 40 90",
                                                    "range " + table + " 90 -1", "range " + pour + " 20 34",
                                                    "range " + pour + " 35 126", "range " + pour + " 126 148",
                                                    "range " + pour + " 148 180"};
        EXPECT_EQ(ranges, want);
        const SBtTakeDrinkMsg told{kBttGlass, kBttGlassMarker, 2};
        char hash[16];
        std::snprintf(hash, sizeof hash, "%08x", ScriptPayloadHash(&told, sizeof told));
        EXPECT_EQ(Rows({"send SendScriptCommand " + std::to_string(kScriptMsg_ev_takedrink)}, from),
                  (std::vector<std::string>{"send SendScriptCommand " + std::to_string(kScriptMsg_ev_takedrink) +
                                            " to " + std::to_string(kBttSpot & 0xFFFFu) + " #" + hash}));
        EXPECT_EQ(v->m_nBartenderFlags & (kBtServing | kBtRequestPending), 0);
    }
}

// A bartender saved mid-pour (the bottle taken, a request pending) restores, saves again byte for
// byte and runs on to the same served drink as unsaved; the script-save fuzz target's seed.
TEST_F(Armedbartender, ABartenderMidPourRestoresSavesAgainAndRunsOn)
{
    ZScriptC* b = NewBartender("Pourer", 0);
    GiveGlass(b, 301, 3);
    for (int n = 0; n < 60 && !(BVs(b)->m_nBartenderFlags & kBtServing); ++n)
        Frames(b, 1);
    Frames(b, 3);
    ASSERT_EQ(BVs(b)->m_nBartenderFlags & (kBtServing | kBtRequestPending), kBtServing | kBtRequestPending);
    const std::vector<ZScriptC*> one = {b};
    const SArmedbartenderVars before = *BVs(b);
    const std::string saved = kvntest::ScriptSaveBytes(one);
    kvntest::WriteScriptSaveSeed("bartender_midpour", '\17', saved);
    const float savedAt = m_fNow;
    auto run = [&] {
        m_fNow = savedAt;
        const size_t trace = m_pWorld->m_Trace.size();
        Frames(b, 20);
        return NativeLines(trace);
    };
    const std::vector<std::string> unsaved = run();
    EXPECT_EQ(Rows({"send SendScriptCommand " + std::to_string(kScriptMsg_ev_takedrink)}).size(), 1u);
    // Saved before the pour ends: the last range and the drink told come after the save.
    const auto countAfterSave = [&](const std::string& prefix) {
        return std::count_if(unsaved.begin(), unsaved.end(),
                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(countAfterSave("range " + std::to_string(before.m_nPourAnim) + " 148 180"), 1);
    EXPECT_EQ(countAfterSave("send SendScriptCommand " + std::to_string(kScriptMsg_ev_takedrink)), 1);
    _STATECONTROLLER* const after = Current(b);
    BVs(b)->m_nBartenderFlags = 0;
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, one));
    EXPECT_EQ(std::memcmp(BVs(b), &before, sizeof before), 0);
    EXPECT_TRUE(kvntest::ScriptSaveBytes(one) == saved) << "the restored script saves as it was saved";
    EXPECT_EQ(run(), unsaved);
    EXPECT_EQ(Current(b), after);
}

// The pour's first frames, 0 to 19, bring the bartender onto the bar's place by frame 5; the
// ranges from frame 20 on follow. The engine refuses a segment that ends before it starts (5 to
// 0), and the pour would begin at frame 20 wherever the bartender stood.
TEST_F(Armedbartender, ThePourPlaysFramesZeroToNineteenOntoTheBarsPlace)
{
    PlayInterpolatedForReal();
    ZScriptC* b = NewBartender("Pour", 0);
    GiveGlass(b, 301, 3);
    for (int n = 0; n < 60 && !(BVs(b)->m_nBartenderFlags & kBtServing); ++n)
        Frames(b, 1);
    Frames(b, 3);
    ASSERT_EQ(Rows({"range " + std::to_string(BVs(b)->m_nPourAnim) + " 20 34"}).size(), 1u);
    const std::vector<SInterpolatedPlay> plays = InterpolatedPlays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].m_rOwn, Root(b)->m_rGeom);
    EXPECT_EQ(plays[0].m_fArrival, 5.0f);
    EXPECT_EQ(plays[0].m_fFirst, 0.0f);
    EXPECT_EQ(plays[0].m_fLast, 19.0f);
    EXPECT_TRUE(EnginePlays(plays[0]));
}

}  // namespace
