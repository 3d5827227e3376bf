// Weapon storage tests: weapons of a kind and a weapon type whose main geom carries a box of a
// chosen half extent (a material-mesh prim installed under a handle of the tests' own), on the
// game actor tests' scene with its game data and player.
#pragma once

#include "engine/render/primhandles.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"

#include <array>
#include <deque>
#include <cstring>
#include <vector>

namespace kvntest {

class WeaponStorageTest : public TK3ActorTest {
protected:
    static constexpr uint32_t kFirstBoxPrim = 0x9000;

    void TearDown() override
    {
        for (uint32_t h = kFirstBoxPrim; h < m_lNextPrim; ++h) {
            g_apPrimHandleToPointerTable[h] = nullptr;
            g_alPrimHandleToSizeTable[h] = 0;
        }
        TK3ActorTest::TearDown();
    }
    // A material mesh's box from -h to +h on each axis.
    uint32_t BoxPrim(float hx, float hy, float hz)
    {
        auto& block = m_Blocks.emplace_back();
        block.fill(0);
        const uint16_t kind = 7;
        const float a[3] = {-hx, -hy, -hz}, b[3] = {hx, hy, hz};
        std::memcpy(block.data() + 2, &kind, 2);
        std::memcpy(block.data() + 32, a, 12);
        std::memcpy(block.data() + 44, b, 12);
        const uint32_t h = m_lNextPrim++;
        g_apPrimHandleToPointerTable[h] = block.data();
        g_alPrimHandleToSizeTable[h] = uint32_t(block.size());
        return h;
    }
    ZTK3ItemTemplateWeapon* Template(const char* name, ETK3ItemType kind, int weaponType, bool fires = true)
    {
        auto* t = static_cast<ZTK3ItemTemplateWeapon*>(m_pRoot->CreateGeom(name, ZTK3ItemTemplateWeapon::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        t->m_eTK3ItemType = kind;
        t->m_eWeaponType = weaponType;
        t->m_bCanFireProjectiles = fires;
        return t;
    }
    // A weapon of the template with a main geom whose box's largest half extent is `extent`
    // (along x; y and z a quarter of it).
    ZTK3ItemWeapon* Weapon(ZTK3ItemTemplateWeapon* t, float extent, const char* name = "Weapon")
    {
        auto* w = static_cast<ZTK3ItemWeapon*>(m_pRoot->CreateGeom(name, ZTK3ItemWeapon::kClass, false));
        w->SetItemTemplate(t->GetRef());
        ZGEOM* main = w->CreateGeom("Main", STestGeom::kClass, false);
        main->m_pBaseGeom->SetPrim(BoxPrim(extent, extent / 4.0f, extent / 4.0f));
        w->SetMain(main->GetRef());
        return w;
    }
    ZTK3ItemWeapon* Weapon(const char* name, ETK3ItemType kind, int weaponType, float extent)
    {
        return Weapon(Template(name, kind, weaponType), extent, name);
    }
    static std::array<float, 3> RootPoint(ZGEOM* geom)
    {
        std::array<float, 3> p{};
        geom->GetRootPoint(p.data());
        return p;
    }

    std::deque<std::array<unsigned char, 64>> m_Blocks;
    uint32_t m_lNextPrim = kFirstBoxPrim;
};

}  // namespace kvntest
