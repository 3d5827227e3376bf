// Fire alarms, fireworks and collision damage: an alarm rings its duration or for good with its
// bells and boxes; a box's rockets follow its delay and keep its orientation in a cone of 0;
// a group without interval launches every 60 s; a resting object with speed damage hurts no one.
#include "game/objects/collisiondamage.h"
#include "game/objects/firealarm.h"
#include "game/objects/firework.h"

#include "engine/events/action.h"
#include "engine/objects/zsndobj.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/messageresolver.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3actordamage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace alarmfireworktest {

// One set of resolvers serves all tests here. SetUp calls ResolveAll before a test reads Id(), and
// both the watch's comparisons and the commands the tests send rely on that.
ZMessageResolver s_msgAfHit("ProjectileHit");
ZMessageResolver s_msgAfActivate("Activate");
ZMessageResolver s_msgAfForGood("ActivateForGood");
ZMessageResolver s_msgAfSoundOn("ActivateSound");
ZMessageResolver s_msgAfSoundOff("DeactivateSound");
ZMessageResolver s_msgAfHide("ActionHide");
ZMessageResolver s_msgAfShow("ActionShow");
ZMessageResolver s_msgAfGroup("MSG_ACTIVATEFIREWORKGROUP");

// All watches write to this one log, so the order of messages across different objects can be
// compared too. It is a static that outlives a test, which is why SetUp empties it and the alarm
// test clears it between phases.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> s;
    return s;
}

// Notes "name message" for the messages above, and a damage record's kind, amount and last word.
struct SAfWatch : ZBaseConRout {
    int Command(unsigned short id, void* data) override
    {
        const std::string name = m_pGeom->GetName();
        const struct {
            ZMessageResolver* msg;
            const char* text;
        } known[] = {{&s_msgAfSoundOn, "ActivateSound"}, {&s_msgAfSoundOff, "DeactivateSound"},
                     {&s_msgAfHide, "ActionHide"},       {&s_msgAfShow, "ActionShow"},
                     {&s_msgAfGroup, "Group"}};
        // An id of 0 never matches, so a resolver whose Id() is 0 can't turn an unrelated command
        // into an entry.
        for (const auto& k : known)
            if (id != 0 && id == k.msg->Id())
                Heard().push_back(name + " " + k.text);
        // The record is copied out of the untyped pointer before it is read, and a hit without
        // data leaves no entry. The amount is cut to a whole number: 30.0 is noted as 30.
        if (id != 0 && id == s_msgAfHit.Id() && data) {
            ZTK3Damage record;
            std::memcpy(&record, data, sizeof record);
            Heard().push_back(name + " hit " + std::to_string(record.m_eKind) + " " +
                              std::to_string(int(record.m_fAmount)) + " " + std::to_string(record.m_lPad1));
        }
        return 0;
    }
};
const ZRoutineRegistration<SAfWatch> s_AfWatch("ZGEOM_KvnAlarmWatch", "KvnAlarmWatch", "ZGEOM", 32);

class AlarmFirework : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        Heard().clear();
    }
    template <class T>
    T* Routine(ZGEOM* host, const char* name)
    {
        // The default status is 0 just while the routine is added and 5 again for whatever is
        // added later. The caller then fills in the fields and calls DoInit itself. The cast is
        // unchecked, so T has to match the class registered under the name.
        ZEventBase::m_DefaultStatus = 0;
        auto* routine = static_cast<T*>(host->AddEvent(name));
        ZEventBase::m_DefaultStatus = 5;
        return routine;
    }
    static void PlaceObject(ZGEOM* geom, float x)
    {
        const float at[3] = {x, 0.0f, 0.0f};
        geom->SetWorldPosition(at);
        EngineGeomControl.UpdateMovedGeoms();
    }
    static bool Updating(ZEventBase* e) { return e->m_lEventFlags & ZEventBase::kFrameUpdate; }
};

