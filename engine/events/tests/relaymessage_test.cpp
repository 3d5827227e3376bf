// Message forwards and relays, delayed list relays, and the selection that points the camera.
#include <gtest/gtest.h>

#include "engine/actors/player.h"
#include "engine/events/basecamera.h"
#include "engine/events/relaymessage.h"
#include "engine/events/selectnotify.h"
#include "engine/events/tests/eventstestsupport.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/tests/kitscenetest.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace kvntest;

namespace {

// Equality takes in the payload's address, not what it points to. A relay that copied the data and
// sent the copy would fail the comparison, and nullptr as the third field stands for a message
// that arrived without data.
struct SRelayed {
    std::string who;
    unsigned short id;
    void* data;
    bool operator==(const SRelayed& o) const { return who == o.who && id == o.id && data == o.data; }
};

std::vector<SRelayed>& Relayed()
{
    // One log for the whole process, built on first use. Every receiver appends to it whichever
    // test made it, so a test that wants a clean slate has to clear it.
    static std::vector<SRelayed> s_Relayed;
    return s_Relayed;
}

// A receiver that keeps every message with its payload pointer.
class SRelayReceiver : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    int ClassCommand(unsigned short id, void* data) override
    {
        // The name is copied into the record, but the payload is kept as a bare pointer. The
        // payloads are locals of the tests, so the log may compare the pointer but must not read
        // through it later.
        Relayed().push_back({GetName(), id, data});
        return 0;
    }
    static constexpr unsigned kClass = 0x2007CD;  // a class number no other test uses
};

// The constant below runs the registration during static initialisation, before any test body, so
// CreateGeom can already make receivers from kClass in SetUp.
KVN_GEOM_CLASS_DEFINE(SRelayReceiver, SRelayReceiver::kClass, "ZSTDOBJ")
const bool s_bRelayReceiverRegistered = ZRegisterGeomClass<SRelayReceiver>();

class Relays : public EventsTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since both receivers are created under m_pRoot.
        EventsTest::SetUp();
        // Records of an earlier test would otherwise still be in the shared log.
        Relayed().clear();
        m_pDesk = Receiver(m_pRoot, "Desk");
        m_pLamp = Receiver(m_pRoot, "Lamp");
    }
    ZGEOM* Receiver(ZGROUP* parent, const char* name)
    {
        return parent->CreateGeom(name, SRelayReceiver::kClass, false);
    }
    // What reached others than `sender` (its own copy of the message is left out).
    static std::vector<SRelayed> Others(const char* sender)
    {
        // The records keep their order of arrival, so a comparison with a literal vector also
        // checks the order in which the targets were reached.
        std::vector<SRelayed> out;
        for (const SRelayed& r : Relayed())
            if (r.who != sender)
                out.push_back(r);
        return out;
    }
    ZGEOM* m_pDesk = nullptr;
    ZGEOM* m_pLamp = nullptr;
};

}  // namespace

TEST_F(Relays, ForwardsPassMessagesOnButNeverToTheirOwnObject)
{
    const unsigned short ping = Msg("Ping"), flicker = Msg("Flicker");
    ZGEOM* desk = m_pDesk;
    // The target is the forward's own object, the one case it must refuse. The desk logs the
    // message once because it was sent there; a forward that did not refuse would add at least a
    // second record.
    Add<ZMsgForward>(m_pDesk, "MsgForward", [&](ZMsgForward& f) { f.m_rTarget = desk->GetRef(); });
    int payload = 1;
    m_pDesk->SendCommand(m_pDesk, ping, &payload);
    EXPECT_EQ(Relayed(), (std::vector<SRelayed>{{"Desk", ping, &payload}}));

    // To the lamp, filtered; and by default to the parent group.
    ZGEOM* lamp = m_pLamp;
    Add<ZMsgForward>(m_pDesk, "ZGEOM_MsgForward", [&](ZMsgForward& f) {
        // With a filter set, only that message passes: of the two sent below, ping stops at the
        // desk and flicker reaches the lamp under its own number and with the same payload
        // pointer.
        f.m_rTarget = lamp->GetRef();
        f.m_msgFilter = flicker;
    });
    ZGROUP* wing = Group(m_pRoot, "Wing");
    ZGEOM* inner = Receiver(wing, "Inner");
    // Added without a set-up function, so m_rTarget is whatever the forward chose itself: the
    // group that holds its object.
    auto* up = Add<ZMsgForward>(inner, "MsgForward");
    EXPECT_EQ(up->m_rTarget, wing->GetRef());
    Relayed().clear();
    m_pDesk->SendCommand(m_pDesk, ping, &payload);
    m_pDesk->SendCommand(m_pDesk, flicker, &payload);
    EXPECT_EQ(Others("Desk"), (std::vector<SRelayed>{{"Lamp", flicker, &payload}}));
}

