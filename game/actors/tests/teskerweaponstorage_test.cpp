// The player's weapon storage: weapons laid out in its grid of cells on a turned box against
// numpy, the capacity question stricter than the layout, the refusals, housekeeping, the map
// icon by box type and difficulty, its saved list brought back within bounds, and the level
// control's storages: start items, the mission's end.
#include "game/actors/teskerweaponstorage.h"

#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/messageresolver.h"
#include "game/actors/tests/weaponstoragetestsupport.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/map/ingamemap.h"
#include "game/player/items/tk3itemtool.h"
#include "tests/support/testsupport.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kvntest::STestGeom;

class TeskerWeaponStorageObject : public kvntest::WeaponStorageTest {
protected:
    void SetUp() override
    {
        WeaponStorageTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
    }
    void TearDown() override
    {
        m_Game.m_pIngameMap = nullptr;
        m_Game.m_pLevelControl = nullptr;
        m_pHolder.reset();
        WeaponStorageTest::TearDown();
    }
    // A storage on a box at `at`, turned by the matrix (identity when null).
    ZTeskerWeaponStorage* Storage(ZTeskerWeaponStorage::eBoxType type = ZTeskerWeaponStorage::NORMAL,
                                  const float* at = nullptr, const float* m = nullptr, const char* name = "Cabinet")
    {
        ZGEOM* box = m_pRoot->CreateGeom(name, STestGeom::kClass, false);
        float identity[9];
        mreset(identity);
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        box->SetRootTM(m ? m : identity, at ? at : origin);
        EngineGeomControl.UpdateMovedGeoms();
        // The box type is a scene property: set before the storage starts.
        const int status = ZEventBase::m_DefaultStatus;
        ZEventBase::m_DefaultStatus = ZEventBase::eStatusCreated;
        auto* storage = dynamic_cast<ZTeskerWeaponStorage*>(box->AddEvent("ZTeskerWeaponStorage"));
        ZEventBase::m_DefaultStatus = status;
        if (!storage)
            return nullptr;
        storage->m_eBoxType = type;
        return static_cast<ZTeskerWeaponStorage*>(ZEventBase::DoInit(storage));
    }
    ZTK3LevelControl* Level()
    {
        if (!m_pLevel) {
            m_pHolder = std::make_unique<kvntest::STestLevelControl<>>();
            m_pLevel = m_pHolder->get();
            m_Game.m_pLevelControl = m_pLevel;
        }
        return m_pLevel;
    }
    // The world centre of a weapon's box.
    static std::vector<float> BoundsCentre(ZTK3ItemWeapon* w)
    {
        float offset[3], size[3], m[9], p[3], c[3];
        ZTK3ItemTool::GetBBOffsetSize(w, offset, size);
        w->GetMain()->GetRootTM(m, p);
        vmmul(c, offset, m);
        return {c[0] + p[0], c[1] + p[1], c[2] + p[2]};
    }
    std::unique_ptr<kvntest::STestLevelControl<>> m_pHolder;
    ZTK3LevelControl* m_pLevel = nullptr;
    CIngameMap* m_pMap = nullptr;
};