TEST_F(AlarmFirework, AnAlarmRingsItsDurationOrForGoodWithItsBellsAndBoxes)
{
    ZGROUP* floor = Group(m_pRoot, "Floor");
    // The alarm sits in an editor group below Floor, the box beside that group and the bell in a
    // group of its own, so the counts of 1 below show that both are found outside the alarm's own
    // parent.
    auto* editor = static_cast<ZGROUP*>(floor->CreateGeom("Edit", ZEditorGroup::m_OldClassInfo.m_lKey, false));
    ZGEOM* alarmGeom = Object(editor, "FireAlarm_01");
    ZGEOM* box = Object(floor, "al03_utilitiesbox_c_02");  // any case
    ZGROUP* bellGroup = Group(floor, "Bells");
    ZGEOM* bell = bellGroup->CreateGeom("AlarmSound_A", ZSNDOBJ::m_OldClassInfo.m_lKey, false);
    // It has a bell's name prefix but is no ZSNDOBJ, so it must not raise the bell count and its
    // watch must stay silent.
    ZGEOM* plain = Object(floor, "AlarmSound_NotASound");
    ASSERT_TRUE(bell && bell->IsA<ZSNDOBJ>());
    auto* action = static_cast<ZAction*>(ZEventBase::DoInit(box->AddEvent("Action")));
    ASSERT_NE(action, nullptr);
    // The watches have to be on before the alarm's DoInit, because the init itself sends the first
    // two messages checked below.
    for (ZGEOM* g : {box, bell, plain})
        g->AddEvent("KvnAlarmWatch");
    auto* alarm = Routine<ZFireAlarm>(alarmGeom, "FireAlarm");
    alarm->m_iDuration = 20;
    ZEventBase::DoInit(alarm);
    EXPECT_EQ(alarm->m_Switches.Count(), 1);
    EXPECT_EQ(alarm->m_Bells.Count(), 1);
    EXPECT_EQ(static_cast<unsigned long>(action->m_rTarget), alarmGeom->GetRef());
    // Told it is off at the start.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"al03_utilitiesbox_c_02 ActionShow", "AlarmSound_A DeactivateSound"}));
    EXPECT_FALSE(Updating(alarm));

    Heard().clear();
    alarmGeom->SendCommand(s_msgAfActivate.Id(), nullptr, nullptr);
    EXPECT_TRUE(Updating(alarm));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"al03_utilitiesbox_c_02 ActionHide", "AlarmSound_A ActivateSound"}));
    Heard().clear();
    // A step of 256 ticks is a quarter of a second at 1024 ticks a second, so 76 steps make 19 s;
    // the next four reach the duration of 20 s.
    for (int i = 0; i < 19 * 4; ++i) {
        Step(256);
        alarm->FrameUpdate();
    }
    EXPECT_TRUE(Updating(alarm)) << "19 s: still ringing";
    EXPECT_TRUE(Heard().empty());
    for (int i = 0; i < 4; ++i) {
        Step(256);
        alarm->FrameUpdate();
    }
    EXPECT_FALSE(Updating(alarm)) << "20 s: stopped";
    EXPECT_EQ(Heard(), (std::vector<std::string>{"al03_utilitiesbox_c_02 ActionShow", "AlarmSound_A DeactivateSound"}));

    alarmGeom->SendCommand(s_msgAfForGood.Id(), nullptr, nullptr);
    EXPECT_EQ(alarm->m_iDuration, 0);
    // This runs 400 s, twenty times the earlier duration. The command has set m_iDuration to 0,
    // which therefore must not count as a time that has already run out.
    for (int i = 0; i < 400; ++i) {
        Step(1024);
        alarm->FrameUpdate();
    }
    EXPECT_TRUE(Updating(alarm)) << "for good: never stops";
}

