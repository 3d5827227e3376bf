// Mod settings and bindings over fixture packages: setters and their clamps, the "requires"
// rule, what is shown and can be changed, built-in toggles, bindings, and the configuration
// write after every change (counted through the mods provider), in safe mode too.
#include "host/mods/modsettings.h"

#include "host/configfile.h"
#include "host/input/touchglue.h"
#include "host/mods/modmanagerstate.h"
#include "host/mods/tests/modtestsupport.h"
#include "host/sessionhooks.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

namespace {

// Drives the mod manager's setting and binding calls and checks the value held in memory, the
// value written to the configuration and the number of writes. The settings writer asks
// CountingProvider for the mods section, so this counter rises with each write; tests set it back
// to 0 before a group of changes. ModSettings runs over packages it makes itself, with mod indices
// looked up again after its Start. ModBuiltIns loads the shipped mods instead and compares each
// setting's default with what the game reads when no mod is loaded.
int s_iWrites = 0;

// Returns the real mods section, so the written file can be read back and checked as well as
// counted.
SModJson* CountingProvider()
{
    ++s_iWrites;
    return BuildModsJson();
}

// Compares ids exactly, while the manager's own lookups by id ignore case. Tests go through this
// so they do not depend on the order in which mods load; -1 means not loaded.
int Index(const char* id)
{
    for (int i = 0; i < ModManagerCount(); ++i) {
        if (SDL_strcmp(ModManagerGet(i)->m_szId, id) == 0)
            return i;
    }
    return -1;
}

// A missing key gives -1, which the manager's calls take as outside the table.
int SettingIndex(int mod, const char* key)
{
    for (int i = 0; i < ModManagerSettingCount(mod); ++i) {
        if (SDL_strcmp(ModManagerSettingGet(mod, i)->m_szKey, key) == 0)
            return i;
    }
    return -1;
}

// Holds 12 settings, so index 12 is the first one outside the table; a test relies on that number.
// The "requires" entries cover a choice, a bare bool, a number, an unknown key and three spellings
// of a bool value.
const char* const kUserManifest = R"({"id": "t", "name": "T", "settings": [
  {"key": "level", "type": "int", "min": 0, "max": 100, "default": 10},
  {"key": "mode", "type": "choice", "choices": ["Classic", "Modern"], "default": "Classic"},
  {"key": "empty", "type": "choice"},
  {"key": "name", "type": "string", "max_length": 8, "default": "abc"},
  {"key": "flag", "type": "bool"},
  {"key": "modern_only", "requires": "mode=Modern"},
  {"key": "flag_only", "requires": "flag"},
  {"key": "level_only", "requires": "level=5"},
  {"key": "missing_only", "requires": "nothing=true"},
  {"key": "flag_on", "requires": "flag=TRUE"},
  {"key": "flag_one", "requires": "flag=1"},
  {"key": "flag_yes", "requires": "flag=yes"}],
 "bindings": [{"id": "dash", "key": "Q", "key2": "F", "pad": "back"}]})";

// Shares the key F and the pad button "back" with mod t, so that clearing either has to reach both
// mods.
const char* const kOtherManifest = R"({"id": "u", "name": "U",
 "bindings": [{"id": "jump", "key": "Space", "key2": "F"}, {"id": "duck", "key": "C", "pad": "back"}]})";

// "toggle" names the setting that switches the whole mod on and off.
const char* const kBuiltInManifest = R"({"id": "kelvane.test", "name": "Test", "toggle": "on", "settings": [
  {"key": "on", "type": "bool"}, {"key": "power", "type": "float", "min": 0, "max": 2},
  {"key": "look", "type": "choice", "choices": ["a", "b"], "default": "b"}]})";

