// The level controls of M04, M05 and M07: M04's target draw and its boundaries, the keycard,
// the keycard door's music, the main target's objective before and after the talk, the three
// kill musics and a loaded count past them; its globe reversing from the frame reached, the
// agent's removal after the last counted box, the bed ride along a spline to the morgue, and
// its saves (byte for byte, damaged states refused, a second obstacle freeing the first). M05's
// backup triggers, the necklace and the model swap, the garage door's states. M07's five targets
// and its one completion. The music callbacks of the three against a committed golden log.
#include "engine/actors/pathfinder.h"
#include "engine/actors/tests/ikbodytestsupport.h"
#include "engine/actors/tests/lnkobjtestsupport.h"
#include "engine/events/action.h"
#include "engine/events/zmatposanim.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/proptemplate.h"
#include "engine/scene/geomproperty.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/zspline.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/scene/textres.h"
#include "engine/scene/tests/scenefixture.h"
#include "engine/scene/chunkfile.h"
#include "engine/sound/tests/audioeventtestsupport.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3actorlinkactions.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolm04.h"
#include "game/campaign/tk3levelcontrolm05.h"
#include "game/campaign/tk3levelcontrolm07.h"
#include "game/gui/map/ingamemap.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemammo.h"
#include "engine/objects/itemweapon.h"
#include "game/campaign/tests/levelcontrolmissiontestsupport.h"
#include "tests/support/levelcontroltest.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using MCM04M05M07 = ZMusicController;
using M04 = ZTK3LevelControlM04;
using M05 = ZTK3LevelControlM05;
using M07 = ZTK3LevelControlM07;

// The seed after which the system's FRand answers k / 32768.
uint32_t SeedForDraw(uint32_t k)
{
    // Newton's iteration for the inverse of 69069 modulo 2^32. An odd number is its own inverse
    // modulo 8, so the start value has 3 right low bits and each round doubles them: 6, 12, 24,
    // 48. Five rounds are more than the 32 bits need.
    uint32_t inverse = 69069u;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 69069u * inverse;
    // The seed s returned satisfies s * 69069 + 1 = k << 8 modulo 2^32, so one such step leaves k
    // in the bits from 8 up. For k = 1 the step gives 255 + 1 = 256 = 1 << 8. The arithmetic is
    // unsigned, so k = 0 wraps to a defined value as well.
    return ((k << 8) - 1u) * inverse;
}

// M04's six objectives, as the briefing reads them from the texts.
constexpr const char* kM04Texts = R"(
import sys
sys.path.insert(0, sys.argv[1])
import scenekit
objectives = {str(n): {'Type': 'T' if n != 2 else 'O'} for n in range(1, 7)}
sys.stdout.write(scenekit.loc_node({'M04': {'MissionObjectives': objectives}}).hex())
)";

// The angle in degrees between two matrices' z rows (stored first), and the side of the turn
// from the first to the second: the sign of the up component of their cross product.
float TurnAboutM04(const float* from, const float* to)
{
    // Summed in double, because near 0 and 180 degrees a small error in the dot product becomes a
    // large one in the angle.
    const double dot = double(from[0]) * to[0] + double(from[1]) * to[1] + double(from[2]) * to[2];
    // Rounding can push the dot product of two unit rows just past 1, where acos would give NaN;
    // hence the clamp.
    return float(std::acos(std::clamp(dot, -1.0, 1.0)) * 180.0 / 3.14159265358979);
}

// Answers 0 when the two rows are parallel or opposite, as neither has a side to turn to. The
// angle from TurnAboutM04 has no sign, so the bed ride test needs both helpers to tell a turn of
// 95 degrees from one of -95.
int TurnSignM04(const float* from, const float* to)
{
    // The y component of from x to. With from = (0, 0, 1) and to = (1, 0, 0) it is 1 * 1 - 0 * 0 =
    // 1, a positive turn.
    const float up = from[2] * to[0] - from[0] * to[2];
    return up > 0.0f ? 1 : (up < 0.0f ? -1 : 0);
}

// The fixture for the tests below. It adds an event buffer and briefing texts to the mission
// fixture, and helpers that fill an M04 level control with named scene objects, so that a test can
// reach them again by name.
class LevelControlM04M05M07 : public kvntest::LevelControlMissionTest {
protected:
    // The base sets up first, and a buffer is made only where none is installed yet.
    void SetUp() override
    {
        LevelControlMissionTest::SetUp();
        if (!ZEventBuffer::m_Instance) {
            // Ownership doubles as the record of who installed the buffer: m_pEvents stays null
            // when one was already there, and TearDown then leaves that one alone.
            m_pEvents = std::make_unique<ZEventBuffer>(1u << 20);
            ZEventBuffer::m_Instance = m_pEvents.get();
        }
    }
    void TearDown() override
    {
        if (m_pEvents) {
            // The left events go while their buffer still exists; the buffer is freed after them,
            // and the global pointer is cleared last so that the next SetUp makes a new one.
            DeleteLeftEvents();
            m_pEvents.reset();
            ZEventBuffer::m_Instance = nullptr;
        }
        // The texts are put back before the base takes down what it set up, the reverse of the
        // order of construction.
        m_Texts.Restore();
        LevelControlMissionTest::TearDown();
    }
    // The result of Object is used without a null check, so a name that gives no geom ends the
    // test here.
    unsigned long Ref(const char* name) { return Object(m_pRoot, name)->GetRef(); }
    static int LastLocation(const MCM04M05M07& music)
    {
        // An empty list answers -1, which is no music number used here, instead of reading the
        // entry before the first.
        return music.m_iLocationCount > 0 ? music.m_aLocationList[music.m_iLocationCount - 1].m_iMusic : -1;
    }
    // An M04 level control with its three targets, photos, agent, bed and receivers.
    void M04Scene(M04& level)
    {
        // The names count from 1 and the lists from 0: Target1 is m_lstTargets[0]. Targets and
        // photos are added in step because the tests take the photo of a target from the same
        // index.
        for (int i = 1; i <= 3; ++i) {
            level.m_lstTargets.Add(Ref(("Target" + std::to_string(i)).c_str()));
            level.m_lstTargetPhotos.Add(Ref(("Photo" + std::to_string(i)).c_str()));
        }
        level.m_rAgent = Ref("Agent");
        level.m_rKeycardReceiver = Ref("KeycardReceiver");
        level.m_rBed = Ref("Bed");
        level.m_rWarden = Ref("Warden");
    }
    // The cast is unchecked and relies on the class key passed to CreateGeom. The result may be
    // null, and several callers assert on it.
    ZTK3Item* Item(const char* name)
    {
        return static_cast<ZTK3Item*>(m_pRoot->CreateGeom(name, ZTK3Item::m_OldClassInfo.m_lKey, false));
    }

    // Holds replacement texts for a test that calls Use; TearDown restores the former ones even if
    // the test stops at a failed assertion.
    kvntest::SKitTexts m_Texts;
    std::unique_ptr<ZEventBuffer> m_pEvents;
};

// ---- M04.

TEST_F(LevelControlM04M05M07, M04TheDrawTakesTheLowerBranchOnItsBoundariesAndNumbersTheTargets)
{
    // A boundary belongs to the lower branch: 0.33f itself gives target 0, and the next float
    // above it gives 1. Using nextafter leaves no float untested between the two sides. The last
    // draw lies close to 32767 / 32768.
    const struct {
        float m_fDraw;
        int m_iMain;
    } draws[] = {{0.0f, 0}, {0.33f, 0}, {std::nextafter(0.33f, 1.0f), 1}, {0.66f, 1}, {std::nextafter(0.66f, 1.0f), 2},
                 {0.99997f, 2}};
    for (const auto& d : draws)
        EXPECT_EQ(M04::DrawMainTarget(d.m_fDraw), d.m_iMain) << d.m_fDraw;

    // Through Init, with the system's draw just below and just above each boundary.
    const struct {
        // The boundaries times 32768 are 10813.44 and 21626.88, so the neighbouring draws fall on
        // either side: 10813 gives 0.32999 and 10814 gives 0.33002, 21626 gives 0.65997 and 21627
        // gives 0.66000 and a little more.
        uint32_t m_lDraw;   // FRand = this / 32768
        // The optional targets are the two indexes left over, in list order: with main target 1
        // they are 0 and 2.
        int m_iMain, m_iOpt1, m_iOpt2;
    } inits[] = {{10813, 0, 1, 2}, {10814, 1, 0, 2}, {21626, 1, 0, 2}, {21627, 2, 0, 1}};
    for (const auto& c : inits) {
        // The seed fixes the next draw alone. A draw taken between here and the one in Init would
        // shift the sequence and the case would test another number.
        m_pSys->m_lRandSeed = SeedForDraw(c.m_lDraw);
        kvntest::STestLevelControl<M04> holder("LevelControlM04");
        M04& level = *holder;
        // The lists must be filled before Init, which picks the main and optional targets and the
        // photo out of them.
        M04Scene(level);
        level.Init();
        EXPECT_EQ(level.m_rMainTarget, level.m_lstTargets[c.m_iMain]) << c.m_lDraw;
        EXPECT_EQ(level.m_rMainTargetPhoto, level.m_lstTargetPhotos[c.m_iMain]) << c.m_lDraw;
        EXPECT_EQ(level.m_rOptTarget1, level.m_lstTargets[c.m_iOpt1]) << c.m_lDraw;
        EXPECT_EQ(level.m_rOptTarget2, level.m_lstTargets[c.m_iOpt2]) << c.m_lDraw;
        // Slots 2, 5 and 6 (indexes 1, 4, 5).
        EXPECT_EQ(level.m_arTargets[1], level.m_rMainTarget);
        // The optional targets take the slots of objectives 5 and 6 in list order, so the kill of
        // either can be matched to its own objective.
        EXPECT_EQ(level.m_arTargets[4], level.m_rOptTarget1);
        EXPECT_EQ(level.m_arTargets[5], level.m_rOptTarget2);
        EXPECT_EQ(level.GetMainTargetNumber(), c.m_iMain);
        level.CalculateExtraStats();
        // The statistics count the targets from 1, GetMainTargetNumber from 0. m_stats is static,
        // so the value checked here has to be written anew in each round.
        EXPECT_EQ(ZTK3LevelControl::m_stats.main_target_number, uint32_t(c.m_iMain + 1));
    }
}

// The cases separate two effects of a pick-up. The message needs both the guard room's card and an
// outfit that is no guard's or warden's; the visibility is sent for either card, and depends on
// the outfit alone.
TEST_F(LevelControlM04M05M07, M04TheGuardRoomKeycardCountsOnlyInPlainClothes)
{
    kvntest::STestTesker* player = Player();
    ASSERT_NE(player, nullptr);
    kvntest::STestLevelControl<M04> holder("LevelControlM04");
    M04& level = *holder;
    M04Scene(level);
    level.m_pGeom = Object(m_pRoot, "Control");
    ZTK3Item* guardCard = Item("KeyCardForMetalDoorInGuardRoom");
    ZTK3Item* doorCard = Item("KeyCardForMetalDoor#01");
    ASSERT_TRUE(guardCard && doorCard);
    // Shown: the player's visibility words go out to the observers, so the words last sent
    // are his current ones instead of the mark left there before.
    constexpr uint32_t kNotSent = 0xA5A5A5A5u;
    // Each card is tried in a disguise and in plain clothes. The patient's clothes count as plain
    // like the default outfit, and the warden's count as a disguise like the guard's.
    const struct {
        ZTK3Item* m_pCard;
        const char* m_pDisguise;
        int m_iSent;
        bool m_bShown;
    } cases[] = {{guardCard, "GuardDisguise_01", 0, false},
                 {guardCard, "TeskerTemplate", 1, true},
                 {guardCard, "M04_CivilianPatientMale_01", 1, true},
                 {guardCard, "Warden", 0, false},
                 {doorCard, "GuardDisguise_01", 0, false},
                 {doorCard, "TeskerTemplate", 0, true},
                 {doorCard, "M04_CivilianPatientMale_01", 0, true}};
    for (const auto& c : cases) {
        // The log is shared by the test geoms, so it is cleared for each case; the count of
        // messages would otherwise add up over the cases.
        kvntest::STestGeom::Log().clear();
        player->m_pCurrentOutfit = Object(m_pRoot, c.m_pDisguise);
        // The mark has to go in again before each pick-up, since a case that shows the player
        // overwrites it with his real words.
        player->m_aSentVisibleFlags[0] = player->m_aSentVisibleFlags[1] = kNotSent;
        level.TeskerPickupItem(c.m_pCard);
        const std::string what = std::string(c.m_pCard->GetName()) + " in " + c.m_pDisguise;
        EXPECT_EQ(Got("KeycardReceiver", "m04_teskerpickedupkeycard"), c.m_iSent) << what;
        if (c.m_bShown) {
            EXPECT_EQ(player->m_aSentVisibleFlags[0], player->m_lVisibility[0]) << what;
            EXPECT_EQ(player->m_aSentVisibleFlags[1], player->m_lVisibility[1]) << what;
        } else {
            EXPECT_EQ(player->m_aSentVisibleFlags[0], kNotSent) << what << " shows nothing";
            EXPECT_EQ(player->m_aSentVisibleFlags[1], kNotSent) << what << " shows nothing";
        }
    }
    // The outfit pointer was set by hand, so it is taken back before the fixture goes down.
    player->m_pCurrentOutfit = nullptr;
}

