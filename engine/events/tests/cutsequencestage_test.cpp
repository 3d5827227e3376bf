// Staged animations of a cut sequence on an IK body with named animations: a segment, a whole
// animation (also when segment start and end are equal), a name too long to count, and the
// further animations of a placement table started as each one falls due. Then the objects'
// staging: copies made in the destination group's copy of their parent chain, marked dynamic
// and cleared of pending light updates, environment templates active while their copies play,
// and a body taking over the mesh variant of the level double it hides.
#include "engine/actors/iklnkobj.h"
#include "engine/actors/tests/lnkobjtestsupport.h"
#include "engine/events/cutsequence.h"
#include "engine/events/cutsequencelist.h"
#include "engine/objects/zenvlight.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using kvntest::STestGeom;

// Animation names and the frames of the animation each one plays.
struct SNamed {
    const char* m_pName;
    int m_iFrames;
};
const SNamed kNamed[] = {{"Bow", 6}, {"Run", 20}, {"Walk", 10}};   // sorted by name

class CutSequenceStaging : public kvntest::LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        Chain(7, 3);
        std::vector<kvntest::SAnimEntry> entries;
        for (const SNamed& n : kNamed) {
            kvntest::SAnimEntry e;
            e.m_iFrames = n.m_iFrames;
            entries.push_back(e);
        }
        m_Db.Build(entries);
        BuildNames();
        // One variation list per handle, each naming the animation of the same index.
        m_Variations = {3, 0, 0, 0, 1, 0, 2, 0, 3, 4, 12, 20};
    }
    void TearDown() override
    {
        ZMessageResolver::GetResolvers()->ClearAll();
        LinkTest::TearDown();
    }
    // The template-name table: n, n pairs {name offset, handle}, then the names.
    void BuildNames()
    {
        std::vector<uint8_t> pairs, names;
        auto word = [&](uint32_t v) { pairs.insert(pairs.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
        word(uint32_t(std::size(kNamed)));
        for (size_t i = 0; i < std::size(kNamed); ++i) {
            word(uint32_t(names.size()));
            word(uint32_t(i));
            names.insert(names.end(), kNamed[i].m_pName, kNamed[i].m_pName + std::strlen(kNamed[i].m_pName) + 1);
        }
        pairs.insert(pairs.end(), names.begin(), names.end());
        m_Names.assign(pairs.size() / 4 + 1, 0);
        std::memcpy(m_Names.data(), pairs.data(), pairs.size());
    }
    static void At(float frame)
    {
        g_pSysInterface->m_FrameTime.secs = int32_t(frame * 1024.0f / 25.0f) + 1;
        g_pSysInterface->m_fDeltaFrameTime = 0.04f;
    }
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
    // An actor: a group holding an IK body of the chain prim that knows the names above.
    ZIKLNKOBJ* Actor(const char* name, ZGROUP** group)
    {
        *group = Group(m_pRoot, name);
        auto* body = static_cast<ZIKLNKOBJ*>((*group)->CreateGeom("Body", ZIKLNKOBJ::kClass, false));
        body->m_pBaseGeom->SetPrim(7);
        body->ClassInit();
        body->m_nInitStage = 5;
        body->m_AnimTemplateNames.m_pNames = reinterpret_cast<const unsigned char*>(m_Names.data());
        EXPECT_TRUE(body->m_AnimVariations.SetBuffer(reinterpret_cast<const unsigned char*>(m_Variations.data()),
                                                     uint32_t(m_Variations.size() * 4)));
        return body;
    }
    ZGEOM* Mark(const char* name, float x)
    {
        ZGEOM* mark = Object(m_pRoot, name);
        float matrix[9], position[3] = {x, 0.0f, 0.0f};
        mreset(matrix);
        mark->SetRootTM(matrix, position);
        return mark;
    }
    // A cut sequence of one sequence [0, end] playing `actor`.
    CCutSequenceList* Cut(ZGROUP* actor, float end, const std::function<void(CCutSequenceInfo&)>& info)
    {
        ZLIST* seq = List("Seq");
        Add<CCutSequence>(seq, "CutSequence", [&](CCutSequence& s) {
            s.m_fEndFrame = end;
            s.m_bRestoreObjects = true;
        });
        m_pInfo = Add<CCutSequenceInfo>(seq, "CutSequenceInfo", [&](CCutSequenceInfo& i) {
            i.m_sObjectName = CutName(actor);
            info(i);
        });
        seq->AddGeom(actor);
        ZLIST* cut = List("Cut");
        cut->AddGeom(seq);
        return Add<CCutSequenceList>(cut, "CutSequenceList");
    }
    // The animation playing on the body's first running layer: its index, or -1.
    int Playing(ZIKLNKOBJ* body, float* start = nullptr, float* end = nullptr)
    {
        for (auto& layer : body->m_AnimModel.m_aLayers) {
            if ((layer.Mode & 5) == 0 || !layer.header)
                continue;
            if (start)
                *start = layer.StartFrame;
            if (end)
                *end = layer.EndFrame;
            return Animation::ToIndex(layer.header);
        }
        return -1;
    }
    static float X(ZGEOM* geom)
    {
        float matrix[9], position[3];
        geom->GetRootTM(matrix, position);
        return position[0];
    }

    kvntest::SAnimDatabase m_Db;
    std::vector<uint32_t> m_Names;
    std::vector<uint32_t> m_Variations;
    CCutSequenceInfo* m_pInfo = nullptr;
};

TEST_F(CutSequenceStaging, SegmentsWholeAnimationsAndNamesThatCountAsNone)
{
    struct SCase {
        std::string animations;
        float start, end;
        int playing;   // index of the animation started, -1 none
        float first, last, due;
    };
    const SCase cases[] = {
        {"Run", 3.0f, 12.0f, 1, 3.0f, 12.0f, 12.0f},       // a segment, due at its end
        {" Walk,Run", 0.0f, 0.0f, 2, 0.0f, 9.0f, 9.0f},    // whole, due at its last frame
        {"Walk", 5.0f, 5.0f, 2, 0.0f, 9.0f, 9.0f},         // equal start and end: whole
        {std::string(63, 'W'), 3.0f, 8.0f, -1, 0, 0, 0},  // too long a name: none
        {"Swim", 0.0f, 0.0f, -1, 0, 0, 9.0f},              // unknown: nothing plays
    };
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.animations);
        ZGROUP* group = nullptr;
        ZIKLNKOBJ* body = Actor(("Hero" + std::to_string(n++)).c_str(), &group);
        At(0.0f);
        CCutSequenceList* list = Cut(group, 50.0f, [&](CCutSequenceInfo& i) {
            i.m_sAnimations = c.animations.c_str();
            i.m_fAnimStart = c.start;
            i.m_fAnimEnd = c.end;
        });
        ASSERT_NE(list, nullptr);
        list->Command(CutMsg::Start.Id(), nullptr);
        list->FrameUpdate();
        ASSERT_EQ(list->m_Taken.Count(), 1);
        float first = -1.0f, last = -1.0f;
        EXPECT_EQ(Playing(body, &first, &last), c.playing);
        if (c.playing >= 0) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(last, c.last);
            EXPECT_EQ(m_pInfo->m_Info.m_fNextAnimFrame, c.due);
        }
        list->Command(CutMsg::End.Id(), nullptr);
        EXPECT_FALSE(list->m_bRunning);
    }
}

