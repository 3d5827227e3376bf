// A level body that plays a cut sequence's part in place (its template is a copy source with a
// root in the objects list): the player body loses its collision as the list's keep-position and
// no-skip settings say and stops aiming, the items in its hands hide while it plays when the
// staging asks, the staging's item template puts a new item into its right hand, and the hand-back
// gives collision and items back.
#include "engine/actors/player.h"
#include "engine/actors/tests/ikbodytestsupport.h"
#include "engine/events/cutsequence.h"
#include "engine/events/cutsequencelist.h"
#include "engine/foundation/globalcom.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using kvntest::STestGeom;

class CutSequenceHands : public kvntest::IkBodyTest {
protected:
    void SetUp() override
    {
        IkBodyTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        kvntest::SBonedPrim& human = m_pPrims->m_Prims[3];
        const float o[3] = {0.0f, 0.0f, 0.0f};
        human.Add(0, 0, "root", o);
        human.Add(0, 20, "lhand", o);
        human.Add(0, 25, "rhand", o);
        Chain(4, 3);
        ZLNKWHANDS::StaticReset();
    }
    void TearDown() override
    {
        DeleteScene();
        ZMessageResolver::GetResolvers()->ClearAll();
        IkBodyTest::TearDown();
        ZItem::NukeIt();
        ZLNKWHANDS::StaticReset();
    }
    ZItemTemplate* Template(const char* name)
    {
        auto* t = static_cast<ZItemTemplate*>(m_pRoot->CreateGeom(name, ZItemTemplate::m_OldClassInfo.m_lKey, false));
        t->m_pBaseGeom->MakeInactive();
        t->CreateGeom("PosBox_Hand", STestGeom::kClass, false);
        return t;
    }
    ZItem* Item(const char* name) { return Template(name)->CreateItem(m_pRoot, 'ITEM', false, false); }
    template <class T>
    T* Add(ZGEOM* geom, const char* name, const std::function<void(T&)>& setup = {})
    {
        ZEventBase::m_DefaultStatus = 0;
        ZEventBase* made = geom->AddEvent(name);
        ZEventBase::m_DefaultStatus = 5;
        EXPECT_NE(made, nullptr) << name;
        if (!made)
            return nullptr;
        if (setup)
            setup(*static_cast<T*>(made));
        return static_cast<T*>(ZEventBase::DoInit(made));
    }
    ZLIST* List(const char* name)
    {
        return static_cast<ZLIST*>(m_pRoot->CreateGeom(name, ZLIST::m_OldClassInfo.m_lKey, false));
    }
    static bool Hidden(const ZGEOM* geom) { return (geom->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden) != 0; }
};

TEST_F(CutSequenceHands, ThePlayerPlayingInPlaceLosesCollisionAimAndItemsUntilHandedBack)
{
    struct {
        bool keepPosition;
        bool noSkip;
        bool hideItems;
        bool collisionTaken;
    } cases[] = {
        {false, false, true, true},
        {true, false, false, false},   // keeps its place: keeps its collision
        {true, true, true, true},      // no skipping: always loses it
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        const std::string suffix = std::to_string(n++);
        // The level's player and the inactive template the sequence names; the objects list
        // makes the player the template's root.
        ZPlayer* player = Make<ZPlayer>(3, ("Level!Hero" + suffix).c_str());
        ASSERT_NE(player, nullptr);
        ZGROUP* hero = static_cast<ZGROUP*>(player->ParentGroup());
        ZIKLNKOBJ* stand = Make<ZIKLNKOBJ>(4, ("Hero" + suffix).c_str());
        ASSERT_NE(stand, nullptr);
        ZGEOM* source = stand->ParentGroup();
        source->MakeInactive();
        ZLIST* objects = List("Objects");
        objects->AddGeom(hero);
        m_pDb->GetSceneCom()->SetVal("rCutSequenceObjects", int(objects->GetRef()), eCOMTypeRef);

        ZItem* gun = Item("Gun");
        ZItem* knife = Item("Knife");
        player->AttachRHandItem(gun->GetRef());
        player->AttachLHandItem(knife->GetRef());
        player->m_AimTarget.Enable(true);
        ASSERT_TRUE(player->IsAiming());
        ZItemTemplate* cigar = Template("Cigar");

        ZLIST* seq = List("Seq");
        Add<CCutSequence>(seq, "CutSequence", [](CCutSequence& s) {
            s.m_fEndFrame = 10.0f;
            s.m_bRestoreObjects = true;
        });
        Add<CCutSequenceInfo>(seq, "CutSequenceInfo", [&](CCutSequenceInfo& i) {
            i.m_sObjectName = CutName(source);
            i.m_bKeepPosition = c.keepPosition;
            i.m_bHideItems = c.hideItems;
            i.m_rItem = cigar->GetRef();
        });
        seq->AddGeom(source);
        ZLIST* cut = List("Cut");
        cut->AddGeom(seq);
        auto* list = Add<CCutSequenceList>(cut, "CutSequenceList", [&](CCutSequenceList& l) { l.m_bNoSkip = c.noSkip; });
        ASSERT_NE(list, nullptr);

        m_pSys->m_FrameTime.secs = 1;
        list->Command(CutMsg::Start.Id(), nullptr);
        list->FrameUpdate();
        ASSERT_EQ(list->m_Taken.Count(), 1) << "the player plays the part in place";
        EXPECT_EQ(list->m_Taken.GetRefNr(0), REF(hero->GetRef()));
        EXPECT_EQ(list->m_bPlayerTaken, c.collisionTaken);
        EXPECT_EQ(player->CollisionDisabled(), c.collisionTaken);
        EXPECT_FALSE(player->IsAiming());
        // The staging's item is made in the player's group and held in the right hand; the
        // items held before are hidden while the player plays when the staging asks.
        ZItem* held = player->GetRHandItem();
        ASSERT_NE(held, nullptr);
        EXPECT_NE(held, gun);
        EXPECT_STREQ(CutName(held), "Cigar");
        EXPECT_EQ(held->ParentGroup(), hero);
        EXPECT_FALSE(Hidden(held));
        EXPECT_EQ(player->GetLHandItem(), knife);
        EXPECT_EQ(Hidden(knife), c.hideItems);

        list->Command(CutMsg::End.Id(), nullptr);
        EXPECT_FALSE(list->m_bRunning);
        EXPECT_FALSE(list->m_bPlayerTaken);
        EXPECT_FALSE(player->CollisionDisabled());
        EXPECT_FALSE(Hidden(knife));
        EXPECT_FALSE(Hidden(held));
        m_pDb->GetSceneCom()->RemoveVal("rCutSequenceObjects", 0);
    }
}

}  // namespace