TEST_F(LevelControlM04M05M07, M04TheAgentTakesNoSyringeAndTheAdmissionHolderRefusesADisguisedPlayer)
{
    kvntest::STestTesker* player = Player();
    ASSERT_NE(player, nullptr);
    kvntest::STestLevelControl<M04> holder("LevelControlM04");
    M04& level = *holder;
    auto* agent = Actor<ZTK3Actor>("agent");
    auto* other = Actor<ZTK3Actor>("nurse");
    ASSERT_TRUE(agent && other);
    level.m_rAgent = agent->GetRef();
    // The refusal hangs on the agent's reference: the same call for another actor is allowed, and
    // the item check does not refuse even with null arguments.
    EXPECT_FALSE(level.CanTKSyringeTarget(agent, nullptr));
    EXPECT_TRUE(level.CanTKSyringeTarget(other, nullptr));
    EXPECT_TRUE(level.CanTKSyringeItem(nullptr, nullptr));
    // Both boxes made from their templates, with their place and retrieve actions.
    auto box = [&](const char* name) {
        // The template is a geom of its own and is made inactive; the container under test is the
        // item created from it. Placing and retrieving are offered only once
        // InitItemContainerAction has run on that item.
        auto* t = static_cast<ZItemTemplateContainer*>(
            m_pRoot->CreateGeom(name, ZItemTemplateContainer::m_OldClassInfo.m_lKey, false));
        t->m_pBaseGeom->MakeInactive();
        auto* made = static_cast<ZItemContainer*>(t->CreateItem(m_pRoot, 'ITEM', false, false));
        if (made)
            made->InitItemContainerAction();
        return made;
    };
    ZItemContainer* holderBox = box("M04_AdmissionPaperHolder");
    ZItemContainer* crate = box("Crate");
    ASSERT_TRUE(holderBox && crate);
    // Both actions are folded into one string, and an action that is absent reads "none", so that
    // a missing action is neither dereferenced nor mistaken for a hidden one.
    auto offered = [](ZItemContainer* c) {
        ZAction* place = c->GetAction(AT_PLACEITEM);
        ZAction* retrieve = c->GetAction(AT_RETRIEVEITEM);
        return std::string(place ? (place->IsHidden() ? "hidden" : "shown") : "none") + "/" +
               (retrieve ? (retrieve->IsHidden() ? "hidden" : "shown") : "none");
    };
    // The starting point for the checks further down: without it, "hidden/hidden" could be the
    // state the box was made in.
    ASSERT_EQ(offered(holderBox), "shown/shown");
    const struct {
        // The function returns false in all three cases; the refusal is in handled. True means
        // that the level has settled the question with a no, false leaves it to the caller.
        bool m_bDisguised;
        ZItemContainer* m_pBox;
        bool m_bHandled;
    } cases[] = {{true, holderBox, true}, {false, holderBox, false}, {true, crate, false}};
    // Disguised here means that the current outfit is another geom than the default one, so both
    // pointers have to be set.
    player->m_pDefaultOutfit = Object(m_pRoot, "TeskerTemplate");
    for (const auto& c : cases) {
        player->m_pCurrentOutfit = c.m_bDisguised ? Object(m_pRoot, "Guard_Suit") : player->m_pDefaultOutfit;
        // Starts as the opposite of the wanted value, so a call that leaves the flag untouched
        // fails the case.
        bool handled = !c.m_bHandled;
        EXPECT_FALSE(level.CanTKPlaceItemToContainer(c.m_pBox, handled));
        EXPECT_EQ(handled, c.m_bHandled) << c.m_pBox->GetName() << " " << c.m_bDisguised;
    }
    player->m_pCurrentOutfit = player->m_pDefaultOutfit = nullptr;
    // The paper placed in its holder tells the receiver and stays there; another item in the
    // holder or the paper in another box does neither.
    level.m_rAdmissionReceiver = Ref("AdmissionReceiver");
    ZTK3Item* paper = Item("M04_Admission_Paper");
    ZTK3Item* keycard = Item("KeyCardForMetalDoor#01");
    ASSERT_TRUE(paper && keycard);
    // The two wrong pairs come first, while the receiver's count is still 0 and neither item is
    // locked, so that any effect of theirs would show.
    level.OnTeskerPlaceItemToContainer(crate, paper);
    level.OnTeskerPlaceItemToContainer(holderBox, keycard);
    EXPECT_EQ(Got("AdmissionReceiver", "m04_teskerplacedadmissionpaper"), 0);
    EXPECT_FALSE(paper->m_bPickupLocked || keycard->m_bPickupLocked);
    EXPECT_EQ(offered(holderBox), "shown/shown");
    EXPECT_EQ(offered(crate), "shown/shown");
    level.OnTeskerPlaceItemToContainer(holderBox, paper);
    EXPECT_EQ(Got("AdmissionReceiver", "m04_teskerplacedadmissionpaper"), 1);
    EXPECT_TRUE(paper->m_bPickupLocked) << "no pick-up of the placed paper";
    EXPECT_EQ(offered(holderBox), "hidden/hidden") << "the holder offers neither placing nor taking";
    EXPECT_EQ(offered(crate), "shown/shown");
}

// Four conditions are varied one after another: the syringe carried, the distance, and the side of
// the agent the player stands on. The hands stay empty all through, which shows that an item in
// the inventory is enough.
TEST_F(LevelControlM04M05M07, M04SedationIsOfferedWithTheSyringeCarriedNearAndInFrontOfTheAgent)
{
    kvntest::STestTesker* player = Player();
    ASSERT_NE(player, nullptr);
    // Makes the inventory list that the syringe is added to further down; both results are
    // asserted before use.
    player->ZTK3Inventory::Init2();
    ASSERT_NE(player->m_pInventoryRoutine, nullptr);
    ASSERT_NE(player->InventoryList(), nullptr);
    kvntest::STestLevelControl<M04> holder("LevelControlM04");
    M04& level = *holder;
    auto* agent = Actor<ZTK3Actor>("agent");
    ASSERT_NE(agent, nullptr);
    // The rows are stored z, y, x, and the forward axis is the negated z row: identity looks along
    // -z, and facing, half a turn from it, along +z.
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, facing[9] = {0, 0, -1, 0, 1, 0, -1, 0, 0};
    const float origin[3] = {};
    agent->SetRootTM(identity, origin);   // looking along -z
    ZAction action;
    // A bare action with a geom and a name stands in for the one the scene would offer; the level
    // control has to recognise the sedation from these.
    action.m_pGeom = agent;
    action.m_strName = "SedateCIAAgent";
    ZTK3Item* syringe = Item("CC_Syringe_HeartAttack_01");
    const struct {
        const char* m_pWhat;
        bool m_bCarried;
        // The agent looks along -z, so a negative value puts the player in front of him. The
        // distances 119 and 121 close in on the reach from both sides.
        float m_fZ;   // the player on the agent's axis, turned towards him
        bool m_bCan;
    } cases[] = {
        {"not carried", false, -119.0f, false},
        {"in the inventory, 119 in front", true, -119.0f, true},
        {"121 in front", true, -121.0f, false},
        {"behind", true, 119.0f, false},
    };
    for (const auto& c : cases) {
        // The syringe stays in the list for the cases after it, so the case without it has to come
        // first, and the check keeps it from being added twice.
        if (c.m_bCarried && !player->IsItemInInventory(syringe->GetRef()))
            player->InventoryList()->Add(REF(syringe->GetRef()));   // carried, in no hand
        ASSERT_EQ(player->IsItemInInventory(syringe->GetRef()), c.m_bCarried) << c.m_pWhat;
        ASSERT_EQ(player->GetRHandItem(), nullptr) << c.m_pWhat;
        ASSERT_EQ(player->GetLHandItem(), nullptr) << c.m_pWhat;
        const float at[3] = {0.0f, 0.0f, c.m_fZ};
        // The player is turned towards the agent on either side: from negative z he faces +z, from
        // positive z he faces -z. The case behind the agent therefore fails by his position, not
        // by the way he looks.
        player->SetRootTM(c.m_fZ < 0.0f ? facing : identity, at);
        bool handled = false;
        // The level answers for this action in every case, so handled is true for a refusal too; a
        // false there would leave the action to others.
        EXPECT_EQ(level.CanTeskerOperateGenericAction(&action, handled), c.m_bCan) << c.m_pWhat;
        EXPECT_TRUE(handled) << c.m_pWhat;
    }
}