// numpy turns the box a quarter about y (a weapon's box, measured in the world, keeps its largest
// extent along its length) and gives each cell's world centre by the cell formulas; three weapons
// of extents 20, 10 and 40 take 3, 2 and 5 cells (extent / 8 + 0.9): the first two share row 0
// of layer 0, the third no longer fits there and takes row 1. Every box centre lands on its
// cell's centre; numpy turns the weapons' axes (all nine elements): x the box's -x, then tilted
// by -120 degrees about it.
TEST_F(TeskerWeaponStorageObject, WeaponsFillTheGridInOrderOnATurnedBoxAsNumpySays)
{
    const char* script = R"(
import numpy as np
a = np.pi / 2
ry = np.array([[np.cos(a), 0, -np.sin(a)], [0, 1, 0], [np.sin(a), 0, np.cos(a)]], dtype=np.float32)
p = np.array([300.0, 40.0, -120.0], dtype=np.float32)
hx, hy, hz = 68.0, 15.0, 25.0
w, h, pitch = (hx - 4) / 8, hy / 2, (hz - 6.5) / 4
def centre(layer, start, n):
    row, col = divmod(start, 8)
    return np.array([w * (2 * col + n - 8), h * (2 * layer + 1), 2.5 + pitch * (3 - 2 * row)], dtype=np.float32)
rows = [ry[2], ry[1], ry[0], p]  # stored reversed: z, y, x rows
for layer, start, n in [(0, 0, 3), (0, 3, 2), (0, 8, 5)]:
    rows.append(centre(layer, start, n) @ ry + p)
# The weapons' axes: x the box's -x, y its -z, z its -y, then (row vectors) times the rotation of
# -120 degrees about the box's x axis.
sx, sy, sz = ry[0].astype(np.float64), ry[1].astype(np.float64), ry[2].astype(np.float64)
t = np.radians(-120.0)
k = np.array([[0, -sx[2], sx[1]], [sx[2], 0, -sx[0]], [-sx[1], sx[0], 0]])
turn = np.cos(t) * np.eye(3) + np.sin(t) * k + (1 - np.cos(t)) * np.outer(sx, sx)
o = np.array([-sx, -sz, -sy]) @ turn
rows += [o[2], o[1], o[0]]
print(' '.join('%.9g' % x for r in rows for x in r))
)";
    const kvntest::SProcessResult r = kvntest::RunPython({"-c", script});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream in(r.out);
    std::vector<float> v;
    for (float x; in >> x;)
        v.push_back(x);
    ASSERT_EQ(v.size(), 30u);
    ZTeskerWeaponStorage* storage = Storage(ZTeskerWeaponStorage::NORMAL, v.data() + 9, v.data());
    ASSERT_NE(storage, nullptr);
    EXPECT_FLOAT_EQ(storage->m_Grid.m_fCellHalfWidth, 8.0f);
    EXPECT_FLOAT_EQ(storage->m_Grid.m_fCellHalfHeight, 7.5f);
    EXPECT_FLOAT_EQ(storage->m_Grid.m_fRowPitchHalf, 4.625f);
    ZTK3ItemWeapon* weapons[3] = {Weapon("Gun_A", Gun_DesertEagle_01, 1, 20.0f),
                                  Weapon("Gun_B", Gun_HKusp_01, 1, 10.0f),
                                  Weapon("Rifle_C", Rifle_Enfield_01, 3, 40.0f)};
    for (ZTK3ItemWeapon* w : weapons)
        storage->PlaceWeaponInStorage(w);
    EXPECT_EQ(storage->m_iLongGuns, 1);
    EXPECT_EQ(storage->m_iOthers, 2);
    EXPECT_EQ(storage->m_Grid.m_alOccupied[0], 0x1Fu << 8 | 0x1Fu) << "cells 0-4 of row 0, 0-4 of row 1";
    EXPECT_EQ(storage->m_Grid.m_alOccupied[1], 0u);
    for (int i = 0; i < 3; ++i) {
        const std::vector<float> c = BoundsCentre(weapons[i]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c[k], v[size_t(12 + 3 * i + k)], 2e-3f) << "weapon " << i << " axis " << k;
        float m[9], p[3];
        weapons[i]->GetMain()->GetRootTM(m, p);
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(m[k], v[size_t(21 + k)], 1e-4f) << "weapon " << i << " element " << k;
    }
}

