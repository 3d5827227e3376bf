// The three small scene objects: actor properties (their scaling by difficulty and notoriety,
// the inspection multiplier, known disguises), accessories hidden in first person but shown in
// mirrors, and the player's animation-set geom.
#include "game/actors/teskeranim.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3accessory.h"
#include "game/actors/tk3actorproperties.h"
#include "engine/sound/tests/soundtestsupport.h"

#include <gtest/gtest.h>

namespace {

// Fixture for the three small scene objects. Its helpers create a geom under the scene root by
// class key and run PostLoad on a stream.
class TK3ActorProperties : public kvntest::TK3ActorTest {
protected:
    // PostLoad on a scene stream, as the property reading calls it.
    static bool PostLoadOf(ZGEOM* geom)
    {
        // Stays false unless the loader really runs the callback, so a PostLoad that was never
        // reached cannot pass as a success.
        bool answer = false;
        // PostLoad needs an input stream even when it has nothing to read, so an empty save is
        // written and opened again.
        const std::string empty = kvntest::SaveToString([](ISerializerStream&) {});
        kvntest::LoadFromString(empty, [&](IInputSerializerStream& s) { answer = geom->PostLoad(s); });
        return answer;
    }
    template <class T>
    T* Geom(const char* name)
    {
        // The cast is unchecked: T::kClass has to be the key of T itself.
        return static_cast<T*>(m_pRoot->CreateGeom(name, T::kClass, false));
    }
};

TEST_F(TK3ActorProperties, DistancesScaleByDifficultyAndNotoriety)
{
    m_Game.m_DifficultySettings.SeeThroughDisguiseDistance = 0.5f;
    m_Game.m_DifficultySettings.ForgetDisguiseSpeed = 2.5f;
    // The rows sit on the band edges: 59 still gives 1.0 and 60 gives 1.1, while 101 and -1,
    // outside 0 to 100, fall back to 1.0.
    const struct {
        int notoriety;
        float factor;
    } cases[] = {{0, 1.0f}, {59, 1.0f}, {60, 1.1f}, {69, 1.1f}, {70, 1.2f}, {80, 1.3f},
                 {89, 1.3f}, {90, 1.5f}, {100, 1.5f}, {101, 1.0f}, {-1, 1.0f}};
    for (const auto& c : cases) {
        m_Game.m_iNotoriety = c.notoriety;
        // ClassInit2 scales the fields in place, so each row takes a new geom. For notoriety 60
        // the near distance becomes 4 x 0.5 x 1.1 = 2.2 and the far one 5.5.
        auto* p = Geom<ZTK3ActorProperties>("props");
        ASSERT_NE(p, nullptr);
        p->m_fInspectionMinDist = 4.0f;
        p->m_fInspectionMaxDist = 10.0f;
        p->m_iForgetTime = 3;
        p->ClassInit2();
        EXPECT_FLOAT_EQ(p->m_fInspectionMinDist, 4.0f * 0.5f * c.factor) << c.notoriety;
        EXPECT_FLOAT_EQ(p->m_fInspectionMaxDist, 10.0f * 0.5f * c.factor) << c.notoriety;
        // Notoriety has no part in the forget time: 7.5 is cut to 7 in every row.
        EXPECT_EQ(p->m_iForgetTime, 7) << "3 x 2.5 truncated";
        p->Delete();
    }
}

// 1 inside the near edge (distances in units, the band in metres), 0 beyond the far edge,
// linear between; a band without width counts its one distance as inside.
TEST_F(TK3ActorProperties, InspectionMultiplier)
{
    auto* p = Geom<ZTK3ActorProperties>("props");
    ASSERT_NE(p, nullptr);
    p->m_fInspectionMinDist = 2.0f;
    p->m_fInspectionMaxDist = 6.0f;
    // The band of 2 to 6 metres is 200 to 600 units, so 500 gives (600 - 500) / 400 = 0.25.
    const float cases[][2] = {{0.0f, 1.0f}, {199.0f, 1.0f}, {200.0f, 1.0f}, {400.0f, 0.5f},
                              {500.0f, 0.25f}, {600.0f, 0.0f}, {601.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(p->GetInspectionMultiplier(c[0]), c[1]) << c[0];
    // Near and far edge now coincide, which leaves no width to divide by: 200 must give exactly 1
    // and 201 exactly 0.
    p->m_fInspectionMaxDist = 2.0f;
    for (const auto& c : {std::pair{100.0f, 1.0f}, std::pair{200.0f, 1.0f}, std::pair{201.0f, 0.0f}})
        EXPECT_EQ(p->GetInspectionMultiplier(c.first), c.second) << c.first;
    // Known disguises: none without a table.
    EXPECT_FALSE(p->IsKnownTeskerAs(5));
    p->m_pKnownTeskerAses = new REFTAB(4, 0);
    p->m_pKnownTeskerAses->Add(5);
    EXPECT_TRUE(p->IsKnownTeskerAs(5));
    EXPECT_FALSE(p->IsKnownTeskerAs(6));
}

TEST_F(TK3ActorProperties, AccessoriesHideInFirstPersonNotInMirrors)
{
    ASSERT_NE(Player(), nullptr);
    auto* a = Geom<ZTK3AccessoryGeom>("hat");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->WantViewPrimHideUnhideRequest());
    // First person is switched on before the accessory asks to hide, which shows that the player's
    // state alone does not hide it.
    m_pPlayer->m_bFirstPerson = true;
    EXPECT_FALSE(a->WantViewPrimHide(0, false)) << "only when it asks to";
    a->m_bHideInFirstPerson = true;
    EXPECT_TRUE(a->WantViewPrimHide(0, false));
    EXPECT_FALSE(a->WantViewPrimHide(1, false)) << "another view";
    EXPECT_FALSE(a->WantViewPrimHideMirrors(0));
    m_pPlayer->m_bFirstPerson = false;
    EXPECT_FALSE(a->WantViewPrimHide(0, false));
    // First person is off here, so the view flags alone must hide the accessory in view 1.
    m_pPlayer->m_ViewFlags = 4;
    EXPECT_TRUE(a->WantViewPrimHide(1, false));
    EXPECT_FALSE(a->WantViewPrimHideMirrors(1));
}

TEST_F(TK3ActorProperties, AnimationSetGeomGivesThePlayerItsCollectionOnce)
{
    ASSERT_NE(Player(), nullptr);
    auto* empty = Geom<ZTeskerAnim>("none");
    ASSERT_NE(empty, nullptr);
    // A name set beforehand makes an overwrite by the empty geom visible.
    m_pPlayer->m_AnimCollection = "Own";
    EXPECT_TRUE(PostLoadOf(empty));
    EXPECT_STREQ(m_pPlayer->m_AnimCollection.GetText(), "Own") << "an empty name changes nothing";

    auto* named = Geom<ZTeskerAnim>("anim");
    named->m_AnimCollection = "Tesker_Suit";
    auto* copy = Geom<ZTeskerAnim>("copy");
    // The copy is taken before PostLoad, which clears the name in the geom it runs on; the copy
    // must still hold the text afterwards.
    copy->CopyData(named);
    EXPECT_EQ(copy->m_AnimCollection.Object(), named->m_AnimCollection.Object()) << "shared, not copied";
    EXPECT_TRUE(PostLoadOf(named));
    EXPECT_STREQ(m_pPlayer->m_AnimCollection.GetText(), "Tesker_Suit");
    EXPECT_EQ(named->m_AnimCollection.GetText(), nullptr) << "used once";
    EXPECT_STREQ(copy->m_AnimCollection.GetText(), "Tesker_Suit");
}

}  // namespace