// The player's matrices by the way he faces (his forward axis is the negated z row, stored first).
constexpr float kM04FacingMinusZ[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
// The z row is (0, 0, -1), and negated it gives the forward axis (0, 0, 1).
constexpr float kM04FacingPlusZ[9] = {0, 0, -1, 0, 1, 0, -1, 0, 0};
// The z row is (1, 0, 0), so forward is (-1, 0, 0); the x row turns with it to (0, 0, -1), which
// keeps the matrix a pure rotation.
constexpr float kM04FacingMinusX[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};
constexpr float kM04FacingPlusX[9] = {-1, 0, 0, 0, 1, 0, 0, 0, 1};

TEST_F(LevelControlM04M05M07, M04TheWeightAndTheGasValveAreOperatedFromWhereTheyAreMeantTo)
{
    kvntest::STestTesker* player = Player();
    ASSERT_NE(player, nullptr);
    kvntest::STestLevelControl<M04> holder("LevelControlM04");
    M04& level = *holder;
    // Both geoms are known to the level control by reference, and the actions below name the same
    // geoms.
    ZGEOM* weight = Object(m_pRoot, "DropWeight");
    ZGEOM* valve = Object(m_pRoot, "GasValve");
    level.m_rDropWeight = weight->GetRef();
    level.m_rGasValve = valve->GetRef();
    const float origin[3] = {};
    // The weight hangs 200 ahead along -z and 300 up: only the horizontal direction counts.
    const float hanging[3] = {0.0f, 300.0f, -200.0f};
    // With the player at the origin the horizontal direction to the weight is -z, so the angle
    // passed to turned is also the angle between his view and the weight.
    weight->SetRootTM(kM04FacingMinusZ, hanging);
    valve->SetRootTM(kM04FacingMinusZ, origin);
    ZAction dropWeight, gas;
    dropWeight.m_pGeom = weight;
    dropWeight.m_strName = "DropWeight";
    gas.m_pGeom = valve;
    gas.m_strName = "SabotageGas";
    // Turned by an angle about the vertical from facing -z.
    auto turned = [](float degrees, float* m) {
        const float a = degrees * 3.14159265f / 180.0f;
        // For 0 degrees the rows are (0, 0, 1), (0, 1, 0), (1, 0, 0), which is kM04FacingMinusZ.
        // For 45 degrees the z row is (0.707, 0, 0.707), so he faces between -x and -z.
        const float rows[9] = {std::sin(a), 0, std::cos(a), 0, 1, 0, std::cos(a), 0, -std::sin(a)};
        std::copy(rows, rows + 9, m);
    };
    // The first case faces the weight squarely but stands outside the box, so the flag alone
    // decides it. The limit of the angle lies between 45 and 55 degrees and is tried on both sides
    // at 45.
    const struct {
        bool m_bInBox;
        float m_fTurn;
        bool m_bCan;
    } weights[] = {{false, 0.0f, false}, {true, 0.0f, true}, {true, 45.0f, true}, {true, -45.0f, true},
                   {true, 55.0f, false}, {true, 180.0f, false}};
    for (const auto& w : weights) {
        level.SetFlag(M04::kTKInDropWeightBox, w.m_bInBox);
        float m[9];
        turned(w.m_fTurn, m);
        player->SetRootTM(m, origin);
        bool handled = false;
        EXPECT_EQ(level.CanTeskerOperateGenericAction(&dropWeight, handled), w.m_bCan) << w.m_bInBox << " " << w.m_fTurn;
        EXPECT_TRUE(handled);
    }
    // The valve at the origin: the player on its +x side within 100, facing along the line to it
    // (either way).
    const struct {
        const char* m_pWhat;
        // The x share is that of the direction from the valve to the player: (20, 0, 60) is 63.2
        // long and 20 / 63.2 = 0.32, while (10, 0, 60) is 60.8 long and 10 / 60.8 = 0.16. The
        // limit lies between the two.
        float m_aAt[3];
        const float* m_pFacing;
        bool m_bCan;
    } valves[] = {
        {"+x side, facing it", {50.0f, 0.0f, 0.0f}, kM04FacingMinusX, true},
        {"+x side, facing away", {50.0f, 0.0f, 0.0f}, kM04FacingPlusX, true},
        {"+x side, facing across", {50.0f, 0.0f, 0.0f}, kM04FacingMinusZ, false},
        {"-x side", {-50.0f, 0.0f, 0.0f}, kM04FacingPlusX, false},
        {"101 away", {101.0f, 0.0f, 0.0f}, kM04FacingMinusX, false},
        {"mostly along z, x share 0.32", {20.0f, 0.0f, 60.0f}, kM04FacingMinusZ, true},
        {"mostly along z, x share 0.16", {10.0f, 0.0f, 60.0f}, kM04FacingMinusZ, false},
        {"on the valve", {0.0f, 0.0f, 0.0f}, kM04FacingMinusX, false},
    };
    // On the valve itself the distance is zero and there is no direction to compare; the case
    // makes sure that this ends in a refusal.
    for (const auto& v : valves) {
        player->SetRootTM(v.m_pFacing, v.m_aAt);
        bool handled = false;
        EXPECT_EQ(level.CanTeskerOperateGenericAction(&gas, handled), v.m_bCan) << v.m_pWhat;
        EXPECT_TRUE(handled) << v.m_pWhat;
    }
    ZAction other;
    other.m_pGeom = Object(m_pRoot, "Locker");
    other.m_strName = "OpenLocker";
    // Starts true, because for an action the level does not know it has to clear the flag and so
    // pass the question on.
    bool handled = true;
    EXPECT_FALSE(level.CanTeskerOperateGenericAction(&other, handled));
    EXPECT_FALSE(handled);
}

TEST_F(LevelControlM04M05M07, M04TargetMapIconsAreReplacedAsTargetOrOptionalTarget)
{
    kvntest::STestLevelControl<M04> holder("LevelControlM04");
    M04& level = *holder;
    ZTK3Actor* main = Actor<ZTK3Actor>("main");
    ZTK3Actor* optional = Actor<ZTK3Actor>("optional");
    ASSERT_TRUE(main && optional);
    // Without a map only the character types change.
    level.UpdateTargetMapicon(main->GetRef());
    EXPECT_EQ(main->m_eCharacterType, 3u);
    CIngameMap map;
    // The map lives on this test's stack while the game only points to it, so the pointer has to
    // be cleared again before the test returns.
    m_Game.m_pIngameMap = &map;
    level.UpdateTargetMapicon(main->GetRef());
    level.UpdateOptionalTargetMapicon(optional->GetRef());
    EXPECT_EQ(optional->m_eCharacterType, 6u);
    // The main target was updated once without the map and once with it, and has a single icon.
    ASSERT_EQ(map.m_Icons.size(), 2u);
    ASSERT_TRUE(map.GetIcon(main->GetRef()) && map.GetIcon(optional->GetRef()));
    EXPECT_TRUE(map.GetIcon(main->GetRef())->m_bVisible);
    EXPECT_EQ(map.GetIcon(main->GetRef())->m_eType, main->GetNormalIcon());
    EXPECT_EQ(map.GetIcon(optional->GetRef())->m_eType, optional->GetNormalIcon());
    ASSERT_NE(main->GetNormalIcon(), optional->GetNormalIcon()) << "the type picks the icon";
    // Dead, the icon is replaced (not added) by the dead one.
    optional->SetActorState(ZActor::ACTORSTATE_DEAD);
    // Without this check the comparison after the update would pass even if the icon had stayed
    // the normal one.
    ASSERT_NE(optional->GetDeadIcon(), optional->GetNormalIcon());
    // The same call that added the icon also replaces it: it drops the actor's old icon and picks
    // the new one by his state, which keeps one icon to an actor.
    level.UpdateOptionalTargetMapicon(optional->GetRef());
    EXPECT_EQ(map.m_Icons.size(), 2u);
    EXPECT_EQ(map.GetIcon(optional->GetRef())->m_eType, optional->GetDeadIcon());
    level.UpdateTargetMapicon(Ref("NoActor"));
    EXPECT_EQ(map.m_Icons.size(), 2u) << "no icon for a geom that is no actor";
    m_Game.m_pIngameMap = nullptr;
}

TEST_F(LevelControlM04M05M07, M04TheKeycardDoorQueues28BeforeMusic11WasHeardAnd11After)
{
    ZGEOM* reader = Object(m_pRoot, "Al11_KeyCardReader_A_01");
    // One pass for each value of the condition. Both need a new level control, because the door's
    // music is queued once in a level.
    for (const bool heard : {false, true}) {
        kvntest::STestLevelControl<M04> holder("LevelControlM04");
        M04& level = *holder;
        MCM04M05M07& music = level.GetMusicController();
        Quiet(music);
        music.m_bActionPrevented = false;
        // The times played of music 11 stand for whether the player has heard it; the level
        // control reads the counter, not the music now playing.
        music.m_aMusic[11].m_iTimesPlayed = heard ? 1 : 0;
        // The other reader comes first, while the list is still empty and the door has not been
        // opened.
        level.OnOpenedDoorWithKeycard(Object(m_pRoot, "Al11_KeyCardReader_A_02"));
        EXPECT_EQ(music.m_iLocationCount, 0) << "another reader";
        level.OnOpenedDoorWithKeycard(reader);
        EXPECT_EQ(LastLocation(music), heard ? 11 : 28);
        // Action music is held back only together with music 11, not with 28. The flag was cleared
        // above so that its value here comes from the call.
        EXPECT_EQ(music.m_bActionPrevented, heard);
        // The flag is static and so shared by M04 level controls; it outlives the holder of the
        // first pass, and the second pass relies on a new level control starting without it.
        EXPECT_TRUE(M04::s_Music_M04_BrokeInGuardRoom);
        const int count = music.m_iLocationCount;
        // The second opening is compared by the length of the list, as a repeated entry would
        // leave the last one the same.
        level.OnOpenedDoorWithKeycard(reader);
        EXPECT_EQ(music.m_iLocationCount, count) << "once";
    }
}

TEST_F(LevelControlM04M05M07, M04TheMainTargetsObjectiveWaitsForTheTalkToTheAgent)
{
    ASSERT_TRUE(m_Texts.Use(kM04Texts));
    kvntest::STestLevelControl<M04> holder("LevelControlM04");
    M04& level = *holder;
    M04Scene(level);
    // Init draws the main target from whatever the seed is by now, so the test asks the level for
    // the target and its number instead of naming one.
    level.Init();
    ZTK3BriefingControl& briefing = m_Game.m_BriefingControl;
    // A precondition: completion can only be told from a missing objective if objective 2 is there
    // from the texts.
    ASSERT_TRUE(level.ObjectiveExists(2, true));
    // The kill is noted in a flag at once but the objective stays open. The talk then has to look
    // at that flag, or a target killed early would leave objective 2 open for good.
    level.CharacterKilled(level.m_rMainTarget);
    EXPECT_TRUE(level.Flag(M04::kMainTargetDead));
    EXPECT_FALSE(level.IsObjectiveCompleted(2)) << "not before the talk";
    level.Command(Msg("m04_talktoagent"), nullptr);
    EXPECT_TRUE(level.TKTalkedToAgent());
    EXPECT_TRUE(level.IsObjectiveCompleted(1));
    EXPECT_TRUE(level.IsObjectiveCompleted(2)) << "the briefing's update completes it";
    // The text of the objective follows the target drawn: target number 0 gives "RehabTarget1".
    EXPECT_STREQ(briefing.GetChangedObjectivePath(2), ("RehabTarget" + std::to_string(level.GetMainTargetNumber() + 1)).c_str());
    // Optional targets: 5 and 6 hidden from the start, shown by the sedation's briefing.
    level.Init2();
    // Objective n is bit n - 1 of the flags, so 0x30 is bits 4 and 5.
    EXPECT_EQ(briefing.m_lObjectiveHiddenFlags & 0x30, 0x30);
    // The second optional target belongs to objective 6. It is completed although it is still
    // hidden; the briefing's update afterwards changes the visibility only.
    level.CharacterKilled(level.m_rOptTarget2);
    EXPECT_TRUE(level.IsObjectiveCompleted(6));
    level.UpdateOptionalTargetBriefing();
    EXPECT_EQ(briefing.m_lObjectiveHiddenFlags & 0x30, 0);
    // The agent's death fails the mission and takes objective 3 back.
    level.CompleteObjective(3, true);
    level.CharacterKilled(level.m_rAgent);
    EXPECT_EQ(level.m_eAgentState, M04::eADead);
    EXPECT_FALSE(level.IsObjectiveCompleted(3));
    EXPECT_EQ(level.m_eMissionOutcome, ZTK3LevelControl::kOutcomeFailed);
}

// One message does two things, chosen by the agent's state: from his normal state or once revived
// it puts him into the fake death, in the morgue it wakes him.
TEST_F(LevelControlM04M05M07, M04SedationAndReviveFollowTheAgentsStateWithEmptyHands)
{
    kvntest::STestTesker* player = Player();
    ASSERT_NE(player, nullptr);
    kvntest::STestLevelControl<M04> holder("LevelControlM04");
    M04& level = *holder;
    M04Scene(level);
    MCM04M05M07& music = level.GetMusicController();
    const unsigned short sedate = Msg("m04_sedateagent");
    // Quiet runs before each command whose music is checked, so that the number queued comes from
    // that command.
    Quiet(music);
    level.Command(sedate, nullptr);
    EXPECT_EQ(level.m_eAgentState, M04::eAFakeDeath);
    EXPECT_EQ(Queued(music), 9);
    EXPECT_TRUE(M04::s_Music_M04_DruggedAgent);
    // The sedation also starts the idle music's clock, with a delay of 120 seconds.
    EXPECT_TRUE(music.m_bIdleEnabled);
    EXPECT_FLOAT_EQ(music.m_fIdleDelay, 120.0f);
    // In the morgue the same message revives him: music 56 with a 30 s fade-out.
    level.m_eAgentState = M04::eAInTheMorgue;
    Quiet(music);
    level.Command(sedate, nullptr);
    EXPECT_EQ(level.m_eAgentState, M04::eARevived);
    EXPECT_EQ(Queued(music), 56);
    EXPECT_FLOAT_EQ(music.m_EventSlot.m_fFadeOut, 30.0f);
    // A revived agent is sedated again.
    level.Command(sedate, nullptr);
    EXPECT_EQ(level.m_eAgentState, M04::eAFakeDeath);
}

TEST_F(LevelControlM04M05M07, M04KillMusicHasThreeEntriesAndALoadedCountOfThreePlaysNothing)
{
    kvntest::STestLevelControl<M04> holder("LevelControlM04");
    M04& level = *holder;
    MCM04M05M07& music = level.GetMusicController();
    // The static count of kills picks the entry: 0, 1 and 2 give 16, 17 and 18. From the third
    // kill on there is no entry, and two more calls make sure that nothing beyond the table is
    // read.
    for (const int want : {16, 17, 18, -1, -1}) {
        Quiet(music);
        level.MusicTargetKilled();
        EXPECT_EQ(Queued(music), want);
    }
    M04::s_Music_M04_TargetsKilled = 3;
    // Saved before the second level control is made, because making one sets the shared static
    // count back to 0. The 3 found after the load can therefore only come from the bytes.
    const std::string bytes = kvntest::LevelControlSave(level);
    kvntest::STestLevelControl<M04> back("LevelControlM04");
    ASSERT_EQ(M04::s_Music_M04_TargetsKilled, 0) << "a new level control starts at 0";
    ASSERT_TRUE(kvntest::LevelControlLoad(*back, bytes));
    EXPECT_EQ(M04::s_Music_M04_TargetsKilled, 3);
    MCM04M05M07& again = back->GetMusicController();
    Quiet(again);
    // A count of 3 is valid in a save but one past the last entry of the table, so the loaded
    // value needs the same check as a counted one.
    back->MusicTargetKilled();
    EXPECT_EQ(Queued(again), -1);
}

TEST_F(LevelControlM04M05M07, M04AHalfClosedGlobeReopensFromTheFrameItStoppedAt)
{
    kvntest::STestLevelControl<M04> holder("LevelControlM04");
    M04& level = *holder;
    // The stand comes first and has no animation, so Init has to search past it to find the lid.
    ZGROUP* globe = Group(m_pRoot, "Globe");
    Object(globe, "Stand");
    ZGEOM* lid = Object(globe, "Lid");
    // Added without its start (it has no key frames to run).
    ZEventBase::m_DefaultStatus = 0;
    auto* anim = dynamic_cast<ZMatPosAnim*>(lid->AddEvent("MatPosAnim"));
    // The default status is a static of the event class, so it is put back right after the one
    // event that needed it changed.
    ZEventBase::m_DefaultStatus = 5;
    ASSERT_NE(anim, nullptr);
    anim->m_eStatus = ZEventBase::eStatusRunning;
    level.m_rGlobe = globe->GetRef();
    level.Init();
    ASSERT_EQ(level.m_pGlobeAnim, lid) << "the first child with the animation";
    // Given by hand, since the animation has no key frames to take a length from. It is the frame
    // that opening runs to and that closing starts from.
    level.m_fGlobeFrames = 40.0f;
    // Plays the part of the running animation: the update flag marks it as running, and the
    // current frame is where it has got to.
    auto running = [anim](float frame) {
        anim->m_lEventFlags |= ZEventBase::kFrameUpdate;
        anim->m_fCurrentFrame = frame;
    };
    level.CloseGlobe();
    EXPECT_EQ(level.eGlobeLidState, M04::eClosed) << "closing a closed lid does nothing";
    level.OpenGlobe();
    EXPECT_EQ(level.eGlobeLidState, M04::eOpening);
    EXPECT_EQ(anim->m_nFrameStart, 0);
    EXPECT_EQ(anim->m_nFrameEnd, 40);
    running(17.75f);
    EXPECT_FLOAT_EQ(level.GlobeFrame(), 17.75f);
    level.CloseGlobe();
    EXPECT_EQ(level.eGlobeLidState, M04::eClosing);
    // The frame reached, 17.75, is cut to the whole frame 17 and not rounded, so the lid jumps
    // back by less than a frame.
    EXPECT_EQ(anim->m_nFrameStart, 17) << "from the frame reached";
    EXPECT_EQ(anim->m_nFrameEnd, 0);
    running(9.5f);
    level.OpenGlobe();
    EXPECT_EQ(level.eGlobeLidState, M04::eOpening);
    EXPECT_EQ(anim->m_nFrameStart, 9) << "a half-closed lid reopens from its frame, not from 0";
    EXPECT_EQ(anim->m_nFrameEnd, 40);
    // A lid still on its way up already counts as open.
    EXPECT_TRUE(level.IsGlobeOpen());
    level.FrameUpdate();
    EXPECT_EQ(level.eGlobeLidState, M04::eOpening) << "still running";
    // Clearing the flag is how the test ends the animation; GlobeFrame then has no frame to give
    // and answers -1, which FrameUpdate takes as the end of the move.
    anim->m_lEventFlags &= ~ZEventBase::kFrameUpdate;
    EXPECT_FLOAT_EQ(level.GlobeFrame(), -1.0f);
    level.FrameUpdate();
    EXPECT_EQ(level.eGlobeLidState, M04::eOpened) << "a -1 answer ends the move";
    level.CloseGlobe();
    // At rest there is no current frame to start from, so the closing starts from the full 40
    // frames.
    EXPECT_EQ(anim->m_nFrameStart, 40) << "an open lid closes from its last frame";
    anim->m_lEventFlags &= ~ZEventBase::kFrameUpdate;
    level.FrameUpdate();
    EXPECT_EQ(level.eGlobeLidState, M04::eClosed);
}

TEST_F(LevelControlM04M05M07, M04TheAgentLeavesOnlyAfterTheLastCountedBoxAroundAnObstacleOfTheBedsSize)
{
    kvntest::STestLevelControl<M04> holder("LevelControlM04");
    M04& level = *holder;
    M04Scene(level);
    ZGEOM* bed = ZGEOM::RefToPtr(level.m_rBed);
    // Three different sizes, so that a mix-up of the axes shows in the hull checked below.
    bed->m_pBaseGeom->m_Size[0] = 20.0f;
    bed->m_pBaseGeom->m_Size[1] = 5.0f;
    bed->m_pBaseGeom->m_Size[2] = 40.0f;
    float turned[9];
    // A quarter turn exchanges the bed's x and z, so an obstacle that ignored the rotation would
    // not match.
    mrotaxis(90.0f, 0.0f, 1.0f, 0.0f, turned);
    const float at[3] = {300.0f, 0.0f, -50.0f};
    bed->SetRootTM(turned, at);
    level.m_eAgentState = M04::eAFakeDeath;
    const unsigned short enter = Msg("EnterBoxEnter"), leave = Msg("ExitBoxEnter");
    // The boxes overlap, so the player can enter a second one before he leaves the first. The
    // level counts them; a plain flag would be cleared by the first exit.
    level.Command(enter, nullptr);
    level.Command(enter, nullptr);
    level.FrameUpdate();
    level.Command(leave, nullptr);
    level.FrameUpdate();
    EXPECT_EQ(level.m_eAgentState, M04::eAFakeDeath) << "the player is still in a box";
    EXPECT_EQ(level.m_pObstacle, nullptr);
    level.Command(leave, nullptr);
    // The command only counts down. The removal waits for FrameUpdate, which starts it when the
    // count is 0 and the agent is in his fake death.
    EXPECT_EQ(level.m_iBoxCount, 0);
    EXPECT_EQ(level.m_eAgentState, M04::eAFakeDeath) << "not before the next frame";
    level.FrameUpdate();
    EXPECT_EQ(level.m_eAgentState, M04::eAInTheMorgue);
    ASSERT_NE(level.m_pObstacle, nullptr);
    // The hull spans the bed's size + 30 in x and z, turned with the bed's z row.
    float m[9], p[3];
    bed->GetRootTM(m, p);
    // The bed's z row gives the angle: its x part is stored as the cosine and its z part as the
    // sine.
    EXPECT_FLOAT_EQ(level.m_pObstacle->m_fCos, m[0]);
    EXPECT_FLOAT_EQ(level.m_pObstacle->m_fSin, m[2]);
    // The hull's points are flat, with x in element 0 and z in element 1, and are measured from
    // its own centre before the turn.
    float maxX = 0.0f, maxZ = 0.0f;
    for (int i = 0; i < level.m_pObstacle->m_iPoints; ++i) {
        maxX = std::fmax(maxX, std::fabs(level.m_pObstacle->m_vHull[i][0]));
        maxZ = std::fmax(maxZ, std::fabs(level.m_pObstacle->m_vHull[i][1]));
    }
    // The smaller and larger reach are compared so that it does not matter which axis the hull
    // stores first: 20 + 30 = 50 and 40 + 30 = 70.
    EXPECT_FLOAT_EQ(std::fmin(maxX, maxZ), 50.0f);
    EXPECT_FLOAT_EQ(std::fmax(maxX, maxZ), 70.0f);
    PF4::ZDynamicObstacle* first = level.m_pObstacle;
    level.FrameUpdate();
    // The same pointer shows that a later frame neither rebuilds the obstacle nor starts the
    // removal again.
    EXPECT_EQ(level.m_pObstacle, first) << "once";
}

// The warden's removal runs on the agent and moves the level control's obstacle with the bed.
// Whenever the level control lets its obstacle go (a second one from a save, its own end), the
// running removal lets go of it too: its next frames never touch the freed obstacle.
TEST_F(LevelControlM04M05M07, M04TheRunningRemovalNeverMovesAFreedObstacle)
{
    ZTK3Actor* agent = Actor<ZTK3Actor>("agent");
    ZTK3Actor* warden = Actor<ZTK3Actor>("warden");
    ASSERT_TRUE(agent && warden);
    // The removal is an action linked to the agent, and he needs a dispatcher before he can be
    // given one.
    agent->CreateActionDispatcher();
    // Four animations of 200 frames, one for each name installed below, long enough that the
    // removal is still running through the three updates of this test.
    std::vector<kvntest::SAnimEntry> entries(4);
    for (int i = 0; i < 4; ++i)
        entries[i].m_iFrames = 200;
    kvntest::SAnimDatabase db;
    db.Build(entries);
    kvntest::SAnimNames names;
    names.Install(agent, {{"/_Special/RemoveCIA_01", 0},
                          {"/_Special/RemoveCIA_02", 1},
                          {"/_Special/CIA_Removed", 2},
                          {"/_Special/CIA_Removed_02", 3}});
    m_pSys->m_fDeltaFrameTime = 1.0f / 60.0f;
    // Declared outside the block, because the removal belongs to the agent and has to be looked at
    // after the level control is gone.
    ZTK3WardenRemovesCIAAgent* removal = nullptr;
    {
        kvntest::STestLevelControl<M04> holder("LevelControlM04");
        M04& level = *holder;
        M04Scene(level);
        level.m_rAgent = agent->GetRef();
        level.m_rWarden = warden->GetRef();
        level.m_eAgentState = M04::eAFakeDeath;
        // No box is counted and the agent is in his fake death, so a single frame starts the
        // removal.
        level.FrameUpdate();
        ASSERT_EQ(level.m_eAgentState, M04::eAInTheMorgue);
        removal = dynamic_cast<ZTK3WardenRemovesCIAAgent*>(agent->GetCurrentLnkAction());
        ASSERT_NE(removal, nullptr);
        ASSERT_NE(level.m_pObstacle, nullptr);
        // Two holders of one obstacle: the level control owns it, the removal only points to it in
        // order to move it with the bed.
        EXPECT_EQ(removal->m_pObstacle, level.m_pObstacle);
        EXPECT_TRUE(agent->UpdateCurrentLnkAction());
        // The save's obstacle takes the place of the one the removal moves.
        ASSERT_TRUE(kvntest::LevelControlLoad(level, kvntest::LevelControlSave(level)));
        ASSERT_NE(level.m_pObstacle, nullptr);
        EXPECT_EQ(removal->m_pObstacle, nullptr);
        EXPECT_TRUE(agent->UpdateCurrentLnkAction());
        // The load has cut the removal off, so it is tied to the new obstacle by hand; otherwise
        // the end of the level control would have nothing to let go of.
        removal->m_pObstacle = level.m_pObstacle;
    }
    // The level control is gone; the removal goes on without the obstacle.
    ASSERT_EQ(agent->GetCurrentLnkAction(), removal);
    EXPECT_EQ(removal->m_pObstacle, nullptr);
    EXPECT_TRUE(agent->UpdateCurrentLnkAction());
    // The action is removed while the animation database and the names, both locals of this test,
    // still exist.
    agent->RemoveCurrentLnkAction();
}

TEST_F(LevelControlM04M05M07, M04TheBedRideEndsOnlyAtTheLastCurvesEnd)
{
    kvntest::STestLevelControl<M04> holder("LevelControlM04");
    M04& level = *holder;
    M04Scene(level);
    auto* spline = static_cast<ZEditorSpline*>(m_pRoot->CreateGeom("BedSpline", ZEditorSpline::m_OldClassInfo.m_lKey, false));
    // Two straight curves, 100 along x and 200 along z, with a right angle between them so that
    // the direction changes during the ride.
    ASSERT_TRUE(kvntest::SetSplineData(*spline, kvntest::SplineData({{0, 0, 0}, {100, 0, 0}, {100, 0, 200}},
                                                                     ZEditorSpline::eStraight)));
    level.m_rBedSpline = spline->GetRef();
    ZGEOM* warden = ZGEOM::RefToPtr(level.m_rWarden);
    ZGEOM* agent = ZGEOM::RefToPtr(level.m_rAgent);
    ZGEOM* bed = ZGEOM::RefToPtr(level.m_rBed);
    // The message puts the mover at the start of the spline and sets the flag; the ride itself
    // happens in FrameUpdate.
    level.Command(Msg("StartSplineMoving"), nullptr);
    ASSERT_TRUE(level.Flag(M04::kMoveBed));
    int frames = 0;
    float wm[9], wp[3], am[9], ap[3], bm[9], bp[3];
    int bedSign = 0;
    // The limit of 100 frames keeps a ride that does not end from hanging the test; the flag is
    // asserted again after the loop for that reason.
    for (; level.Flag(M04::kMoveBed) && frames < 100; ++frames) {
        Step(102);   // 0.1 s: 10 units a frame
        level.FrameUpdate();
        warden->GetRootTM(wm, wp);
        agent->GetRootTM(am, ap);
        bed->GetRootTM(bm, bp);
        // The last frame places the three differently, so it skips the checks of the ride. Its
        // matrices stay in the variables and are checked after the loop.
        if (!level.Flag(M04::kMoveBed))
            break;
        // The spline has curves 0 and 1, so curve 2 with t = 1 is the mover's end position. The
        // flag must not still be set there.
        ASSERT_FALSE(level.m_BedMover.t == 1.0f && level.m_BedMover.iCurve >= 2) << frames;
        // 150 ahead along the way, the agent's matrix the warden's, the bed's 95 degrees turned.
        float dir[3] = {-wm[0], 0.0f, -wm[2]};   // the forward axis: the negated z row (stored first)
        // The direction is flattened to the ground and scaled to length 1, so that the 150 are
        // measured horizontally.
        const float len = std::sqrt(dir[0] * dir[0] + dir[2] * dir[2]);
        EXPECT_NEAR(ap[0], wp[0] + 150.0f * dir[0] / len, 1e-3f) << frames;
        EXPECT_NEAR(ap[2], wp[2] + 150.0f * dir[2] / len, 1e-3f) << frames;
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(am[k], wm[k], 1e-5f) << frames;
        // The bed turned 95 degrees from the warden about the up axis, the same way round as
        // the agent's last turn (both by a negative angle).
        EXPECT_NEAR(TurnAboutM04(wm, bm), 95.0f, 1e-3f) << frames;
        // The side of the turn is taken from the first frame and then held against the later ones;
        // the angle alone would not notice a bed that flips over to the other side at the corner.
        bedSign = bedSign ? bedSign : TurnSignM04(wm, bm);
        EXPECT_EQ(TurnSignM04(wm, bm), bedSign) << frames;
        // Elements 3 to 5 are the up row, so both turns are purely about the vertical axis.
        for (int k = 3; k < 6; ++k)
            EXPECT_NEAR(bm[k], wm[k], 1e-5f) << "the up row stays " << frames;
        EXPECT_NEAR(bp[0], ap[0], 1e-3f);
    }
    // 300 units at 10 a frame: the ride ends when the mover runs off the last curve.
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 31);
    ASSERT_FALSE(level.Flag(M04::kMoveBed));
    EXPECT_FLOAT_EQ(level.m_BedMover.t, 1.0f);
    // The bed where the warden stands, unturned; the agent beside it, turned -90 degrees.
    EXPECT_NEAR(bp[0], wp[0], 1e-3f);
    EXPECT_NEAR(bp[2], wp[2], 1e-3f);
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};   // rows z, y, x
    for (int k = 0; k < 9; ++k)
        EXPECT_FLOAT_EQ(bm[k], identity[k]) << k;
    // The agent ends up 10 to the side and 6 along z from the warden and the bed, in world axes,
    // as the bed's matrix is the identity by then.
    EXPECT_NEAR(ap[0], wp[0] - 10.0f, 1e-3f);
    EXPECT_NEAR(ap[2], wp[2] + 6.0f, 1e-3f);
    EXPECT_NEAR(TurnAboutM04(wm, am), 90.0f, 1e-3f);
    // The agent's final turn goes round the same way as the bed's turn during the ride.
    EXPECT_EQ(TurnSignM04(wm, am), bedSign);
    for (int k = 3; k < 6; ++k)
        EXPECT_NEAR(am[k], wm[k], 1e-5f);
}

