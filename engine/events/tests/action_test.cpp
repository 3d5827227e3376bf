// Actions and the action controller: lists, ownership, reach, limits, and actions read from a
// kit scene.
#include <gtest/gtest.h>

#include "engine/events/action.h"
#include "engine/events/actioncontroller.h"
#include "engine/events/tests/eventstestsupport.h"
#include "engine/scene/tests/kitscenetest.h"
#include "game/player/tesker3.h"
#include "game/player/cameras/tk3camera.h"

#include <string>
#include <vector>

using namespace kvntest;

namespace {

// One range message as it was heard: the receiver's name, the message id and the ref sent as its
// data. The equality operator lets a test compare the whole log with a literal list, so order and
// repeats count too.
struct SHeard {
    std::string who;
    unsigned short id;
    unsigned long ref;
    bool operator==(const SHeard& o) const { return who == o.who && id == o.id && ref == o.ref; }
};

// The log is shared by all the tests here, so one that reads it has to start from an empty log:
// the fixture clears it in SetUp, ActionKitScene by itself.
std::vector<SHeard>& ActionHeard()
{
    static std::vector<SHeard> s_Heard;
    return s_Heard;
}

// The player, noting the range messages it is sent.
class SActionHero : public ZTesker3 {
public:
    using ZTesker3::ZTesker3;
    KVN_GEOM_CLASS_IDENTITY()
    int ClassCommand(unsigned short id, void* data) override
    {
        // Without data there is no ref to read, so such a message isn't noted. The base class is
        // not called: ZTesker3's own handling of class commands does not run for this hero.
        if (data && (id == ZAction::s_msgEnterItemRange.Id() || id == ZAction::s_msgLeaveItemRange.Id()))
            ActionHeard().push_back({GetName(), id, *static_cast<unsigned long*>(data)});
        return 0;
    }
    static constexpr unsigned kClass = 0x2007CB;  // a class number no other test uses
};

// Another character: answers "CanOperateObject" as told and notes the range messages.
class SActionChar : public ZCTRLIKLNKOBJ {
public:
    using ZCTRLIKLNKOBJ::ZCTRLIKLNKOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    int ClassCommand(unsigned short id, void* data) override
    {
        // The answer goes into the caller's 64-bit value. With m_bReach false nothing is written,
        // so the caller keeps what it put there, which the tests see as out of reach.
        if (id == ZAction::s_msgCanOperateObject.Id() && m_bReach)
            *static_cast<uint64_t*>(data) = 1;
        else if (id == g_pEngineData->RegisterZMsg("PlaceItem2", 0, nullptr, 0))
            m_pPlaceItemData = data;
        else if (data && (id == ZAction::s_msgEnterItemRange.Id() || id == ZAction::s_msgLeaveItemRange.Id()))
            ActionHeard().push_back({GetName(), id, *static_cast<unsigned long*>(data)});
        return 0;
    }
    bool m_bReach = false;
    void* m_pPlaceItemData = nullptr;
    static constexpr unsigned kClass = 0x2007C4;
};

KVN_GEOM_CLASS_DEFINE(SActionHero, SActionHero::kClass, "ZTesker3")
KVN_GEOM_CLASS_DEFINE(SActionChar, SActionChar::kClass, "ZCTRLIKLNKOBJ")
const bool s_bActionHeroRegistered = ZRegisterGeomClass<SActionHero>();
// Both constants exist for their initialisers, which register the classes before the tests run;
// CreateGeom is given a class by its number.
const bool s_bActionCharRegistered = ZRegisterGeomClass<SActionChar>();

// Gives each test a scene with one object, Desk, and an empty log. Frames uses Controller()
// unchecked, so the tests call it only after making an action or a Hero.
class Actions : public EventsTest {
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        ActionHeard().clear();
        m_pDesk = Object(m_pRoot, "Desk");
    }
    void TearDown() override
    {
        DeleteScene();
        // m_pDeleteActions is static and would outlive the scene. It is set to null after the
        // delete so that the next test does not meet a freed list.
        delete ZActionController::m_pDeleteActions;
        ZActionController::m_pDeleteActions = nullptr;
        EventsTest::TearDown();
    }
    ZAction* Act(ZGEOM* geom, const char* name, EActionType type = AT_BUTTON)
    {
        // The second argument becomes the action's text and the third its name, as the test of the
        // saved fields shows; here both are the same. Message, target, priority and action geom
        // stay 0.
        return ZAction::AddAction(geom, name, name, type, 0, 0, 0, 0);
    }
    static void Place(ZGEOM* geom, float x)
    {
        const float at[3] = {x, 0.0f, 0.0f};
        geom->SetPos(at);
    }
    // The player; a body without a prim of its own would leave at its class initialisation.
    SActionHero* Hero(float x = 100.0f)
    {
        auto* hero = static_cast<SActionHero*>(m_pRoot->CreateGeom("Hero", SActionHero::kClass, false));
        hero->m_pBaseGeom->SetPrim(kOwnPrim);
        Place(hero, x);
        // After this the controller counts the player as an evaluator, with no message from the
        // test; the guards in the limits test are added by message.
        hero->DoInit();
        return hero;
    }
    static constexpr uint32_t kOwnPrim = 0x80000001;
    static ZActionController* Controller() { return ZActionController::GetCurrentController(false); }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Controller()->FrameUpdate();
    }
    static unsigned short Enter() { return ZAction::s_msgEnterItemRange.Id(); }
    static unsigned short Leave() { return ZAction::s_msgLeaveItemRange.Id(); }

    STestGeom* m_pDesk = nullptr;
};

}  // namespace