TEST_F(Relays, ARelayTurnsOneMessageIntoAnotherAndBothZeroPassesEverything)
{
    const unsigned short open = Msg("Open"), lit = Msg("Lit"), other = Msg("Other");
    ZGEOM* lamp = m_pLamp;
    // Only a message equal to m_msgIn is relayed, and it leaves as m_msgOut. Open arrives at the
    // lamp as lit with the payload pointer unchanged, while other leaves no record there.
    Add<ZRelayMessage>(m_pDesk, "RelayMessage", [&](ZRelayMessage& r) {
        r.m_msgIn = open;
        r.m_msgOut = lit;
        r.m_rTarget = lamp->GetRef();
    });
    int payload = 0;
    m_pDesk->SendCommand(m_pDesk, open, &payload);
    m_pDesk->SendCommand(m_pDesk, other, &payload);
    EXPECT_EQ(Others("Desk"), (std::vector<SRelayed>{{"Lamp", lit, &payload}}));

    ZGEOM* bulb = Receiver(m_pRoot, "Bulb");
    // Neither message is set here, so the relay takes any message and passes it on with its number
    // unchanged: other arrives at the bulb as other, not as 0.
    Add<ZRelayMessage>(m_pLamp, "ZGEOM_RelayMessage", [&](ZRelayMessage& r) { r.m_rTarget = bulb->GetRef(); });
    Relayed().clear();
    m_pLamp->SendCommand(m_pLamp, other, &payload);
    EXPECT_EQ(Others("Lamp"), (std::vector<SRelayed>{{"Bulb", other, &payload}}));

    // A pass-everything relay aimed at its own object relays once, not for ever.
    ZGEOM* self = m_pDesk;
    Add<ZRelayMessage>(m_pDesk, "RelayMessage", [&](ZRelayMessage& r) { r.m_rTarget = self->GetRef(); });
    Relayed().clear();
    m_pDesk->SendCommand(m_pDesk, other, &payload);
    // This counts the whole log, the desk's own records included: one for the message sent and one
    // for the relayed copy. The relayed copy comes back to the same relay, so without a stop there
    // the calls would recurse without end. The earlier relay on the desk adds nothing, because it
    // waits for open.
    EXPECT_EQ(Relayed().size(), 2u);
}

TEST_F(Relays, ARecursiveRelayReachesEveryObjectBelowAGroup)
{
    ZGROUP* wing = Group(m_pRoot, "Wing");
    Receiver(wing, "Hall");
    // The vault sits two levels below the target, so a relay that visited only the direct children
    // of the wing would miss it.
    ZGROUP* cellar = Group(wing, "Cellar");
    Receiver(cellar, "Vault");
    const unsigned short open = Msg("Open"), lit = Msg("Lit");
    Add<ZRelayMessage>(m_pDesk, "RelayMessage", [&](ZRelayMessage& r) {
        r.m_msgIn = open;
        r.m_msgOut = lit;
        r.m_rTarget = wing->GetRef();
        r.m_bRecursive = true;
    });
    m_pDesk->SendCommand(m_pDesk, open, nullptr);
    std::vector<SRelayed> got = Others("Desk");
    // Sorted by name so that the test does not depend on the order in which the groups are walked.
    std::sort(got.begin(), got.end(), [](const SRelayed& x, const SRelayed& y) { return x.who < y.who; });
    EXPECT_EQ(got, (std::vector<SRelayed>{{"Hall", lit, nullptr}, {"Vault", lit, nullptr}}));
}