TEST_F(LevelControlM04M05M07, M04SavesComeBackByteForByteAndDamagedStatesFailTheRestore)
{
    kvntest::STestLevelControl<M04> holder("LevelControlM04");
    M04& level = *holder;
    M04Scene(level);
    level.Init();
    // Three talk flags at once, so that a flag lost or exchanged in the saved byte shows.
    level.m_cTalkFlags = M04::kTKTalkedToAgent | M04::kTKInLocker | M04::kMoveBed;
    level.m_cDisguiseFlags = M04::kTKasGuard;
    level.m_eAgentState = M04::eAInTheMorgue;
    level.eGlobeLidState = M04::eClosing;
    M04::s_Music_M04_DruggedAgent = true;
    M04::s_Music_M04_TargetsKilled = 2;
    // Overrides the morgue state set above, as the removal starts only from the fake death; the
    // frame then puts the state back to the morgue.
    level.m_eAgentState = M04::eAFakeDeath;
    level.FrameUpdate();   // the removal makes the obstacle
    ASSERT_NE(level.m_pObstacle, nullptr);
    // Set after the frame: with a box counted the removal would not have started and there would
    // be no obstacle to save.
    level.m_iBoxCount = 2;
    const std::string bytes = kvntest::LevelControlSave(level);
    // The static music flag is spoiled between save and load, so the true value found below has to
    // come from the bytes.
    M04::s_Music_M04_DruggedAgent = false;
    {
        kvntest::STestLevelControl<M04> back("LevelControlM04");
        M04Scene(*back);
        ASSERT_TRUE(kvntest::LevelControlLoad(*back, bytes));
        EXPECT_EQ(back->m_cTalkFlags, level.m_cTalkFlags);
        EXPECT_EQ(back->m_cDisguiseFlags, M04::kTKasGuard);
        EXPECT_EQ(back->m_eAgentState, M04::eAInTheMorgue);
        EXPECT_TRUE(M04::s_Music_M04_DruggedAgent);
        ASSERT_NE(back->m_pObstacle, nullptr);
        EXPECT_FLOAT_EQ(back->m_pObstacle->m_fCos, level.m_pObstacle->m_fCos);
        EXPECT_FLOAT_EQ(back->m_pObstacle->m_fSin, level.m_pObstacle->m_fSin);
        // Saving again compares the fields that are not checked one by one, among them the box
        // count, the globe's state and the number of kills.
        EXPECT_EQ(kvntest::LevelControlSave(*back), bytes);
        // A second load frees the obstacle of the first (the leak check sees it).
        ASSERT_TRUE(kvntest::LevelControlLoad(*back, bytes));
        EXPECT_EQ(kvntest::LevelControlSave(*back), bytes);
    }
    // Saved states outside their enumerations, a bed cursor beyond the spline, a direction that
    // is no number: the restore fails.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each entry spoils a single field. The lambdas capture nothing, so that they convert to plain
    // function pointers; that is why NaN comes in as an argument.
    const struct {
        const char* m_pWhat;
        void (*m_pfnSpoil)(M04&, float);
    } damages[] = {
        {"agent state 5", [](M04& l, float) { l.m_eAgentState = M04::EAgentSmithState(5); }},
        {"agent state -1", [](M04& l, float) { l.m_eAgentState = M04::EAgentSmithState(-1); }},
        {"globe state 4", [](M04& l, float) { l.eGlobeLidState = M04::EGlobeLidState(4); }},
        {"bed curve 3", [](M04& l, float) { l.m_BedMover.iCurve = 3; }},
        {"bed t", [](M04& l, float n) { l.m_BedMover.t = n; }},
        {"bed t 1e30", [](M04& l, float) { l.m_BedMover.t = 1e30f; }},
        {"bed t -0.5", [](M04& l, float) { l.m_BedMover.t = -0.5f; }},
        {"bed curve D", [](M04& l, float n) { l.m_BedMover.curve.m_vD[0] = n; }},
        {"bed curve A", [](M04& l, float) { l.m_BedMover.curve.m_vA[2] = std::numeric_limits<float>::infinity(); }},
        {"bed curve length", [](M04& l, float n) { l.m_BedMover.curve.m_fLen = n; }},
        {"bed curve length -2", [](M04& l, float) { l.m_BedMover.curve.m_fLen = -2.0f; }},
        {"Dir", [](M04& l, float n) { l.m_pObstacle->m_fSin = n; }},
    };
    for (const auto& d : damages) {
        // The level is used for the whole table, so the fields that the entries touch are kept and
        // put back; otherwise damages would add up and a later entry would fail for the sake of an
        // earlier one.
        const M04::EAgentSmithState agent = level.m_eAgentState;
        const M04::EGlobeLidState globe = level.eGlobeLidState;
        const SSplineMover mover = level.m_BedMover;
        const float sin = level.m_pObstacle->m_fSin;
        d.m_pfnSpoil(level, nan);
        // Taken while the field is spoiled; the level is mended before the load, which works on a
        // level control of its own.
        const std::string spoiled = kvntest::LevelControlSave(level);
        level.m_eAgentState = agent;
        level.eGlobeLidState = globe;
        level.m_BedMover = mover;
        level.m_pObstacle->m_fSin = sin;
        kvntest::STestLevelControl<M04> back("LevelControlM04");
        EXPECT_FALSE(kvntest::LevelControlLoad(*back, spoiled)) << d.m_pWhat;
    }
}