TEST_F(Actions, TheFirstActionOwnsTheListAndTheOthersJoinIt)
{
    ZAction* first = Act(m_pDesk, "Open");
    ZAction* second = Act(m_pDesk, "Search");
    ASSERT_TRUE(first && second);
    ASSERT_NE(Controller(), nullptr);
    EXPECT_TRUE(first->IsListOwner());
    EXPECT_FALSE(second->IsListOwner());
    EXPECT_EQ(second->GetList(), first->GetList());
    EXPECT_EQ(first->GetList()->m_iCount, 2);
    // The controller keeps one ref per list, that of the owner, so two actions on the desk make
    // one entry.
    EXPECT_EQ(Controller()->m_Master.Count(), 1);
    EXPECT_EQ(Controller()->m_Master.m_aRefs[0], first->m_rEvent);
    // Names match without regard to case, and -1 stands for any type. With AT_GENERIC the same
    // name finds nothing, because Search is a button.
    EXPECT_EQ(first->FindAction("search", nullptr, -1, 0), second);
    EXPECT_EQ(first->FindAction("search", nullptr, AT_GENERIC, 0), nullptr);
    // Another object's actions form their own list.
    ZAction* other = Act(Object(m_pRoot, "Door"), "Open");
    EXPECT_TRUE(other->IsListOwner());
    EXPECT_EQ(Controller()->m_Master.Count(), 2);
}

TEST_F(Actions, ThePlayerComesIntoReachAndAHiddenActionLeavesIt)
{
    SActionHero* hero = Hero(100.0f);
    ASSERT_EQ(Controller()->GetEvaluatorCount(), 1);
    ZAction* open = Act(m_pDesk, "Open");
    // The enter message comes from the controller's frames, not from adding the action; one
    // message arrives over all 40 frames, with the desk's ref, not the action's.
    Frames(40);
    const unsigned long desk = m_pDesk->GetRef();
    ASSERT_EQ(ActionHeard(), (std::vector<SHeard>{{"Hero", Enter(), desk}}));
    EXPECT_FALSE(open->m_lFlags & ZAction::kOutOfRange);
    EXPECT_EQ(open->m_aEnabledFor.Count(), 1);
    open->Hide();
    // Hiding leaves the action in the evaluator's sorted list, at index 0; the leave message is
    // looked for after the next frame.
    EXPECT_EQ(Controller()->GetEvaluator(0)->Find(open->m_rEvent), 0);  // still sorted
    Frames(1);
    EXPECT_EQ(ActionHeard().back(), (SHeard{"Hero", Leave(), desk}));
    EXPECT_TRUE(open->m_lFlags & ZAction::kOutOfRange);
    open->Show();
    Frames(1);
    EXPECT_EQ(ActionHeard().back(), (SHeard{"Hero", Enter(), desk}));
    EXPECT_EQ(hero->m_pLastOperated, nullptr);
    EXPECT_EQ(open->Run(hero->GetRef()), 1);
    EXPECT_EQ(hero->m_pLastOperated, open);
}