TEST_F(Relays, ADelayedListRelayTriggeredTwiceSendsOnceAfterTheSecondWithoutData)
{
    const unsigned short open = Msg("Open"), lit = Msg("Lit");
    ZGEOM* bulb = Receiver(m_pRoot, "Bulb");
    ZGEOM* lamp = m_pLamp;
    auto* list = Add<ZRelayMessageList>(m_pDesk, "RelayMessageList", [&](ZRelayMessageList& r) {
        r.m_msgIn = open;
        r.m_msgOut = lit;
        // The targets are sent to in the order they are added, which is why the lamp comes before
        // the bulb in both expectations below.
        r.m_Targets.Add(lamp->GetRef());
        r.m_Targets.Add(bulb->GetRef());
        r.m_fDelay = 2.0f;
    });
    // The relay takes part in frame updates only while a send is pending: not before the first
    // trigger, and no longer once it has sent.
    EXPECT_FALSE(Updating(list));
    int payload = 5;
    m_pDesk->SendCommand(m_pDesk, open, &payload);
    EXPECT_TRUE(Updating(list));
    At(1024);
    list->FrameUpdate();
    // Time runs at 1024 ticks a second, so the delay is 2048 ticks. The second trigger replaces
    // the first and moves the due tick to 1024 + 2048 = 3072. The loop below tries 2048, when the
    // first trigger alone would have been due, and 3071, one tick too early.
    m_pDesk->SendCommand(m_pDesk, open, &payload);  // a second later
    for (int ticks : {2048, 3071}) {
        At(ticks);
        list->FrameUpdate();
    }
    EXPECT_TRUE(Others("Desk").empty());
    // The due tick itself counts: the send happens at exactly 3072. The payload is dropped by
    // then, so both targets receive nullptr.
    At(3072);
    list->FrameUpdate();
    EXPECT_EQ(Others("Desk"), (std::vector<SRelayed>{{"Lamp", lit, nullptr}, {"Bulb", lit, nullptr}}));
    EXPECT_FALSE(Updating(list));
    // Without a delay the data goes along at once.
    list->m_fDelay = 0.0f;
    Relayed().clear();
    // The delay is read when the trigger arrives, so setting it to zero after creation is enough.
    // Both targets are reached inside SendCommand, without a FrameUpdate, while the payload is
    // still alive.
    m_pDesk->SendCommand(m_pDesk, open, &payload);
    EXPECT_EQ(Others("Desk"), (std::vector<SRelayed>{{"Lamp", lit, &payload}, {"Bulb", lit, &payload}}));
}

