// Link actions: the pool they live in, the dispatcher's one-at-a-time rule, how each answer of
// an action ends it, and the dispatcher's saved record.
#include "engine/actors/tests/ikbodytestsupport.h"

#include "engine/foundation/poolalloc.h"
#include "engine/foundation/sysinterface.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "host/tests/hosttestsupport.h"

#include <vector>

namespace {

// The counts live outside the actions, so a test can still read them after an action has been
// freed.
struct SActionLog {
    int constructed = 0;
    int destroyed = 0;
    int terminated = 0;
};

// An action whose answers the test sets.
class SAction : public ZLnkAction {
public:
    SAction(uint32_t id, SActionLog& log) : ZLnkAction(id), m_Log(log) { ++m_Log.constructed; }
    ~SAction() override { ++m_Log.destroyed; }
    bool Execute() override { return m_bExecute; }
    bool CallBack() override { return m_bCallBack; }
    bool Update() override { return m_bUpdate; }
    bool OnMetaKey(Animation::ActiveAnimation*, const Animation::ZMetaKey*, const char*) override { return m_bMeta; }
    bool AnimEnd(Animation::ActiveAnimation*) override { return m_bAnimEnd; }
    bool DeleteOnExit() override { return m_bDelete; }
    void Terminate() override { ++m_Log.terminated; }
    bool SupportsLoadSave() const override { return true; }
    // The base record goes first and the payload after it, in the same order both ways, since the
    // same code serves saving and loading. The payload shows that state of the derived class
    // travels too.
    void LoadSave(ISerializerStream& stream, bool saving) override
    {
        ZLnkAction::LoadSave(stream, saving);
        stream.Exchange("m_iPayload", m_iPayload);
    }

    SActionLog& m_Log;
    // The defaults are the answers that keep an action running: for AnimEnd that is false, for the
    // others true. A test flips one flag to end the action by that one route.
    bool m_bExecute = true, m_bCallBack = true, m_bUpdate = true, m_bMeta = true, m_bAnimEnd = false;
    // True leaves the deletion to the dispatcher when the action ends; with false the test owns
    // the action and has to delete it.
    bool m_bDelete = true;
    int m_iPayload = 0;
};

// A body that makes actions of kind 7 only; with s_bDraws it draws from the game's random
// sequence while making one, as a body looking an action's animation variations up does.
class SActionBody : public ZIKLNKOBJ {
public:
    using ZIKLNKOBJ::ZIKLNKOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2007E7;
    // The dispatcher's load asks the body for its action through this method. A null result means
    // the kind is unknown here. The action counts in s_Log, because the body has no access to the
    // fixture's m_Log.
    ZLnkAction* CreateLnkAction(uint32_t kind) override
    {
        // The draw comes before the kind is looked at, so a kind that yields null moves the random
        // sequence as well.
        if (s_bDraws && g_pSysInterface)
            g_pSysInterface->FRand(__FILE__, __LINE__);
        return kind == 7 ? ZLnkAction::Create<SAction>(kind, s_Log) : nullptr;
    }
    static SActionLog s_Log;
    // SetUp clears s_Log but leaves this flag alone, so a test that sets it has to turn it off
    // again.
    static bool s_bDraws;
};
SActionLog SActionBody::s_Log;
bool SActionBody::s_bDraws = false;

}  // namespace

KVN_GEOM_CLASS_DEFINE(SActionBody, SActionBody::kClass, "ZIKLNKOBJ")