TEST_F(Actions, ThroughAScopeOrBinocularsOnlyDoorsAndElevatorButtonsAreInReach)
{
    SActionHero* hero = Hero(100.0f);
    ZAction* press = Act(m_pDesk, "Press");
    ZAction* door = Act(m_pDesk, "Door", AT_OPERATEDOOR);
    ZAction* lift = Act(m_pDesk, "Lift", AT_ELEVATORBUTTON);
    ZAction* always = Act(m_pDesk, "Look", AT_ALWAYSINRANGE);
    ZTK3Camera camera;
    // The camera is a local and the hero lives on until TearDown, so the pointer has to be cleared
    // before the test ends.
    hero->m_pCameraController = &camera;
    const struct {
        int mode;
        bool others;  // whether the button is within reach
    } cases[] = {{0, true}, {1, true}, {ZTesker3::kCameraModeScope, false}, {ZTesker3::kCameraModeBinoculars, false}};
    // Doors and lift buttons keep their own reach rules in every mode.
    camera.m_eCameraModeStack[0] = 0;
    // Taken in mode 0 as the yardstick: the loop asks only that doors and lifts answer the same in
    // the other modes, whether that is in reach or not.
    const bool doorReach = door->InRange(hero), liftReach = lift->InRange(hero);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        camera.m_eCameraModeStack[0] = c.mode;  // the mode the player reads
        EXPECT_EQ(press->InRange(hero), c.others);
        EXPECT_EQ(door->InRange(hero), doorReach);
        EXPECT_EQ(lift->InRange(hero), liftReach);
        EXPECT_TRUE(always->InRange(hero));
    }
    // Without a camera routine nothing is looked through.
    hero->m_pCameraController = nullptr;
    EXPECT_TRUE(press->InRange(hero));
}

TEST_F(Actions, AlwaysInRangeReachesEveryCharacterUnlessHiddenOrDisabled)
{
    // A guard starts with m_bReach false. The button depends on the guard's answer, while the
    // AT_ALWAYSINRANGE action is in reach without it.
    auto* far = static_cast<SActionChar*>(m_pRoot->CreateGeom("Guard", SActionChar::kClass, false));
    ZAction* button = Act(m_pDesk, "Press");
    ZAction* always = Act(m_pDesk, "Look", AT_ALWAYSINRANGE);
    EXPECT_FALSE(button->InRange(far));
    EXPECT_TRUE(always->InRange(far));
    far->m_bReach = true;
    EXPECT_TRUE(button->InRange(far));
    always->Hide();
    EXPECT_FALSE(always->InRange(far));
    always->Show();
    // Called on the second action of the list and with other case in the name, and still disables
    // Look.
    always->EnableActions("look", false);
    EXPECT_FALSE(always->InRange(far));
}

