// The item kinds against the list they are made from, lookups by name in any letter case, the
// per-kind tables, and the classes' registrations.
#include "game/player/items/tk3itemtool.h"

#include "engine/scene/baseconrout.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomclassinfo.h"
#include "game/player/items/fiberwire.h"
#include "game/player/items/laseraim.h"
#include "game/player/items/tk3clipparticlecontrol.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itembomb.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/items/tk3itemweaponcustomtemplate.h"
#include "game/player/items/tk3weaponupgrade.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Compares the item kind table with the Python script that generates it, then checks what
// ZTK3ItemTool and the class factories derive from kinds and ids. Script and PythonNames fetch the
// generator's list, where a name's position is its value, and Cased spells names in several letter
// cases for the lookups. The remaining tests need no scene: they call static tool functions and
// look classes and routines up in their factories. Adding or moving a kind shifts the values after
// it, so the numbers written out here have to move with it.
std::string Script()
{
    return kvntest::SourceDir() + "/game/player/items/tk3itemtypes.py";
}

// A failed run is reported but does not stop here; the caller's check of the list's size ends the
// test before a short list is indexed.
std::vector<std::string> PythonNames()
{
    const kvntest::SProcessResult r = kvntest::RunPython({Script(), "names"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> names;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        names.push_back(line);
    return names;
}

// 0 gives lower case, 1 upper case and anything else alternates, starting low: "Gun_Bag" becomes
// "gUn_bAg".
std::string Cased(const std::string& name, int how)
{
    std::string out = name;
    for (size_t i = 0; i < out.size(); ++i) {
        // The cast matters because tolower and toupper are undefined for negative values, which a
        // plain char can hold.
        const unsigned char c = static_cast<unsigned char>(out[i]);
        out[i] = static_cast<char>(how == 0 ? std::tolower(c) : how == 1 ? std::toupper(c)
                                   : (i & 1) ? std::toupper(c) : std::tolower(c));
    }
    return out;
}

TEST(TK3ItemKinds, TheTableIsThePythonListAndNamesFindTheirFirstValueInAnyCase)
{
    const std::vector<std::string> names = PythonNames();
    ASSERT_EQ(names.size(), size_t(NumTK3ItemTypes));
    std::string made;
    ASSERT_TRUE(kvntest::ReadFile(kvntest::SourceDir() + "/game/player/items/tk3itemtypelist.inc", &made));
    // The generated file is compared as a whole, so an edit made to it by hand fails here even if
    // the names still agree.
    const kvntest::SProcessResult inc = kvntest::RunPython({Script(), "inc"});
    EXPECT_EQ(inc.out, made) << "tk3itemtypelist.inc is not what tk3itemtypes.py makes";

    int duplicates = 0;
    for (int value = 0; value < NumTK3ItemTypes; ++value) {
        EXPECT_EQ(g_aTK3ItemTypeNameList[value].m_iValue, value);
        ASSERT_STREQ(ZTK3ItemTool::GetTK3ItemName(ETK3ItemType(value)), names[size_t(value)].c_str());
        // Some names occur more than once when case is ignored, and a lookup then returns the
        // lowest value. If values 40 and 90 shared a name, both would be expected to give 40.
        int first = value;
        for (int k = 0; k < value; ++k)
            if (Cased(names[size_t(k)], 0) == Cased(names[size_t(value)], 0)) {
                first = k;
                break;
            }
        duplicates += first != value;
        for (int how = 0; how < 3; ++how)
            EXPECT_EQ(ZTK3ItemTool::GetTK3Type(Cased(names[size_t(value)], how).c_str()), first)
                << names[size_t(value)] << " case " << how;
    }
    // Ten values repeat an earlier name. The count is fixed so that a new clash in the list is
    // noticed.
    EXPECT_EQ(duplicates, 10);
}

TEST(TK3ItemKinds, LookupsOutsideTheTable)
{
    EXPECT_EQ(ZTK3ItemTool::GetTK3Type("Gun_SnubNosed_01"), Gun_SnubNosed_01);
    EXPECT_EQ(int(Gun_SnubNosed_01), 18);
    EXPECT_EQ(ZTK3ItemTool::GetTK3Type("GUN_BROWNING_01"), Gun_Browning_01);
    // Near misses must not match: a missing suffix, an extra letter, an empty name, a leading
    // space and a name cut one character short.
    for (const char* none : {"Gun_Browning", "Gun_Browning_01x", "", " Gun_Browning_01", "Gun_Browning_0"})
        EXPECT_EQ(ZTK3ItemTool::GetTK3Type(none), NoType) << none;
    // GetTK3Type takes either a name or an item, so a bare nullptr would be ambiguous; the casts
    // here and below choose the overload.
    EXPECT_EQ(ZTK3ItemTool::GetTK3Type(static_cast<const char*>(nullptr)), NoType);
    EXPECT_EQ(ZTK3ItemTool::GetTK3ItemName(ETK3ItemType(321)), nullptr);
    EXPECT_EQ(ZTK3ItemTool::GetTK3ItemName(ETK3ItemType(-1)), nullptr);
    EXPECT_EQ(ZTK3ItemTool::GetTK3Type(static_cast<ZItem*>(nullptr)), NoType);
}

TEST(TK3ItemKinds, CategoriesLimitsWeaponsAndSprites)
{
    struct SCase {
        int kind;
        int category;
        bool shooting;
        int sprite;
    };
    // Kinds of one category are not a single run of values, and shooting does not follow from the
    // category: 186 shoots although it is in category 8 with kind 0. The last two rows, 321 and
    // -1, lie outside the table and get the same answers as kind 0.
    const SCase cases[] = {
        {2, 0, true, 2},     {3, 0, true, 2},    {10, 0, true, 2},   {16, 0, true, 9},    {20, 0, true, 2},
        {47, 0, false, 9},   {5, 1, true, 1},    {32, 1, true, 1},   {36, 1, true, 1},    {4, 2, true, 3},
        {6, 2, true, 0},     {7, 2, true, 4},    {21, 8, true, 10},  {22, 2, true, 10},   {26, 2, true, 4},
        {28, 2, true, 10},   {30, 2, true, 3},   {37, 2, false, 9},  {202, 2, false, 9},  {316, 8, false, 10},
        {318, 2, false, 9},  {40, 3, false, 9},  {41, 3, false, 10}, {235, 3, false, 10}, {319, 3, false, 10},
        {8, 4, false, 10},   {51, 5, false, 9},  {52, 8, false, 10}, {199, 5, false, 10}, {58, 5, false, 10},
        {38, 6, false, 9},   {0, 8, false, 10},  {186, 8, true, 2},  {70, 8, false, 9},   {320, 8, false, 10},
        {321, 8, false, 10}, {-1, 8, false, 10},
    };
    for (const SCase& c : cases) {
        const auto kind = ETK3ItemType(c.kind);
        EXPECT_EQ(ZTK3ItemTool::GetItemCategory(kind), c.category) << c.kind;
        EXPECT_EQ(ZTK3ItemTool::IsShootingWeapon(kind), c.shooting) << c.kind;
        EXPECT_EQ(ZTK3ItemTool::GetTK3OSDSpriteID(kind), c.sprite) << c.kind;
        // Expected from the range, not from a column: the custom weapons are exactly kinds 2 to 7,
        // although they spread over categories 0, 1 and 2.
        EXPECT_EQ(ZTK3ItemTool::IsCustomWeapon(kind), c.kind >= 2 && c.kind <= 7) << c.kind;
    }
    // Indexed by category. Only category 5 allows two items, and 7 and up allow none.
    const int limits[] = {1, 1, 1, 1, 1, 2, 1, 0, 0, 0};
    for (int category = 0; category < 10; ++category)
        EXPECT_EQ(ZTK3ItemTool::MaxNumOfItem(ETK3ItemCategory(category)), limits[category]) << category;
    EXPECT_EQ(ZTK3ItemTool::MaxNumOfItem(ETK3ItemCategory(-1)), 0);
    int large = 0;
    // The loop runs one step past each end of the table, so values out of range must count as not
    // large.
    for (int kind = -1; kind <= NumTK3ItemTypes; ++kind)
        large += ZTK3ItemTool::SpriteSizeLarge(ETK3ItemType(kind));
    EXPECT_EQ(large, 5);
    EXPECT_TRUE(ZTK3ItemTool::SpriteSizeLarge(ETK3ItemType(36)));
}

TEST(TK3ItemKinds, EveryClassIsRegisteredUnderItsOwnIdAndParent)
{
    struct SClass {
        unsigned id;
        const char* name;
        const char* parent;
    };
    const SClass classes[] = {
        {ZTK3ItemTemplate::kClass, "ZTK3ItemTemplate", "ZItemTemplate"},
        {ZTK3ItemTemplateWeapon::kClass, "ZTK3ItemTemplateWeapon", "ZItemTemplateWeapon"},
        {ZTK3Item::kClass, "ZTK3Item", "ZItem"},
        {ZTK3ItemWeapon::kClass, "ZTK3ItemWeapon", "ZItemWeapon"},
        {ZTK3ItemWeaponCustomTemplate::kClass, "ZTK3ItemWeaponCustomTemplate", "ZTK3ItemTemplateWeapon"},
        {ZTK3ItemWeaponCustom::kClass, "ZTK3ItemWeaponCustom", "ZTK3ItemWeapon"},
        {ZTK3ItemTemplateAmmoCustom::kClass, "ZTK3ItemTemplateAmmoCustom", "ZTK3ItemTemplateAmmo"},
        {ZTK3ItemTemplateContainer::kClass, "ZTK3ItemTemplateContainer", "ZItemTemplateContainer"},
        {ZTK3ItemContainer::kClass, "ZTK3ItemContainer", "ZItemContainer"},
        {ZTK3ItemTemplateAmmo::kClass, "ZTK3ItemTemplateAmmo", "ZItemTemplateAmmo"},
        {ZTK3ItemAmmo::kClass, "ZTK3ItemAmmo", "ZItemAmmo"},
        {ZTK3ClipParticleControl::kClass, "ZTK3ClipParticleControl", "ZAllocMany"},
        {ZTK3ItemBomb::kClass, "ZTK3ItemBomb", "ZTK3ItemWeapon"},
        {ZTK3ItemTemplateBomb::kClass, "ZTK3ItemTemplateBomb", "ZTK3ItemTemplateWeapon"},
        {ZTK3WeaponUpgradeControl::kClass, "ZTK3WeaponUpgradeControl", "ZGROUP"},
        {ZTK3WeaponUpgradeWeapon::kClass, "ZTK3WeaponUpgradeWeapon", "ZGROUP"},
        {ZTK3WeaponUpgrade::kClass, "ZTK3WeaponUpgrade", "ZSTDOBJ"},
        {ZTK3WeaponUpgradeGeom::kClass, "ZTK3WeaponUpgradeGeom", "ZSTDOBJ"},
        {ZFiberWire::kClass, "ZFiberWire", "ZSTDOBJ"},
        {ZLaserAim::kClass, "ZLaserAim", "ZSTDOBJ"},
    };
    // These stand in the same order as the classes above, so a new class needs an entry at the
    // same place in both. Written as plain numbers, they catch a changed kClass, which a
    // comparison with the constant itself would not.
    const unsigned ids[] = {1049640, 1049641, 1049642, 1049643, 1049644, 1049645, 1049646,
                            1049649, 1049650, 1049651, 1049652, 1049678, 1049680, 1049681,
                            1049655, 1049664, 2098230, 2098252, 2098205, 1049698};
    std::set<unsigned> seenIds;
    std::set<std::string> seenNames;
    for (size_t i = 0; i < std::size(classes); ++i) {
        const SClass& c = classes[i];
        EXPECT_EQ(c.id, ids[i]) << c.name;
        // The second half of insert's result is false for a value already in the set, so two
        // classes sharing an id or a name fail here.
        EXPECT_TRUE(seenIds.insert(c.id).second) << c.name;
        EXPECT_TRUE(seenNames.insert(c.name).second) << c.name;
        const ZGEOMCLASSINFO* info = ZGEOM::GetFactory().FindById(c.id);
        // The check has to be fatal, because the next lines read through info.
        ASSERT_NE(info, nullptr) << c.name;
        EXPECT_STREQ(info->m_pName, c.name);
        EXPECT_STREQ(info->m_pParentName, c.parent);
    }
    // The upgrade property routine answers to both of its names.
    for (const char* routine : {"ZGEOM_WeaponUpgradeProperty", "WeaponUpgradeProperty"})
        EXPECT_NE(ZBaseConRout::GetFactory().Find(routine), nullptr) << routine;
}

}  // namespace