namespace {

// The registration runs as this constant is initialised, ahead of the fixtures that make a body of
// the class.
const bool s_bRegistered = ZRegisterGeomClass<SActionBody>();

class LinkActions : public kvntest::IkBodyTest {
protected:
    void SetUp() override
    {
        IkBodyTest::SetUp();
        Chain(3, 4);
        m_pBody = Make<SActionBody>(3);
        ASSERT_NE(m_pBody, nullptr);
        // Taken after the body is made, so that InUse counts just what the test itself adds to the
        // pool.
        m_lBaseline = ZLnkAction::s_LinkActionPool.m_lUsed;
        // The static log carries its counts over from one test to the next unless it is cleared.
        SActionBody::s_Log = {};
    }
    SAction* New(uint32_t id = 7) { return ZLnkAction::Create<SAction>(id, m_Log); }
    // The subtraction is unsigned: a pool that fell below the baseline would give a huge number,
    // not 0, and the checks against 0 would fail.
    uint32_t InUse() const { return ZLnkAction::s_LinkActionPool.m_lUsed - m_lBaseline; }

    SActionBody* m_pBody = nullptr;
    uint32_t m_lBaseline = 0;
    SActionLog m_Log;
};

TEST_F(LinkActions, TenThousandCyclesLeaveThePoolAsItWas)
{
    for (int i = 0; i < 10000; ++i) {
        // Ids start at 1 because an idle dispatcher reports id 0, which could not be told from an
        // action with that id.
        SAction* action = New(uint32_t(i + 1));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(m_pBody->RunLnkAction(action));
        ASSERT_EQ(m_pBody->CurrentLnkActionId(), uint32_t(i + 1));
        // The three ways to end an action take turns: 3334 removals, 3333 refused updates and 3333
        // refused callbacks. Each has to leave the dispatcher idle, or the next RunLnkAction would
        // be refused.
        if (i % 3 == 0)
            m_pBody->RemoveCurrentLnkAction();
        else if (i % 3 == 1)
            (action->m_bUpdate = false, m_pBody->UpdateCurrentLnkAction());
        else
            (action->m_bCallBack = false, m_pBody->CallBackLnkActionTarget());
        ASSERT_EQ(m_pBody->GetCurrentLnkAction(), nullptr);
    }
    EXPECT_EQ(InUse(), 0u);
    EXPECT_EQ(m_Log.constructed, 10000);
    EXPECT_EQ(m_Log.destroyed, 10000);
    EXPECT_EQ(m_Log.terminated, 10000);
}

// Each answer that ends an action: Execute false at once, Update/CallBack/OnMetaKey false,
// AnimEnd true; the opposite answers keep it.
TEST_F(LinkActions, EachStopAnswerEndsTheAction)
{
    struct SCase {
        const char* name;
        void (*set)(SAction&);
        void (*drive)(SActionBody&);
    };
    // The lambdas capture nothing, so they convert to the plain function pointers of SCase. The
    // bone callback is expected to return true in both drives, so its result does not tell whether
    // the action ended.
    const SCase cases[] = {
        {"callback", [](SAction& a) { a.m_bCallBack = false; }, [](SActionBody& b) { b.CallBackLnkActionTarget(); }},
        {"bone callback", [](SAction& a) { a.m_bCallBack = false; },
         [](SActionBody& b) { EXPECT_TRUE(b.CallBackLnkActionBone(nullptr, 0, 0, 0)); }},
        {"update", [](SAction& a) { a.m_bUpdate = false; }, [](SActionBody& b) { b.UpdateCurrentLnkAction(); }},
        {"meta key", [](SAction& a) { a.m_bMeta = false; },
         [](SActionBody& b) { b.m_pActionDispatcher->OnMetaKey(nullptr, nullptr, "x"); }},
        {"anim end", [](SAction& a) { a.m_bAnimEnd = true; },
         [](SActionBody& b) { b.AnimEnd(&b.m_AnimModel.m_aLayers[0], 0); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SAction* action = New();
        ASSERT_TRUE(m_pBody->RunLnkAction(action));
        // The keeping answer first: nothing ends.
        c.drive(*m_pBody);
        ASSERT_EQ(m_pBody->GetCurrentLnkAction(), action);
        c.set(*action);
        // The log runs on through all the cases, so the check is for one more Terminate than
        // before, not for a fixed total.
        const int terminated = m_Log.terminated;
        c.drive(*m_pBody);
        EXPECT_EQ(m_pBody->GetCurrentLnkAction(), nullptr);
        EXPECT_EQ(m_Log.terminated, terminated + 1);
        EXPECT_EQ(InUse(), 0u);
    }
    // RunLnkAction takes the action over even when Execute refuses it: the pool is back at its
    // baseline afterwards, so the pointer must not be used again.
    SAction* refused = New();
    refused->m_bExecute = false;
    EXPECT_FALSE(m_pBody->RunLnkAction(refused));
    EXPECT_EQ(m_pBody->GetCurrentLnkAction(), nullptr);
    EXPECT_EQ(InUse(), 0u);
    // An idle dispatcher: removing and updating do nothing.
    m_pBody->RemoveCurrentLnkAction();
    EXPECT_FALSE(m_pBody->UpdateCurrentLnkAction());
    EXPECT_EQ(m_pBody->CurrentLnkActionId(), 0u);
}

TEST_F(LinkActions, AnActionNotDeletedOnExitOutlivesItsEnd)
{
    SAction* kept = New();
    kept->m_bDelete = false;
    ASSERT_TRUE(m_pBody->RunLnkAction(kept));
    // Ending still calls Terminate, but the object and its pool block stay. Reading the id below
    // relies on that, and the later delete is what gives the block back.
    m_pBody->RemoveCurrentLnkAction();
    EXPECT_EQ(m_pBody->GetCurrentLnkAction(), nullptr);
    EXPECT_EQ(m_Log.terminated, 1);
    EXPECT_EQ(m_Log.destroyed, 0);
    EXPECT_GT(InUse(), 0u);
    EXPECT_EQ(kept->GetActionId(), 7u);
    delete kept;
    EXPECT_EQ(InUse(), 0u);
}

TEST_F(LinkActions, ASecondActionWhileOneRunsIsRefusedAndFreed)
{
    SAction* first = New(1);
    ASSERT_TRUE(m_pBody->RunLnkAction(first));
    // Capturing starts once the first action runs, so the single line expected can only come from
    // the refusal.
    hosttest::LogCapture log;
    EXPECT_FALSE(m_pBody->RunLnkAction(New(2)));
    ASSERT_EQ(log.lines().size(), 1u) << log.All();
    EXPECT_NE(log.lines()[0].find("link action: "), std::string::npos);
    EXPECT_EQ(m_pBody->GetCurrentLnkAction(), first);
    // The one destroyed is the second action. RunLnkAction frees what it refuses, so the caller
    // can pass a new action without keeping a pointer to it.
    EXPECT_EQ(m_Log.destroyed, 1);
    m_pBody->RemoveCurrentLnkAction();
    EXPECT_EQ(InUse(), 0u);
}

TEST_F(LinkActions, AFullPoolPrintsItsLineAndConstructsNothing)
{
    // The test fills the whole pool and resets it at the end, which would pull the memory from
    // under any action already living there.
    ASSERT_EQ(m_lBaseline, 0u);
    std::vector<void*> blocks;
    // Each inner loop below stops at a failed allocation. What those failures print is captured
    // and dropped, so that err holds just the output of New.
    testing::internal::CaptureStderr();
    // Large blocks take most of the room quickly; the smaller sizes then fill what is left, until
    // not even 8 bytes can be had.
    for (uint32_t size : {4096u, 64u, 8u})
        while (void* block = ZLnkAction::Alloc(size))
            blocks.push_back(block);
    testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    SAction* none = New();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(m_Log.constructed, 0);
    // Searching backwards from position 0 can match at the start alone, so this checks that the
    // output begins with the text.
    EXPECT_EQ(err.rfind("pool allocation failed: ZLnkAction::s_LinkActionPool, ", 0), 0u) << err;
    EXPECT_NE(err.find(" of 262144 allocated (high "), std::string::npos) << err;
    EXPECT_NE(err.find("), requested "), std::string::npos) << err;
    for (void* block : blocks)
        ZLnkAction::s_LinkActionPool.Free(block);
    // A pool filled to its last byte has lost room for its free-block table; it is emptied as a
    // scene unload empties it.
    ZLnkAction::s_LinkActionPool.Reset(nullptr, 0);
    EXPECT_EQ(InUse(), 0u);
    SAction* after = New();
    EXPECT_NE(after, nullptr);
    delete after;
}

TEST_F(LinkActions, TheDispatcherSavesItsActionAndLoadsKnownKindsOnly)
{
    // Kind 7 is the one SActionBody can make again on load.
    auto* action = ZLnkAction::Create<SAction>(7u, SActionBody::s_Log);
    action->m_iPayload = 41;
    ASSERT_TRUE(m_pBody->RunLnkAction(action));
    const std::string saved =
        kvntest::SaveToString([&](ISerializerStream& s) { m_pBody->m_pActionDispatcher->LoadSave(s, true); });
    // A second dispatcher on the same body loads the record, so the original action stays in place
    // for comparison.
    ZActionDispatcher copy(m_pBody);
    ASSERT_TRUE(kvntest::LoadFromString(saved, [&](IInputSerializerStream& s) { copy.LoadSave(s, false); }));
    ASSERT_NE(copy.Current(), nullptr);
    EXPECT_EQ(copy.Current()->GetActionId(), 7u);
    EXPECT_EQ(static_cast<SAction*>(copy.Current())->m_iPayload, 41);
    // Saving the loaded copy has to give the very same text, which also covers fields not checked
    // one by one.
    EXPECT_EQ(kvntest::SaveToString([&](ISerializerStream& s) { copy.LoadSave(s, true); }), saved);
    // The loaded action has a pool block of its own, apart from the one the body still runs, and
    // is let go before the pool is counted.
    copy.DropAction();

    // An unknown kind on load leaves the dispatcher idle.
    action->m_lActionId = 99;
    // The saved id doubles as the kind on load: 99 reaches CreateLnkAction, which returns null.
    // The load itself still has to succeed.
    const std::string unknown =
        kvntest::SaveToString([&](ISerializerStream& s) { m_pBody->m_pActionDispatcher->LoadSave(s, true); });
    ZActionDispatcher idle(m_pBody);
    ASSERT_TRUE(kvntest::LoadFromString(unknown, [&](IInputSerializerStream& s) { idle.LoadSave(s, false); }));
    EXPECT_EQ(idle.Current(), nullptr);
    m_pBody->RemoveCurrentLnkAction();
    EXPECT_EQ(InUse(), 0u);
}

// Loading the record makes the action anew; what the making draws is not the saved game's, so the
// game's random sequence is left as the load found it.
TEST_F(LinkActions, LoadingTheDispatchersActionDrawsNothingFromTheGamesRandomSequence)
{
    ASSERT_TRUE(m_pBody->RunLnkAction(ZLnkAction::Create<SAction>(7u, SActionBody::s_Log)));
    const std::string saved =
        kvntest::SaveToString([&](ISerializerStream& s) { m_pBody->m_pActionDispatcher->LoadSave(s, true); });
    // Set after the first action was made and the record saved, so that a draw can come from the
    // load alone.
    SActionBody::s_bDraws = true;
    m_pSys->m_lRandSeed = 4321;
    ZActionDispatcher copy(m_pBody);
    ASSERT_TRUE(kvntest::LoadFromString(saved, [&](IInputSerializerStream& s) { copy.LoadSave(s, false); }));
    SActionBody::s_bDraws = false;
    // A current action proves that CreateLnkAction ran, and so drew. The unchanged seed is then
    // not due to a load that made nothing.
    ASSERT_NE(copy.Current(), nullptr);
    EXPECT_EQ(m_pSys->m_lRandSeed, 4321u);
    copy.DropAction();
    m_pBody->RemoveCurrentLnkAction();
    EXPECT_EQ(InUse(), 0u);
}

}  // namespace