TEST_F(Actions, RemovingTheOwnerOfThreeMakesTheThirdTheOwnerAndKeepsTheReach)
{
    Hero(100.0f);
    ZAction* a = Act(m_pDesk, "A");
    ZAction* b = Act(m_pDesk, "B");
    ZAction* c = Act(m_pDesk, "C");
    Frames(40);
    ASSERT_EQ(ActionHeard().size(), 1u);
    a->SafeDelete();
    EXPECT_EQ(a->GetList()->m_iCount, 3);  // nothing changes until the controller's frame
    Frames(1);
    ASSERT_TRUE(c->IsListOwner());
    EXPECT_FALSE(b->IsListOwner());
    EXPECT_EQ(b->GetList(), c->GetList());
    EXPECT_EQ(c->GetList()->m_iCount, 2);
    // The last action moves into the freed place: A, B, C becomes C, B. C, now first, is the owner
    // and takes over the list, the character in reach and the controller's entry.
    EXPECT_EQ(c->GetList()->m_apActions[0], c);
    EXPECT_EQ(c->GetList()->m_apActions[1], b);
    EXPECT_EQ(c->m_aEnabledFor.Count(), 1);
    EXPECT_EQ(Controller()->m_Master.Count(), 1);
    EXPECT_EQ(Controller()->m_Master.m_aRefs[0], c->m_rEvent);
    EXPECT_EQ(ActionHeard().size(), 1u);  // no leave, no second enter
    // The last one going tells the character it left the reach.
    m_pDesk->SendCommand(m_pDesk, ZAction::s_msgRemove.Id(), nullptr);
    EXPECT_EQ(ActionHeard().back(), (SHeard{"Hero", Leave(), m_pDesk->GetRef()}));
    EXPECT_EQ(Controller()->m_Master.Count(), 0);
}

TEST_F(Actions, AnActionMovedFrom400To600LeavesAtTheNextResortOfSectionZero)
{
    Hero(0.0f);
    ZAction* open = Act(m_pDesk, "Open");
    Place(m_pDesk, 400.0f);
    Frames(40);
    ASSERT_EQ(ActionHeard().size(), 1u);
    ZDistCheck* list = Controller()->GetEvaluator(0);
    // m_aSectionEnd holds the index of a section's last entry: 0 means section 0 has the one
    // action, -1 below means it is empty. At 400 the action belongs to section 0, at 600 to
    // section 1.
    ASSERT_EQ(list->m_aSectionEnd[0], 0);
    Place(m_pDesk, 600.0f);
    // Other sections' re-sorts leave it where it is; the next re-sort of section 0 (its timer
    // is then 0) demotes it.
    for (int frames = 0; frames < 2000; ++frames) {
        Frames(1);
        // The timer is tested before the assertion, since the frame that re-sorts section 0 is the
        // one allowed to change it. The limit of 2000 frames ends the loop if that never comes.
        if (list->m_aSectionTimer[0] == 0.0f)
            break;
        ASSERT_EQ(list->m_aSectionEnd[0], 0) << frames;
    }
    EXPECT_EQ(list->m_aSectionEnd[0], -1);
    EXPECT_EQ(list->GetSectionNr(list->Find(open->m_rEvent)), 1);
    EXPECT_EQ(ActionHeard().back(), (SHeard{"Hero", Leave(), m_pDesk->GetRef()}));
    EXPECT_TRUE(open->m_lFlags & ZAction::kOutOfRange);
}

TEST_F(Actions, LimitsDropTheExtraEntry)
{
    Hero(0.0f);
    // A fifth evaluator.
    ZGEOM* guards[4];
    // With the hero already in, the four guards ask for places 2 to 5 and the last one gets none:
    // the order is hero, guard 0, guard 1, guard 2.
    for (int i = 0; i < 4; ++i) {
        guards[i] = m_pRoot->CreateGeom(("Guard" + std::to_string(i)).c_str(), SActionChar::kClass, false);
        unsigned long ref = guards[i]->GetRef();
        Controller()->m_pGeom->SendCommand(Controller()->m_pGeom, Msg("AddActionEvaluator"), &ref);
    }
    EXPECT_EQ(Controller()->GetEvaluatorCount(), 4);
    EXPECT_EQ(Controller()->GetEvaluator(3)->m_rEvaluator, guards[2]->GetRef());
    unsigned long ref = guards[0]->GetRef();
    Controller()->m_pGeom->SendCommand(Controller()->m_pGeom, Msg("RemoveActionEvaluator"), &ref);
    EXPECT_EQ(Controller()->GetEvaluatorCount(), 3);
    EXPECT_EQ(Controller()->GetEvaluator(1)->m_rEvaluator, guards[2]->GetRef());  // the last took its place

    // A 33rd action of one object.
    ZAction* first = nullptr;
    // A0 to A31 fill the list's 32 places and A32 is dropped. first stays A0, the owner, which the
    // checks below go through.
    for (int i = 0; i < 33; ++i) {
        ZAction* a = Act(m_pDesk, ("A" + std::to_string(i)).c_str());
        first = first ? first : a;
    }
    EXPECT_EQ(first->GetList()->m_iCount, 32);
    EXPECT_EQ(first->FindAction("A32", nullptr, -1, 0), nullptr);

    // A third character in reach.
    first->EnableActions(guards[1]);
    first->EnableActions(guards[2]);
    first->EnableActions(guards[3]);
    // Two characters fit. No frame has run, so the hero holds no place; guards 1 and 2 take both,
    // and guard 3 is neither counted nor told, which leaves two messages.
    EXPECT_EQ(first->m_aEnabledFor.Count(), 2);
    EXPECT_EQ(ActionHeard().size(), 2u);
    first->DisableActions(guards[1]);
    EXPECT_EQ(first->m_aEnabledFor[0], static_cast<unsigned>(guards[2]->GetRef()));
}