TEST_F(LevelControlM04M05M07, M04ALoadedBedRideTakesItsCurveFromTheSpline)
{
    auto* spline = static_cast<ZEditorSpline*>(m_pRoot->CreateGeom("BedSpline", ZEditorSpline::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(kvntest::SetSplineData(*spline, kvntest::SplineData({{0, 0, 0}, {100, 0, 0}, {100, 0, 200}},
                                                                     ZEditorSpline::eStraight)));
    kvntest::STestLevelControl<M04> holder("LevelControlM04");
    M04& level = *holder;
    level.m_rBedSpline = spline->GetRef();
    spline->ResetMover(level.m_BedMover);
    // The first curve is 100 long, so 150 lands 50 into the second, where the mover holds a curve
    // other than the one it started with.
    spline->MoveForward(level.m_BedMover, 150.0f);
    ASSERT_EQ(level.m_BedMover.iCurve, 1);
    const std::string bytes = kvntest::LevelControlSave(level);
    const struct {
        const char* m_pWhat;
        // The spoiled numbers are finite, unlike those in the test before, so a check for NaN or
        // infinity does not catch them. Curve 2 lies past the last and is valid only with t = 1,
        // the mark of a finished ride.
        void (*m_pfnSpoil)(SSplineMover&);
        bool m_bLoads;
    } cases[] = {
        {"as saved", [](SSplineMover&) {}, true},
        {"a curve of other, finite numbers", [](SSplineMover& m) { m.curve.m_vB[0] += 1e6f; }, true},
        {"past the last curve, short of its end", [](SSplineMover& m) { m.iCurve = 2; }, false},
        {"at the end of the last curve", [](SSplineMover& m) { m.iCurve = 2, m.t = 1.0f; }, true},
    };
    for (const auto& c : cases) {
        const SSplineMover kept = level.m_BedMover;
        c.m_pfnSpoil(level.m_BedMover);
        const std::string spoiled = kvntest::LevelControlSave(level);
        // The mover is mended at once, so each case starts from the position at 150.
        level.m_BedMover = kept;
        kvntest::STestLevelControl<M04> back("LevelControlM04");
        // The spline is set before the load, which needs it to judge the cursor and to rebuild the
        // curve.
        back->m_rBedSpline = spline->GetRef();
        ASSERT_EQ(kvntest::LevelControlLoad(*back, spoiled), c.m_bLoads) << c.m_pWhat;
        // Holds for the first two cases. The one with the foreign curve also has to give the bytes
        // of the unspoiled save, as the saved curve numbers are replaced by those of the spline.
        // The finished ride was saved with another cursor and is left out.
        if (c.m_bLoads && back->m_BedMover.iCurve == 1)
            EXPECT_EQ(kvntest::LevelControlSave(*back), bytes) << c.m_pWhat << ": the curve is the spline's";
    }
}

// ---- M05.

TEST_F(LevelControlM04M05M07, M05TheBackupIsCalledAtItsThresholdsOnceAndOnlyByAnAwakeCaller)
{
    auto* caller1 = Actor<ZActor>("caller1");
    auto* caller2 = Actor<ZActor>("caller2");
    ASSERT_TRUE(caller1 && caller2);
    // The threshold depends on the kind of message and for threatening guards on the difficulty as
    // well: the fourth one calls at difficulty 0, the first at difficulty 3.
    struct SCase {
        const char* m_pWhat;
        int m_iDifficulty;
        const char* m_pMessage;
        int m_iCalledAt;   // the message's count that calls; 0: never
        bool m_bAwake;
    } const cases[] = {
        {"suspicious", 0, "M05_AddSuspiciousGuard", 6, true},
        {"threatening, rookie", 0, "M05_AddThreateningGuard", 4, true},
        {"threatening, professional", 3, "M05_AddThreateningGuard", 1, true},
        {"dead bodies", 1, "M05_AddDeadBodyFound", 2, true},
        {"both callers down", 3, "M05_AddThreateningGuard", 0, false},
    };
    for (const SCase& c : cases) {
        // Difficulty and callers are in place before Init, so the case holds whether a value is
        // read there or at the message.
        m_Game.m_iDifficulty = c.m_iDifficulty;
        caller1->m_ActorState = caller2->m_ActorState = c.m_bAwake ? ZActor::ACTORSTATE_AWAKE : ZActor::ACTORSTATE_DEAD;
        kvntest::STestLevelControl<M05> holder("LevelControlM05");
        M05& level = *holder;
        level.m_rBackupCaller1 = caller1->GetRef();
        level.m_rBackupCaller2 = caller2->GetRef();
        level.Init();
        MCM04M05M07& music = level.GetMusicController();
        const unsigned short msg = Msg(c.m_pMessage);
        // Eight messages run past the largest threshold, 6, so that a second call after the first
        // would show as music 29 queued twice.
        for (int n = 1; n <= 8; ++n) {
            Quiet(music);
            level.Command(msg, nullptr);
            const bool called = c.m_iCalledAt && n >= c.m_iCalledAt;
            // The backup is available until it has been called. With both callers down it stays
            // available through all eight messages.
            EXPECT_EQ(level.m_bBackupAvailable, !called) << c.m_pWhat << " " << n;
            EXPECT_EQ(Queued(music), n == c.m_iCalledAt ? 29 : -1) << c.m_pWhat << " " << n;
        }
    }
    m_Game.m_iDifficulty = 0;
    caller1->m_ActorState = caller2->m_ActorState = ZActor::ACTORSTATE_AWAKE;

    // Dead agents: the fourth runs the check, and never again, even once a caller wakes up.
    for (const bool awake : {true, false}) {
        // The second caller is dead in both passes, so the first one alone decides whether the
        // call is made.
        caller1->m_ActorState = awake ? ZActor::ACTORSTATE_AWAKE : ZActor::ACTORSTATE_UNCONSCIOUS;
        caller2->m_ActorState = ZActor::ACTORSTATE_DEAD;
        kvntest::STestLevelControl<M05> holder("LevelControlM05");
        M05& level = *holder;
        level.m_rBackupCaller1 = caller1->GetRef();
        level.m_rBackupCaller2 = caller2->GetRef();
        level.Init();
        // The group name is tried in both spellings, as the comparison has to ignore case; the
        // lower-case one is the fourth kill that runs the check.
        for (int n = 1; n <= 3; ++n)
            level.CharacterKilled(InGroup("FBI_Agent"));
        EXPECT_TRUE(level.m_bBackupAvailable);
        level.CharacterKilled(InGroup("fbi_agent"));
        EXPECT_EQ(level.m_bBackupAvailable, !awake);
        // The count is moved to 100 whether or not the call went out, far from the 4 that runs the
        // check. A caller who wakes up later therefore cannot make up for a missed call.
        EXPECT_EQ(level.m_iDeadAgents, 100);
        caller1->m_ActorState = ZActor::ACTORSTATE_AWAKE;
        level.CharacterKilled(InGroup("FBI_Agent"));
        EXPECT_EQ(level.m_bBackupAvailable, !awake) << "a fifth agent does not trigger again";
    }
    caller1->m_ActorState = caller2->m_ActorState = ZActor::ACTORSTATE_AWAKE;
}

TEST_F(LevelControlM04M05M07, M05ASecondSwapMessageSwapsNothingUntilTheEmittersAreReset)
{
    kvntest::STestLevelControl<M05> holder("LevelControlM05");
    M05& level = *holder;
    level.m_rWife = Actor<ZActor>("wife")->GetRef();
    level.Init();
    const unsigned short swap = Msg("evm05_swapwifemodel");
    level.Command(swap, nullptr);
    EXPECT_TRUE(level.m_bWifeSwapped);
    EXPECT_FALSE(level.m_bCanSwapWife);
    // Cleared by hand, so that a second swap would set it again and be seen; m_bCanSwapWife is
    // what holds the message back.
    level.m_bWifeSwapped = false;
    level.Command(swap, nullptr);
    EXPECT_FALSE(level.m_bWifeSwapped) << "the second message swaps nothing";
    // Resetting the emitters also gives the permission back, which is the path by which the swap
    // can be repeated.
    level.ResetGasolineAndBurnEmitters();
    level.Command(swap, nullptr);
    EXPECT_TRUE(level.m_bWifeSwapped) << "after the reset it may swap again";
}

TEST_F(LevelControlM04M05M07, M05TheNecklaceChangesTheWifeOnlyBeforeTheSwapAndPlays3)
{
    for (const bool swapped : {false, true}) {
        kvntest::STestLevelControl<M05> holder("LevelControlM05");
        M05& level = *holder;
        // Each pass uses an actor of its own name, so the mesh and the state left by the first
        // pass do not reach the second.
        auto* wife = Actor<ZActor>(swapped ? "wife_swapped" : "wife_whole");
        ASSERT_NE(wife, nullptr);
        level.m_rWife = wife->GetRef();
        level.Init();
        if (swapped)
            level.Command(Msg("evm05_swapwifemodel"), nullptr);
        ASSERT_EQ(level.m_bWifeSwapped, swapped);
        // A known starting variant, so that the change to 5 and the absence of a change can both
        // be told.
        wife->m_MeshVariant = 1;
        MCM04M05M07& music = level.GetMusicController();
        Quiet(music);
        level.TeskerPickupItem(Item("M05_Brooch"));
        EXPECT_FALSE(level.m_bNecklaceTaken) << "another item";
        EXPECT_EQ(Queued(music), -1);
        // Dropping her body before the necklace is taken loses the microfilm; after, it does not.
        level.TeskerDropDeadBody(wife->GetRef(), 0);
        EXPECT_EQ(level.m_eMissionOutcome, ZTK3LevelControl::kOutcomeFailed) << swapped;
        // The outcome stays failed once set, so it is cleared for the second drop to have
        // something to show.
        level.m_eMissionOutcome = ZTK3LevelControl::kOutcomeNone;
        level.TeskerPickupItem(Item("M05_Necklace_01"));
        EXPECT_TRUE(level.m_bNecklaceTaken);
        EXPECT_EQ(wife->m_MeshVariant, swapped ? 1 : 5) << "the swapped model keeps its mesh";
        EXPECT_EQ(Queued(music), 3) << swapped;
        level.TeskerDropDeadBody(wife->GetRef(), 0);
        EXPECT_EQ(level.m_eMissionOutcome, ZTK3LevelControl::kOutcomeNone) << swapped;
    }
}

TEST_F(LevelControlM04M05M07, M05TheGarageIgnoresRequestsWhileItMoves)
{
    kvntest::STestLevelControl<M05> holder("LevelControlM05");
    M05& level = *holder;
    level.Init();
    level.Init2();
    EXPECT_EQ(level.m_eGarageState, M05::eGClosing) << "a new level starts with the door closing from open";
    EXPECT_FALSE(level.OpenGarage()) << "opening while it closes does nothing";
    EXPECT_FALSE(level.CloseGarage());
    EXPECT_EQ(level.m_eGarageState, M05::eGClosing);
    // Put into the resting state by hand, which skips the animation; closing a closed door is
    // refused as well, and opening it is accepted.
    level.m_eGarageState = M05::eGClosed;
    EXPECT_FALSE(level.CloseGarage());
    EXPECT_TRUE(level.OpenGarage());
    EXPECT_EQ(level.m_eGarageState, M05::eGOpening);
    EXPECT_FALSE(level.CloseGarage());
    const struct {
        // A plain integer, so that the table can hold 4 and -1, which are outside the enumeration.
        // The cast below writes them into the state and the load has to refuse them.
        int32_t m_iState;
        bool m_bLoads;
    } saved[] = {{M05::eGClosed, true}, {M05::eGClosing, true}, {4, false}, {-1, false}};
    for (const auto& s : saved) {
        level.m_eGarageState = M05::EGarageState(s.m_iState);
        const std::string bytes = kvntest::LevelControlSave(level);
        kvntest::STestLevelControl<M05> back("LevelControlM05");
        EXPECT_EQ(kvntest::LevelControlLoad(*back, bytes), s.m_bLoads) << s.m_iState;
        if (s.m_bLoads)
            EXPECT_EQ(kvntest::LevelControlSave(*back), bytes);
    }
}

TEST_F(LevelControlM04M05M07, M05ThePantiesAreTakenOnlyWhereThePlayersBoxMeetsTheirs)
{
    kvntest::STestTesker* player = Player();
    ASSERT_NE(player, nullptr);
    kvntest::STestLevelControl<M05> holder("LevelControlM05");
    M05& level = *holder;
    ZTK3Item* panties = Item("M05_Panties_Item_01");
    ASSERT_NE(panties, nullptr);
    // The player stands where his group stands; the panties lie on a bed at the height of his
    // centre.
    ZGEOM* stand = player->ParentGroup() ? player->ParentGroup() : player;
    const float origin[3] = {};
    stand->SetRootTM(kM04FacingMinusZ, origin);
    float cm[9], centre[3];
    player->GetRootCenter(cm, centre);
    // At the height of his centre the two boxes meet vertically for sure, so x alone decides the
    // cases.
    const float at[3] = {0.0f, centre[1], 0.0f};
    panties->SetRootTM(kM04FacingMinusZ, at);
    ZAction take;
    take.m_pGeom = panties;
    take.m_strName = "TakePanties";
    // The player's box reaches 45 to each side of his root centre.
    const struct {
        float m_fX;
        bool m_bCan;
    } cases[] = {{0.0f, true}, {40.0f, true}, {-40.0f, true}, {60.0f, false}, {300.0f, false}};
    for (const auto& c : cases) {
        const float p[3] = {c.m_fX, 0.0f, 0.0f};
        stand->SetRootTM(kM04FacingMinusZ, p);
        bool handled = false;
        // A refusal for distance is still an answer of this level, so handled is true in all five
        // cases.
        EXPECT_EQ(level.CanTeskerOperateGenericAction(&take, handled), c.m_bCan) << c.m_fX;
        EXPECT_TRUE(handled) << c.m_fX;
    }
    ZAction other;
    other.m_pGeom = Item("Item_Necklace_01");
    bool handled = true;
    EXPECT_FALSE(level.CanTeskerOperateGenericAction(&other, handled));
    EXPECT_FALSE(handled) << "another item's action";
    // The name contains that of the panties' item, but the geom is made as a plain object: the
    // level has to check the class and not the name alone.
    other.m_pGeom = Object(m_pRoot, "Panties_Item_Box");
    handled = true;
    EXPECT_FALSE(level.CanTeskerOperateGenericAction(&other, handled));
    EXPECT_FALSE(handled) << "a geom of that name that is no item";
}

TEST_F(LevelControlM04M05M07, M05DartsRefillToTwelveAndTheAirgunGivesUpItsLastDart)
{
    kvntest::STestTesker* player = Player();
    ASSERT_NE(player, nullptr);
    player->ZTK3Inventory::Init2();
    ASSERT_NE(player->InventoryList(), nullptr);
    kvntest::STestLevelControl<M05> holder("LevelControlM05");
    M05& level = *holder;
    // The template stays inactive and serves as the kind of ammunition: the weapon refers to it,
    // and the box given to the player is recognised by it.
    auto* darts = static_cast<ZTK3ItemTemplateAmmo*>(m_pRoot->CreateGeom("Darts", ZTK3ItemTemplateAmmo::kClass, false));
    ASSERT_NE(darts, nullptr);
    darts->m_pBaseGeom->MakeInactive();
    auto* airgun = static_cast<ZItemWeapon*>(m_pRoot->CreateGeom("M05_Airgun_01", ZItemWeapon::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(airgun, nullptr);
    airgun->m_rAmmoTemplate = darts->GetRef();
    ASSERT_EQ(airgun->GetAmmoTemplate(), darts);
    level.m_rDartsWeapon = airgun->GetRef();
    level.m_rDartsInventoryItem = Ref("DartsInventoryItem");
    // Counts over everything the player has received so far, so the numbers expected below are
    // running totals.
    auto sent = [&](const char* msg) {
        return std::count(player->m_Commands.begin(), player->m_Commands.end(), Msg(msg));
    };
    const unsigned short add = Msg("MSG_ADDITEMTOINVENTORY"), remove = Msg("MSG_REMOVEITEMFROMINVENTORY");
    // For these two messages the test player also records the reference passed along and its
    // parent at that moment, since the box may be moved afterwards.
    player->m_RefCommandIds = {add, remove};
    // None carried: a new box of 12, made under the weapon, given to the player and hidden.
    level.Command(Msg("m05_pickupdarts"), nullptr);
    ASSERT_EQ(sent("MSG_ADDITEMTOINVENTORY"), 1);
    ASSERT_EQ(player->m_CommandRefs.size(), 1u);
    const auto [given, boxRef, boxParent] = player->m_CommandRefs[0];
    EXPECT_EQ(given, add);
    EXPECT_EQ(boxParent, airgun->GetRef()) << "the box given was made under the weapon";
    auto* box = dynamic_cast<ZItemAmmo*>(ZGEOM::RefToPtr(boxRef));
    ASSERT_NE(box, nullptr) << "the refill gave no ammunition";
    EXPECT_EQ(box->GetItemTemplate(), darts);
    EXPECT_EQ(box->GetNrProjectiles(), 12);
    EXPECT_TRUE(box->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden);
    ZTK3ItemAmmo* carried = player->GetInventoryAmmo(darts);
    // Carried with 3 left: back to 12, nothing given.
    if (!carried) {
        // The message only tells the player about the box. If it has not reached his list, the
        // test adds it, so that the next message finds darts carried.
        player->InventoryList()->Add(REF(box->GetRef()));
        carried = player->GetInventoryAmmo(darts);
    }
    ASSERT_NE(carried, nullptr);
    // The refill sets the number to 12 and does not add 12: from 3 it goes to 12, not to 15.
    carried->SetNrProjectiles(3);
    level.Command(Msg("m05_pickupdarts"), nullptr);
    EXPECT_EQ(carried->GetNrProjectiles(), 12);
    EXPECT_EQ(sent("MSG_ADDITEMTOINVENTORY"), 1);
    // Reloading the airgun: its darts item leaves the inventory only with at most one dart left.
    const struct {
        // The amounts run downwards: 12 and 2 remove nothing, 1 and 0 remove one item each, so the
        // total goes from 0 to 1 to 2.
        int m_iLeft;
        ZItemWeapon* m_pWeapon;
        int m_iRemoved;
    } reloads[] = {{12, airgun, 0}, {2, airgun, 0}, {1, airgun, 1}, {0, airgun, 2}};
    for (const auto& r : reloads) {
        carried->SetNrProjectiles(r.m_iLeft);
        level.OnTeskerReloadWeapon(r.m_pWeapon);
        EXPECT_EQ(sent("MSG_REMOVEITEMFROMINVENTORY"), r.m_iRemoved) << r.m_iLeft;
    }
    // One box given and two removals. The entries from index 1 on have to name the darts'
    // inventory item and not the box of ammunition.
    ASSERT_EQ(player->m_CommandRefs.size(), 3u);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(std::get<0>(player->m_CommandRefs[i]), remove);
        EXPECT_EQ(std::get<1>(player->m_CommandRefs[i]), level.m_rDartsInventoryItem) << "the darts item";
    }
    auto* pistol = static_cast<ZItemWeapon*>(m_pRoot->CreateGeom("Pistol", ZItemWeapon::m_OldClassInfo.m_lKey, false));
    // The pistol takes the same darts, and none are left by now, so the weapon itself is the one
    // condition that still differs.
    pistol->m_rAmmoTemplate = darts->GetRef();
    level.OnTeskerReloadWeapon(pistol);
    EXPECT_EQ(sent("MSG_REMOVEITEMFROMINVENTORY"), 2) << "only the airgun";
}

// The door's pose over its key frames against the numpy model of the animation (rtanim.py): for
// each frame's sample time, the position the model gives plus the door's base position and the
// door's offset, and the orientation of the model's quaternion times the door's base orientation
// (matrices as the engine stores them: the rows z, y, x); closing ends when the animation runs
// past its end, opening when it is back at 0.
constexpr const char* kGarageModel = R"(
import sys
sys.path.insert(0, sys.argv[1])
import numpy as np
import rtanim
anim = rtanim.MatPos(np.random.default_rng(20240513))
base = [float(v) for v in sys.argv[2:5]]
base_rows = np.array([float(v) for v in sys.argv[5:14]]).reshape(3, 3)[::-1]
offset = [0.0, -150.407, -164.82]
def rows(q):
    x, y, z, w = q
    return np.array([[1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)],
                     [2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)],
                     [2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)]])
