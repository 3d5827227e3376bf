// Player tests: the game's player class itself on the game actor tests' scene (game data,
// on-screen display, the small human skeleton), raised through its four stages, with link
// actions whose answers the test sets and a player that makes them under test ids.
#pragma once

#include "engine/actors/lnkaction.h"
#include "engine/objects/itemstate.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/player/actions/lnkactionqueue.h"
#include "game/player/tesker3.h"
#include "tests/support/gamedoubles.h"

#include <string>
#include <vector>

namespace kvntest {

// What the test actions did, in order: "<id> <what>".
struct STeskerActionLog {
    std::vector<std::string> m_Lines;
    void Note(uint32_t id, const char* what) { m_Lines.push_back(std::to_string(id) + " " + what); }
};

// An action whose answers the test sets; it notes its calls.
class STeskerTestAction : public ZLnkAction {
public:
    STeskerTestAction(uint32_t id, STeskerActionLog* log) : ZLnkAction(id), m_pLog(log) {}
    ~STeskerTestAction() override { Note("deleted"); }
    bool Execute() override
    {
        Note("execute");
        return m_bExecute;
    }
    bool Update() override
    {
        Note("update");
        return m_iUpdates-- > 0;
    }
    void Terminate() override { Note("terminate"); }
    void Note(const char* what)
    {
        if (m_pLog)
            m_pLog->Note(m_lActionId, what);
    }

    STeskerActionLog* m_pLog;
    bool m_bExecute = true;
    int m_iUpdates = 1;
};

// A player that makes test actions for the ids from 0x7F00 up (and the factory's otherwise).
class STeskerQueueHero : public ZTesker3 {
public:
    using ZTesker3::ZTesker3;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2008C0;  // a class number no other test uses
    static constexpr uint32_t kTestIds = 0x7F00;

    ZLnkAction* CreateLnkAction(uint32_t id) override
    {
        if (id >= kTestIds && id < kTestIds + 0x100)
            return ZLnkAction::Create<STeskerTestAction>(id, s_pLog);
        return ZTesker3::CreateLnkAction(id);
    }
    static STeskerActionLog* s_pLog;
};

class TeskerTest : public TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZTesker3::StaticReset();
        STeskerQueueHero::s_pLog = &m_Log;
        // The display notes what the player tells it.
        delete m_pOsd;
        m_pHud = new SRecordingOsd();
        m_pOsd = m_pHud;
    }
    void TearDown() override
    {
        m_Game.m_pLevelControl = nullptr;
        STeskerQueueHero::s_pLog = nullptr;
        DeleteScene();
        ZTesker3::StaticReset();
        TK3ActorTest::TearDown();
    }
    // A player of class T with its movements (as a scene's properties make them) raised through
    // its stages, standing at the origin.
    template <class T = ZTesker3>
    T* Hero(const char* name = "hero")
    {
        T* hero = Make<T>(3, name);
        if (!hero)
            return nullptr;
        hero->CreateMovements();
        hero->ClassInit2();
        hero->PostClassInit();
        return hero;
    }

    // An item template of class T under `group` (the root when null), inactive as a scene's
    // templates are, with a model whose item state may be normal, hidden or shown.
    template <class T>
    T* Template(const char* name, ITEMHANDS hands = IH_ONEHANDED, ITEMSIZE size = ITEMSIZE_SMALL,
                ZGROUP* group = nullptr)
    {
        ZGROUP* parent = group ? group : m_pRoot;
        auto* t = static_cast<T*>(parent->CreateGeom(name, T::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        t->SetItemHands(hands);
        t->m_eItemSize = size;
        ZGEOM* model = t->CreateGeom("Model", STestGeom::kClass, false);
        auto* state = static_cast<ZItemState*>(model->AddEvent("ItemState"));
        state->m_States.m_lBits = IS_NORMAL | IS_HIDE | IS_SHOW;
        state->Init();
        return t;
    }

    STeskerActionLog m_Log;
    SRecordingOsd* m_pHud = nullptr;
};

}  // namespace kvntest