TEST_F(Actions, DisableActionByNameAndForAll)
{
    ZAction* open = Act(m_pDesk, "Open");
    ZAction* open2 = Act(m_pDesk, "open");
    ZAction* search = Act(m_pDesk, "Search");
    // A writable array, because command data is passed as a plain void pointer and a string
    // literal is const. The name in other case hits both Open and open.
    char name[] = "OPEN";
    m_pDesk->SendCommand(m_pDesk, ZAction::s_msgDisableAction.Id(), name);
    EXPECT_TRUE(open->m_lFlags & ZAction::kDisabled);
    EXPECT_TRUE(open2->m_lFlags & ZAction::kDisabled);
    EXPECT_FALSE(search->m_lFlags & ZAction::kDisabled);
    char empty[] = "";
    m_pDesk->SendCommand(m_pDesk, ZAction::s_msgEnableAction.Id(), empty);
    EXPECT_FALSE(open->m_lFlags & ZAction::kDisabled);
    // Null data names no action and so disables all three, Search included.
    m_pDesk->SendCommand(m_pDesk, ZAction::s_msgDisableAction.Id(), nullptr);
    for (ZAction* a : {open, open2, search})
        EXPECT_TRUE(a->m_lFlags & ZAction::kDisabled);
}

TEST_F(Actions, GenericActionsSendTheirMessageAndChangesAreAnnounced)
{
    STestGeom* lamp = Object(m_pRoot, "Lamp");
    auto* guard = static_cast<SActionChar*>(m_pRoot->CreateGeom("Guard", SActionChar::kClass, false));
    guard->m_bReach = true;
    const unsigned short lit = Msg("LampLit");
    ZAction* a = ZAction::AddAction(m_pDesk, "Light", "Light", AT_GENERIC, lit, lamp->GetRef(), 2, 0);
    STestGeom::Log().clear();
    // The guard is in reach through m_bReach, so Run sends LampLit to the action's target, the
    // lamp; the log must hold that one entry and no other.
    EXPECT_EQ(a->Run(guard->GetRef()), 1);
    EXPECT_EQ(STestGeom::Log(), (std::vector<std::string>{"Lamp:ClassCommand(" + std::to_string(lit) + ")"}));
    STestGeom::Log().clear();
    a->SetMessage(Msg("LampOut"));  // the message changes quietly
    EXPECT_TRUE(STestGeom::Log().empty());
    // A changed priority is announced to the object that has the action, not to the message's
    // target.
    a->SetPriority(5);
    const std::string change = "Desk:ClassCommand(" + std::to_string(ZAction::s_msgOptionsChanged.Id()) + ")";
    EXPECT_EQ(STestGeom::Log(), (std::vector<std::string>{change}));
}