for ticks in map(int, sys.argv[14:]):
    frame, ended = anim.frame(ticks, 0, False, 25.0, anim.FIRST, anim.LAST)
    s = min((frame - anim.FIRST) / anim.PER_SAMPLE, anim.SAMPLES - 1)
    pos, q = anim.pose(s)
    stored = (rows(q) @ base_rows)[::-1].flatten()
    print(-1.0 if ended else s, ' '.join('%.9g' % (np.float32(base[i]) + np.float32(pos[i]) + np.float32(offset[i])) for i in range(3)),
          ' '.join('%.9g' % v for v in stored))
)";

TEST_F(LevelControlM04M05M07, M05TheGarageDoorFollowsItsKeyFramesAsTheModelDoes)
{
    // The fixture runs the script, which writes the static data and the chunk; the model above
    // draws the same animation from the same script, so both sides work on equal key frames.
    kvntest::SceneFixture fixture("rtanim.py");
    ASSERT_TRUE(fixture.Ok());
    // The strings own the bytes. The database and the chunk point into them, so they have to live
    // until the animation is done.
    std::string staticBytes = fixture.File("static.bin");
    std::string chunkBytes = fixture.File("matpos.bin");
    m_pDb->m_pStaticBuffer = reinterpret_cast<uint8_t*>(staticBytes.data());
    m_pDb->m_lStaticSize = uint32_t(staticBytes.size());
    // The size is passed along so that the chunk can be checked against the end of the buffer;
    // null is the answer to one that does not fit.
    CHUNKFILE* chunk = CHUNKFILE::Bounded(reinterpret_cast<uint8_t*>(chunkBytes.data()), chunkBytes.size());
    ASSERT_NE(chunk, nullptr);
    kvntest::STestLevelControl<M05> holder("LevelControlM05");
    M05& level = *holder;
    ZGEOM* door = Object(m_pRoot, "GarageDoor");
    // A base turned 30 degrees about y, so that the order of the product shows.
    float turned[9];
    mrotaxis(30.0f, 0.0f, 1.0f, 0.0f, turned);
    const float base[3] = {10.0f, 20.0f, 30.0f};
    // The model is given this same pose as its base, so it has to be set before the animation
    // first moves the door.
    door->SetRootTM(turned, base);
    level.m_rGarageDoor = door->GetRef();
    level.Init();
    level.Init2();
    // The door's own key frames (a scene object's extra data would hold them).
    level.m_GarageAnim.Create(chunk, TIMETYPE(0), false, 25.0f);
    ASSERT_EQ(level.m_eGarageState, M05::eGClosing);
    std::vector<int32_t> ticks;
    std::vector<std::array<float, 3>> poses;
    std::vector<std::array<float, 9>> turns;
    std::vector<M05::EGarageState> states;
    // At most 40 frames of 41 ticks are 1640 ticks or 1.6 s, more than the 1.2 s of the animation;
    // a door that does not close fails the assertion below.
    for (int f = 0; f < 40 && level.m_eGarageState == M05::eGClosing; ++f) {
        // Read before the step, because FrameUpdate poses the door for the time reached so far and
        // adds the frame's time afterwards. Read after it, each pose would be compared with the
        // model one frame further on.
        ticks.push_back(int32_t(level.m_fGarageTime * 1024.0f));
        Step(41);
        level.FrameUpdate();
        float m[9], p[3];
        door->GetMatPos(m, p);
        poses.push_back({p[0], p[1], p[2]});
        turns.push_back({m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]});
        states.push_back(level.m_eGarageState);
    }
    ASSERT_EQ(level.m_eGarageState, M05::eGClosed) << "the animation ran past its end";
    // 1.2 s are about 1229 ticks, or some 30 steps of 41; with 20 or fewer the comparison would
    // cover too little of the movement.
    ASSERT_GT(ticks.size(), 20u) << "30 frames at 25 a second take 1.2 s";
    // Compares the first pose with the one half way, so that a door standing still cannot agree
    // with the model unnoticed.
    EXPECT_GT(std::fabs(poses[0][0] - poses[ticks.size() / 2][0]) + std::fabs(poses[0][2] - poses[ticks.size() / 2][2]), 1.0f)
        << "the door moves";
    // The order is fixed by the script: the path, three numbers of the base position, nine of the
    // base matrix, then any number of ticks. The position repeats the values of base.
    std::vector<std::string> argv = {"-c", kGarageModel, kvntest::FixturePath(""), "10", "20", "30"};
    for (float v : turned) {
        char text[32];
        // Nine significant digits bring a float back exactly, so the model starts from the same
        // matrix as the door.
        std::snprintf(text, sizeof text, "%.9g", double(v));
        argv.push_back(text);
    }
    for (int32_t t : ticks)
        argv.push_back(std::to_string(t));
    const kvntest::SProcessResult r = kvntest::RunPython(argv);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    for (size_t i = 0; i < ticks.size(); ++i) {
        float result = 0, x = 0, y = 0, z = 0;
        // A line holds the sample or -1, the position and nine matrix elements. They are read in
        // that order, and a short output fails here instead of leaving zeros to compare.
        ASSERT_TRUE(lines >> result >> x >> y >> z) << i;
        EXPECT_NEAR(poses[i][0], x, 1e-4f) << "frame " << i << " ticks " << ticks[i];
        EXPECT_NEAR(poses[i][1], y, 1e-4f) << "frame " << i;
        EXPECT_NEAR(poses[i][2], z, 1e-4f) << "frame " << i;
        for (int k = 0; k < 9; ++k) {
            float want = 0;
            ASSERT_TRUE(lines >> want) << i;
            EXPECT_NEAR(turns[i][k], want, 1e-4f) << "frame " << i << " element " << k;
        }
        // The frame whose sample is past the end closes the door.
        EXPECT_EQ(states[i] == M05::eGClosed, result == -1.0f) << "frame " << i;
    }
    // Opening plays it back from its end and ends open at the first frame.
    ASSERT_TRUE(level.OpenGarage());
    // 30 frames of 0.04 s: the time starts at the end of the animation and runs back to 0.
    EXPECT_FLOAT_EQ(level.m_fGarageTime, 30.0f * 0.04f);
    // 60 steps of 41 ticks are 2.4 s, twice what the opening takes.
    for (int f = 0; f < 60 && level.m_eGarageState == M05::eGOpening; ++f) {
        Step(41);
        level.FrameUpdate();
    }
    EXPECT_EQ(level.m_eGarageState, M05::eGOpened);
    // The database pointed into a string local to this test, so it is cleared before the string
    // goes.
    m_pDb->m_pStaticBuffer = nullptr;
    m_pDb->m_lStaticSize = 0;
}

