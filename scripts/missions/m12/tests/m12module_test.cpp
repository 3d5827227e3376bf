// The M12 module: its class list in the level's order with every class still to come in its least
// form, the library classes it carries against the manifest, its patch rows, its messages' ids and
// bodies, SetRequestedTarget run in the poodle's script by alien call, the kit's property table and
// one instance of each class on the heap.
#include "scripts/missions/m12/m12module.h"

#include "engine/script/scriptheap.h"
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptpatches.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "tests/support/missionbench.h"
#include "tests/support/missionmodule.h"
#include "scripts/library/librarymodulefns.h"
#include "tests/support/testsupport.h"

#include <cstdio>
#include <set>

namespace {

// The first lady's and Mr X's call of SetRequestedTarget in the poodle's script, its record in the
// module's section as theirs will be: the dog's script and the target in the caller's locals.
struct SRequestLocals {
    uint32_t m_hDog;
    uint32_t m_rTarget;
};
float CallSetRequestedTarget(_ScriptState* ctx)
{
    KVN_BEGIN(SRequestLocals, 256);
    reinterpret_cast<KvFrame<M12::SSetRequestedTargetArgs>*>(self->m_Header.m_pCallee)->m_Locals.m_rTarget =
        self->m_Locals.m_rTarget;
    KVN_ALIEN_CALL(self->m_Locals.m_hDog, &M12::__kvn_M12_SetRequestedTarget);
    KVN_RETURN();
    KVN_END();
}
KVN_SCRIPT_DATA(M12) _FUNCTIONCONTROLLER g_CallSetRequestedTarget = {&CallSetRequestedTarget,
                                                                     KvFrameSize<SRequestLocals>(), 0, 0, nullptr};

class M12Module : public kvntest::MissionBench {
protected:
    M12Module() : MissionBench("M12.ps2") {}
    // `fn` queued in `caller`'s thread and run to its end.
    void QueueIn(ZScriptC* caller, _FUNCTIONCONTROLLER* fn, const SRequestLocals& locals)
    {
        QueueCall(caller, fn, locals);
        for (int i = 0; i < 4; ++i)
            Step({caller}, 0.0f);
    }
};

TEST_F(M12Module, ItsClassListHoldsTheSixtyClassesInTheLevelsOrder)
{
    const uint64_t* list = M12::ClassList();
    ASSERT_EQ(list[0], 948u);
    const auto* c = reinterpret_cast<_SCRIPTCREATOR* const*>(list + 1);
    std::vector<std::string> want = {"Alllevels_Poodle"};
    for (const char* u : {"Consumeobject", "Liedown", "Lookaround", "Object", "Piss", "Playanim", "Sitdown", "Smoking",
                          "Talk", "Wait", "Waypointnotify"})
        want.push_back(std::string("Alllevels_Useable_Useable_") + u);
    want.push_back("Alllevels_Radiocontroller");
    for (const char* u : {"Touristwatchart", "Hammerwithnailgun", "Marinedrillpoint", "Inspect", "Multitalk"})
        want.push_back(std::string("M12_Useable_") + u);
    for (const char* m :
         {"Albinoassassin", "Carpenteralt", "Entrancecontroller", "Firstlady", "Guardbase", "Justice", "Levelcontrol",
          "Mainhallcontroller", "Marinebase", "Marinebasementcomputer", "Marinecameraguard", "Marineeastwingdoor",
          "Marineentrance", "Marineroofguard", "Marinexray", "Montrealarmcontroller", "Mrx", "Museumstaff",
          "Museumstaffinshower", "Officebase", "Securitycheckpoint", "Securitycheckpointguard", "Securityxray",
          "Sleepingsecretserviceguy", "Sprinklercontroller", "Ssaffairguy", "Suitcasebasementcontroller",
          "Sweepcontroller", "Thundercontroller", "Tourguide", "Tourist", "Touristpushable", "Touristwithsuitcase",
          "Wwbombcontroller"})
        want.push_back(std::string("M12_M12_") + m);
    for (const char* l : {"Levelcontrol", "Perceptionconverter", "Basefunc", "Vehicles_Car", "Human", "Civilian",
                          "Armed", "Guard"})
        want.push_back(std::string("Alllevels_") + l);
    ASSERT_EQ(want.size(), 60u);
    std::vector<std::string> got;
    for (size_t i = 0; c[i]; ++i)
        got.push_back(c[i]->m_pName);
    EXPECT_EQ(got, want);
    EXPECT_EQ(M12::kClasses, 60u);
    EXPECT_TRUE(MissionClassListCheck(kLibModM12, M12::Library(), list, M12::kClasses));
    // Its 21 library classes are the manifest's M12 classes.
    std::set<std::string> library, manifest;
    for (const std::string& name : got)
        if (name.rfind("Alllevels_", 0) == 0)
            library.insert(name);
    for (size_t i = 0; i < g_nLibraryManifestRows; ++i)
        if (LibraryManifestCarries(kLibModM12, g_aLibraryManifest[i].m_pClass))
            manifest.insert(g_aLibraryManifest[i].m_pClass);
    EXPECT_EQ(library.size(), 21u);
    EXPECT_EQ(library, manifest);
    // The tables, and patch row 0 at the module's own copy of the perception converter.
    const ScriptLibraryTables* tables = M12::KelvaneScriptLibrary();
    EXPECT_EQ(tables->m_lInterfaceCount, 716u);
    EXPECT_EQ(reinterpret_cast<const uint64_t*>(tables->m_ppCreators), list);
    const auto* rows = static_cast<const SScriptPatchRow*>(tables->m_pPatches);
    EXPECT_EQ(rows[0].m_pTarget, &M12::Library().m_Perceptionconverter.m_Class);
    EXPECT_EQ(ZScriptC::FindScript("alllevels_dog"), nullptr);
    EXPECT_NE(ZScriptC::FindScript("m12_m12_levelcontrol"), nullptr);
    // The module copy of the library function the level's classes follow waypoint lists with.
    EXPECT_NE(LibraryModuleFunction(kLibModM12, M12::Library(), "FollowWaypointListOnce"), nullptr);
}

// Each least form on its base with its own codes after the base's; the statics' rows in their
// saved order, starting at 0.
TEST_F(M12Module, TheClassesStillToComeStandInTheirLeastForm)
{
    SLibraryRecords& l = M12::Library();
    const uint16_t R = MissionProp(kMpRef), I = MissionProp(kMpInt), F = MissionProp(kMpFloat),
                   B = MissionProp(kMpFlag);
    auto refs = [](uint16_t n) { return MissionProp(kMpRef, n); };
    const _SCRIPTCREATOR* civ = &l.m_Civilian.m_Class;
    const _SCRIPTCREATOR* obj = &l.m_Useable.m_aClasses[kUseObject].m_Class;
    auto form = [](int i) { return &M12::g_aLeastForms[i].m_Class; };
    struct SWant {
        int m_iForm;
        const _SCRIPTCREATOR* m_pBase;
        std::vector<uint16_t> m_Own;
    };
    using namespace M12;
    const std::vector<SWant> table = {
        {kM12Guardbase, &l.m_Guard.m_Class, {}},
        {kM12Marinebase, form(kM12Guardbase), {I, R}},
        {kM12Marinexray, form(kM12Marinebase), {R, R, R}},
        {kM12Museumstaff, civ, {}},
        {kM12Touristwatchart, obj, {F}},
        {kM12Hammerwithnailgun, obj, {}},
        {kM12Marinedrillpoint, obj, {I, F, B}},
        {kM12Inspect, obj, {F, R}},
        {kM12Multitalk, obj, {I, R, R, F, R, I}},
        {kM12Carpenteralt, civ, {refs(7)}},
        {kM12Firstlady, civ, {refs(15)}},
        {kM12Justice, &l.m_Poodle.m_Class, {}},
        {kM12Marinebasementcomputer, form(kM12Marinebase), {R}},
        {kM12Marinecameraguard, form(kM12Marinebase), {refs(5), B, R}},
        {kM12Marineeastwingdoor, form(kM12Marinebase), {}},
        {kM12Marineentrance, form(kM12Marinexray), {R}},
        {kM12Marineroofguard, form(kM12Marinebase), {B}},
        {kM12Mrx, &l.m_Armed.m_Class, {refs(10)}},
        {kM12Museumstaffinshower, form(kM12Museumstaff), {R}},
        {kM12Officebase, civ, {}},
        {kM12Securitycheckpoint, nullptr, {refs(4)}},
        {kM12Securitycheckpointguard, form(kM12Marinebase), {refs(7)}},
        {kM12Securityxray, nullptr, {refs(7)}},
        {kM12Sleepingsecretserviceguy, &l.m_Guard.m_Class, {refs(2)}},
        {kM12Ssaffairguy, &l.m_Guard.m_Class, {refs(7)}},
        {kM12Tourguide, civ, {refs(6)}},
        {kM12Tourist, civ, {refs(7), I, R}},
        {kM12Touristpushable, civ, {refs(3)}},
        {kM12Touristwithsuitcase, civ, {refs(13)}}};
    ASSERT_EQ(table.size(), static_cast<size_t>(kM12LeastForms));
    for (const SWant& w : table) {
        SCOPED_TRACE(g_aLeastForms[w.m_iForm].m_Class.m_pName);
        kvntest::ExpectMissionLeastForm(g_aLeastForms[w.m_iForm], w.m_pBase, w.m_Own);
    }
    // The statics' rows: the drill point's eight handles, the carpenter's watcher, the marines'
    // three, the tourists' two and the suitcase lady's one, in their saved order and sizes.
    struct SRows {
        int m_iForm;
        std::vector<uint32_t> m_Bytes;
    };
    for (const SRows& r : std::vector<SRows>{{kM12Marinedrillpoint, {2, 2, 2, 2, 2, 2, 2, 2}},
                                             {kM12Carpenteralt, {4}},
                                             {kM12Marinebase, {1, 4, 4}},
                                             {kM12Tourist, {1, 4}},
                                             {kM12Touristwithsuitcase, {4}}}) {
        const auto* rows = static_cast<const SPcStaticRow*>(g_aLeastForms[r.m_iForm].m_Class.m_pStatics);
        ASSERT_NE(rows, nullptr);
        std::vector<uint32_t> bytes;
        for (; rows->m_pData; ++rows)
            bytes.push_back(rows->m_lWord >> 8);
        EXPECT_EQ(bytes, r.m_Bytes) << g_aLeastForms[r.m_iForm].m_Class.m_pName;
        EXPECT_EQ(rows->m_lWord, 5u);
    }
    const SLeastClassStatics& s = LeastStatics();
    EXPECT_EQ(s.m_rCarpenterWatcher, 0u);
    EXPECT_EQ(s.m_iArmingMarineCount, 0);
    EXPECT_EQ(s.m_iCompletedActivities, 0);
    EXPECT_EQ(s.m_rSuitcaseReactor, 0u);
}

TEST_F(M12Module, ItsMessagesKeepTheirIdsAndBodies)
{
    struct SId {
        int m_iId;
        const char* m_pName;
        int m_iBody;
    };
    const std::vector<SId> table = {
        {2321, "m12_sendacticaterecursive", 4}, {2322, "m12_bombexploded", 4}, {2323, "m12_highnoonsilenceon", 0},
        {2324, "m12_highnoonsilenceoff", 0}, {2826, "m12_mrxalbinonod", 0}, {2827, "m12_startshowdown", 0},
        {2830, "m12_carpentercontinue", 0}, {2831, "m12_imin", 4}, {2832, "m12_touristcount", 8},
        {2837, "m12_firstladyfoundmrx", 0}, {2846, "m12_teskerownsjustice", 0}, {2847, "m12_justicedead", 0},
        {2850, "m12_mainhall", 8}, {2851, "m12_mainhallactivate", 0}, {2852, "m12_montrealarmtalk", 8},
        {2853, "m12_attacktesker", 0}, {2856, "m12_informthetourists", 0}, {2857, "m12_montrealarm", 8},
        {2858, "m12_beingpushed", 0}, {2859, "m12_busttourist", 0}, {2860, "m12_takesuitcase", 4},
        {2861, "m12_doxray", 8}, {2862, "m12_xrayok", 4}, {2863, "m12_sweepcommand", 8},
        {2864, "m12_attourpoint", 4}, {2865, "nexttourpoint", 4}, {2866, "m12_waitfortour", 0},
        {2867, "m12_iwanttoenter", 4}, {2868, "m12_gotoguardquarter", 0}, {2869, "m12_inbasement", 0}};
    for (const SId& m : table) {
        EXPECT_STREQ(Uniques[m.m_iId - kScriptMsgFirst], m.m_pName) << m.m_iId;
        EXPECT_EQ(GetMessageBodySize(static_cast<unsigned short>(m.m_iId)), m.m_iBody) << m.m_iId;
    }
    EXPECT_EQ(kScriptMsg_m12_sweepcommand, 2863);
    EXPECT_EQ(kScriptMsg_m12_iwanttoenter, 2867);
}

// SetRequestedTarget run in the poodle's script from another script's thread: owner := target and
// the help-request bit set, on each call, also when the target already is the owner; the other
// bits of the word stay.
TEST_F(M12Module, SetRequestedTargetRunInThePoodlesScriptSetsTheOwnerAndTheHelpRequestEachTime)
{
    ZScriptC* lady = NewScript("Lady", "m12_m12_entrancecontroller", std::vector<uint8_t>(4, 0));
    const uint32_t target = Ref("FirstLady");
    ZScriptC* dog = nullptr;
    // The level's poodle and the library's, each called twice: the second call finds the target
    // its owner already and sets the bit again.
    for (const auto& [cls, record] : std::vector<std::pair<const char*, const _SCRIPTCREATOR*>>{
             {"m12_m12_justice", &M12::g_aLeastForms[M12::kM12Justice].m_Class},
             {"alllevels_poodle", &M12::Library().m_Poodle.m_Class}}) {
        SCOPED_TRACE(cls);
        dog = NewScript(cls, cls, ZeroProperties(record));
        ASSERT_NE(dog->m_pInfo, nullptr);
        auto* v = reinterpret_cast<SPoodleVars*>(Root(dog)->m_pInstanceVars);
        const uint32_t handle = ScriptSF::FindScriptStateByRef(Root(dog)->m_rGeom, "alllevels.poodle");
        ASSERT_NE(handle, 0u);
        if (record != &M12::Library().m_Poodle.m_Class)
            EXPECT_EQ(handle, ScriptSF::FindScriptStateByRef(Root(dog)->m_rGeom, "m12.m12_justice"));
        for (int call = 0; call < 2; ++call) {
            SCOPED_TRACE(call);
            v->m_Base.m_lHumanFlags = (v->m_Base.m_lHumanFlags & ~M12::kHelpRequestBit) | kPdCanRelieveSelf;
            QueueIn(lady, &g_CallSetRequestedTarget, {handle, target});
            EXPECT_EQ(v->m_rOwner, target);
            EXPECT_EQ(v->m_Base.m_lHumanFlags & (M12::kHelpRequestBit | kPdCanRelieveSelf),
                      M12::kHelpRequestBit | kPdCanRelieveSelf);
        }
    }
    // In a script that is no poodle's it changes nothing.
    const std::vector<uint8_t> before(static_cast<uint8_t*>(Root(lady)->m_pInstanceVars),
                                      static_cast<uint8_t*>(Root(lady)->m_pInstanceVars) + sizeof(M12::SEntranceVars));
    QueueIn(dog, &g_CallSetRequestedTarget,
            {ScriptSF::FindScriptStateByRef(Root(lady)->m_rGeom, "m12.m12_entrancecontroller"), target});
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(Root(lady)->m_pInstanceVars),
                                   static_cast<uint8_t*>(Root(lady)->m_pInstanceVars) + sizeof(M12::SEntranceVars)),
              before);
}

