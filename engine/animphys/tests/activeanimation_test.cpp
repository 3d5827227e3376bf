// Active animations: callbacks due at frames, re-arming, destruction, targets by ref, the shared
// pool and saved games.
#include <string>
#include <vector>

#include "engine/actors/lnkobj.h"
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animcallbackids.h"
#include "engine/animphys/animmanager.h"
#include "engine/animphys/tests/animtestsupport.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/poolallocpools.h"
#include "engine/foundation/poolallocreftab.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/tests/geomtestsupport.h"

namespace {

struct SFired {
    std::string m_Who;
    std::string m_What;
    float m_fFrame;
    float m_fCurrent;
    unsigned long m_lArgument;
    bool operator==(const SFired&) const = default;
};

std::vector<SFired>& Fired()
{
    static std::vector<SFired> s_Fired;
    return s_Fired;
}

// A body whose callbacks note their calls; ids 9001 and 9002 as a class of the game would keep.
class STestBody : public ZLNKOBJ {
public:
    using ZLNKOBJ::ZLNKOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2007E1;

    bool Step(Animation::ActiveAnimation*, float frame, float current, unsigned long argument)
    {
        Fired().push_back({GetName(), "Step", frame, current, argument});
        return true;
    }
    bool Shell(Animation::ActiveAnimation* anim, float frame, float current, unsigned long argument)
    {
        Fired().push_back({GetName(), "Shell", frame, current, argument});
        if (argument == 98)  // starts over while firing
            anim->Destroy(false);
        if (argument == 99 || argument == 98)  // asks for more while firing
            anim->AddCallBack(current, AnimCallBack(&STestBody::Step), 100, 0, 0);
        return true;
    }
    int AnimCallBackToId(ZAnimCallBack callback) override
    {
        return AnimCallBackIdOf(s_aIds, callback, ZLNKOBJ::AnimCallBackToId(callback));
    }
    ZAnimCallBack AnimCallBackFromId(int id) override
    {
        return AnimCallBackOfId(s_aIds, id, ZLNKOBJ::AnimCallBackFromId(id));
    }
    static const SAnimCallBackId s_aIds[2];
};

const SAnimCallBackId STestBody::s_aIds[2] = {{9001, AnimCallBack(&STestBody::Step)},
                                              {9002, AnimCallBack(&STestBody::Shell)}};

}  // namespace

KVN_GEOM_CLASS_DEFINE(STestBody, STestBody::kClass, "ZLNKOBJ")

namespace {

const bool s_bBodyRegistered = ZRegisterGeomClass<STestBody>();

const ZAnimCallBack kStep = AnimCallBack(&STestBody::Step);
const ZAnimCallBack kShell = AnimCallBack(&STestBody::Shell);

class AnimCallBacks : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        Fired().clear();
        m_pBody = static_cast<STestBody*>(m_pRoot->CreateGeom("body", STestBody::kClass, false));
        m_pOther = static_cast<STestBody*>(m_pRoot->CreateGeom("other", STestBody::kClass, false));
        ASSERT_NE(m_pBody, nullptr);
        m_Header.m_sFrames = 20;
    }
    void TearDown() override
    {
        m_Anim.Destroy(false);
        GeomTest::TearDown();
    }
    Animation::ActiveAnimation& Fresh(float frame = 0.0f)
    {
        m_Anim.Destroy(false);
        m_Anim = Animation::ActiveAnimation();
        m_Anim.Create(m_pBody);
        m_Anim.header = &m_Header;
        m_Anim.Mode = 1;
        m_Anim.Frame = frame;
        return m_Anim;
    }
    void Run(float frame)
    {
        m_Anim.Frame = frame;
        m_Anim.UpdateCallBacks();
    }
    // The table's elements in order: frame and argument.
    std::vector<std::pair<float, unsigned long>> Pending() const
    {
        std::vector<std::pair<float, unsigned long>> out;
        ZPoolAllocLinkSortRefTab* t = m_Anim.callbacks;
        for (REF* e = t ? t->FirstEntry() : nullptr; e; e = t->GetNextRefPtr(e))
            out.push_back({t->GetSort(e), e[0]});
        return out;
    }

    STestBody* m_pBody = nullptr;
    STestBody* m_pOther = nullptr;
    Animation::Header m_Header{};
    Animation::ActiveAnimation m_Anim;
};

