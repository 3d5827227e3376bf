// The M11 module: its class list in the level's order (the order of Initialize and of the saved
// statics; its library classes those the manifest gives it), the least forms on their bases, its
// messages' ids and bodies, the classes other scripts find by path, the perception converter's
// patch row, the kit's property tables and its module functions.
#include "scripts/missions/m11/tests/m11bench.h"

#include "engine/script/scriptpatches.h"
#include "host/settings.h"
#include "scripts/library/librarymanifest.h"
#include "tests/support/missionmodule.h"

#include <cctype>
#include <set>

namespace {

class M11Module : public kvntest::M11Bench {};

// The names are read from the module's own list in its stored order, so comparing the result as a
// vector also checks the order.
std::vector<std::string> M11ClassNames()
{
    std::vector<std::string> got;
    // The first element of the list is a plain value and not a class, so the pointers start one
    // element further on. They end at a null, which is what stops the loop below.
    const auto* c = reinterpret_cast<_SCRIPTCREATOR* const*>(M11::ClassList() + 1);
    for (size_t i = 0; c[i]; ++i)
        got.push_back(c[i]->m_pName);
    return got;
}

TEST_F(M11Module, ItsClassListHoldsTheFiftyEightClassesInTheLevelsOrder)
{
    // The leading value is checked by itself because M11ClassNames steps over it.
    ASSERT_EQ(M11::ClassList()[0], 948u);
    // The expected list is built from three parts: 16 library classes, 34 of the mission and 8
    // more library classes, 58 together. The mission's part therefore covers indices 16 to 49 and
    // the last library part 50 to 57, which is where the three single checks further down look.
    const std::vector<std::string> library16 = {
        "Alllevels_Baseboid", "Alllevels_Useable_Useable_Barguest", "Alllevels_Useable_Useable_Lookaround",
        "Alllevels_Useable_Useable_Object", "Alllevels_Useable_Useable_Piss", "Alllevels_Useable_Useable_Playanim",
        "Alllevels_Useable_Useable_Playoneliner", "Alllevels_Useable_Useable_Playubanim",
        "Alllevels_Useable_Useable_Sitdown", "Alllevels_Useable_Useable_Smoking", "Alllevels_Useable_Useable_Wait",
        "Alllevels_Useable_Useable_Waypointnotify", "Alllevels_Kissingcouple", "Alllevels_Cameraguard",
        "Alllevels_Armedbartender", "Alllevels_Radiocontroller"};
    const std::vector<std::string> mission = {
        "M11_M11_Agentcia", "M11_M11_Barfingguy", "M11_M11_Bargirl", "M11_M11_Bartenderassassin",
        "M11_M11_Bartenderdualcontroller", "M11_M11_Baseguard", "M11_M11_Baseguest", "M11_M11_Entranceguard",
        "M11_M11_Cameraguard", "M11_M11_Chef", "M11_M11_Cuddlingguest", "M11_M11_Dancingguest",
        "M11_M11_Drinkingguest", "M11_M11_Friskguard", "M11_M11_Friskguardvip", "M11_M11_Guardbartenderassasin",
        "M11_M11_Guystrikingout", "M11_M11_Lapdance", "M11_M11_Levelcontrol", "M11_M11_Limo",
        "M11_M11_Karokecontroller", "M11_M11_Partyarranger", "M11_M11_Partygirlassassin",
        "M11_M11_Projectorcontroller", "M11_M11_Pyrocontroller", "M11_M11_Pyrorigcontroller",
        "M11_M11_Receptionofficeguard", "M11_M11_Shark", "M11_M11_Sleepingcook", "M11_M11_Topfloorbartender",
        "M11_M11_Waiter", "M11_M11_Waitress", "M11_Use_Hellbarguest", "M11_Use_Heavenbarguest"};
    const std::vector<std::string> library8 = {
        "Alllevels_Levelcontrol", "Alllevels_Perceptionconverter", "Alllevels_Basefunc", "Alllevels_Vehicles_Car",
        "Alllevels_Human", "Alllevels_Civilian", "Alllevels_Armed", "Alllevels_Guard"};
    std::vector<std::string> want = library16;
    want.insert(want.end(), mission.begin(), mission.end());
    want.insert(want.end(), library8.begin(), library8.end());
    const std::vector<std::string> got = M11ClassNames();
    // This has to be an assert: the fixed indices 16, 49 and 57 below are only within bounds once
    // the whole list is known to match.
    ASSERT_EQ(got, want);
    EXPECT_EQ(M11::kClasses, 58u);
    EXPECT_EQ(got[16], "M11_M11_Agentcia");
    EXPECT_EQ(got[49], "M11_Use_Heavenbarguest");
    EXPECT_EQ(got[57], "Alllevels_Guard");
    // The 24 library classes are exactly those the manifest gives the module.
    std::set<std::string> fromList(library16.begin(), library16.end());
    // Sets drop the order and would hide a repeated name, so this comparison is about membership
    // alone. Order and repeats are already settled by the vector comparison above.
    fromList.insert(library8.begin(), library8.end());
    std::set<std::string> manifest;
    // The array has room for 64 creators, and the same number is passed as the limit. The loop
    // reads only the n entries that the call reports, not the null slots after them.
    _SCRIPTCREATOR* carried[64] = {};
    const size_t n = LibraryManifestCreators(kLibModM11, M11::Library(), carried, 64);
    for (size_t i = 0; i < n; ++i)
        manifest.insert(carried[i]->m_pName);
    EXPECT_EQ(fromList, manifest);
    EXPECT_TRUE(MissionClassListCheck(kLibModM11, M11::Library(), M11::ClassList(), M11::kClasses));
}

// Each least form on its base (a library class or one of the module's), its property list its
// base's, its class level one below its base's and the base's table.
TEST_F(M11Module, TheClassesStillToComeStandInTheirLeastFormOnTheirBases)
{
    // The rows stand in the order of g_apLeastForms, because the loop compares the two by index.
    // The bases are the library records of this module or other forms of the module, such as
    // Baseguest and Baseguard. Bartenderdualcontroller alone has no base. A form that moves to
    // another base needs its row changed here.
    SLibraryRecords& l = M11::Library();
    const std::vector<std::pair<SMissionLeastForm*, const _SCRIPTCREATOR*>> table = {
        {&M11::g_Barfingguy, &l.m_Civilian.m_Class},
        {&M11::g_Bargirl, &M11::g_Baseguest.m_Class},
        {&M11::g_Bartenderassassin, &l.m_Armedbartender.m_Class},
        {&M11::g_Bartenderdualcontroller, nullptr},
        {&M11::g_Baseguard, &l.m_Guard.m_Class},
        {&M11::g_Baseguest, &l.m_Civilian.m_Class},
        {&M11::g_Entranceguard, &M11::g_Baseguard.m_Class},
        {&M11::g_Cameraguard, &l.m_Cameraguard.m_Class},
        {&M11::g_Chef, &l.m_Civilian.m_Class},
        {&M11::g_Cuddlingguest, &M11::g_Baseguest.m_Class},
        {&M11::g_Dancingguest, &M11::g_Baseguest.m_Class},
        {&M11::g_Drinkingguest, &M11::g_Baseguest.m_Class},
        {&M11::g_Friskguard, &M11::g_Baseguard.m_Class},
        {&M11::g_Friskguardvip, &M11::g_Friskguard.m_Class},
        {&M11::g_Guardbartenderassasin, &l.m_Guard.m_Class},
        {&M11::g_Guystrikingout, &M11::g_Baseguest.m_Class},
        {&M11::g_Lapdance, &l.m_Civilian.m_Class},
        {&M11::g_Limo, &l.m_Car.m_Class},
        {&M11::g_Partyarranger, &l.m_Armed.m_Class},
        {&M11::g_Partygirlassassin, &l.m_Armed.m_Class},
        {&M11::g_Receptionofficeguard, &M11::g_Baseguard.m_Class},
        {&M11::g_Shark, &l.m_Baseboid.m_Class},
        {&M11::g_Sleepingcook, &l.m_Civilian.m_Class},
        {&M11::g_Topfloorbartender, &l.m_Armedbartender.m_Class},
        {&M11::g_Waiter, &l.m_Civilian.m_Class},
        {&M11::g_Waitress, &l.m_Civilian.m_Class},
        {&M11::g_UseHellbarguest, &l.m_UseBarguest.m_Use.m_Class},
        {&M11::g_UseHeavenbarguest, &l.m_UseBarguest.m_Use.m_Class}};
    // The count is asserted first, since the loop indexes g_apLeastForms with this table's size.
    // The 28 rows and the six classes in the property table test below make up the mission's 34
    // classes.
    ASSERT_EQ(table.size(), static_cast<size_t>(M11::kM11LeastForms));
    for (size_t i = 0; i < table.size(); ++i) {
        const auto& [form, base] = table[i];
        SCOPED_TRACE(form->m_Class.m_pName);
        EXPECT_EQ(M11::g_apLeastForms[i], form);
        EXPECT_EQ(form->m_Class.m_pBase, base);
        EXPECT_EQ(form->m_RootRun.m_pfnCode, &MissionLeastRootRun);
        kvntest::ExpectMissionLeastForm(*form, base, {});
        // A form without a base has nothing to be compared with, and the checks below read through
        // the base pointer.
        if (!base)
            continue;
        // Levels add up along a chain. Friskguardvip stands on Friskguard, that on Baseguard and
        // that on the library's guard, so its number is the guard's plus three.
        EXPECT_EQ(form->m_Class.m_pRootState->m_nClassLevel, base->m_pRootState->m_nClassLevel + 1);
        // The table is compared by address: a least form shares its base's function table and has
        // no copy of its own.
        EXPECT_EQ(form->m_Class.m_pRootState->m_ppFunctions, base->m_pRootState->m_ppFunctions);
        // The low three bits of a property word give its kind, and kMpEnd closes the list. The
        // count n leaves the closing word out, so the comparison below takes n + 1 words to
        // include it. Without that, a form with extra properties after its base's would still
        // pass.
        size_t n = 0;
        while ((base->m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        EXPECT_EQ(std::vector<uint16_t>(form->m_Class.m_pProperties, form->m_Class.m_pProperties + n + 1),
                  std::vector<uint16_t>(base->m_pProperties, base->m_pProperties + n + 1));
    }
}

// The module's messages: the names at their ids and the bodies its classes read.
TEST_F(M11Module, ItsMessagesKeepTheirIdsAndBodies)
{
    // This is a selection of ids and not the full range. It pins names along the range, so an
    // entry added or dropped between two of them shifts the later names and shows up here.
    const std::vector<std::pair<int, const char*>> named = {
        {2299, "m11_sendacticaterecursive"}, {2301, "evm11_startkaraoke"}, {2302, "evm11_stopkaraoke"},
        {2314, "evm11_projectorturnedon"}, {2315, "evm11_projectorturnedoff"}, {2764, "evm11_agentdialog"},
        {2766, "evm11_startclap"}, {2779, "evm11_guystrikingout"}, {2780, "m11_checklaptop"},
        {2781, "evm11_enterheaven"}, {2784, "evm11_leavehell"}, {2785, "evm11_exitboxenter"},
        {2789, "evm11_confettiatriumexit"}, {2795, "evm11_pyrovalvefixed"}, {2800, "evm11_pyroshowonnow"},
        {2802, "evm11_karaokeonnow"}, {2803, "evm11_pyrodone"}, {2804, "ev_m11pyrofixshow"},
        {2805, "ev_m11pyrosweepleft"}, {2818, "ev_m11pyroinvmoses"}, {2819, "ev_m11pyroeffectsactive"},
        {2825, "m11_talkbartenderheaven"}, {2757, "evm11_agentfemaleheavenstopcia"}, {2792, "evm11_arrangerreturn"}};
    // The name table starts at the first script message, so an id is turned into an index by
    // taking kScriptMsgFirst off it.
    for (const auto& [id, name] : named)
        EXPECT_STREQ(Uniques[id - kScriptMsgFirst], name) << id;
    // Sizes are in bytes, and 0 stands for a message without a body. A sender and a handler must
    // agree on them, since the handler reads its payload by that size.
    std::map<int, int> bodies = {{2299, 4}, {2300, 4}, {2301, 4}, {2302, 0}, {2764, 1}, {2766, 2}, {2767, 2},
                                 {2768, 1}, {2769, 3}, {2777, 1}, {2779, 8}, {2800, 1}, {2802, 1}, {2803, 1},
                                 {2804, 0}, {2819, 1}, {2757, 0}, {2792, 0}};
    // The fourteen ids from 2805 to 2818 share a body of four bytes. Their neighbours 2804 and
    // 2819 differ, with 0 and 1, so the bounds of this loop matter.
    for (int id = 2805; id <= 2818; ++id)
        bodies[id] = 4;
    for (const auto& [id, size] : bodies)
        EXPECT_EQ(GetMessageBodySize(static_cast<unsigned short>(id)), size) << id;
}

// The five classes other scripts look for are found on their geoms by their lower-case paths.
TEST_F(M11Module, TheFivePathsResolveToTheirInstances)
{
    // The imports are zeros, because this test is about finding the instances and not about what
    // they refer to.
    std::vector<uint8_t> lc;
    for (int i = 0; i < M11::kLevelcontrolImports; ++i)
        Put(lc, 0);
    std::vector<uint8_t> projector(28, 0);
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> classes = {
        {"m11.m11_levelcontrol", lc},
        {"m11.m11_agentcia", {}},
        {"m11.m11_partyarranger", {}},
        {"m11.m11_projectorcontroller", projector},
        {"m11.m11_cuddlingguest", {}}};
    for (const auto& [path, props] : classes) {
        SCOPED_TRACE(path);
        // The path separates module and class with a dot and the class name does so with an
        // underscore. Replacing the character at index 3 turns "m11.m11_agentcia" into
        // "m11_m11_agentcia". This works only while the module's name has three characters.
        std::string cls = path;
        cls[3] = '_';
        const _SCRIPTCREATOR* k = ZScriptC::FindScript(cls.c_str());
        ASSERT_NE(k, nullptr);
        size_t n = 0;
        while ((k->m_pProperties[n] & 7u) != kMpEnd)
            ++n;
        // The property bytes are brought to the exact size that the class's own list asks for. An
        // empty entry in the table above thus becomes a block of zeros of the right length.
        std::vector<uint8_t> bytes = props;
        bytes.resize(static_cast<size_t>(MissionPropertyBytes(k->m_pProperties, n)), 0);
        ZScriptC* s = NewScript(path, cls.c_str(), bytes, 1);
        ASSERT_NE(s->m_pInfo, nullptr);
        // The lookup goes in two steps: the geom and the path give a handle, where 0 means not
        // found, and the handle gives the state. Comparing with Root(s) shows that it is this
        // instance and not merely one of the same class.
        const uint32_t found = ScriptSF::FindScriptStateByRef(Root(s)->m_rGeom, path);
        ASSERT_NE(found, 0u);
        EXPECT_EQ(ScriptSF::GetAlienScriptState(found), Root(s));
        // A path of a class that is not on this geom must give 0. Otherwise a lookup that returned
        // whatever script the geom has would pass the checks above.
        EXPECT_EQ(ScriptSF::FindScriptStateByRef(Root(s)->m_rGeom, "m11.m11_pyrocontroller"), 0u);
    }
}

// With the patch setting on, the attach points the module's own perception converter at the
// patch and keeps its handler for it.
TEST_F(M11Module, ThePerceptionConvertersPatchRowReachesTheModulesOwnHandler)
{
    const bool old = Settings()->m_bPcScripts;
    Settings()->m_bPcScripts = true;
    ScriptLevel level{};
    ASSERT_TRUE(ScriptLevelAttach(m_pLevel, &level));
    // The attach swaps the handler in the module's own library record and keeps the replaced one
    // in the patch table, through which the patch can still reach it.
    EXPECT_EQ(M11::Library().m_Perceptionconverter.m_Class.m_pfnProcessMessage, &PcPerceptionconverter_ProcessMessage);
    EXPECT_EQ(ScriptPatchesInUse()->m_pPerceptionconverterMessages, &Alllevels_Perceptionconverter_ProcessMessage);
    // The second attach works on the record that the first one changed. With the setting off it
    // must put the converter's own handler back and not just leave the pointer alone.
    Settings()->m_bPcScripts = false;
    ASSERT_TRUE(ScriptLevelAttach(m_pLevel, &level));
    EXPECT_EQ(M11::Library().m_Perceptionconverter.m_Class.m_pfnProcessMessage,
              &Alllevels_Perceptionconverter_ProcessMessage);
    Settings()->m_bPcScripts = old;
}

// The kit's table of the built classes' properties (tests/fixtures/missionprops.py) is the classes'
// own lists.
TEST_F(M11Module, TheKitsPropertyTableIsTheBuiltClassesLists)
{
    // These are the six mission classes that are absent from the least form table. A property
    // added to one of them has to be added to the kit's table too, or this fails.
    kvntest::ExpectKitPropertyTables({{"M11_M11_Levelcontrol", &M11::g_Levelcontrol.m_Class},
                                      {"M11_M11_Projectorcontroller", &M11::g_Projector.m_Class},
                                      {"M11_M11_Karokecontroller", &M11::g_Karaoke.m_Class},
                                      {"M11_M11_Pyrocontroller", &M11::g_Pyro.m_Class},
                                      {"M11_M11_Pyrorigcontroller", &M11::g_Rig.m_Class},
                                      {"M11_M11_Agentcia", &M11::g_Agentcia.m_Class}});
}

// The module functions: the library's under M11's names, and the guests' walk (in its least form).
TEST_F(M11Module, ItsModuleFunctionsAreTheLibrarysUnderItsNames)
{
    // The entries are compared by address, so M11's names must lead to the library's own
    // descriptors and not to copies. The names need not match: M11_DriveCarToPosition is the
    // library's m_ModuleMoveCarToAndWait.
    SLibraryRecords& l = M11::Library();
    EXPECT_EQ(M11::ModuleFunction("M11_SendPerception"), &l.m_Basefunc.m_SendPerception);
    EXPECT_EQ(M11::ModuleFunction("M11_PlayAnimationSegment"), &l.m_ModuleFns.m_PlayAnimationSegment);
    EXPECT_EQ(M11::ModuleFunction("M11_WaitSeconds"), &l.m_ModuleFns.m_WaitSeconds);
    EXPECT_EQ(M11::ModuleFunction("M11_DriveCarToPosition"), &l.m_CarDrive.m_ModuleMoveCarToAndWait);
    EXPECT_EQ(M11::ModuleFunction("M11_WalkToViewingSpotWhenLevelControlAllows"),
              &M11::g_WalkToViewingSpotWhenLevelControlAllows);
    // A name that the module does not resolve gives null, and so does a null name, so a caller has
    // to check the result before using it.
    EXPECT_EQ(M11::ModuleFunction("M11_NoOpStub1"), nullptr);
    EXPECT_EQ(M11::ModuleFunction(nullptr), nullptr);
}

}  // namespace