// Eight weapons of extent 40 take cells 0-4 of every row of both layers: three free cells are
// left in each. A weapon of extent 20 would lie in three (20 / 8 + 0.9) but is asked for four
// (20 / 4.625 + 0.5): refused, though placed anyway it lies in row 0's last three cells. One of
// extent 12 asks for three and is offered.
TEST_F(TeskerWeaponStorageObject, TheCapacityQuestionAsksMoreCellsThanTheLayoutTakes)
{
    ZTeskerWeaponStorage* storage = Storage();
    ASSERT_NE(storage, nullptr);
    const ETK3ItemType kinds[] = {Gun_DesertEagle_01, Gun_HKusp_01, Gun_HKusp_Silenced_01, Gun_NailGun_01,
                                  Gun_SixShooter_01, Gun_SnubNosed_01, Gun_Taurus_01, Rifle_Enfield_01};
    for (ETK3ItemType kind : kinds)
        storage->PlaceWeaponInStorage(Weapon("Wide", kind, 1, 40.0f));
    EXPECT_EQ(storage->m_Grid.m_alOccupied[0], 0x1F1F1F1Fu);
    EXPECT_EQ(storage->m_Grid.m_alOccupied[1], 0x1F1F1F1Fu);
    ZTK3ItemWeapon* middle = Weapon("Middle", Rifle_M14_01, 3, 20.0f);
    EXPECT_FALSE(storage->CanAddWeaponToStorage(middle));
    EXPECT_TRUE(storage->CanAddWeaponToStorage(Weapon("Small", Rifle_SG552_01, 3, 12.0f)));
    storage->PlaceWeaponInStorage(middle);
    EXPECT_EQ(storage->m_Grid.m_alOccupied[0], 0x1F1F1F1Fu | 0xE0u) << "row 0, cells 5-7";
    const std::vector<float> c = BoundsCentre(middle);
    EXPECT_NEAR(c[0], 8.0f * (2 * 5 + 3 - 8), 1e-3f);
    EXPECT_NEAR(c[1], 7.5f, 1e-3f);
    EXPECT_NEAR(c[2], 2.5f + 4.625f * 3, 1e-3f);
    // A tenth that finds no cells stays where it lies, still listed.
    ZTK3ItemWeapon* last = Weapon("Last", SMG_MP5_01, 1, 40.0f);
    Place(last, 5.0f, 0.0f, 5.0f);
    const auto before = RootPoint(last);
    storage->PlaceWeaponInStorage(last);
    EXPECT_EQ(storage->NrOfWeapons(), 10);
    EXPECT_EQ(RootPoint(last), before);
}

// Refusals: a second weapon of a stored kind, anything while dual weapons are held, a kind the
// campaign does not take as available (but a custom weapon is); a weapon that cannot fire is
// not the storage's question (the player asks that before).
TEST_F(TeskerWeaponStorageObject, RefusesASecondOfAKindDualWeaponsAndKindsNotAvailable)
{
    ZTeskerWeaponStorage* storage = Storage();
    ASSERT_NE(storage, nullptr);
    storage->PlaceWeaponInStorage(Weapon("First", Gun_Taurus_01, 1, 10.0f));
    EXPECT_FALSE(storage->CanAddWeaponToStorage(Weapon("Second", Gun_Taurus_01, 1, 10.0f)));
    EXPECT_TRUE(storage->CanAddWeaponToStorage(Weapon("Other", Gun_HKusp_01, 1, 10.0f)));
    EXPECT_FALSE(storage->CanAddWeaponToStorage(Weapon("Prop", Gun_PropMauser_01, 1, 10.0f)));
    EXPECT_TRUE(storage->CanAddWeaponToStorage(Weapon("Custom", Custom_Pistol, 1, 10.0f)));
    kvntest::STestTesker* hero = Player();
    ASSERT_NE(hero, nullptr);
    ZTK3ItemWeapon* dual = Weapon("Dual", Gun_Browning_01, 1, 10.0f);
    hero->m_pDualWeaponsMaster = dual;
    EXPECT_FALSE(storage->CanAddWeaponToStorage(Weapon("Another", SMG_MP7_01, 1, 10.0f)));
    hero->m_pDualWeaponsMaster = nullptr;
    EXPECT_TRUE(storage->CanAddWeaponToStorage(Weapon("Another", SMG_MP7_01, 1, 10.0f)));
}