class ModSettings : public ::testing::Test {
protected:
    // The packages must exist before Start, which loads them.
    void SetUp() override
    {
        ASSERT_TRUE(modtest::MakePackage(m_Mods.builtIn() / "test", "kelvane.test", {{"mod.json", kBuiltInManifest}}));
        ASSERT_TRUE(m_Mods.Add("t.kvmod", "t", {{"mod.json", kUserManifest}}));
        ASSERT_TRUE(m_Mods.Add("u", "u", {{"mod.json", kOtherManifest}}));
        Start(false);
    }
    // Takes the counter out again, so that writes in later tests do not go through it.
    void TearDown() override { SettingsSetModsProvider(nullptr); }
    void Start(bool safeMode)
    {
        m_Mods.Start(safeMode);
        // Installed after the start and followed by a reset of the counter, so writes during
        // loading are not counted.
        SettingsSetModsProvider(CountingProvider);
        s_iWrites = 0;
        m_iT = Index("t");
        m_iB = Index("kelvane.test");
    }
    int S(const char* key) const { return SettingIndex(m_iT, key); }
    // Points at the manager's own entry, so a test sees a new value by asking again after the
    // change.
    const SModSettingDef* T(const char* key) const { return ModManagerSettingGet(m_iT, S(key)); }
    // The saved value of a setting of mod t, as Python's json reads the written file.
    std::string Saved(const std::string& key)
    {
        // A separate JSON parser proves that the file is valid and not merely readable by the
        // program. json.dumps keeps the quotes of a string: the choice Modern comes back as
        // "Modern" in quotes, the number 3.7 as 3.7.
        kvntest::SProcessResult r = kvntest::RunPython(
            {"-c", "import json,sys; print(json.dumps(json.load(open(sys.argv[1]))['mods']['configs']['t'][sys.argv[2]]))",
             m_Sandbox.ConfigPath(), key});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out.substr(0, r.out.find('\n'));
    }

    // Declared before m_Mods, so it is built first and destroyed last.
    hosttest::SettingsSandbox m_Sandbox;
    modtest::ModSandbox m_Mods;
    int m_iT = -1;
    int m_iB = -1;
};

