// Keycard readers: which card of the player's counts, "!" name parts, cards made valid and
// invalid at run time, a door opened or refused with its info line, the card left to the
// player's use-keycard action, the interface sound stopped before the reader's own, the nearest
// door found by the reader, an elevator reader while the car moves, and which side of its door a
// character is.
#include "game/objects/door.h"
#include "game/objects/elevator.h"
#include "game/objects/elevatorpanel.h"
#include "game/objects/keycardreader.h"
#include "game/player/tests/carriedlist.h"

#include "engine/animphys/tests/boxcollisionsupport.h"
#include "engine/events/action.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/messageresolver.h"
#include "engine/sound/sdowner.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "game/player/actions/lnkactionqueue.h"
#include "game/player/actions/teskeractionusekeycard.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/actors/tests/tk3actortestsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using kvntest::STestTesker;

// Each test starts with its own box-query collision in place of the global one and with a red and
// a blue card template. The helpers build cards, doors and readers in the scene; a card counts as
// carried only once a test adds its ref to the player's CarriedList.
class KeycardReaders : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        // Resolving comes after the base set-up and before any reader exists, so the tests can
        // send messages by their registered names. ClearAll in TearDown is its counterpart.
        ZMessageResolver::GetResolvers()->ResolveAll();
        // The old global pointer is kept so TearDown can put it back. m_Collision is a member of
        // this fixture and dies with it, so a pointer left behind would dangle in the next test.
        m_pBefore = ZCollisionBase::s_pCollisionBase;
        ZCollisionBase::s_pCollisionBase = &m_Collision;
        m_pRed = Template("RedKeyCard");
        m_pBlue = Template("BlueKeyCard");
    }
    void TearDown() override
    {
        ZCollisionBase::s_pCollisionBase = m_pBefore;
        DeleteScene();
        TK3ActorTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
    }
    unsigned short Message(const char* name) { return m_pDb->RegisterZMsg(name, 0, nullptr, 0); }
    ZItemTemplate* Template(const char* name)
    {
        return Template(m_pRoot, name);
    }
    // A template of the game's, which lists itself with the game data.
    ZItemTemplate* Template(ZGROUP* parent, const char* name)
    {
        auto* t = static_cast<ZItemTemplate*>(parent->CreateGeom(name, ZTK3ItemTemplate::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        return t;
    }
    // The item is tied to its template by ref alone, which is what lets two cards of one template,
    // such as Red1 and Red2, be accepted or refused together.
    ZItem* Card(const char* name, ZItemTemplate* of)
    {
        auto* item = static_cast<ZItem*>(m_pRoot->CreateGeom(name, ZItem::kClass, false));
        item->SetItemTemplate(of->GetRef());
        return item;
    }
    CDoorBase* Door(const char* name, float x)
    {
        ZGEOM* leaf = Object(m_pRoot, name);
        // The box centre lies away from the object's position: an unrotated door at x = 100 has
        // its centre at (100, 100, 45). The nearest-door test relies on this when it gives another
        // object the same centre.
        const float at[3] = {x, 0, 0}, cen[3] = {0, 100, 45}, size[3] = {1, 100, 45};
        leaf->SetPos(at);
        leaf->m_pBaseGeom->SetCen(cen);
        leaf->m_pBaseGeom->SetSize(size);
        return static_cast<CDoorBase*>(leaf->AddEvent("SingleDoor"));
    }
    // A reader on `host` (a new object when null) controlling `controlled`, taking cards of
    // these templates and instances; raised again once its data is in.
    CKeycardReader* Reader(ZGEOM* controlled, const char* templates, const char* instances, ZGEOM* host = nullptr)
    {
        host = host ? host : Object(m_pRoot, "Reader");
        auto* reader = static_cast<CKeycardReader*>(host->AddEvent("KeycardReader"));
        // A null `controlled` leaves the ref at 0, which makes the reader look for a door by
        // itself in PostInit2. The fields are therefore filled in before that call; names set
        // later would not reach the tables of valid cards.
        reader->m_rControlledObject = controlled ? controlled->GetRef() : 0;
        reader->m_sValidTemplates = templates;
        reader->m_sValidInstances = instances;
        // The operate message is read when a card is used, so a test may replace this 2095 after
        // Reader has returned.
        reader->m_msgOperate = 2095;
        reader->PostInit2();
        return reader;
    }
    kvntest::SBoxQueryCollision m_Collision;
    ZCollisionBase* m_pBefore = nullptr;
    ZItemTemplate* m_pRed = nullptr;
    ZItemTemplate* m_pBlue = nullptr;
};

TEST_F(KeycardReaders, TheFirstValidCardCountsElseTheLastCard)
{
    STestTesker* hero = Player();
    CDoorBase* door = Door("Door", 0);
    CKeycardReader* reader = Reader(door->m_pGeom, "bluekey", "");
    ZItem* red1 = Card("Red1", m_pRed);
    ZItem* blue = Card("Blue", m_pBlue);
    ZItem* red2 = Card("Red2", m_pRed);
    struct SCase {
        std::vector<ZItem*> items;
        ZItem* card;
        bool valid;
    };
    // "bluekey" is found inside "BlueKeyCard" whatever the case. Carrying red1, blue, red2 gives
    // blue and true; red1, red2 gives the last one, red2, and false; an empty list gives ref 0 and
    // false.
    for (const SCase& c : {SCase{{red1, blue, red2}, blue, true}, SCase{{red1, red2}, red2, false}, SCase{{}, nullptr, false}}) {
        kvntest::CarriedList(hero).Clear();
        for (ZItem* item : c.items)
            kvntest::CarriedList(hero).Add(item->GetRef());
        // Starts as true, so the two refused cases pass only if GetKeyCard writes false itself,
        // even when nothing is carried.
        bool valid = true;
        EXPECT_EQ(reader->GetKeyCard(hero->GetRef(), valid), c.card ? c.card->GetRef() : 0u);
        EXPECT_EQ(valid, c.valid);
    }
    // A card used by someone who is not the player is nobody's.
    bool valid = true;
    EXPECT_EQ(reader->GetKeyCard(door->m_pGeom->GetRef(), valid), 0u);
}

// For instances the match runs the other way round from templates: the item's own name is looked
// for in the listed text. Of "Level!Floor!Guard7Card" only "Guard7Card" is used, which
// "AGUARD7CARDS" contains regardless of case, while "Floor" is a middle part and matches nothing.
// The card has to exist before the readers, since PostInit2 turns the names into refs.
TEST_F(KeycardReaders, AnItemIsMatchedByTheLastPartOfItsName)
{
    CDoorBase* door = Door("Door", 0);
    ZItem* card = Card("Level!Floor!Guard7Card", m_pRed);
    EXPECT_TRUE(Reader(door->m_pGeom, "", "nothing|AGUARD7CARDS")->m_ValidInstances.Exists(card->GetRef()));
    EXPECT_FALSE(Reader(door->m_pGeom, "", "Floor")->m_ValidInstances.Exists(card->GetRef()));
    EXPECT_FALSE(Reader(door->m_pGeom, "", "")->m_ValidInstances.Exists(card->GetRef()));
}

TEST_F(KeycardReaders, ValidatingACardValidatesItsTemplateAndInvalidatingWithdrawsBoth)
{
    CDoorBase* door = Door("Door", 0);
    CKeycardReader* reader = Reader(door->m_pGeom, "", "");
    ZItem* card = Card("Red1", m_pRed);
    ZItem* other = Card("Red2", m_pRed);
    EXPECT_FALSE(reader->IsKeyCardValid(other));
    // The ref travels as the value of the data pointer, not behind it, so it must never be
    // dereferenced. Validating Red1 makes Red2 valid too, because the two share a template; the
    // instance table gets Red1 itself.
    reader->Command(Message("ValidateKC"), reinterpret_cast<void*>(uintptr_t(card->GetRef())));
    EXPECT_TRUE(reader->IsKeyCardValid(other));
    EXPECT_TRUE(reader->m_ValidInstances.Exists(card->GetRef()));
    // Red2 was valid only through the template, so its refusal here shows that the template went
    // as well as the instance.
    reader->Command(Message("InvalidateKC"), reinterpret_cast<void*>(uintptr_t(card->GetRef())));
    EXPECT_FALSE(reader->IsKeyCardValid(card));
    EXPECT_FALSE(reader->IsKeyCardValid(other));
    // The same message also takes a template's ref. The blue card is made only afterwards and is
    // still accepted, so the check goes by the card's template at the time of asking.
    reader->Command(Message("ValidateKC"), reinterpret_cast<void*>(uintptr_t(m_pBlue->GetRef())));
    EXPECT_TRUE(reader->IsKeyCardValid(Card("Blue", m_pBlue)));
}

TEST_F(KeycardReaders, AValidCardOpensTheDoorAndOthersShowTheirInfo)
{
    STestTesker* hero = Player();
    CDoorBase* door = Door("Door", 0);
    CKeycardReader* reader = Reader(door->m_pGeom, "BlueKeyCard", "");
    ASSERT_NE(reader->m_pAction, nullptr);
    EXPECT_FALSE(reader->m_pAction->IsHidden());
    // Setting up the reader also writes its ref into the door, so the link runs both ways.
    EXPECT_EQ(static_cast<uint64_t>(door->m_rKeycardReader1), reader->m_pGeom->GetRef());
    void* user = reinterpret_cast<void*>(uintptr_t(hero->GetRef()));
    // No card: the info, but not on the first level.
    std::strcpy(m_Game.m_szLevelName, "M00");
    reader->Command(Message("MSG_USEKEYCARD"), user);
    EXPECT_STREQ(m_pOsd->m_szInfo, "");
    std::strcpy(m_Game.m_szLevelName, "M01");
    reader->Command(Message("MSG_USEKEYCARD"), user);
    EXPECT_STREQ(m_pOsd->m_szInfo, "AllLevels/Info/NeedKeycard");
    kvntest::CarriedList(hero).Add(Card("Red", m_pRed)->GetRef());
    reader->Command(Message("MSG_USEKEYCARD"), user);
    EXPECT_STREQ(m_pOsd->m_szInfo, "AllLevels/Info/InvalidKeycard");
    EXPECT_EQ(door->m_eDoorState, DS_CLOSED);
    // The red card stays in the list ahead of the blue one, so the door opens only if the reader
    // goes on past an invalid card.
    kvntest::CarriedList(hero).Add(Card("Blue", m_pBlue)->GetRef());
    reader->Command(Message("MSG_USEKEYCARD"), user);
    EXPECT_EQ(door->m_eDoorState, DS_OPENING);
    EXPECT_TRUE(reader->m_pAction->IsHidden());
    // The message is sent by hand, with null data, and is enough to bring back the action that the
    // opening hid; the door's own state is not run through to closed.
    reader->Command(Message("MSG_DOORCLOSED"), nullptr);
    EXPECT_FALSE(reader->m_pAction->IsHidden());
}

// With m_bUsePlayerAction set, MSG_USEKEYCARD only queues the swipe. The verdict, whether a
// refusal line or an opening door, comes when the queue's Update ends the action and the reader is
// told. The checks before and after each Update pin down that order.
TEST_F(KeycardReaders, WithThePlayersActionTheSwipeTellsTheReaderAndOthersAreIgnored)
{
    STestTesker* hero = Player();
    CDoorBase* door = Door("Door", 0);
    CKeycardReader* reader = Reader(door->m_pGeom, "BlueKeyCard", "");
    // Set after PostInit2 has run, so the reader must look at the flag on each use.
    reader->m_bUsePlayerAction = true;
    void* user = reinterpret_cast<void*>(uintptr_t(hero->GetRef()));
    // A card of the wrong kind: the swipe is queued, and its end refuses it.
    kvntest::CarriedList(hero).Add(Card("Red", m_pRed)->GetRef());
    reader->Command(Message("MSG_USEKEYCARD"), user);
    ASSERT_NE(hero->ActionQueue(), nullptr);
    EXPECT_TRUE(hero->CheckActionQueueForId(ZTeskerActionUseKeyCard::kId));
    EXPECT_STREQ(m_pOsd->m_szInfo, "");
    hero->ActionQueue()->Update();  // no swipe animation: the reader hears at once
    EXPECT_FALSE(hero->CheckActionQueueForId(ZTeskerActionUseKeyCard::kId));
    EXPECT_STREQ(m_pOsd->m_szInfo, "AllLevels/Info/InvalidKeycard");
    EXPECT_EQ(door->m_eDoorState, DS_CLOSED);
    // The valid card opens the door only when the swipe tells the reader.
    kvntest::CarriedList(hero).Add(Card("Blue", m_pBlue)->GetRef());
    reader->Command(Message("MSG_USEKEYCARD"), user);
    EXPECT_EQ(door->m_eDoorState, DS_CLOSED);
    hero->ActionQueue()->Update();
    EXPECT_EQ(door->m_eDoorState, DS_OPENING);
    EXPECT_TRUE(reader->m_pAction->IsHidden());
    // Someone else carrying nothing the player carries: nothing at all.
    ZGEOM* guard = Object(m_pRoot, "Guard");
    reader->Command(Message("MSG_USEKEYCARD"), reinterpret_cast<void*>(uintptr_t(guard->GetRef())));
    EXPECT_FALSE(hero->CheckActionQueueForId(ZTeskerActionUseKeyCard::kId));
}

TEST_F(KeycardReaders, TheInterfaceSoundStopsBeforeTheReadersOwn)
{
    // The sound module and the interface owner are locals that the system and the game point to.
    // Both pointers are cleared at the end of the test, before the locals go, because the
    // fixture's TearDown still runs after that.
    kvntest::TestSynthSound sound;
    m_pSys->m_pSoundModule = &sound;
    sound.Initialize();
    sound.PushScene("test");
    ZSDOwner interfaceSounds;
    m_Game.SetAudioOSDInterface(&interfaceSounds);
    STestTesker* hero = Player();
    CDoorBase* door = Door("Door", 0);
    CKeycardReader* reader = Reader(door->m_pGeom, "BlueKeyCard", "");
    kvntest::CarriedList(hero).Add(Card("Red", m_pRed)->GetRef());
    // A one-at-a-time sound of the interface that still plays.
    interfaceSounds.m_bMode = 1;
    interfaceSounds.m_lCurrentSound = 77;
    // The block lies so far ahead that it does not run out by itself during the test. A smaller
    // value afterwards, together with a current sound of 0, can only come from the stop that the
    // reader asks for.
    interfaceSounds.m_fBlockedUntil = 1.0e6f;
    reader->Command(Message("MSG_USEKEYCARD"), reinterpret_cast<void*>(uintptr_t(hero->GetRef())));
    EXPECT_EQ(interfaceSounds.m_lCurrentSound, 0u);
    EXPECT_LT(interfaceSounds.m_fBlockedUntil, 1.0e6f);
    m_Game.SetAudioOSDInterface(nullptr);
    sound.PopScene();
    m_pSys->m_pSoundModule = nullptr;
}

TEST_F(KeycardReaders, ADoorOpenedByTheNameOfItsOpenMessageGetsTheUsersRef)
{
    // Without the scripts' message table "dooropen" is a registered id of its own, not 2095.
    STestTesker* hero = Player();
    CDoorBase* door = Door("Door", 0);
    CKeycardReader* reader = Reader(door->m_pGeom, "BlueKeyCard", "");
    // Replaces the 2095 given by the helper, so the door has to know its open message by the
    // registered id as well.
    reader->m_msgOperate = Message("dooropen");
    kvntest::CarriedList(hero).Add(Card("Blue", m_pBlue)->GetRef());
    reader->Command(Message("MSG_USEKEYCARD"), reinterpret_cast<void*>(uintptr_t(hero->GetRef())));
    EXPECT_EQ(door->m_eDoorState, DS_OPENING);
}

TEST_F(KeycardReaders, WithAnotherGamesDataTheLevelHasNoName)
{
    STestTesker* hero = Player();
    CDoorBase* door = Door("Door", 0);
    CKeycardReader* reader = Reader(door->m_pGeom, "BlueKeyCard", "");
    struct SOtherGameData : ZGameData {
        int GetAmmoEnumId(const char*) override { return 0; }
    } other;
    // The other game data is in place for this one command only and is taken out before the
    // checks, as it is a local. Having no level name must not count as being on the first level,
    // so the player without a card still gets the info line.
    g_pGameData = &other;
    reader->Command(Message("MSG_USEKEYCARD"), reinterpret_cast<void*>(uintptr_t(hero->GetRef())));
    g_pGameData = &m_Game;
    EXPECT_STREQ(m_pOsd->m_szInfo, "AllLevels/Info/NeedKeycard");
}

TEST_F(KeycardReaders, TemplatesAreTakenInTheGamesListOrderOnceAfterALoad)
{
    // Listed One before Two, while the scene holds Two (in First) before One (in Second).
    ZGROUP* first = Group(m_pRoot, "First");
    ZGROUP* second = Group(m_pRoot, "Second");
    // A template lists itself when it is created, so the order of these two lines is the list
    // order, whatever their groups.
    ZItemTemplate* one = Template(second, "LiftKeyCardOne");
    ZItemTemplate* two = Template(first, "LiftKeyCardTwo");
    CDoorBase* door = Door("Door", 0);
    CKeycardReader* reader = Reader(door->m_pGeom, "liftkey|LIFTKEYCARDONE", "");
    // "liftkey" fits both templates and takes the first listed, One; "LIFTKEYCARDONE" takes One
    // again. Each name thus adds one ref, duplicates are kept, and Two is never reached.
    ASSERT_EQ(reader->m_ValidTemplates.Count(), 2);
    EXPECT_EQ(reader->m_ValidTemplates.GetRefNr(0), one->GetRef());
    EXPECT_EQ(reader->m_ValidTemplates.GetRefNr(1), one->GetRef());
    EXPECT_FALSE(reader->m_ValidTemplates.Exists(two->GetRef()));
    // A restored reader maps its names again over the tables it read: they do not grow.
    reader->MapKeycardTemplateNamesToGeoms();
    EXPECT_EQ(reader->m_ValidTemplates.Count(), 2);
}

TEST_F(KeycardReaders, AReaderWithoutItsObjectTakesTheNearestDoorAMultiDoorOnATie)
{
    ZGEOM* frame = Group(m_pRoot, "Frame");
    const float at[3] = {100, 0, 0};
    frame->SetPos(at);
    ASSERT_NE(frame->AddEvent("MultiDoor"), nullptr);
    CDoorBase* near = Door("Near", 100);
    CDoorBase* far = Door("Far", 300);
    // Far is listed before Near, so a reader that took the first door found would fail. The frame
    // is not among the records yet and cannot be chosen.
    m_Collision.m_TreeRecords[0] = {far->m_pGeom->m_pBaseGeom, near->m_pGeom->m_pBaseGeom};
    CKeycardReader* reader = Reader(nullptr, "", "");
    EXPECT_EQ(static_cast<uint64_t>(reader->m_rControlledObject), near->m_pGeom->GetRef());
    // The frame's centre lies as near as the single door's.
    const float cen[3] = {0, 100, 45};
    frame->m_pBaseGeom->SetCen(cen);
    m_Collision.m_TreeRecords[3] = {frame->m_pBaseGeom};
    CKeycardReader* second = Reader(nullptr, "", "");
    float a[3], b[3];
    // GetRootPoint turns the local centre into root coordinates in place. Equal x values confirm
    // that the tie is real, so the frame is chosen for being a multi-door and not for being
    // nearer.
    frame->m_pBaseGeom->GetCen(a);
    frame->GetRootPoint(a);
    near->m_pGeom->m_pBaseGeom->GetCen(b);
    near->m_pGeom->GetRootPoint(b);
    ASSERT_FLOAT_EQ(a[0], b[0]);
    EXPECT_EQ(static_cast<uint64_t>(second->m_rControlledObject), frame->GetRef());
    // Nothing around: no object and no action.
    m_Collision.m_TreeRecords.clear();
    CKeycardReader* alone = Reader(nullptr, "", "");
    EXPECT_EQ(static_cast<uint64_t>(alone->m_rControlledObject), 0u);
    EXPECT_EQ(alone->m_pAction, nullptr);
}

TEST_F(KeycardReaders, AValidCardWhileTheCarMovesCallsItAndKeepsTheAction)
{
    STestTesker* hero = Player();
    ZGROUP* car = Group(m_pRoot, "Car");
    auto* house = static_cast<CElevatorHouse*>(car->AddEvent("ZGEOM_ElevatorHouse"));
    // The house and the button are given the same registered id, which is how the house recognises
    // the button's call.
    house->m_msgMoveTo = Message("CallCar");
    ZGEOM* landing = Object(m_pRoot, "Landing");
    const float high[3] = {0, 600, 0};
    landing->SetPos(high);
    ZGEOM* host = Object(m_pRoot, "Button");
    auto* button = static_cast<CElevatorButton*>(host->AddEvent("ElevatorButton"));
    button->m_rElevator = car->GetRef();
    button->m_rTarget = landing->GetRef();
    button->m_msgMoveTo = Message("CallCar");
    // The reader sits on the button's own object and controls it. It then takes over from the
    // button, whose own action is hidden so that the car cannot be called without a card.
    CKeycardReader* reader = Reader(host, "BlueKeyCard", "", host);
    reader->m_msgOperate = Message("PushButton");
    EXPECT_EQ(reader->m_eControlledObjectType, eElevator);
    EXPECT_TRUE(button->m_pAction->IsHidden());
    kvntest::CarriedList(hero).Add(Card("Blue", m_pBlue)->GetRef());
    house->m_eState = ES_MOVING_DOWN;
    reader->m_pAction->Show();
    reader->Command(Message("MSG_USEKEYCARD"), reinterpret_cast<void*>(uintptr_t(hero->GetRef())));
    // A moving car still takes the call: the request for the landing is stored, while the reader
    // neither waits nor hides its action.
    EXPECT_EQ(house->m_Requests.m_TeskerRequest.m_rTarget, landing->GetRef());
    EXPECT_FALSE(reader->m_pAction->IsHidden());
    EXPECT_FALSE(reader->m_bWaiting);
    // Standing elsewhere, the call hides the action until the car stands here with closed doors.
    house->m_eState = ES_STOPPED;
    reader->Command(Message("MSG_USEKEYCARD"), reinterpret_cast<void*>(uintptr_t(hero->GetRef())));
    EXPECT_TRUE(reader->m_pAction->IsHidden());
    EXPECT_TRUE(reader->m_bWaiting);
    // The car moves from the origin up to the landing at y = 600. The reader notices this in
    // FrameUpdate, which is called by hand here, and shows its action again.
    car->SetPos(high);
    reader->FrameUpdate();
    EXPECT_FALSE(reader->m_pAction->IsHidden());
}

TEST_F(KeycardReaders, ACharacterInTheDoorsPlaneIsOnNeitherSide)
{
    CDoorBase* door = Door("Door", 0);
    CKeycardReader* reader = Reader(door->m_pGeom, "", "");
    const float readerAt[3] = {-50, 100, 30};
    reader->m_pGeom->SetPos(readerAt);
    ZGEOM* guard = Object(m_pRoot, "Guard");
    struct SCase {
        float x;
        uint8_t same;
    };
    // The door's plane is x = 0 and the reader stands at x = -50. A guard at -80 shares its side
    // and gives 1; one at 80 is across the door and gives 0, and so does one at 0, in the plane
    // itself.
    for (const SCase& c : {SCase{0.0f, 0}, SCase{-80.0f, 1}, SCase{80.0f, 0}}) {
        const float at[3] = {c.x, 0, 20};
        guard->SetPos(at);
        // The 9 is neither answer, so a reader that left the query untouched would fail in all
        // three cases.
        sQueryLnkObjLocation query{guard->GetRef(), 9};
        reader->Command(Message("MSG_DETERMINELNKOBJLOC"), &query);
        EXPECT_EQ(query.m_bSameSide, c.same) << c.x;
    }
}

}  // namespace