// Housekeeping forgets a weapon taken by somebody, a hidden one and one pushed more than one
// unit past the half size; a weapon just inside stays. The last weapon moves into the freed
// place (and waits for the next walk to be looked at) and the others are laid out again: the
// gap closes.
TEST_F(TeskerWeaponStorageObject, HousekeepingForgetsTakenHiddenAndMovedWeaponsAndClosesTheGap)
{
    ZTeskerWeaponStorage* storage = Storage();
    ASSERT_NE(storage, nullptr);
    ZTK3ItemWeapon* a = Weapon("A", Gun_HKusp_01, 1, 10.0f);
    ZTK3ItemWeapon* b = Weapon("B", Gun_Taurus_01, 1, 10.0f);
    ZTK3ItemWeapon* c = Weapon("C", SMG_MP5_01, 1, 10.0f);
    ZTK3ItemWeapon* d = Weapon("D", SMG_MP7_01, 1, 10.0f);
    for (ZTK3ItemWeapon* w : {a, b, c, d})
        storage->PlaceWeaponInStorage(w);
    const auto firstPlace = RootPoint(a);
    // b just inside the x bound (68 + 1), a beyond z's (25 + 1).
    Place(b->GetMain(), 68.9f, 0.0f, 0.0f);
    Place(a->GetMain(), 0.0f, 0.0f, 26.2f);
    storage->UpdateStorage();
    ASSERT_EQ(storage->NrOfWeapons(), 3);
    EXPECT_EQ(storage->m_apWeapons[0], d) << "the last weapon moved into the freed place";
    EXPECT_EQ(storage->m_apWeapons[1], b);
    EXPECT_EQ(storage->m_apWeapons[2], c);
    EXPECT_EQ(RootPoint(d), firstPlace) << "laid out again from the first cells";
    d->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlHidden;
    kvntest::STestTesker* hero = Player();
    c->SetItemOwner(hero->GetRef(), nullptr, false, true);
    storage->UpdateStorage();
    // d went first; c took its place and is not looked at again in the same walk.
    ASSERT_EQ(storage->NrOfWeapons(), 2);
    EXPECT_EQ(storage->m_apWeapons[0], c);
    storage->UpdateStorage();
    ASSERT_EQ(storage->NrOfWeapons(), 1);
    EXPECT_EQ(storage->m_apWeapons[0], b);
    EXPECT_EQ(storage->m_iOthers, 1);
}

// The capacity question walks the storage at most once a second of game time: a stored weapon
// carried out of the box still counts (a second of its kind is refused) until more than 1024
// ticks have passed since the last walk.
TEST_F(TeskerWeaponStorageObject, TheCapacityQuestionLooksAfterTheStorageOnceASecond)
{
    ZTeskerWeaponStorage* storage = Storage();
    ASSERT_NE(storage, nullptr);
    ZTK3ItemWeapon* a = Weapon("A", Gun_HKusp_01, 1, 10.0f);
    ZTK3ItemWeapon* b = Weapon("B", Gun_HKusp_01, 1, 10.0f);
    storage->PlaceWeaponInStorage(a);
    Place(a->GetMain(), 0.0f, 0.0f, 200.0f);
    EXPECT_TRUE(storage->CanAddWeaponToStorage(b)) << "the first question walks: A is forgotten";
    EXPECT_EQ(storage->NrOfWeapons(), 0);
    storage->PlaceWeaponInStorage(a);
    Place(a->GetMain(), 0.0f, 0.0f, 200.0f);
    Step(1023);
    EXPECT_FALSE(storage->CanAddWeaponToStorage(b));
    Step(1);
    EXPECT_FALSE(storage->CanAddWeaponToStorage(b)) << "exactly a second: not yet";
    EXPECT_EQ(storage->NrOfWeapons(), 1);
    Step(1);
    EXPECT_TRUE(storage->CanAddWeaponToStorage(b));
    EXPECT_EQ(storage->NrOfWeapons(), 0);
}