TEST_F(ModSettings, SettersClampStoreAndWriteAtOnce)
{
    ASSERT_GE(m_iT, 0);
    struct {
        double in, stored;
    } const numbers[] = {{3.7, 3.7}, {250, 100}, {-1, 0}, {100, 100}};
    // The limits are 0 and 100, so 250 is stored as 100 and -1 as 0. The type "int" does not
    // round: 3.7 stays 3.7, in the file too.
    for (const auto& n : numbers) {
        EXPECT_TRUE(ModManagerSettingSetNumber(m_iT, S("level"), n.in));
        EXPECT_EQ(T("level")->m_dValueNumber, n.stored) << n.in;
    }
    EXPECT_TRUE(ModManagerSettingSetNumber(m_iT, S("level"), 3.7));
    // NaN compares false with both limits and would slip through a plain clamp, so it is refused
    // and the old value stays.
    EXPECT_FALSE(ModManagerSettingSetNumber(m_iT, S("level"), std::nan("")));
    EXPECT_EQ(T("level")->m_dValueNumber, 3.7);
    EXPECT_EQ(Saved("level"), "3.7");

    struct {
        int in, stored;
    } const choices[] = {{-5, 0}, {99, 1}, {0, 0}};
    // An index is clamped to the two choices: -5 becomes 0 and 99 becomes 1.
    for (const auto& c : choices) {
        EXPECT_TRUE(ModManagerSettingSetChoice(m_iT, S("mode"), c.in));
        EXPECT_EQ(T("mode")->m_iValueChoice, c.stored) << c.in;
    }
    // Without choices there is no index to clamp to, so the change is refused.
    EXPECT_FALSE(ModManagerSettingSetChoice(m_iT, S("empty"), 0));

    EXPECT_FALSE(ModManagerSettingSetString(m_iT, S("flag"), "x"));
    EXPECT_FALSE(T("flag")->m_bValueBool);
    EXPECT_TRUE(ModManagerSettingSetString(m_iT, S("name"), "long name\x01here"));
    // max_length is 8, so the text is cut after "long nam".
    EXPECT_STREQ(T("name")->m_szValueString, "long nam");
    // Null clears the text here, whereas setting by key refuses a null text.
    EXPECT_TRUE(ModManagerSettingSetString(m_iT, S("name"), nullptr));
    EXPECT_STREQ(T("name")->m_szValueString, "");
    // Five numbers, three choices and two texts; the refused NaN, empty choice and wrong type add
    // nothing.
    EXPECT_EQ(s_iWrites, 10);   // one write per accepted change

    // By id and key, any case; the kind must fit the type.
    struct {
        const char* key;
        bool value;
        double number;
        const char* text;
        // Tells which of value, number and text holds the new value. A choice is set by its text
        // only: number 1 is refused for "mode", although it is a valid index.
        int kind;
        bool accepted;
    } const byKey[] = {
        {"MODE", false, 0, "mODERN", MODSETTINGKIND_TEXT, true},  {"mode", false, 0, "Retro", MODSETTINGKIND_TEXT, false},
        {"mode", false, 1, nullptr, MODSETTINGKIND_NUMBER, false}, {"flag", true, 0, nullptr, MODSETTINGKIND_NUMBER, false},
        {"Level", false, 42, nullptr, MODSETTINGKIND_NUMBER, true}, {"level", true, 0, nullptr, MODSETTINGKIND_BOOL, false},
        {"name", false, 0, "zed", MODSETTINGKIND_TEXT, true},       {"name", false, 0, nullptr, MODSETTINGKIND_TEXT, false},
        {"nokey", true, 0, nullptr, MODSETTINGKIND_BOOL, false},
    };
    s_iWrites = 0;
    for (const auto& k : byKey)
        EXPECT_EQ(ModManagerSetSettingByKey("T", k.key, k.value, k.number, k.text, k.kind), k.accepted) << k.key;
    // The accepted rows are MODE, Level and the text for name.
    EXPECT_EQ(s_iWrites, 3);
    EXPECT_EQ(T("mode")->m_iValueChoice, 1);
    EXPECT_EQ(T("level")->m_dValueNumber, 42);
    // The saved text has the manifest's spelling, not the "mODERN" that was passed in.
    EXPECT_EQ(Saved("mode"), "\"Modern\"");
    EXPECT_FALSE(ModManagerSetSettingByKey(nullptr, "mode", false, 0, "Modern", MODSETTINGKIND_TEXT));
    EXPECT_FALSE(ModManagerSetSettingByKey("x", "mode", false, 0, "Modern", MODSETTINGKIND_TEXT));
    EXPECT_EQ(ModManagerFindSetting("t", ""), nullptr);
    EXPECT_EQ(ModManagerFindSetting("", "mode"), nullptr);
    EXPECT_EQ(ModManagerFindSetting("T", "Mode"), T("mode"));
    EXPECT_FALSE(BuiltinModOption("kelvane.test", "look"));   // a choice is never a yes/no option

    // Outside the table nothing changes and nothing is written.
    s_iWrites = 0;
    EXPECT_EQ(ModManagerSettingCount(99), 0);
    EXPECT_EQ(ModManagerSettingGet(m_iT, 12), nullptr);
    EXPECT_FALSE(ModManagerSettingSetBool(-1, 0, true));
    EXPECT_FALSE(ModManagerSettingVisible(m_iT, -1));
    EXPECT_FALSE(ModManagerSettingEnabled(99, 0));
    EXPECT_EQ(s_iWrites, 0);

    // Safe mode still writes every change.
    Start(true);
    EXPECT_TRUE(ModManagerSettingSetNumber(m_iB, SettingIndex(m_iB, "power"), 1.5));
    // Start set the counter to 0, so this one write belongs to the change above.
    EXPECT_EQ(s_iWrites, 1);
}