// A delayed relay saved while it waits is due at the same tick after the load; one that never
// started and one that already sent do not update.
TEST_F(Relays, ADelayedListRelaySavedWhileWaitingSendsAtItsTickAfterTheLoad)
{
    const unsigned short open = Msg("Open"), lit = Msg("Lit");
    ZGEOM* lamp = m_pLamp;
    // Each relay gets a receiver of its own, named by the argument, so that a trigger starts just
    // one of them and Others can leave out that receiver by name.
    auto make = [&](const char* on) {
        return Add<ZRelayMessageList>(Receiver(m_pRoot, on), "RelayMessageList", [&](ZRelayMessageList& r) {
            r.m_msgIn = open;
            r.m_msgOut = lit;
            r.m_Targets.Add(lamp->GetRef());
            r.m_fDelay = 2.0f;
        });
    };
    ZRelayMessageList* waiting = make("Waiting");
    ZRelayMessageList* idle = make("Idle");
    ZRelayMessageList* sent = make("Sent");
    At(1024);
    int payload = 5;
    // Triggered at 1024 and due at 3072, this relay has sent and stopped by the time it is saved.
    sent->m_pGeom->SendCommand(sent->m_pGeom, open, &payload);
    At(3072);
    sent->FrameUpdate();
    ASSERT_FALSE(Updating(sent));
    waiting->m_pGeom->SendCommand(waiting->m_pGeom, open, &payload);  // due at 5120
    At(4096);
    // All three are saved at tick 4096, when the waiting relay has 1024 ticks to go.
    const std::string savedWaiting = SaveGame(*waiting), savedIdle = SaveGame(*idle), savedSent = SaveGame(*sent);
    struct SCase {
        const char* name;
        const std::string* bytes;
        bool updating;
    };
    for (const SCase& c : {SCase{"waiting", &savedWaiting, true}, SCase{"idle", &savedIdle, false},
                           SCase{"sent", &savedSent, false}}) {
        // The bytes go into a new relay with the same settings on a new receiver, so whether it
        // updates afterwards comes from the save alone. The relay that was saved is not updated
        // again and cannot send in its place.
        ZRelayMessageList* loaded = make(c.name);
        LoadGame(*c.bytes, *loaded);
        EXPECT_EQ(Updating(loaded), c.updating) << c.name;
        if (!c.updating)
            continue;
        Relayed().clear();
        // The saved due tick must survive as it was. A load that started the delay afresh at 4096
        // would send at 6144, and the check at 5120 would fail.
        At(5119);
        loaded->FrameUpdate();
        EXPECT_TRUE(Others(c.name).empty());
        At(5120);
        loaded->FrameUpdate();
        EXPECT_EQ(Others(c.name), (std::vector<SRelayed>{{"Lamp", lit, nullptr}}));
        EXPECT_FALSE(Updating(loaded));
    }
}

TEST_F(Relays, TheSelectionKeepsThePlayerFoundFirstUntilAChoiceIsMade)
{
    ZGEOM* camera = m_pRoot->CreateGeom("Cam", ZCAMERA::kClass, false);
    auto* base = Add<ZBaseCamera>(camera, "BaseCamera");
    ASSERT_NE(base, nullptr);
    auto* choices = static_cast<ZLIST*>(m_pRoot->CreateGeom("Choices", ZLIST::m_OldClassInfo.m_lKey, false));
    ZGEOM* first = Receiver(m_pRoot, "First");
    ZGEOM* player = m_pRoot->CreateGeom("Player", ZPlayer::kClass, false);
    ZGEOM* third = Receiver(m_pRoot, "Third");
    ASSERT_TRUE(player && player->IsA<ZPlayer>());
    // The order of adding gives the indices: First is 0, the player 1 and Third 2.
    for (ZGEOM* member : {first, player, third})
        choices->AddGeom(member);
    auto* select = Add<ZSelectNotify>(choices, "SelectNotify");
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->GetEventPriority(), 3);
    select->FrameUpdate();
    // The second update checks that the player, once found, is kept.
    select->FrameUpdate();
    EXPECT_EQ(select->m_rCurrent, player->GetRef());
    EXPECT_EQ(select->m_iSelected, 1);
    // Finding the player sets the selection's own state but does not yet point the camera at him;
    // that waits for a choice.
    EXPECT_EQ(base->m_rFollowGeom, 0u);
    // The message carries the address of an int, an index into the list: 2 picks Third.
    int choice = 2;
    choices->SendCommand(choices, Msg("MSG_CHOICEMADE"), &choice);
    select->FrameUpdate();
    EXPECT_EQ(base->m_rFollowGeom, third->GetRef());
    EXPECT_EQ(select->m_rCurrent, third->GetRef());
}