// The map icon: type 26 for a NORMAL box whatever the difficulty, type 2 for a SMUGGLE box on
// difficulties 0 and 1 and none from 2 on.
TEST_F(TeskerWeaponStorageObject, MapIconsByBoxTypeAndDifficulty)
{
    // The map is an event of the scene's root.
    m_pMap = static_cast<CIngameMap*>(m_pRoot->AddEvent("IngameMap"));
    ASSERT_NE(m_pMap, nullptr);
    m_Game.m_pIngameMap = m_pMap;
    struct SCase {
        int difficulty;
        ZTeskerWeaponStorage::eBoxType type;
        int icon;  // -1: none
    };
    const SCase cases[] = {{0, ZTeskerWeaponStorage::NORMAL, 26}, {1, ZTeskerWeaponStorage::SMUGGLE, 2},
                           {2, ZTeskerWeaponStorage::SMUGGLE, -1}, {3, ZTeskerWeaponStorage::SMUGGLE, -1},
                           {0, ZTeskerWeaponStorage::SMUGGLE, 2},  {2, ZTeskerWeaponStorage::NORMAL, 26},
                           {3, ZTeskerWeaponStorage::NORMAL, 26}};
    int n = 0;
    for (const SCase& c : cases) {
        m_Game.m_iDifficulty = c.difficulty;
        const std::string name = "Box" + std::to_string(n++);
        ZTeskerWeaponStorage* storage = Storage(c.type, nullptr, nullptr, name.c_str());
        ASSERT_NE(storage, nullptr);
        const SIconInstance* icon = m_pMap->GetIcon(storage->m_pGeom->GetRef());
        if (c.icon < 0) {
            EXPECT_EQ(icon, nullptr) << "difficulty " << c.difficulty;
        } else {
            ASSERT_NE(icon, nullptr) << "difficulty " << c.difficulty;
            EXPECT_EQ(icon->m_eType, c.icon);
        }
    }
}