TEST_F(AnimCallBacks, FiringTable)
{
    using Fires = std::vector<SFired>;
    // Callbacks at 5 and 10 over Frame 0 -> 7 -> 12; the table goes once empty.
    Fresh().AddCallBack(10.0f, kStep, 2, 0, 0);
    m_Anim.AddCallBack(5.0f, kStep, 1, 0, 0);
    Run(0.0f);
    EXPECT_TRUE(Fired().empty());
    Run(7.0f);
    EXPECT_EQ(Fired(), (Fires{{"body", "Step", 5.0f, 7.0f, 1}}));
    Run(12.0f);
    EXPECT_EQ(Fired().back(), (SFired{"body", "Step", 10.0f, 12.0f, 2}));
    EXPECT_EQ(m_Anim.callbacks, nullptr);

    // Due when its frame equals Frame; not a thousandth later.
    Fired().clear();
    Fresh().AddCallBack(7.001f, kStep, 1, 0, 0);
    m_Anim.AddCallBack(7.0f, kStep, 2, 0, 0);
    Run(7.0f);
    EXPECT_EQ(Fired(), (Fires{{"body", "Step", 7.0f, 7.0f, 2}}));
    // An unchanged Frame fires nothing, not even a callback added at it since.
    m_Anim.AddCallBack(7.0f, kStep, 3, 0, 0);
    Run(7.0f);
    EXPECT_EQ(Fired().size(), 1u);
    // A Frame that moves back fires nothing new.
    Run(6.0f);
    EXPECT_EQ(Fired().size(), 1u);

    // Re-arming at 3, fired at Frame 4 of a 20-frame entry: back at 23.
    Fired().clear();
    Fresh().AddCallBack(3.0f, kStep, 5, Animation::ActiveAnimation::kRearm, 0);
    Run(4.0f);
    EXPECT_EQ(Fired().size(), 1u);
    EXPECT_EQ(Pending(), (std::vector<std::pair<float, unsigned long>>{{23.0f, 5}}));

    // A one-frame entry re-arms at the current frame: once per update, not forever.
    Fired().clear();
    m_Header.m_sFrames = 1;
    Fresh().AddCallBack(0.0f, kStep, 6, Animation::ActiveAnimation::kRearm, 0);
    Run(1.0f);
    Run(2.0f);
    Run(3.0f);
    EXPECT_EQ(Fired().size(), 3u);
    EXPECT_EQ(Pending(), (std::vector<std::pair<float, unsigned long>>{{3.0f, 6}}));
    m_Header.m_sFrames = 20;

    // A callback that adds one due now: that one fires in the same update.
    Fired().clear();
    Fresh().AddCallBack(1.0f, kShell, 99, 0, 0);
    Run(2.0f);
    EXPECT_EQ(Fired(), (Fires{{"body", "Shell", 1.0f, 2.0f, 99}, {"body", "Step", 2.0f, 2.0f, 100}}));
    EXPECT_EQ(m_Anim.callbacks, nullptr);

    // A callback that destroys the table ends the firing, even when it makes a new one: what the
    // new table holds waits for the next update.
    Fired().clear();
    Fresh().AddCallBack(1.0f, kShell, 98, 0, 0);
    m_Anim.AddCallBack(2.0f, kStep, 12, 0, 0);
    Run(2.0f);
    EXPECT_EQ(Fired(), (Fires{{"body", "Shell", 1.0f, 2.0f, 98}}));
    EXPECT_EQ(Pending(), (std::vector<std::pair<float, unsigned long>>{{2.0f, 100}}));
    Run(3.0f);
    EXPECT_EQ(Fired().back(), (SFired{"body", "Step", 2.0f, 3.0f, 100}));
    EXPECT_EQ(m_Anim.callbacks, nullptr);

    // Targets by ref; a ref that no longer converts falls back to the body.
    Fired().clear();
    Fresh().AddCallBack(1.0f, kStep, 7, 0, m_pBuffer->GeomPtrToRef(m_pOther));
    m_Anim.AddCallBack(2.0f, kStep, 8, 0, m_pBuffer->GeomPtrToRef(m_pOther));
    Run(1.0f);
    m_pOther->Delete();
    m_pOther = nullptr;
    Run(2.0f);
    EXPECT_EQ(Fired(), (Fires{{"other", "Step", 1.0f, 1.0f, 7}, {"body", "Step", 2.0f, 2.0f, 8}}));

    // Destroy(true) calls the type-bit-0 callbacks only, with frame -1 and argument 0.
    Fired().clear();
    Fresh().AddCallBack(4.0f, kStep, 9, 0, 0);
    m_Anim.AddCallBackAlways(6.0f, kShell, 10);
    m_Anim.AddCallBack(2.0f, kStep, 11, Animation::ActiveAnimation::kFireOnDestroy | 2, 0);
    m_Anim.Destroy(true);
    EXPECT_EQ(Fired(), (Fires{{"body", "Step", 2.0f, -1.0f, 0}, {"body", "Shell", 6.0f, -1.0f, 0}}));
    EXPECT_EQ(m_Anim.callbacks, nullptr);
}

TEST_F(AnimCallBacks, FullPoolDropsTheAdd)
{
    // Every table comes from the one named pool of 0x44000 bytes.
    ZPoolAllocator& pool = Animation::ActiveAnimation::s_AnimationCallbackAllocator;
    EXPECT_EQ(&pool, &g_AnimationCallbackPool);
    EXPECT_STREQ(pool.Name(), "Animation::ActiveAnimation::s_AnimationCallbackAllocator");
    EXPECT_EQ(pool.m_lSize, 0x44000u);
    const uint32_t usedBefore = pool.m_lUsed;
    std::vector<Animation::ActiveAnimation> anims(4000);
    size_t made = 0;
    for (; made < anims.size(); ++made) {
        anims[made].Create(m_pBody);
        anims[made].AddCallBack(1.0f, kStep, made, 0, 0);
        if (!anims[made].callbacks)
            break;
    }
    ASSERT_LT(made, anims.size());
    EXPECT_TRUE(pool.Contains(anims[0].callbacks));
    EXPECT_EQ(anims[made].CallBackCount(), 0);
    for (Animation::ActiveAnimation& a : anims)
        a.Destroy(false);
    EXPECT_EQ(pool.m_lUsed, usedBefore);
}