// The kit scene "ActionScene": the desk's two actions arrive with their property lists in order.
TEST(ActionKitScene, ActionsOfTheLevelDataFormOneListAndReachThePlayer)
{
    ActionHeard().clear();
    SLoadedKitScene kit;
    ASSERT_TRUE(LoadKitScene(kit, "eventscene.py' actions", "ActionScene"));
    auto* db = kit.db;
    ZGEOM* desk = db->m_pRoot->FindGeom("Desk");
    ZGEOM* lamp = db->m_pRoot->FindGeom("Lamp");
    ASSERT_TRUE(desk && lamp);
    ZEventBase* events[8];
    ASSERT_EQ(desk->CollectEvents(events, 8), 2u);
    auto* open = dynamic_cast<ZAction*>(events[0]);
    auto* search = dynamic_cast<ZAction*>(events[1]);
    ASSERT_TRUE(open && search);
    EXPECT_STREQ(open->m_strName, "Open");
    EXPECT_FALSE(open->IsHidden());
    EXPECT_EQ(open->m_eType, AT_GENERIC);
    EXPECT_EQ(open->m_msgMessage, db->RegisterZMsg("DeskOpened", 0, nullptr, 0));
    EXPECT_EQ(open->m_rTarget, lamp->GetRef());
    EXPECT_EQ(open->m_iPriority, 3);
    EXPECT_EQ(open->m_iValue, 7);
    EXPECT_EQ(open->m_msgHide, db->RegisterZMsg("HideDesk", 0, nullptr, 0));
    EXPECT_EQ(open->m_msgShow, db->RegisterZMsg("ShowDesk", 0, nullptr, 0));
    EXPECT_EQ(open->m_rActionGeom, lamp->GetRef());
    EXPECT_STREQ(search->m_strName, "Search");
    EXPECT_TRUE(search->IsHidden());
    EXPECT_EQ(search->m_eType, AT_ALWAYSINRANGE);
    EXPECT_TRUE(open->IsListOwner());
    EXPECT_EQ(search->GetList(), open->GetList());
    ZActionController* controller = ZActionController::GetCurrentController(false);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->m_Master.Count(), 1);

    // The level's hide and show messages.
    desk->SendCommand(desk, open->m_msgHide, nullptr);
    EXPECT_TRUE(open->IsHidden());
    desk->SendCommand(desk, open->m_msgShow, nullptr);
    EXPECT_FALSE(open->IsHidden());

    ZEventBase::m_DefaultStatus = 5;
    ZGEOM::m_PreferedStatus = 5;
    auto* hero = static_cast<SActionHero*>(db->m_pRoot->CreateGeom("Hero", SActionHero::kClass, false));
    hero->m_pBaseGeom->SetPrim(0x80000001);
    hero->DoInit();
    ASSERT_EQ(controller->GetEvaluatorCount(), 1);
    for (int i = 0; i < 40; ++i)
        controller->FrameUpdate();
    // Two actions on the desk still give a single enter message, since it is sent per object.
    EXPECT_EQ(ActionHeard(), (std::vector<SHeard>{{"Hero", ZAction::s_msgEnterItemRange.Id(), desk->GetRef()}}));

    FreeKitScene(kit);
}