TEST_F(LevelControlM04M05M07, M05TheBurnEmittersSitOnTheWifesBones)
{
    const int want[] = {14, 19, 24, 10, 9, 2, 17, 22, 3, 7, 14, 14};
    for (int j = 0; j < 12; ++j)
        EXPECT_EQ(M05::GetWifeBurnBones(j), want[j]) << j;
    // An index outside the table gets 14, the value of its first entry, instead of a read before
    // the table.
    EXPECT_EQ(M05::GetWifeBurnBones(-1), 14);
}

// ---- M07.

TEST_F(LevelControlM04M05M07, M07CountsFiveDistinctTargetsByGroupAndCompletesOnce)
{
    kvntest::STestLevelControl<M07> holder("LevelControlM07");
    M07& level = *holder;
    level.Init();
    const struct {
        // The group name and the flag its death sets, or null where the name must not count. The
        // names cover another case, a plural and a trailing blank: case is ignored, but the name
        // has to match as a whole.
        const char* m_pGroup;
        bool M07::*m_pFlag;
    } kills[] = {{"GAMBLER", &M07::m_bGamblerDead},
                 {"Gamblers", nullptr},
                 {"Gambler", &M07::m_bGamblerDead},
                 {"negotiator", &M07::m_bNegotiatorDead},
                 {"CrabGangBoss", &M07::m_bCrabGangBossDead},
                 {"CrabGangBoss ", nullptr},
                 {"Messenger", &M07::m_bMessengerDead}};
    for (const auto& k : kills) {
        // For a name that counts for nobody the five flags are added up before and after, so that
        // a flag set for the wrong person shows too. The second gambler leaves his flag as it was
        // and brings the five no nearer.
        const bool before[5] = {level.m_bGamblerDead, level.m_bNegotiatorDead, level.m_bCrabGangBossDead,
                                level.m_bMessengerDead, level.m_bPilotDead};
        level.CharacterKilled(InGroup(k.m_pGroup));
        if (k.m_pFlag)
            EXPECT_TRUE(level.*k.m_pFlag) << k.m_pGroup;
        else
            EXPECT_EQ(before[0] + before[1] + before[2] + before[3] + before[4],
                      level.m_bGamblerDead + level.m_bNegotiatorDead + level.m_bCrabGangBossDead + level.m_bMessengerDead +
                          level.m_bPilotDead)
                << k.m_pGroup << " counts for nobody";
        // A frame after each kill shows that completion does not come early; the pilot is missing
        // up to the end of the loop.
        level.FrameUpdate();
        EXPECT_FALSE(level.m_bAllTargetsDead);
        EXPECT_EQ(level.m_eMissionOutcome, ZTK3LevelControl::kOutcomeNone);
    }
    level.CharacterKilled(InGroup("Pilot"));
    EXPECT_TRUE(level.m_bAllTargetsDead);
    EXPECT_EQ(level.m_eMissionOutcome, ZTK3LevelControl::kOutcomeNone) << "not before the next frame";
    level.FrameUpdate();
    EXPECT_EQ(level.m_eMissionOutcome, ZTK3LevelControl::kOutcomeCompleted);
    EXPECT_EQ(level.m_eFadeState, 2);
    // Once: later frames leave the fade to run to its end, where the base completes the mission.
    level.m_eMissionOutcome = ZTK3LevelControl::kOutcomeNone;
    Step(102);
    level.FrameUpdate();
    EXPECT_EQ(level.m_eMissionOutcome, ZTK3LevelControl::kOutcomeNone) << "not completed again";
    EXPECT_EQ(level.m_eFadeState, 2);
    // At most 20 steps of about 0.1 s; a fade that does not end fails the check after the loop.
    for (int f = 0; f < 20 && level.m_eFadeState == 2; ++f) {
        Step(102);   // 0.1 s
        level.FrameUpdate();
    }
    EXPECT_EQ(level.m_eFadeState, 0) << "the fade ends";
    EXPECT_FLOAT_EQ(level.m_fFadeBlend, 1.0f);
    EXPECT_EQ(level.m_eMissionOutcome, ZTK3LevelControl::kOutcomeCompleted) << "MissionCompleted2 ran";
}