// Three names and three placements: the first plays at the window's start, each further one
// once the clock passes the due frame, placed at its own placement; no fourth.
TEST_F(CutSequenceStaging, FurtherAnimationsStartWhenDueAtTheirPlacements)
{
    ZGROUP* group = nullptr;
    ZIKLNKOBJ* body = Actor("Hero", &group);
    const REF marks[3] = {REF(Mark("P0", 10.0f)->GetRef()), REF(Mark("P1", 20.0f)->GetRef()),
                          REF(Mark("P2", 30.0f)->GetRef())};
    At(0.0f);
    CCutSequenceList* list = Cut(group, 80.0f, [&](CCutSequenceInfo& i) {
        i.m_sAnimations = "Walk, Run, Bow, Walk";
        for (REF m : marks)
            i.m_aPositions.Add(m);
    });
    ASSERT_NE(list, nullptr);
    list->Command(CutMsg::Start.Id(), nullptr);
    list->FrameUpdate();
    EXPECT_EQ(Playing(body), 2);
    EXPECT_EQ(X(body), 10.0f);
    struct SStep {
        float at;
        int playing;
        float x, due;
    } steps[] = {
        {8.5f, 2, 10.0f, 9.0f},     // Walk still due at 9
        {9.5f, 1, 20.0f, 28.0f},    // Run: 9 + 19
        {27.5f, 1, 20.0f, 28.0f},
        {28.5f, 0, 30.0f, 33.0f},   // Bow: 28 + 5
        {60.0f, 0, 30.0f, 33.0f},   // three placements: at most two further animations
    };
    for (const SStep& s : steps) {
        SCOPED_TRACE(s.at);
        At(s.at);
        list->FrameUpdate();
        EXPECT_EQ(Playing(body), s.playing);
        EXPECT_EQ(X(body), s.x);
        EXPECT_EQ(m_pInfo->m_Info.m_fNextAnimFrame, s.due);
    }
    EXPECT_EQ(list->m_Taken.GetRefPtrNr(0)[CCutSequenceList::kUseCount], 1u) << "not pulled again per frame";
    // A second run stages the first animation again.
    list->Command(CutMsg::End.Id(), nullptr);
    At(100.0f);
    list->Command(CutMsg::Start.Id(), nullptr);
    list->FrameUpdate();
    EXPECT_EQ(Playing(body), 2);
    EXPECT_EQ(m_pInfo->m_Info.m_iAnimIndex, 0);
    list->Command(CutMsg::End.Id(), nullptr);
}