// Five rockets half a second apart from the group message on, the first at once; a cone of 0
// keeps the box's orientation; then the box rests.
TEST_F(AlarmFirework, ABoxLaunchesItsSeriesAtItsDelayAndAConeOfZeroKeepsItsAxis)
{
    ZGEOM* rocket = Object(m_pRoot, "Rocket");
    ZGEOM* boxGeom = Object(m_pRoot, "Box");
    // A quarter turn, not the identity, so a copy that lost the box's orientation would fail the
    // matrix check at the end.
    const float turn[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
    const float at[3] = {100.0f, 0.0f, 0.0f};
    boxGeom->SetRootTM(turn, at);
    EngineGeomControl.UpdateMovedGeoms();
    auto* box = Routine<CFireworkBox>(boxGeom, "FireworkBox");
    box->m_rRocket = rocket->GetRef();
    box->m_nShots = 5;
    box->m_fShotDelay = 0.5f;
    box->m_bLaunchAtOnce = true;
    // Without an offset the copies are expected at the box's own position, x = 100.
    box->m_fLaunchOffset = 0.0f;
    ZEventBase::DoInit(box);
    EXPECT_TRUE(rocket->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive) << "the template waits hidden";
    EXPECT_FALSE(Updating(box));
    boxGeom->SendCommand(s_msgAfGroup.Id(), nullptr, nullptr);
    EXPECT_TRUE(Updating(box));
    const int32_t start = m_pSys->m_FrameTime.secs;
    std::vector<float> launches;
    size_t children = Children(m_pRoot).size();
    // The update comes before the step, so the first launch is noted at time 0. A launch shows as
    // a new child of the root. The limit of 200 frames is a little over 3 s, enough for four
    // delays of about half a second.
    for (int frame = 0; frame < 200 && Updating(box); ++frame) {
        box->FrameUpdate();
        if (Children(m_pRoot).size() > children) {
            children = Children(m_pRoot).size();
            launches.push_back(float(m_pSys->m_FrameTime.secs - start) / 1024.0f);
        }
        Step(16);  // 64 frames a second
    }
    ASSERT_EQ(launches.size(), 5u);
    EXPECT_FALSE(Updating(box));
    EXPECT_FLOAT_EQ(launches[0], 0.0f);
    for (size_t i = 1; i < launches.size(); ++i) {
        // The delay has to be exceeded, not just reached: 0.5 s is exactly 32 frames, so the next
        // rocket leaves on the 33rd, after 33/64 = 0.515625 s, which is also the upper bound.
        EXPECT_GT(launches[i] - launches[i - 1], 0.5f) << i;
        EXPECT_LE(launches[i] - launches[i - 1], 0.5f + 1.0f / 64.0f) << i;
    }
    // Every copy stands at the box with its orientation.
    for (ZBaseGeom* r = m_pRoot->m_pFirstChild; r; r = r->Next()) {
        // The template and the box are children of the root as well, and they are skipped so that
        // just the launched copies are compared.
        if (r->m_pGeom == rocket || r->m_pGeom == boxGeom || !r->m_pGeom->IsA<kvntest::STestGeom>())
            continue;
        float m[9], p[3];
        r->m_pGeom->GetRootTM(m, p);
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(m[k], turn[k], 1e-5f) << k;
        EXPECT_NEAR(p[0], 100.0f, 1e-3f);
    }
}

TEST_F(AlarmFirework, AGroupWithoutIntervalLaunchesEverySixtySeconds)
{
    ZGROUP* group = Group(m_pRoot, "Show");
    ZGEOM* child = Object(group, "Box");
    child->AddEvent("KvnAlarmWatch");
    auto* controller = Routine<CFireworkGroupController>(group, "FireworkGroupController");
    ZEventBase::DoInit(controller);
    EXPECT_FLOAT_EQ(controller->m_fInterval, 60.0f);
    const int32_t start = m_pSys->m_FrameTime.secs;
    std::vector<float> launches;
    // 181 s leave room for three launches and no fourth: each interval may run one frame over, so
    // the third comes at 3 * 961 = 2883 frames at the latest, out of 2896.
    for (int frame = 1; frame <= 181 * 16; ++frame) {
        Step(64);  // 16 frames a second
        controller->FrameUpdate();
        if (size_t(std::count(Heard().begin(), Heard().end(), "Box Group")) > launches.size())
            launches.push_back(float(m_pSys->m_FrameTime.secs - start) / 1024.0f);
    }
    ASSERT_EQ(launches.size(), 3u);
    // Starting from 0 puts the first launch under the same check: it too comes after a full
    // interval, not at the start.
    float last = 0.0f;
    for (float t : launches) {
        EXPECT_GT(t - last, 60.0f) << t;
        EXPECT_LE(t - last, 60.0f + 1.0f / 16.0f) << t;
        last = t;
    }
}

// Speed damage on an object standing still: nothing, even with a base damage; moved 100 units:
// base plus 100 times the speed damage, kind 10, the contact in the record's last word.
TEST_F(AlarmFirework, CollisionDamageFromAStillObjectWithSpeedDamageIsNothing)
{
    ZGEOM* crate = Object(m_pRoot, "Crate");
    ZGEOM* victim = Object(m_pRoot, "Victim");
    victim->AddEvent("KvnAlarmWatch");
    auto* damage = Routine<ZCollisionDamage>(crate, "CollisionDamage");
    damage->m_fDamageBase = 5.0f;
    damage->m_fSpeedDamage = 0.25f;
    ZEventBase::DoInit(damage);
    EXPECT_FALSE(Updating(damage)) << "off without m_bStartOn";
    // The crate has not moved since DoInit, so the distance is 0, and the base damage of 5 must
    // not get through alone.
    damage->SendDamageMessage(victim, 3);
    EXPECT_TRUE(Heard().empty());
    // No FrameUpdate runs between the move and the message, so the distance is still measured from
    // the old place: 5 + 100 * 0.25 = 30.
    PlaceObject(crate, 100.0f);
    damage->SendDamageMessage(victim, 3);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Victim hit 10 30 3"}));
    crate->SendCommand(s_msgAfActivate.Id(), nullptr, nullptr);
    EXPECT_TRUE(Updating(damage));
    // A frame with no one in its box remembers where it stands.
    damage->FrameUpdate();
    EXPECT_FLOAT_EQ(damage->m_vLastPos[0], 100.0f);
}

}  // namespace alarmfireworktest
