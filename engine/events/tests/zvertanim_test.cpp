// The texture and vertex animation events against a primitive store that serves made-up
// animation data and records the frames it is given.
#include "engine/events/tests/eventstestsupport.h"
#include "engine/events/ztextureanim.h"
#include "engine/events/zvertanim.h"
#include "engine/render/primcontrol.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/basegeom.h"

#include <map>

using namespace kvntest;

namespace {

// Prim 7: 5 keys from frame 10 in steps of 2; prim 8: no vertex animation; prim 9: unknown.
// Texture: prim 7 has 8 frames, the others none.
class SFakeStore : public ZPrimControlBase {
public:
    bool GetPrimVertAnim(uint32_t prim, int& first, int& step, int& keys) override
    {
        if (prim == 7) {
            first = 10, step = 2, keys = 5;
            return true;
        }
        if (prim == 8) {
            first = 0, step = 0, keys = 1;
            return true;
        }
        return false;
    }
    void SetPrimFrameNr(ZBaseGeom* record, float frame) override { m_Frames[record] = frame; }
    bool GetPrimTextureAnimData(uint32_t prim, uint32_t* count) override
    {
        if (prim != 7)
            return false;
        *count = 8;
        return true;
    }
    void SetPrimTextureFrameNr(uint32_t prim, int frame) override { m_TextureFrames[prim] = frame; }

    std::map<ZBaseGeom*, float> m_Frames;
    std::map<uint32_t, int> m_TextureFrames;
};

class EventsVertAnim : public EventsTest {
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        m_pStore = new SFakeStore;
        m_Module.m_pPrimControl = m_pStore;
        m_pOldModule = g_pRenderDll;
        g_pRenderDll = &m_Module;
    }
    void TearDown() override
    {
        EventsTest::TearDown();
        g_pRenderDll = m_pOldModule;
    }
    STestGeom* Mesh(ZGROUP* parent, const char* name, uint32_t prim = 7)
    {
        STestGeom* geom = Object(parent, name);
        geom->m_pBaseGeom->m_lPrim = prim;
        return geom;
    }
    ZVertAnim* Vert(ZGEOM* geom, const std::function<void(ZVertAnim&)>& more = {})
    {
        return Add<ZVertAnim>(geom, "VertAnim", [&](ZVertAnim& a) {
            a.m_bRunOffscreen = true;
            if (more)
                more(a);
        });
    }
    // The frame at `ticks` after a start at 0.
    float FrameAt(ZVertAnim* anim, int32_t ticks)
    {
        At(ticks);
        anim->FrameUpdate();
        return anim->m_fFrame;
    }

    ZRenderBaseDll m_Module;
    ZRenderBaseDll* m_pOldModule = nullptr;
    SFakeStore* m_pStore = nullptr;
};

TEST_F(EventsVertAnim, ALoopShowsItsFramesAndWrapsAfterItsLength)
{
    ZVertAnim* anim = Vert(Mesh(m_pRoot, "M"));
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->m_fFrame, 10.0f);
    float highest = 0.0f;
    for (int32_t t = 0; t < 328; ++t) {
        const float frame = FrameAt(anim, t);
        EXPECT_GE(frame, 10.0f) << t;
        EXPECT_LT(frame, 18.0f) << t;
        highest = std::max(highest, frame);
        // Exact integer model: T = t * 25 / 2, R = T mod 4096, frame = R / 1024 * 2 + 10.
        EXPECT_EQ(frame, float((t * 25 / 2) % 4096) / 1024.0f * 2.0f + 10.0f) << t;
    }
    EXPECT_GT(highest, 17.9f);
    EXPECT_LT(FrameAt(anim, 328), 10.1f);   // 0.32 s: back at the start
    EXPECT_EQ(m_pStore->m_Frames[anim->m_pGeom->m_pBaseGeom], anim->m_fFrame);
}