TEST_F(CutSequenceStaging, CopiesJoinTheDestinationChainAndEnvironmentTemplatesShineMeanwhile)
{
    ZGROUP* room = Group(m_pRoot, "Room");
    ZGROUP* props = Group(room, "Props");
    ZGROUP* crate = Group(props, "Crate");
    STestGeom* lid = Object(crate, "Lid");
    lid->m_pBaseGeom->SetControl(ZBaseGeom::kControlLightPending, 0);
    crate->MakeInactive();
    ZGEOM* env = props->CreateGeom("Lamp_env", ZENVIRONMENT::m_OldClassInfo.m_lKey, false);
    ASSERT_NE(env, nullptr);
    env->MakeInactive();
    ZLIST* seq = List("Seq");
    Add<CCutSequence>(seq, "CutSequence", [](CCutSequence& s) {
        s.m_fEndFrame = 5.0f;
        s.m_bRestoreObjects = true;
    });
    seq->AddGeom(crate);
    seq->AddGeom(env);
    ZLIST* cut = List("Cut");
    cut->AddGeom(seq);
    auto* list = Add<CCutSequenceList>(cut, "CutSequenceList", [](CCutSequenceList& l) { l.m_bUseDestGroup = true; });
    ASSERT_NE(list, nullptr);
    At(0.0f);
    list->Command(CutMsg::Start.Id(), nullptr);
    list->FrameUpdate();
    ASSERT_EQ(list->m_Copies.Count(), 2);
    ZGEOM* copy = ZGEOM::RefToPtr(list->m_Copies.GetRefNr(0));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, crate);
    // Copy of the chain: CutSeqDestGroup / Room / Props / Crate.
    std::vector<std::string> chain;
    for (ZGEOM* g = copy->ParentGroup(); g && g != m_pRoot; g = g->ParentGroup())
        chain.push_back(CutName(g));
    EXPECT_EQ(chain, (std::vector<std::string>{"Props", "Room", "CutSeqDestGroup"}));
    EXPECT_NE(copy->ParentGroup(), props);
    EXPECT_TRUE(copy->m_pBaseGeom->IsDynamic());
    ZGEOM* lidCopy = CutFirstChild(copy);
    ASSERT_NE(lidCopy, nullptr);
    EXPECT_NE(lidCopy, lid);
    EXPECT_EQ(lidCopy->m_pBaseGeom->GetControl() & ZBaseGeom::kControlLightPending, 0u);
    // The environment template shines while its copy plays, and goes dark again after.
    EXPECT_EQ(env->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive, 0u);
    EXPECT_EQ(list->m_Copies.GetRefPtrNr(1)[CCutSequenceList::kActive], 0u);
    At(6.0f);
    list->FrameUpdate();
    EXPECT_EQ(list->m_Copies.Count(), 0);
    EXPECT_NE(env->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive, 0u);
    list->FrameUpdate();
    EXPECT_FALSE(list->m_bRunning);
}

TEST_F(CutSequenceStaging, ABodyTakesOverTheMeshVariantOfTheDoubleItHides)
{
    ZGROUP* hero = nullptr;
    ZIKLNKOBJ* body = Actor("Hero", &hero);
    ZGROUP* twin = nullptr;
    ZIKLNKOBJ* twinBody = Actor("Level!Hero", &twin);
    twinBody->m_MeshVariant = 3;
    ZLIST* hidden = List("Hidden");
    hidden->AddGeom(twin);
    m_pDb->GetSceneCom()->SetVal("HiddenCutsequenceObjects", int(hidden->GetRef()), eCOMTypeRef);
    At(0.0f);
    CCutSequenceList* list = Cut(hero, 10.0f, [](CCutSequenceInfo&) {});
    ASSERT_NE(list, nullptr);
    list->Command(CutMsg::Start.Id(), nullptr);
    list->FrameUpdate();
    EXPECT_EQ(body->m_MeshVariant, 3);
    EXPECT_NE(twin->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden, 0u);
    list->Command(CutMsg::End.Id(), nullptr);
    EXPECT_EQ(twin->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden, 0u);
    m_pDb->GetSceneCom()->RemoveVal("HiddenCutsequenceObjects", 0);
}

}  // namespace
