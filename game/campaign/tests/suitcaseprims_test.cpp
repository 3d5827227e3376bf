// The primitives the packed weapons need: every weapon template of a packed type in the scene's
// weapons group gives two hash words per primitive below it, up to the 256 words the scene
// load keeps.
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/zhash.h"
#include "engine/scene/basegeom.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/items/tests/tk3itemsupport.h"
#include "game/player/items/tk3itemweaponcustomtemplate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kvntest::TK3ItemTest;

class SuitcasePrims : public TK3ItemTest {
protected:
    // A template of the type with `prims` primitive meshes below it.
    ZGEOM* Weapon(const char* name, int prims)
    {
        auto* t = Template<ZTK3ItemWeaponCustomTemplate>(name);
        t->DoInit();
        for (int i = 0; i < prims; ++i) {
            ZGEOM* mesh = t->CreateGeom(("Mesh" + std::to_string(i)).c_str(), kvntest::STestGeom::kClass, false);
            mesh->m_pBaseGeom->m_lPrim = 7 + uint32_t(i);
        }
        return t;
    }
    std::vector<unsigned> Words()
    {
        std::vector<unsigned> words(ZTK3GameData::kMaxSuitcasePrimWords + 16, 0xDEADu);
        int count = -1;
        m_GameData.GetSuitcaseWeaponPrims(count, words.data());
        EXPECT_GE(count, 0);
        EXPECT_EQ(words[ZTK3GameData::kMaxSuitcasePrimWords], 0xDEADu) << "nothing past the 256 words";
        words.resize(size_t(count < 0 ? 0 : count));
        return words;
    }
};

TEST_F(SuitcasePrims, PackedTemplatesGiveTheirPrimitivesHashes)
{
    ZLevelLinking& linking = m_GameData.m_LevelLinking;
    linking.Init(1, "Agent", true);
    ZGEOM* pistol = Weapon("Custom_Pistol", 2);
    Weapon("Custom_ShotGun", 3);
    g_pEngineData->GetSceneCom()->SetVal("WeaponsGroup", int(m_pRoot->GetRef()), eCOMTypeRef);
    EXPECT_TRUE(Words().empty()) << "an empty suitcase";
    ASSERT_TRUE(linking.PutItemInSuitcase(2));
    const std::vector<unsigned> words = Words();
    ASSERT_EQ(words.size(), 4u);
    // A path without "weapons.zip" is hashed whole, with "\\" for "/".
    ZBaseGeom* mesh = nullptr;
    for (ZBaseGeom* child = static_cast<ZGROUP*>(pistol)->m_pFirstChild; child; child = child->Next())
        if (child->GetPrim() == 7)
            mesh = child;
    ASSERT_NE(mesh, nullptr);
    std::string path = mesh->CalcTotalName(true).GetText();
    for (char& c : path)
        if (c == '/')
            c = '\\';
    unsigned h1 = 0, h2 = 0;
    StrToI64(path.c_str(), h1, h2);
    EXPECT_EQ(words[0], h1);
    EXPECT_EQ(words[1], h2);
    // A second template of the same type adds its own.
    Weapon("Custom_Pistol", 1);
    EXPECT_EQ(Words().size(), 6u);
    // Many primitives: the words stop at 256.
    ASSERT_TRUE(linking.PutItemInSuitcase(7));
    Weapon("Custom_ShotGun", 200);
    EXPECT_EQ(Words().size(), size_t(ZTK3GameData::kMaxSuitcasePrimWords));
}

}  // namespace