TEST_F(ModSettings, RequirementsDecideWhatIsShownAndEnabled)
{
    struct SRow {
        const char* key;
        bool visible, enabled;
    };
    // Names the state in each message, as the same keys are checked again after the values change.
    auto check = [&](const char* when, std::initializer_list<SRow> rows) {
        for (const SRow& r : rows) {
            EXPECT_EQ(ModManagerSettingVisible(m_iT, S(r.key)), r.visible) << when << ": " << r.key;
            EXPECT_EQ(ModManagerSettingEnabled(m_iT, S(r.key)), r.enabled) << when << ": " << r.key;
        }
    };
    // An unmet "key=value" hides a setting, while an unmet bare key only disables it. A value
    // asked of a number ("level=5" while level is 10) or of an unknown key does not restrict
    // anything. TRUE and 1 both mean true; "yes" does not, so flag_yes counts as asking for false
    // and holds while the flag is off.
    check("classic, flag off", {{"modern_only", false, false}, {"flag_only", true, false}, {"level_only", true, true},
                                {"missing_only", true, true}, {"flag_on", false, false}, {"flag_one", false, false},
                                {"flag_yes", true, true}, {"level", true, true}});
    ASSERT_TRUE(ModManagerSetSettingByKey("t", "mode", false, 0, "MODERN", MODSETTINGKIND_TEXT));
    ASSERT_TRUE(ModManagerSettingSetBool(m_iT, S("flag"), true));
    // The flag is now on, so flag_yes changes the other way and disappears.
    check("modern, flag on", {{"modern_only", true, true}, {"flag_only", true, true}, {"flag_on", true, true},
                              {"flag_one", true, true}, {"flag_yes", false, false}});

    const SModInfo* t = ModManagerGet(m_iT);
    // Has no settings, so a requirement finds no key and counts as met.
    SModInfo blank{};
    // A key of 48 letters matches no setting, and is treated like any other unknown key.
    const std::string longKey = std::string(48, 'k') + "=x";
    struct {
        const SModInfo* mod;
        const char* requirement;
        bool met;
    } const rules[] = {
        {t, nullptr, true},
        {t, "", true},
        {&blank, "flag=false", true},
        {t, "=x", true},
        {t, longKey.c_str(), true},
        {t, "FLAG=false", false},
        {t, "level", true},       // a key alone that is not a bool
        {t, "name=", false},      // the text "" differs from "abc"
        {t, "name=ABC", true},
        {t, "mode=modern=x", false},
    };
    // The text is split at the first "=": "mode=modern=x" asks for the choice "modern=x", which is
    // not the current one. Split at the last, the key "mode=modern" would be unknown and the rule
    // met.
    for (const auto& r : rules)
        EXPECT_EQ(SettingRequirementMet(r.mod, r.requirement), r.met) << (r.requirement ? r.requirement : "null");
}

TEST_F(ModSettings, ABuiltInModsToggleSwitchesItAndItsOtherSettings)
{
    ASSERT_GE(m_iB, 0);
    const int on = SettingIndex(m_iB, "on");
    const int power = SettingIndex(m_iB, "power");
    EXPECT_FALSE(ModManagerGet(m_iB)->m_bActive);
    // The toggle stays usable while its mod is off; otherwise the mod could not be switched on
    // again.
    EXPECT_TRUE(ModManagerSettingEnabled(m_iB, on));
    EXPECT_FALSE(ModManagerSettingEnabled(m_iB, power));
    EXPECT_TRUE(ModManagerSettingVisible(m_iB, power));
    ASSERT_TRUE(ModManagerSetSettingByKey("KELVANE.TEST", "On", true, 0, nullptr, MODSETTINGKIND_BOOL));
    // The mod becomes active with the change itself, without a new start.
    EXPECT_TRUE(ModManagerGet(m_iB)->m_bActive);
    EXPECT_TRUE(ModManagerSettingEnabled(m_iB, power));
    EXPECT_TRUE(BuiltinModOption("kelvane.test", "on"));
    ASSERT_TRUE(ModManagerSettingSetBool(m_iB, on, false));
    EXPECT_FALSE(ModManagerGet(m_iB)->m_bActive);
    EXPECT_EQ(s_iWrites, 2);
}