TEST_F(Actions, ASavedActionKeepsItsSavedFields)
{
    ZAction* a = ZAction::AddAction(m_pDesk, "Open", "OpenKey", AT_PLACEITEM, Msg("Placed"), m_pRoot->GetRef(), 4,
                                    m_pDesk->GetRef());
    a->m_iValue = 9;
    a->Hide();
    // Texts go into the stream's string table, as in a save file.
    StringOutput out;
    {
        const auto type = ISerializerStream::EType(ISerializerStream::TYPE_TAGS | ISerializerStream::TYPE_NAMES |
                                                   ISerializerStream::TYPE_STRINGTABLE);
        ZPackedOutput writer(out, nullptr, type, ISerializerStream::CONTENT_SAVEGAME, false);
        writer.Exchange("Event", *a);
        writer.End();
    }
    const std::string saved = out.data;
    // b starts with another type, name and object, no message and priority 0, so the checks of
    // those fields can pass only through the stream.
    ZAction* b = Act(Object(m_pRoot, "Other"), "Other");
    LoadGame(saved, *b);
    EXPECT_EQ(b->m_eType, AT_PLACEITEM);
    EXPECT_EQ(b->m_msgMessage, Msg("Placed"));
    EXPECT_EQ(b->m_rTarget, m_pRoot->GetRef());
    EXPECT_EQ(b->m_iPriority, 4);
    EXPECT_EQ(b->m_iValue, 9);
    EXPECT_EQ(b->m_lFlags, a->m_lFlags);
    EXPECT_TRUE(b->IsHidden());
    // Neither action was given a hide message here; this is the one an action has by itself.
    EXPECT_EQ(b->m_msgHide, Msg("ActionHide"));
    EXPECT_STREQ(b->m_strName, "OpenKey");
    EXPECT_STREQ(b->m_strText, "Open");
    EXPECT_EQ(b->m_rActionGeom, m_pDesk->GetRef());
    EXPECT_FALSE(b->m_bTargetIsPlayer);
}

TEST_F(Actions, APlaceItemActionHandsItselfToTheCharacterBeforeItsMessage)
{
    STestGeom* shelf = Object(m_pRoot, "Shelf");
    auto* guard = static_cast<SActionChar*>(m_pRoot->CreateGeom("Guard", SActionChar::kClass, false));
    const unsigned short placed = Msg("ItemPlaced");
    ZAction* a = ZAction::AddAction(m_pDesk, "Place", "Place", AT_PLACEITEM, placed, shelf->GetRef(), 0, 0);
    STestGeom::Log().clear();
    EXPECT_EQ(a->Run(guard->GetRef()), 0);  // out of reach: nothing
    EXPECT_EQ(guard->m_pPlaceItemData, nullptr);
    guard->m_bReach = true;
    // In reach, Run does two things: it sends PlaceItem2 to the guard and the action's own message
    // to the shelf.
    EXPECT_EQ(a->Run(guard->GetRef()), 1);
    EXPECT_EQ(guard->m_pPlaceItemData, static_cast<void*>(a));  // the action itself is the data
    EXPECT_EQ(STestGeom::Log(), (std::vector<std::string>{"Shelf:ClassCommand(" + std::to_string(placed) + ")"}));
}

// Leaving the reach is told whether or not the character was counted in it: a character that
// never got in (two others filled the places) still hears it, and the player's marks are set.
TEST_F(Actions, LeavingTheReachIsToldAndMarkedEvenForACharacterNotCounted)
{
    SActionHero* hero = Hero(5000.0f);
    auto* guard = static_cast<SActionChar*>(m_pRoot->CreateGeom("Guard", SActionChar::kClass, false));
    ZAction* open = Act(m_pDesk, "Open");
    ZAction* search = Act(m_pDesk, "Search");
    ASSERT_EQ(open->m_aEnabledFor.Count(), 0);
    // Cleared by hand, as if both actions were in reach, so that setting the flag again can be
    // seen.
    open->m_lFlags &= ~ZAction::kOutOfRange;
    search->m_lFlags &= ~ZAction::kOutOfRange;
    ActionHeard().clear();
    open->DisableActions(guard);
    EXPECT_EQ(ActionHeard(), (std::vector<SHeard>{{"Guard", Leave(), m_pDesk->GetRef()}}));
    EXPECT_FALSE(open->m_lFlags & ZAction::kOutOfRange);  // only the player's leaving marks them
    // Called on the owner, it marks the whole list: search gets the flag too.
    open->DisableActions(hero);
    ASSERT_EQ(ActionHeard().size(), 2u);
    EXPECT_EQ(ActionHeard()[1], (SHeard{"Hero", Leave(), m_pDesk->GetRef()}));
    EXPECT_TRUE(open->m_lFlags & ZAction::kOutOfRange);
    EXPECT_TRUE(search->m_lFlags & ZAction::kOutOfRange);
    search->DisableActions(hero);  // not the owner: nothing
    EXPECT_EQ(ActionHeard().size(), 2u);
}