// The kit's table of the level classes' properties (tests/fixtures/missionprops.py) is the
// classes' own lists.
TEST_F(M12Module, TheKitsPropertyTableIsTheClassesLists)
{
    const std::vector<std::pair<const char*, const _SCRIPTCREATOR*>> classes = {
        {"M12_M12_Levelcontrol", &M12::g_Levelcontrol.m_Class},
        {"M12_M12_Sweepcontroller", &M12::g_Sweep.m_Class},
        {"M12_M12_Montrealarmcontroller", &M12::g_Alarm.m_Class},
        {"M12_M12_Mainhallcontroller", &M12::g_Mainhall.m_Class},
        {"M12_M12_Entrancecontroller", &M12::g_Entrance.m_Class},
        {"M12_M12_Albinoassassin", &M12::g_Albino.m_Class},
        {"M12_M12_Wwbombcontroller", &M12::g_Wwbomb.m_Class},
        {"M12_M12_Thundercontroller", &M12::g_Thunder.m_Class},
        {"M12_M12_Sprinklercontroller", &M12::g_Sprinkler.m_Class},
        {"M12_M12_Suitcasebasementcontroller", &M12::g_BasementCamera.m_Class}};
    kvntest::ExpectKitPropertyTables(classes);
}

// One instance of each of the 60 classes, run ten frames: the heap (twice the level's budget of
// 120,832 bytes) holds them, and the peak is reported.
TEST_F(M12Module, OneInstanceOfEachClassFitsTheHeap)
{
    const uint32_t heap = ScriptHeapBytes();
    EXPECT_EQ(heap, 2u * 120832u);
    size_t made = 0;
    const uint64_t peak = OneOfEachClassPeak(M12::ClassList(), &made);
    EXPECT_EQ(made, 59u);
    RecordProperty("heap_peak_bytes", static_cast<int>(peak));
    std::printf("M12: one instance of each of the %zu classes: heap peak %llu of %u bytes\n", made,
                static_cast<unsigned long long>(peak), heap);
    EXPECT_LE(peak, heap);
}

}  // namespace