TEST_F(ModSettings, BindingsChangeClearAndReset)
{
    const int t = m_iT;
    const int u = Index("u");
    const int f = int(SDL_SCANCODE_F);
    // Taken from the loaded binding, so the test does not depend on the number behind "back".
    const int cross = ModManagerBindingGet(t, 0)->m_iPad;
    ASSERT_GE(cross, 0);
    EXPECT_EQ(ModManagerFindBinding("U", "JUMP"), ModManagerBindingGet(u, 0));
    EXPECT_EQ(ModManagerFindBinding("u", ""), nullptr);
    EXPECT_EQ(ModManagerBindingCount(-1), 0);
    EXPECT_EQ(ModManagerBindingGet(u, 2), nullptr);

    // 0 and -1 mark an unset key and an unset pad. If they were searched for, every unset slot
    // would match and cause needless writes.
    ModManagerBindingsClearKey(0);
    ModManagerBindingsClearPad(-1);
    ModManagerBindingSetKey(t, 0, 2, 99);   // no such slot
    EXPECT_EQ(s_iWrites, 0);

    ModManagerBindingsClearKey(f);   // the second key of a binding in each mod
    EXPECT_EQ(s_iWrites, 2);
    EXPECT_EQ(ModManagerBindingGet(t, 0)->m_iKey2, 0);
    EXPECT_EQ(ModManagerBindingGet(u, 0)->m_iKey2, 0);
    // Only the slot that held F is emptied; the binding's first key stays.
    EXPECT_EQ(ModManagerBindingGet(t, 0)->m_iKey, int(SDL_SCANCODE_Q));
    ModManagerBindingsClearPad(cross);
    EXPECT_EQ(s_iWrites, 4);
    EXPECT_EQ(ModManagerBindingGet(t, 0)->m_iPad, -1);
    EXPECT_EQ(ModManagerBindingGet(u, 1)->m_iPad, -1);

    // Slot 1 is the second key, slot 0 the first.
    ModManagerBindingSetKey(u, 1, 1, f);
    ModManagerBindingSetPad(u, 1, 3);
    EXPECT_EQ(s_iWrites, 6);
    EXPECT_EQ(ModManagerFindBinding("u", "duck")->m_iKey2, f);

    s_iWrites = 0;
    ModManagerBindingsReset();   // once for each mod that has bindings
    EXPECT_EQ(s_iWrites, 2);
    const SModBindingDef* duck = ModManagerBindingGet(u, 1);
    // The manifest gives duck no second key, so the reset removes the F set above and does not
    // keep it.
    EXPECT_EQ(duck->m_iKey2, 0);
    EXPECT_EQ(duck->m_iPad, cross);
    EXPECT_EQ(ModManagerBindingGet(t, 0)->m_iKey2, f);

    // The restored values come back from the written configuration at the next start.
    ModManagerBindingsClearKey(f);
    m_Mods.Start();
    // Reads the written file again, and the start after it applies what was loaded. The manifests
    // give F to both bindings, so the zeros below can only come from the saved configuration.
    ASSERT_TRUE(SettingsLoad());
    m_Mods.Start();
    EXPECT_EQ(ModManagerFindBinding("t", "dash")->m_iKey2, 0);
    EXPECT_EQ(ModManagerFindBinding("u", "jump")->m_iKey2, 0);
}

}  // namespace