TEST_F(EventsVertAnim, SpeedIsTruncatedAndTheOffsetMovesTheFrameNotTheEnd)
{
    ZVertAnim* slow = Vert(Mesh(m_pRoot, "A"), [](ZVertAnim& a) { a.m_fSpeed = 12.9f; });
    ASSERT_NE(slow, nullptr);
    // 12 frames in one second: T = 1024 * 12 / 2 = 6144, R = 6144 mod 4096 = 2048, 2 * 2 + 10.
    EXPECT_EQ(FrameAt(slow, 1024), 14.0f);

    // A single run: the exact last frame still shows, the next tick ends it.
    At(0);
    ZVertAnim* once = Vert(Mesh(m_pRoot, "B"), [](ZVertAnim& a) {
        a.m_bLoop = false;
        a.m_bDeleteWhenDone = false;
        a.m_nFrameOffset = 1;
    });
    ASSERT_NE(once, nullptr);
    // Ends when t * 25 > 8 * 1024, that is after tick 327.68: tick 327 plays, 328 ends.
    FrameAt(once, 327);
    EXPECT_TRUE(Updating(once));
    // The offset shifts the frame: (327 * 25 + 1024) / 2 mod 4096, not the tick of the end.
    EXPECT_EQ(once->m_fFrame, float(((327 * 25 + 1024) / 2) % 4096) / 1024.0f * 2.0f + 10.0f);
    FrameAt(once, 328);
    EXPECT_FALSE(Updating(once));

    // "Equal still plays": with speed 32, tick 256 reaches exactly 8 * 1024.
    At(0);
    ZVertAnim* exact = Vert(Mesh(m_pRoot, "C"), [](ZVertAnim& a) {
        a.m_bLoop = false;
        a.m_bDeleteWhenDone = false;
        a.m_fSpeed = 32.0f;
    });
    ASSERT_NE(exact, nullptr);
    FrameAt(exact, 256);
    EXPECT_TRUE(Updating(exact));
    FrameAt(exact, 257);
    EXPECT_FALSE(Updating(exact));
}

TEST_F(EventsVertAnim, TheEndOfASingleRunAndTheStartMessage)
{
    struct {
        bool deleteWhenDone, deleteParent, inactivate;
        const char* left;
        bool inactive;
    } cases[] = {
        {true, true, false, "", false},
        {true, false, false, "G", false},
        {false, false, true, "G", true},
        {false, false, false, "G", false},
    };
    const unsigned short go = Msg("GoVerts");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.deleteWhenDone << c.deleteParent << c.inactivate);
        ZGROUP* group = Group(m_pRoot, "G");
        STestGeom* mesh = Mesh(group, "M");
        At(0);
        ZVertAnim* anim = Vert(mesh, [&](ZVertAnim& a) {
            a.m_bLoop = false;
            a.m_bDeleteWhenDone = c.deleteWhenDone;
            a.m_bDeleteParent = c.deleteParent;
            a.m_bInactivateWhenDone = c.inactivate;
            a.m_msgStart = go;
        });
        ASSERT_NE(anim, nullptr);
        At(400);
        anim->Call(ZEventBase::kFrameUpdate, nullptr, 0);
        std::string left;
        for (const auto& name : Children(m_pRoot))
            left += name;
        EXPECT_EQ(left, c.left);
        if (!c.deleteWhenDone) {
            EXPECT_EQ(Inactive(mesh), c.inactive);
            // The start message replays from the first frame.
            At(1000);
            anim->Command(go, nullptr);
            EXPECT_FALSE(Inactive(mesh));
            EXPECT_TRUE(Updating(anim));
            EXPECT_EQ(anim->m_tStartTime.secs, 1000);
            EXPECT_EQ(anim->m_fFrame, 10.0f);
        }
        if (!Children(m_pRoot).empty())
            group->Delete();
    }
}