// A saved storage comes back with its weapons; a saved list with a weapon that is gone, a weapon
// named twice and counts that disagree is packed and counted again.
TEST_F(TeskerWeaponStorageObject, SavedListsComeBackPackedAndCountedAgain)
{
    ZTeskerWeaponStorage* storage = Storage();
    ASSERT_NE(storage, nullptr);
    ZTK3ItemWeapon* a = Weapon("A", Gun_HKusp_01, 1, 10.0f);
    ZTK3ItemWeapon* rifle = Weapon("R", Rifle_M14_01, 4, 30.0f);
    storage->PlaceWeaponInStorage(a);
    storage->PlaceWeaponInStorage(rifle);
    storage->m_fNextUpdate = 12.5f;
    auto save = [&](ZTeskerWeaponStorage* s) {
        kvntest::StringOutput out;
        {
            ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME,
                                 false);
            writer.Exchange("Storage", *s);
            writer.End();
        }
        return out.data;
    };
    auto load = [&](const std::string& bytes, const char* name) {
        ZTeskerWeaponStorage* loaded = Storage(ZTeskerWeaponStorage::NORMAL, nullptr, nullptr, name);
        ZMemoryInputStream in(bytes.data(), unsigned(bytes.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Storage", *loaded);
        reader.End();
        return loaded;
    };
    ZTeskerWeaponStorage* back = load(save(storage), "Back");
    EXPECT_EQ(back->NrOfWeapons(), 2);
    EXPECT_EQ(back->m_apWeapons[0], a);
    EXPECT_EQ(back->m_apWeapons[1], rifle);
    EXPECT_EQ(back->m_iLongGuns, 1);
    EXPECT_FLOAT_EQ(back->m_fNextUpdate, 12.5f);

    ZTK3ItemWeapon* gone = Weapon("Gone", SMG_MP5_01, 1, 10.0f);
    storage->m_apWeapons[0] = gone;
    storage->m_apWeapons[2] = rifle;
    storage->m_apWeapons[3] = a;
    storage->m_iLongGuns = 9;
    storage->m_iOthers = 40;
    const std::string bytes = save(storage);
    gone->Delete();
    EngineGeomControl.UpdateMovedGeoms();
    m_pCapture->m_Lines.clear();
    ZTeskerWeaponStorage* repaired = load(bytes, "Repaired");
    ASSERT_EQ(repaired->NrOfWeapons(), 2);
    EXPECT_EQ(repaired->m_apWeapons[0], rifle);
    EXPECT_EQ(repaired->m_apWeapons[1], a);
    EXPECT_EQ(repaired->m_apWeapons[2], nullptr);
    EXPECT_EQ(repaired->m_iLongGuns, 1);
    EXPECT_EQ(repaired->m_iOthers, 1);
    int lines = 0;
    for (const auto& line : m_pCapture->m_Lines)
        lines += line.second.find("weapon storage:") == 0;
    EXPECT_EQ(lines, 1);
}

// The level control keeps one storage of each box type; with a NORMAL storage the start's large
// weapon goes into it instead of the hand. At the mission's end the storages and the inventory
// hand their weapons to the available items; the storage keeps its list, so a second emptying
// hands the same weapons out again (merged into the campaign's entries).
TEST_F(TeskerWeaponStorageObject, TheLevelControlsStoragesTakeStartWeaponsAndEmptyIntoTheCampaign)
{
    ZTK3LevelControl* level = Level();
    ZTeskerWeaponStorage* normal = Storage(ZTeskerWeaponStorage::NORMAL, nullptr, nullptr, "Normal");
    ZTeskerWeaponStorage* smuggle = Storage(ZTeskerWeaponStorage::SMUGGLE, nullptr, nullptr, "Smuggle");
    EXPECT_EQ(level->m_pNormalWeaponStorage, normal);
    EXPECT_EQ(level->m_pSmuggleWeaponStorage, smuggle);
    EXPECT_TRUE(level->TeskerWeaponStorageExists(true));
    EXPECT_TRUE(level->TeskerWeaponStorageExists(false));

    kvntest::STestTesker* hero = Player();
    ASSERT_NE(hero, nullptr);
    hero->ZTK3Inventory::Init2();  // the player's inventory routine
    ZTK3ItemTemplateWeapon* large = Template("Rifle_M14_01", Rifle_M14_01, 4);
    large->m_eItemSize = ITEMSIZE_LARGE;
    level->m_StartItems.Add(large->GetRef());
    level->GiveStartItems(hero);
    ASSERT_EQ(normal->NrOfWeapons(), 1);
    ZTK3ItemWeapon* stored = normal->m_apWeapons[0];
    EXPECT_EQ(stored->GetTK3ItemType(), Rifle_M14_01);
    EXPECT_EQ(stored->GetItemOwner(), nullptr);
    EXPECT_EQ(hero->GetItemInInventory(Rifle_M14_01), nullptr) << "out of the inventory";

    level->AddWeaponToTeskerWeaponStorage(Weapon("Smg", SMG_MP7_01, 1, 10.0f), false);
    EXPECT_EQ(smuggle->NrOfWeapons(), 1);

    ZLevelLinking& linking = m_Game.m_LevelLinking;
    sSuitcaseItem item;
    auto available = [&]() {
        int n = 0;
        for (sSuitcaseItem any; linking.GetAvailableItemAt(n, any);)
            ++n;
        return n;
    };
    const int before = available();
    EXPECT_LT(linking.GetAvailableItem(Rifle_M14_01, item), 0);
    normal->EmptyStorage(linking);
    const int at = linking.GetAvailableItem(Rifle_M14_01, item);
    ASSERT_GE(at, 0);
    EXPECT_EQ(available(), before + 1);
    EXPECT_EQ(normal->NrOfWeapons(), 1) << "kept listed";
    // A second emptying hands the rifle over again: the campaign merges it into its entry by
    // kind (no second entry) and the entry's rounds go back to none.
    item.num_ammo = 12;
    ASSERT_TRUE(linking.AddAvailableItem(item, false));
    normal->EmptyStorage(linking);
    EXPECT_EQ(available(), before + 1);
    ASSERT_EQ(linking.GetAvailableItem(Rifle_M14_01, item), at);
    EXPECT_EQ(item.num_ammo, 0);

    // The inventory's allowed weapons join as well; a prop gun does not.
    hero->AddItemToInventory(Template("Gun_HKusp_01", Gun_HKusp_01, 1)->GetRef());
    hero->AddItemToInventory(Template("Gun_PropMauser_01", Gun_PropMauser_01, 1)->GetRef());
    level->EmptyTKInventory();
    EXPECT_GE(linking.GetAvailableItem(Gun_HKusp_01, item), 0);
    EXPECT_LT(linking.GetAvailableItem(Gun_PropMauser_01, item), 0);

    // A storage that goes leaves the level control.
    ZEventBase::Delete(smuggle);
    EXPECT_FALSE(level->TeskerWeaponStorageExists(false));
}

}  // namespace