// Saving and loading keeps every pending element, its callback named by its class's id.
TEST_F(AnimCallBacks, SaveAndLoad)
{
    Animation::Manager manager;
    std::string empty(52, '\0');
    reinterpret_cast<int32_t*>(empty.data())[0] = 0;
    manager.LoadDataBlock(empty.data(), int(empty.size()));
    Fresh(3.5f);
    m_Anim.header = nullptr;  // saved as Id -1
    m_Anim.Mode = 0x10002;
    m_Anim.StartFrame = 1.0f;
    m_Anim.EndFrame = 19.0f;
    m_Anim.Blend = 4.0f;
    m_Anim.DFrame = 25.0f;
    m_Anim.SequenceId = 12;
    m_Anim.m_fRemCallBackFrame = 3.0f;
    const unsigned long other = m_pBuffer->GeomPtrToRef(m_pOther);
    m_Anim.AddCallBack(9.0f, kShell, 21, 3, other);
    m_Anim.AddCallBack(5.0f, kStep, 22, 0, 0);
    m_Anim.AddCallBack(5.0f, nullptr, 23, 1, 0);
    m_Anim.AddCallBack(17.0f, kStep, 24, 2, 0);

    kvntest::StringOutput control;
    {
        ZPackedOutput out(control, nullptr, ISerializerStream::EType(3), ISerializerStream::CONTENT_SAVEGAME, false);
        m_Anim.LoadSave(out, true);
        out.End();
    }
    kvntest::StringInput source(control.data);
    ZInputStream in(source);
    ZPackedInput reader(in, nullptr);
    Animation::ActiveAnimation loaded;
    loaded.Create(nullptr);
    loaded.LoadSave(reader, false);
    EXPECT_EQ(loaded.Mode, 0x10002);
    EXPECT_EQ(loaded.header, nullptr);
    EXPECT_EQ(loaded.Frame, 3.5f);
    EXPECT_EQ(loaded.EndFrame, 19.0f);
    EXPECT_EQ(loaded.SequenceId, 12);
    EXPECT_EQ(loaded.lnk, m_pBody);
    EXPECT_EQ(loaded.m_fRemCallBackFrame, 3.0f);
    ASSERT_EQ(loaded.CallBackCount(), 4);
    std::vector<std::string> saved, back;
    auto describe = [](const Animation::ActiveAnimation& a, std::vector<std::string>& out) {
        for (REF* e = a.callbacks->FirstEntry(); e; e = a.callbacks->GetNextRefPtr(e)) {
            ZAnimCallBack c;
            std::memcpy(&c, e + 3, sizeof c);
            out.push_back(std::to_string(a.callbacks->GetSort(e)) + "/" + std::to_string(e[0]) + "/" +
                          std::to_string(e[1]) + "/" + std::to_string(e[2]) + "/" +
                          (c == kStep ? "Step" : c == kShell ? "Shell" : c ? "?" : "none"));
        }
    };
    describe(m_Anim, saved);
    describe(loaded, back);
    EXPECT_EQ(back, saved);
    loaded.Destroy(false);

    // A stopped animation saves its Mode only.
    kvntest::StringOutput control2;
    {
        ZPackedOutput out(control2, nullptr, ISerializerStream::EType(3), ISerializerStream::CONTENT_SAVEGAME, false);
        m_Anim.Mode = 0x4000;
        m_Anim.LoadSave(out, true);
        out.End();
    }
    EXPECT_NE(control2.data.find("Mode"), std::string::npos);
    EXPECT_EQ(control2.data.find("Frame"), std::string::npos);
}

// Callbacks at the entry's meta keys: by key id, or by the text of string keys.
TEST_F(AnimCallBacks, MetaKeyCallBacks)
{
    kvntest::TempDir dir;
    kvntest::MakeAnmFixture({"database", dir.path()});
    kvntest::SLoadedAnm anm;
    ASSERT_TRUE(anm.Load(dir / "db.anm"));
    Fresh();
    m_Anim.header = &anm.m_Manager.m_pEntries[0];
    m_Anim.AddMetaKeyCallBack(7u, kStep, 1, 0, 0);
    m_Anim.AddMetaKeyCallBack("step", kShell, 2, 0);
    m_Anim.AddMetaKeyCallBack("Step", kShell, 3, 0);  // texts compare with case
    EXPECT_EQ(Pending(), (std::vector<std::pair<float, unsigned long>>{{3.0f, 1}, {5.0f, 2}, {6.0f, 1}, {9.0f, 2}}));
}

}  // namespace