TEST_F(EventsVertAnim, PhasesSharedBySiblingsOrDrawnAlone)
{
    ZGROUP* group = Group(m_pRoot, "G");
    int32_t starts[4];
    for (int i = 0; i < 4; ++i) {
        const int32_t phase = i < 2 ? ZVertAnim::eSiblingSharedRandom_ : ZVertAnim::eRandom_;
        ZVertAnim* anim = Vert(Mesh(group, ("M" + std::to_string(i)).c_str()), [&](ZVertAnim& a) { a.m_ePhase = phase; });
        ASSERT_NE(anim, nullptr);
        starts[i] = anim->m_tStartTime.secs;
    }
    EXPECT_EQ(starts[0], starts[1]);
    EXPECT_LT(starts[0], 0);
    EXPECT_GT(starts[0], -328);   // within one length (0.32 s)
    EXPECT_NE(starts[2], starts[3]);
}

TEST_F(EventsVertAnim, CameraMessagesAndPrimsWithoutAnimation)
{
    ZVertAnim* anim = Add<ZVertAnim>(Mesh(m_pRoot, "M"), "VertAnim");
    ASSERT_NE(anim, nullptr);
    EXPECT_FALSE(Updating(anim));
    EXPECT_TRUE(anim->m_pGeom->WantCameraMsg());
    anim->Command(2054, nullptr);
    EXPECT_TRUE(Updating(anim));
    EXPECT_EQ(m_pStore->m_Frames[anim->m_pGeom->m_pBaseGeom], 10.0f);
    anim->Command(2053, nullptr);
    EXPECT_FALSE(Updating(anim));

    ZVertAnim* still = Vert(Mesh(m_pRoot, "Still", 8));   // one key: kept, nothing moves
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(FrameAt(still, 500), 0.0f);
    EXPECT_EQ(Vert(Mesh(m_pRoot, "Unknown", 9)), nullptr);   // unknown prim: removed at Init
}

TEST_F(EventsVertAnim, ALoadedAnimationGoesOnFromItsSavedFrame)
{
    At(0);
    ZVertAnim* saved = Vert(Mesh(m_pRoot, "Saved"));
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(FrameAt(saved, 512), 14.5f);   // 12.5 frames in at 25 per second, wrapped at 18
    const std::string bytes = SaveGame(*saved);

    At(0);
    ZVertAnim* loaded = Vert(Mesh(m_pRoot, "Loaded"));
    ASSERT_NE(loaded, nullptr);
    At(5000);
    LoadGame(bytes, *loaded);
    EXPECT_EQ(loaded->m_fFrame, 14.5f);
    // The start time is set back so that the next update shows the saved frame again (to a
    // tick's truncation: 2 frames per 1024 ticks at most) and the run goes on from there.
    const float tick = 25.0f * 2.0f / 1024.0f;
    EXPECT_NEAR(FrameAt(loaded, 5000), 14.5f, tick);
    EXPECT_NEAR(FrameAt(loaded, 5000 + 128), 17.625f, tick);
    EXPECT_NEAR(FrameAt(loaded, 5000 + 256), 12.75f, tick);
}

TEST_F(EventsVertAnim, TextureFramesStepWithTheFrameTime)
{
    STestGeom* mesh = Mesh(m_pRoot, "T");
    ZTextureAnim* anim = Add<ZTextureAnim>(mesh, "TextureAnim", [](ZTextureAnim& a) { a.m_fSpeed = 4.0f; });
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(mesh->WantCameraMsg());
    At(0, 0.125f);
    for (int i = 0; i < 3; ++i)
        anim->FrameUpdate();
    EXPECT_FLOAT_EQ(anim->m_fFrame, 1.5f);   // 0.375 s at 4 frames per second
    EXPECT_EQ(m_pStore->m_TextureFrames[7], 1);
    for (int i = 3; i < 16; ++i)
        anim->FrameUpdate();
    EXPECT_NEAR(anim->m_fFrame, 0.0f, 1e-5);   // 2 s: wrapped

    STestGeom* plain = Mesh(m_pRoot, "P", 8);
    ZTextureAnim* none = Add<ZTextureAnim>(plain, "TextureAnim");
    ASSERT_NE(none, nullptr);
    const uint32_t ref = none->m_rEvent;
    none->Call(ZEventBase::kFrameUpdate, nullptr, 0);
    EXPECT_EQ(ZEventBuffer::m_Instance->ConvEventRefToPtr(ref), nullptr);
}

}  // namespace