namespace {

// The built-in mods as the build ships them beside the program.
class ModBuiltIns : public ::testing::Test {
protected:
    // The folder has to be set before ModManagerInit; the test makes that call itself, after its
    // first reads.
    ModBuiltIns() { hosttest::SetEnv("KELVANE_BUILTIN_MODS_DIR", (kvntest::BinaryDir() + "/builtin_mods").c_str()); }
    ~ModBuiltIns() override
    {
        // Shuts the manager down while the sandbox still exists, as members are destroyed after
        // this body.
        ModManagerShutdown();
        hosttest::SetEnv("KELVANE_BUILTIN_MODS_DIR", nullptr);
    }
    hosttest::SettingsSandbox m_Sandbox;
};

// Each setting the game reads, read the way the game reads it.
struct SRead {
    const char* mod;
    const char* key;
    // Reduces each setting to yes or no, so that bools, numbers and choices fit one table.
    bool (*read)(const char* mod, const char* key);
};

bool ReadOption(const char* mod, const char* key)
{
    return BuiltinModOption(mod, key);
}
bool ReadGraphics(const char*, const char* key)
{
    return VesprinGraphicsOption(key);
}
bool ReadStyle(const char* mod, const char* key)
{
    // The lookup gives null while no mods are loaded, and that null is passed on in the first
    // round of reads.
    return TouchIsVesprinChoice(ModManagerFindSetting(mod, key));
}
bool ReadModeOne(const char* mod, const char* key)
{
    const SModSettingDef* s = ModManagerFindSetting(mod, key);
    // A missing setting reads as false, which is the answer before the mods are loaded.
    return s && s->m_dValueNumber == 1;
}

// Has to list each setting of the shipped mods once, since its length is compared with the number
// they declare.
const SRead kReads[] = {
    {"kelvane.vesprin_aim", "modern", ReadOption},        {"kelvane.vesprin_aim", "gyro", ReadOption},
    {"kelvane.vesprin_aim", "shoulder", ReadOption},      {"kelvane.vesprin_weapons", "simple_wire", ReadOption},
    {"kelvane.vesprin_weapons", "last_stand", ReadOption}, {"kelvane.vesprin_weapons", "manual_reload", ReadOption},
    {"kelvane.vesprin_weapons", "hot_swap", ReadOption},  {"kelvane.vesprin_graphics", "colour_correction", ReadGraphics},
    {"kelvane.vesprin_graphics", "pip_cam", ReadGraphics}, {"kelvane.vesprin_graphics", "show_blood", ReadGraphics},
    {"kelvane.aim_slowdown", "enabled", ReadOption},      {"kelvane.aim_slowdown", "mode", ReadModeOne},
    {"kelvane.hud_style", "style", ReadStyle},            {"kelvane.rating", "show", ReadOption},
    {"kelvane.rating", "details", ReadOption},
};

TEST_F(ModBuiltIns, TheShippedModsDeclareWhatTheGameReadsWithItsDefaults)
{
    bool absent[std::size(kReads)];
    // Read before ModManagerInit, so these are the answers the game gets with no mods at all.
    // Moving the loop below the init would compare the defaults with themselves.
    for (size_t i = 0; i < std::size(kReads); ++i)
        absent[i] = kReads[i].read(kReads[i].mod, kReads[i].key);
    ModManagerInit(false);
    // Six of the seven appear in kReads; kelvane.instinct is checked through its binding instead.
    ASSERT_EQ(ModManagerCount(), 7);
    int declared = 0;
    for (int i = 0; i < ModManagerCount(); ++i) {
        EXPECT_TRUE(ModManagerGet(i)->m_bBuiltIn);
        EXPECT_STREQ(ModManagerGet(i)->m_szNotice, "") << ModManagerGet(i)->m_szId;
        declared += ModManagerSettingCount(i);
    }
    EXPECT_EQ(declared, int(std::size(kReads)));   // nothing the game does not read
    for (size_t i = 0; i < std::size(kReads); ++i) {
        SCOPED_TRACE(std::string(kReads[i].mod) + " " + kReads[i].key);
        // With the equal count above, finding each listed setting shows that the table and the
        // manifests hold the same set.
        EXPECT_NE(ModManagerFindSetting(kReads[i].mod, kReads[i].key), nullptr);
        // A shipped mod nobody has touched must leave the game as it is without the mod.
        EXPECT_EQ(kReads[i].read(kReads[i].mod, kReads[i].key), absent[i]);
    }
    const SModBindingDef* instinct = ModManagerFindBinding("kelvane.instinct", "instinct");
    ASSERT_NE(instinct, nullptr);
    // Key 0 and pad -1 mean that nothing is bound until the player chooses.
    EXPECT_EQ(instinct->m_iKey, 0);
    EXPECT_EQ(instinct->m_iPad, -1);

    // Showing the rating switches its mod on; the manager sees it at once.
    const int rating = ModManagerFindId("kelvane.rating");
    EXPECT_FALSE(ModManagerGet(rating)->m_bActive);
    EXPECT_FALSE(ModManagerSettingEnabled(rating, 1));
    ASSERT_TRUE(ModManagerSetSettingByKey("kelvane.rating", "show", true, 0, nullptr, MODSETTINGKIND_BOOL));
    EXPECT_TRUE(ModManagerGet(rating)->m_bActive);
    EXPECT_TRUE(ModManagerSettingEnabled(rating, 1));
    ASSERT_TRUE(ModManagerSetSettingByKey("kelvane.hud_style", "style", false, 0, "vesprin", MODSETTINGKIND_TEXT));
    // Here a choice acts as the switch: selecting "vesprin" activates the mod, with no bool
    // involved.
    EXPECT_TRUE(ModManagerGet(ModManagerFindId("kelvane.hud_style"))->m_bActive);
    EXPECT_TRUE(ReadStyle("kelvane.hud_style", "style"));
}

}  // namespace