TEST_F(LevelControlM04M05M07, M07SavesNoKillsAndInitClearsThem)
{
    kvntest::STestLevelControl<M07> quiet("LevelControlM07");
    kvntest::STestLevelControl<M07> killed("LevelControlM07");
    quiet->Init();
    killed->Init();
    killed->CharacterKilled(InGroup("Gambler"));
    killed->CharacterKilled(InGroup("Pilot"));
    // Without two flags really set, the equal images below would prove nothing.
    ASSERT_TRUE(killed->m_bGamblerDead && killed->m_bPilotDead);
    // The image of a level with two kills is that of one with none.
    const std::string bytes = kvntest::LevelControlSave(*killed);
    EXPECT_EQ(bytes, kvntest::LevelControlSave(*quiet));
    // A loaded game runs Init before the restore: every flag clear, two more kills complete nothing.
    killed->Init();
    // The order matters: the save holds no kills, so a restore alone would leave the old flags
    // standing.
    ASSERT_TRUE(kvntest::LevelControlLoad(*killed, bytes));
    EXPECT_FALSE(killed->m_bGamblerDead || killed->m_bNegotiatorDead || killed->m_bCrabGangBossDead ||
                 killed->m_bMessengerDead || killed->m_bPilotDead || killed->m_bAllTargetsDead);
    // These three and the two from before the load would make five. That the mission is not
    // completed shows that the old kills are gone.
    killed->CharacterKilled(InGroup("Negotiator"));
    killed->CharacterKilled(InGroup("CrabGangBoss"));
    killed->CharacterKilled(InGroup("Messenger"));
    killed->FrameUpdate();
    EXPECT_EQ(killed->m_eMissionOutcome, ZTK3LevelControl::kOutcomeNone);
}

// ---- The three classes' lists and music.

TEST_F(LevelControlM04M05M07, ThePropertyListsHoldTheScenesEntriesThenTheSavedFields)
{
    const struct {
        const RTP::ZPropertyInfo* m_pInfo;
        // The number of entries each class adds itself. A property added to one of the lists, or
        // moved between scene and save, has to be followed here.
        int m_iScene, m_iSave;
    } lists[] = {{&M04::Info, 31, 11}, {&M05::Info, 25, 7}, {&M07::Info, 6, 0}};
    for (const auto& l : lists) {
        // The lists are chained to that of the base class, whose entries are not counted below.
        EXPECT_EQ(l.m_pInfo->m_pBase, &ZTK3LevelControl::Info);
        int scene = 0, save = 0;
        bool savedYet = false;
        for (const RTP::ZPropertyBase* node = l.m_pInfo->m_pFirst; node; node = node->m_pNext) {
            // An entry with the scene's mask counts as a scene entry, any other as a saved field.
            // M07 has none of the latter, which fits its kills not being saved.
            if (node->m_lMask == RTP::kSceneStream) {
                ++scene;
                EXPECT_FALSE(savedYet) << l.m_pInfo->m_pClassName << ": scene entries come first";
            } else {
                ++save;
                savedYet = true;
            }
        }
        EXPECT_EQ(scene, l.m_iScene) << l.m_pInfo->m_pClassName;
        EXPECT_EQ(save, l.m_iSave) << l.m_pInfo->m_pClassName;
    }
}

// The text goes into the golden log as it stands, so a change of its wording or order means a new
// log.
std::string DescribeM04M05M07(const MCM04M05M07& music)
{
    std::ostringstream out;
    out << " ev=" << (music.m_bEventPending ? std::to_string(music.m_EventSlot.m_iMusic) : "-") << " loc=";
    // Bounded by the size of the array as well as by the count, so that a count beyond the list
    // does not read past its end.
    for (int i = 0; i < music.m_iLocationCount && i < MCM04M05M07::kListSize; ++i)
        out << (i ? "," : "") << music.m_aLocationList[i].m_iMusic << "/" << music.m_aLocationList[i].m_fVolume;
    out << " prevent=" << music.m_bActionPrevented << " idle=" << music.m_bIdleEnabled << "/" << music.m_fIdleDelay
        << " hold=" << music.m_fActionHold << " mode=" << music.m_eMode;
    return out.str();
}

TEST_F(LevelControlM04M05M07, TheMusicCallbacksDecisionsMatchTheGoldenLog)
{
    kvntest::STestTesker* player = Player();
    ASSERT_NE(player, nullptr);
    // Each state sets what the callbacks' choices hang on: the music playing, the location and
    // music before, the times played, the outfit and whether the agent is drugged.
    struct SState {
        const char* m_pName;
        bool m_bPlaying;
        int m_iCurrent;
        int m_iPrevLocation;
        int m_iPrevMusic;
        int m_iTimesPlayed;
        const char* m_pDisguise;
        bool m_bDrugged;
    } const states[] = {
        {"quiet", false, 0, 0, 63, 0, "TeskerTemplate", false},
        {"from1", false, 0, 1, 7, 0, "M04_Patient_01", false},
        {"from8", true, 9, 8, 8, 1, "GarbageMan", true},
        {"from8quiet", false, 0, 8, 8, 0, "M04_Patient_01", false},
        {"from11", false, 11, 11, 7, 2, "Garbage_Patient", false},
        {"playing", true, 28, 3, 8, 1, "Clown", true},
    };
    std::ostringstream log;
    for (const SState& st : states) {
        player->m_pCurrentOutfit = Object(m_pRoot, st.m_pDisguise);
        kvntest::STestLevelControl<M04> m04("LevelControlM04");
        kvntest::STestLevelControl<M05> m05("LevelControlM05");
        kvntest::STestLevelControl<M07> m07("LevelControlM07");
        // Puts the controller into the given state before a callback runs. The callbacks change
        // it, so it is set up afresh for each location, and a line in the log does not depend on
        // the one before.
        auto prepare = [&](ZTK3LevelControl& level, unsigned location) -> MCM04M05M07& {
            MCM04M05M07& music = level.GetMusicController();
            Quiet(music);
            music.m_eMode = MCM04M05M07::eLocation;
            music.m_bMusicPlaying = st.m_bPlaying;
            music.m_CurrentEntry = MCM04M05M07::SPlayListEntry();
            music.m_CurrentEntry.m_iMusic = st.m_iCurrent;
            // The entry counts as a location's music only while something is playing.
            music.m_CurrentEntry.m_lFlags = st.m_bPlaying ? MCM04M05M07::kLocationEntry : 0;
            music.m_iPrevLocation = st.m_iPrevLocation;
            music.m_iLocation = int32_t(location);
            music.m_iPrevMusic = st.m_iPrevMusic;
            music.m_bActionPrevented = false;
            music.m_bIdleEnabled = false;
            music.m_fIdleDelay = 2.0f;
            music.m_fActionHold = 5.0f;
            for (MCM04M05M07::SMusic& row : music.m_aMusic)
                row.m_iTimesPlayed = st.m_iTimesPlayed;
            // Static and shared, so it is set here, right before the call, and not once for each
            // state, where making a new level control could have changed it.
            M04::s_Music_M04_DruggedAgent = st.m_bDrugged;
            return music;
        };
        struct SClass {
            const char* m_pCode;
            ZTK3LevelControl* m_pLevel;
            MCM04M05M07::LocationCallback m_pfnLocation;
            MCM04M05M07::StoppedCallback m_pfnStopped;
            MCM04M05M07::IdleCallback m_pfnIdle;
        } const classes[] = {
            {"M04", m04.get(), &M04::MusicCallBackLocation04, &M04::MusicCallBackStopped04, &M04::MusicCallBackIdle04},
            {"M05", m05.get(), &M05::MusicCallBackLocation05, &M05::MusicCallBackStopped05, &M05::MusicCallBackIdle05},
            {"M07", m07.get(), nullptr, nullptr, nullptr},
        };
        for (const SClass& c : classes) {
            // The callbacks each class installs.
            c.m_pLevel->MusicInit();
            MCM04M05M07& installed = c.m_pLevel->GetMusicController();
            // Three digits, 1 for each callback that is the one expected. For M07 the comparison
            // is with null, so a 1 there means that nothing is installed.
            log << c.m_pCode << " " << st.m_pName << " installs " << (installed.m_pLocationCallback == c.m_pfnLocation)
                << (installed.m_pStoppedCallback == c.m_pfnStopped) << (installed.m_pIdleCallback == c.m_pfnIdle) << "\n";
            if (!c.m_pfnLocation)
                continue;
            kvntest::LogMusicCallbacks(
                log, std::string(c.m_pCode) + " " + st.m_pName,
                [&](unsigned location) -> MCM04M05M07& { return prepare(*c.m_pLevel, location); }, DescribeM04M05M07,
                c.m_pfnLocation, c.m_pfnStopped, {9, 11, 23, 47}, 3);
            for (unsigned location : {3u, 5u}) {
                MCM04M05M07& music = prepare(*c.m_pLevel, location);
                // The answer is taken first and the controller described afterwards, so the log
                // holds the state that the idle callback leaves behind.
                const int answer = c.m_pfnIdle(music);
                log << c.m_pCode << " " << st.m_pName << " idle at " << location << " -> " << answer << DescribeM04M05M07(music)
                    << "\n";
            }
        }
    }
    // The outfit and the static flag outlive the level controls of this test, so both are put back
    // before the next one runs.
    player->m_pCurrentOutfit = nullptr;
    M04::s_Music_M04_DruggedAgent = false;
    kvntest::ExpectGoldenLog(log.str(), "campaign/levelcontrolm04m05m07music.log");
}

}  // namespace