TEST_F(Relays, WithACameraControlListEveryControllerHearsTheChoiceEachFrame)
{
    auto* cameras = static_cast<ZLIST*>(m_pRoot->CreateGeom("Cameras", ZLIST::m_OldClassInfo.m_lKey, false));
    ZGEOM* a = m_pRoot->CreateGeom("CamA", ZCAMERA::kClass, false);
    ZGEOM* b = m_pRoot->CreateGeom("CamB", ZCAMERA::kClass, false);
    auto* baseA = Add<ZBaseCamera>(a, "BaseCamera");
    auto* baseB = Add<ZBaseCamera>(b, "BaseCamera");
    cameras->AddGeom(a);
    cameras->AddGeom(b);
    // The selection learns of the camera list through this scene value, which holds the list's
    // reference rather than a pointer. It is set before the selection is created and updated.
    m_pDb->GetSceneCom()->SetVal("CameraControlList", static_cast<unsigned>(cameras->GetRef()), eCOMTypeLong);
    auto* choices = static_cast<ZLIST*>(m_pRoot->CreateGeom("Choices", ZLIST::m_OldClassInfo.m_lKey, false));
    ZGEOM* first = Receiver(m_pRoot, "First");
    ZGEOM* second = Receiver(m_pRoot, "Second");
    choices->AddGeom(first);
    choices->AddGeom(second);
    auto* select = Add<ZSelectNotify>(choices, "SelectNotify");
    int choice = 1;
    choices->SendCommand(choices, Msg("MSG_CHOICEMADE"), &choice);
    select->FrameUpdate();
    EXPECT_EQ(baseA->m_rFollowGeom, second->GetRef());
    EXPECT_EQ(baseB->m_rFollowGeom, second->GetRef());
    EXPECT_EQ(select->m_rCurrent, 0u);  // unchanged: told again next frame
    // Cleared by hand to show the repeat: a controller told only once would still hold 0 after the
    // next update.
    baseA->m_rFollowGeom = 0;
    select->FrameUpdate();
    EXPECT_EQ(baseA->m_rFollowGeom, second->GetRef());
}

// The kit scene's relays arrive with their property lists in order.
TEST(RelayKitScene, RelaysOfTheLevelDataReadTheirFieldsInOrder)
{
    SLoadedKitScene kit;
    ASSERT_TRUE(LoadKitScene(kit, "eventscene.py' actions", "ActionScene"));
    auto* db = kit.db;
    ZGEOM* lamp = db->m_pRoot->FindGeom("Lamp");
    ZGEOM* bulb = db->m_pRoot->FindGeom("Bulb");
    ZGEOM* desk = db->m_pRoot->FindGeom("Desk");
    ASSERT_TRUE(lamp && bulb && desk);
    // Room for more than the three events expected, so a surplus one would show in the count
    // instead of being cut off.
    ZEventBase* events[8];
    ASSERT_EQ(lamp->CollectEvents(events, 8), 3u);
    // The casts check type and order together: an event in another place gives a null pointer and
    // fails the assertion below.
    auto* relay = dynamic_cast<ZRelayMessage*>(events[0]);
    auto* forward = dynamic_cast<ZMsgForward*>(events[1]);
    auto* list = dynamic_cast<ZRelayMessageList*>(events[2]);
    ASSERT_TRUE(relay && forward && list);
    // Registering a name again gives the number it already has, so the fields can be compared with
    // names though they hold only numbers.
    EXPECT_EQ(relay->m_msgIn, db->RegisterZMsg("DeskOpened", 0, nullptr, 0));
    EXPECT_EQ(relay->m_msgOut, db->RegisterZMsg("LampOn", 0, nullptr, 0));
    EXPECT_EQ(relay->m_rTarget, bulb->GetRef());
    EXPECT_FALSE(relay->m_bRecursive);
    EXPECT_EQ(forward->m_rTarget, bulb->GetRef());
    EXPECT_EQ(forward->m_msgFilter, db->RegisterZMsg("Flicker", 0, nullptr, 0));
    EXPECT_EQ(list->m_msgIn, db->RegisterZMsg("LampOn", 0, nullptr, 0));
    EXPECT_EQ(list->m_msgOut, db->RegisterZMsg("Glow", 0, nullptr, 0));
    ASSERT_EQ(list->m_Targets.Count(), 2);
    EXPECT_EQ(list->m_Targets.GetRefNr(0), bulb->GetRef());
    EXPECT_EQ(list->m_Targets.GetRefNr(1), desk->GetRef());
    EXPECT_FLOAT_EQ(list->m_fDelay, 2.0f);
    // The objects and events read above belong to the kit's database, so it is freed after the
    // last check.
    FreeKitScene(kit);
}
