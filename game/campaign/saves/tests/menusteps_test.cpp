// The profile and save steps of the menus against a save device whose answers the test sets: the
// step machine's timing (message, action on the third frame, the two-second wait, the menu-timer
// option) and the input dialogs it forbids, the follow-up window each step opens for each status,
// the profile and slot lists, the boot check's texts and the profile name entry.
#include "game/campaign/saves/deviceelements.h"
#include "game/campaign/saves/gamesteps.h"
#include "game/campaign/saves/profilenameentry.h"
#include "game/campaign/saves/profilesteps.h"
#include "game/campaign/saves/savelists.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "game/gui/menus/tests/menuflowtest.h"
#include "engine/scene/baseconrout.h"
#include "host/input/sysinput.h"
#include "host/sysfilesdl.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Every operation answers the status set for it (0 when none is set).
class SSaveStepDevice : public ZTK3SavePS2 {
public:
    explicit SSaveStepDevice(ZTK3GameData* game) : ZTK3SavePS2(game) {}
    // Logs the operation before looking up its status, so a failing call shows in m_Calls too. The
    // lookup uses find, which leaves m_Status without new entries for operations a test never set.
    int Answer(const std::string& op)
    {
        m_Calls.push_back(op);
        const auto it = m_Status.find(op);
        return it == m_Status.end() ? 0 : it->second;
    }
    int GetStatus() override { return m_iStatus; }
    bool CheckSaveDevice() override { return m_bCheck; }
    bool ProfileOnSaveDevice() override { return m_bOnDevice; }
    bool SaveDeviceChangeSinceLastSave() override { return m_bChanged; }
    int DoSaveDeviceCheck() override { return Answer("DoSaveDeviceCheck"); }
    // The "?" marks a call that only checks, so a test can give the check and the real operation
    // different statuses and see in m_Calls which of them ran. LoadGame and Format do the same;
    // the other operations ignore their flag and log one name.
    int CreateNewProfile(bool check) override { return Answer(check ? "CreateNewProfile?" : "CreateNewProfile"); }
    int LoadProfile(bool) override { return Answer("LoadProfile"); }
    int SaveProfile(bool) override { return Answer("SaveProfile"); }
    int DeleteProfile(bool) override { return Answer("DeleteProfile"); }
    int SaveGame(bool) override { return Answer("SaveGame"); }
    int LoadGame(bool check) override { return Answer(check ? "LoadGame?" : "LoadGame"); }
    int EnumerateGames(bool) override { return Answer("EnumerateGames"); }
    int Format(bool check) override { return Answer(check ? "Format?" : "Format"); }
    // The number the boot check puts into its text, as in "37 of %d %x".
    int GetSaveGameSize() override { return 37; }
    // Not logged in m_Calls; the boot test sets m_iBoot directly.
    int BootCheck() override { return m_iBoot; }

    std::map<std::string, int> m_Status;
    std::vector<std::string> m_Calls;
    // The status a step reads without running an operation. It is separate from m_Status, so a
    // test can change the device under a waiting step while the answers stay the same.
    int m_iStatus = kSaveReady;
    int m_iBoot = 0;
    // True sends the steps through their timed states; false makes the enumerate, new-profile and
    // load-game checks answer in their first update.
    bool m_bCheck = true;
    bool m_bOnDevice = true;
    bool m_bChanged = true;
};

// Records what the steps allow of the input system's dialogs.
class SSaveStepInput : public ZSysInput {
public:
    // Keeps the calls in order, so a test can see the ban at setup followed by the release at the
    // end, and not just the last value.
    void IsDialogAllowed(bool allowed) override { m_Allowed.push_back(allowed); }
    void SetActiveController(int) override {}
    bool SetTimeoutCallback(void (*)(), int) override { return false; }
    void UnSetTimeoutCallback() override {}
    bool IsControllerConnected(uint8_t) override { return false; }
    std::vector<bool> m_Allowed;
};

// Counts the "ProfileLoaded" messages its geom hears.
class SSaveStepMonitor : public ZBaseConRout {
public:
    void CopyData(ZEventBase*) override {}
    int Command(unsigned short id, void*) override
    {
        // The id is tested first because a message id of 0 would otherwise match if the name
        // itself resolved to 0.
        if (id && id == LevelMission::MessageId("ProfileLoaded"))
            ++m_iLoaded;
        return 0;
    }
    int m_iLoaded = 0;
};
// Registers the routine under the name that AddEvent("SaveStepMonitor") asks for in the monitor
// test.
const ZRoutineRegistration<SSaveStepMonitor> s_SaveStepMonitor("ZGEOM_SaveStepMonitor", "SaveStepMonitor", "ZGEOM",
                                                                ZEventBase::kCommand);

// Each entry serves both as a window that SetUp adds and as an attribute name that ReadStep fills
// with the same text. A step that gains a new follow-up window needs its name here, or the tests
// can't see it open.
const char* const kSaveStepWindows[] = {
    "Saves", "LoadErrorMenu", "NoSaveDataMenu", "MCUnformattedMenu", "MCNotAvailableMenu", "ProfileExistsMenu",
    "NoAvailableProfilesMenu", "MCInsufficientSpaceMenu", "SaveErrorMenu", "CorruptDataMenu", "DeleteErrorMenu",
    "OverwriteSaveDataMenu", "WriteSaveDataMenu", "CreateNewProfileMenu", "NoProfileMenu", "DataCorruptMenu",
    "NoSaveDataPresetMenu", "FormatSuccessMenu", "FormatFailureMenu", "EmptyProfileNameMenu", "CreateProfileMenu",
    "DeleteConfirmationMenu", "SlotEmpty", "SlotUsed", "NextMenu", "Boot"};

// Puts the fake device and input system in place of the real ones and drives the steps update by
// update. Tests read the outcome from the window stack, the device's call log and the recorded
// dialog permissions.
class SaveMenuSteps : public MenuFlow {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the lines below use the game, system and windows it
        // provides.
        MenuFlow::SetUp();
        for (const char* name : kSaveStepWindows)
            AddWindow(name, false);
        m_pDevice = new SSaveStepDevice(m_pGame.get());
        // The game's own device is deleted before the fake takes its place. From then on the
        // game's pointer holds the fake, and m_pDevice is a second pointer that TearDown does not
        // delete.
        delete m_pGame->m_pSaveDevice;
        m_pGame->m_pSaveDevice = m_pDevice;
        m_pOldInput = SysInput::instance;
        SysInput::instance = &m_Input;
        // A quarter second is exact in binary, so the frame counts expected from the two-second
        // wait come out the same on each run.
        m_pSys->m_fActualTimeDelta = 0.25f;
        // This flag is static and outlives a test; clearing it lets the default-profile test see a
        // first run whatever ran before.
        ZGUISaveGame::s_bDefaultProfileMade = false;
    }
    void TearDown() override
    {
        // The global must stop pointing at m_Input before the fixture that holds it is destroyed.
        SysInput::instance = m_pOldInput;
        // Options set by one test would otherwise shorten the waits or add a default profile in
        // the next.
        m_pSys->RemoveOption("DisableMenuTimers");
        m_pSys->RemoveOption("CreateDefaultProfile");
        MenuFlow::TearDown();
    }
    // Reads the attributes (name, value, ...) into the element.
    static void Read(IGUIElement& element, std::vector<const char*> attributes)
    {
        // The attribute list ends with a null pointer. The vector is passed by value, so the
        // terminator goes into a copy and the caller's list stays as it was.
        attributes.push_back(nullptr);
        element.readParams(attributes.data(), nullptr);
    }
    // Every routed window attribute of the steps names the window of that name; "Window" is "Saves".
    static void ReadStep(ZLoadSaveStateMachine& step, const char* message)
    {
        // "Window" is where a step goes when it completes, so "Saves" on top of the stack means
        // that no follow-up window took over.
        std::vector<const char*> a = {"Window", "Saves"};
        for (const char* name : kSaveStepWindows)
            a.insert(a.end(), {name, name});
        // The message attribute decides which state runs: "CheckMessage" the check,
        // "ActionMessage" the action. With null neither is set, and the step falls back to its
        // check state.
        if (message)
            a.insert(a.end(), {message, "Msg"});
        Read(step, a);
    }
    // Frames until the step finished or completed (its state past the last); -1 after `limit`.
    int Run(ZLoadSaveStateMachine& step, int limit = 40)
    {
        // Starts from an empty stack, so what Top returns afterwards was opened by this run. The
        // close takes effect in the frame update, which therefore has to come before Setup.
        m_pSystem->CloseWindow(true);
        m_pSystem->FrameUpdate();
        // Setup starts the step afresh, which lets a test run the same object several times.
        step.Setup(nullptr, nullptr, nullptr);
        for (int frame = 1; frame <= limit; ++frame) {
            step.Update(false);
            // A step can end in two ways: m_bFinished when it leaves early, as for a follow-up
            // window, or kDone after its last state. Waiting for one alone would miss the other
            // and run to the limit.
            if (step.m_bFinished || step.m_iState == ZLoadSaveStateMachine::kDone) {
                // Windows the step asked for reach the stack in this update; without it Top would
                // still show the old state.
                m_pSystem->FrameUpdate();
                return frame;
            }
        }
        return -1;
    }
    // An empty stack gives an empty string, which the tests compare against to show that nothing
    // was opened.
    std::string Top()
    {
        const std::vector<std::string> stack = Stack();
        return stack.empty() ? std::string() : stack.back();
    }

    SSaveStepDevice* m_pDevice = nullptr;
    SSaveStepInput m_Input;
    ZSysInput* m_pOldInput = nullptr;
};

TEST_F(SaveMenuSteps, AStepShowsItsMessageActsOnTheThirdFrameAndWaitsTwoSeconds)
{
    UseTexts("{'AllLevels': {'Interface': {'Msg': {'text': 'Saving the profile'}}}}");
    ZSaveProfile step;
    ReadStep(step, "ActionMessage");
    // Driven by hand, not through Run, because the test looks at the step between updates.
    step.Setup(nullptr, nullptr, nullptr);
    EXPECT_EQ(step.m_iState, ZLoadSaveStateMachine::kAction) << "the first state with a message";
    EXPECT_EQ(m_Input.m_Allowed, std::vector<bool>{false});
    step.Update(false);   // the first update only checks
    EXPECT_STREQ(step.m_Shown.c_str(), "");
    // The message appears in this second update. The third and fourth do nothing, and the fifth,
    // the third one after the message, calls the device.
    step.Update(false);
    EXPECT_STREQ(step.m_Shown.c_str(), "Saving the profile");
    step.Update(false);
    step.Update(false);
    EXPECT_TRUE(m_pDevice->m_Calls.empty()) << "nothing before the third frame";
    step.Update(false);
    EXPECT_EQ(m_pDevice->m_Calls, std::vector<std::string>{"SaveProfile"});
    // Frame time counts from the second update: more than 2.0 s have passed on the tenth.
    int frame = 5;
    // The limit of 40 ends the loop if the step never completes; the count below then fails
    // instead of the test hanging.
    while (step.m_iState != ZLoadSaveStateMachine::kDone && frame < 40) {
        step.Update(false);
        ++frame;
    }
    // Updates 2 to 9 add 8 * 0.25 = 2.0 s, which is not yet more than 2.0; the tenth makes it 2.25
    // s and ends the wait.
    EXPECT_EQ(frame, 10);
    m_pSystem->FrameUpdate();
    EXPECT_EQ(Top(), "Saves");
    EXPECT_EQ(m_Input.m_Allowed, (std::vector<bool>{false, true})) << "dialogs come back at the end";
    // Releasing the step must leave dialogs allowed. Checking just the last entry leaves open
    // whether the release reports it a second time.
    step.ReleaseResources(nullptr);
    EXPECT_EQ(m_Input.m_Allowed.back(), true);
}

TEST_F(SaveMenuSteps, AStepWithoutMessagesRunsItsCheckStateAndTheTimerOptionSkipsTheWait)
{
    ZSaveProfile step;
    ReadStep(step, nullptr);
    // The same ten updates as with a message: the timing does not depend on there being a text to
    // show.
    EXPECT_EQ(Run(step), 10);
    EXPECT_TRUE(m_pDevice->m_Calls.empty()) << "only the check state ran, and it has no work";
    EXPECT_EQ(Top(), "Saves");
    m_pSys->SetOption("DisableMenuTimers", "1");
    // The action falls on update 5 and the step is done on update 6; with the wait it would be
    // update 10.
    EXPECT_EQ(Run(step), 6) << "right after the action";
}

// One row of the routing table: the step to make, the state to run, what the device answers, and
// what must come of it.
struct SSaveStepRoute {
    std::function<ZLoadSaveStateMachine*()> make;
    const char* message;
    std::map<std::string, int> status;
    const char* window;   // the window on top afterwards ("Saves": the step went on to completion)
    // An empty list means the calls are not compared in this table, not that there were none.
    std::vector<std::string> calls;
};

// Gives a maker instead of a step, so each case gets a new object and nothing carries over from
// the case before.
template <class T>
std::function<ZLoadSaveStateMachine*()> SaveStepMaker()
{
    return [] { return new T(); };
}

TEST_F(SaveMenuSteps, EachStepOpensTheWindowOfItsStatusOrGoesOn)
{
    m_pSys->SetOption("DisableMenuTimers", "1");
    // The current profile and the device's profile carry the same name. Without a match the
    // load-game check would open "NoProfileMenu" even though the device itself answered 0.
    m_pGame->m_LevelLinking.Init(0, "Kit", true);
    m_pDevice->AddProfile(SProfileInfo{"Kit", 0, false});
    const auto enumerate = SaveStepMaker<ZEnumerateProfiles>();
    const auto create = SaveStepMaker<ZNewProfileCheck>();
    const auto save = SaveStepMaker<ZSaveProfile>();
    const auto load = SaveStepMaker<ZLoadProfile>();
    const auto erase = SaveStepMaker<ZDeleteProfile>();
    const auto check = SaveStepMaker<ZSaveCheck>();
    const auto loadCheck = SaveStepMaker<ZLoadGameCheck>();
    const auto format = SaveStepMaker<ZFormatMC>();
    const char* c = "CheckMessage";
    const char* a = "ActionMessage";
    // The same status leads to different windows depending on the step. A device check of 5 opens
    // "NoSaveDataMenu" when enumerating, "WriteSaveDataMenu" in the save check and
    // "NoSaveDataPresetMenu" in the load-game check; 1 is an error for a profile load, while a
    // profile save goes on. A failed "Format?" stops the step before the real "Format" is called.
    const SSaveStepRoute cases[] = {
        {enumerate, c, {{"DoSaveDeviceCheck", 1}}, "LoadErrorMenu", {"DoSaveDeviceCheck"}},
        {enumerate, c, {{"DoSaveDeviceCheck", 5}}, "NoSaveDataMenu", {}},
        {enumerate, c, {{"DoSaveDeviceCheck", 7}}, "MCUnformattedMenu", {}},
        {enumerate, c, {{"DoSaveDeviceCheck", 8}}, "MCNotAvailableMenu", {}},
        {enumerate, c, {{"DoSaveDeviceCheck", 9}}, "MCNotAvailableMenu", {}},
        {enumerate, c, {{"DoSaveDeviceCheck", 10}}, "Saves", {}},
        {create, c, {{"CreateNewProfile?", 3}}, "ProfileExistsMenu", {"DoSaveDeviceCheck", "CreateNewProfile?"}},
        {create, c, {{"CreateNewProfile?", 4}}, "NoAvailableProfilesMenu", {}},
        {create, c, {{"CreateNewProfile?", 7}}, "MCUnformattedMenu", {}},
        {create, c, {{"CreateNewProfile?", 8}}, "MCNotAvailableMenu", {}},
        {create, c, {{"CreateNewProfile?", 14}}, "MCInsufficientSpaceMenu", {}},
        {create, c, {{"CreateNewProfile?", 2}}, "Saves", {}},
        {save, a, {{"SaveProfile", 2}}, "SaveErrorMenu", {"SaveProfile"}},
        {save, a, {{"SaveProfile", 1}}, "Saves", {}},
        {load, a, {{"LoadProfile", 1}}, "LoadErrorMenu", {"LoadProfile"}},
        {load, a, {{"LoadProfile", 13}}, "LoadErrorMenu", {}},
        {load, a, {{"LoadProfile", 10}}, "CorruptDataMenu", {}},
        {load, a, {{"LoadProfile", 0}}, "Saves", {}},
        {erase, a, {{"DeleteProfile", 12}}, "DeleteErrorMenu", {"DeleteProfile"}},
        {erase, a, {{"DeleteProfile", 2}}, "Saves", {}},
        {check, c, {{"CreateNewProfile?", 3}}, "OverwriteSaveDataMenu",
         {"DoSaveDeviceCheck", "CreateNewProfile?", "EnumerateGames"}},
        {check, c, {{"DoSaveDeviceCheck", 8}}, "MCNotAvailableMenu", {"DoSaveDeviceCheck"}},
        {check, c, {{"DoSaveDeviceCheck", 5}}, "WriteSaveDataMenu", {"DoSaveDeviceCheck"}},
        {check, c, {{"CreateNewProfile?", 6}}, "WriteSaveDataMenu", {}},
        {loadCheck, c, {{"DoSaveDeviceCheck", 5}}, "NoSaveDataPresetMenu", {"DoSaveDeviceCheck"}},
        {loadCheck, c, {{"DoSaveDeviceCheck", 8}}, "MCNotAvailableMenu", {}},
        {loadCheck, c, {{"DoSaveDeviceCheck", 7}}, "MCUnformattedMenu", {}},
        {loadCheck, c, {{"DoSaveDeviceCheck", 0}}, "Saves", {"DoSaveDeviceCheck", "EnumerateGames"}},
        {format, a, {}, "FormatSuccessMenu", {"Format?", "Format"}},
        {format, a, {{"Format?", 2}}, "FormatFailureMenu", {"Format?"}},
    };
    for (const SSaveStepRoute& r : cases) {
        std::unique_ptr<ZLoadSaveStateMachine> step(r.make());
        ReadStep(*step, r.message);
        // Replaces the whole map, so statuses of the previous case cannot leak into this one.
        m_pDevice->m_Status = r.status;
        m_pDevice->m_Calls.clear();
        // The step's type and first status name the case in a failure. The format case without
        // statuses needs the empty branch, since begin() of an empty map must not be read.
        const std::string what = std::string(typeid(*step).name()) + " " +
                                 (r.status.empty() ? "" : r.status.begin()->first + "=" +
                                                              std::to_string(r.status.begin()->second));
        ASSERT_GT(Run(*step), 0) << what;
        EXPECT_EQ(Top(), r.window) << what;
        if (!r.calls.empty())
            EXPECT_EQ(m_pDevice->m_Calls, r.calls) << what;
        // Whichever way a step ends, it has to give the input dialogs back.
        EXPECT_EQ(m_Input.m_Allowed.back(), true) << what;
    }
}

TEST_F(SaveMenuSteps, ADamagedProfileWithoutItsOwnMenuOpensTheLoadErrorMenu)
{
    m_pSys->SetOption("DisableMenuTimers", "1");
    ZLoadProfile step;
    ReadStep(step, "ActionMessage");
    // ReadStep has named every window, so this one is cleared afterwards. Status 10 opened
    // "CorruptDataMenu" in the table above; without that name it falls back to the load error.
    step.m_CorruptDataMenu = "";
    m_pDevice->m_Status = {{"LoadProfile", 10}};
    ASSERT_GT(Run(step), 0);
    EXPECT_EQ(Top(), "LoadErrorMenu");
}

TEST_F(SaveMenuSteps, ALoadedProfileTellsItsMonitorKeepsTheRecordAndPushesItsWindow)
{
    m_pSys->SetOption("DisableMenuTimers", "1");
    ZGEOM* monitor = m_pRoot->CreateGeom("Monitor", ZGROUP::m_OldClassInfo.m_lKey, false);
    auto* heard = static_cast<SSaveStepMonitor*>(monitor->AddEvent("SaveStepMonitor"));
    ASSERT_TRUE(heard);
    // The step finds its monitor through this scene variable, which holds the geom's reference as
    // a number.
    m_pDb->GetSceneCom()->SetVal("rLoadProfileMonitor", int(monitor->GetRef()), eCOMTypeLong);
    // A recognisable slot number, looked for again in the stored record at the end.
    Linking().m_Profile.profile_slot = 7;
    // With the store emptied first, the record found below can only have been written during this
    // test.
    g_GlobalCom.Clear();
    ZLoadProfile step;
    ReadStep(step, "ActionMessage");
    // Run is not used here because it empties the stack. "Saves" must already lie under
    // "NextMenu": going back to it would leave one window, while pushing gives three with "Saves"
    // at both ends.
    m_pSystem->CloseWindow(true);
    m_pSystem->OpenWindow("Saves", true, false);
    m_pSystem->OpenWindow("NextMenu", true, false);
    m_pSystem->FrameUpdate();
    step.Setup(nullptr, nullptr, nullptr);
    for (int frame = 0; frame < 40 && step.m_iState != ZLoadSaveStateMachine::kDone; ++frame)
        step.Update(false);
    m_pSystem->FrameUpdate();
    EXPECT_EQ(heard->m_iLoaded, 1);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Saves", "NextMenu", "Saves"})) << "pushed, not rolled back";
    // GetVal fills memory through an int pointer, so the whole header is read back as raw data
    // with its size in bytes.
    sProfileHeader stored{};
    ASSERT_TRUE(g_GlobalCom.Exists(ZLevelLinking::kStoreName, 0));
    g_GlobalCom.GetVal(ZLevelLinking::kStoreName, reinterpret_cast<int*>(&stored), sizeof stored);
    EXPECT_EQ(stored.profile_slot, 7u);
    // Clears the reference, so no later load in this scene looks for this monitor.
    m_pDb->GetSceneCom()->SetVal("rLoadProfileMonitor", 0, eCOMTypeLong);
}

TEST_F(SaveMenuSteps, TheChecksRouteOrCompleteAtOnceWhenTheDeviceNeedsAFreshLook)
{
    m_pGame->m_LevelLinking.Init(0, "Kit", true);
    m_pDevice->AddProfile(SProfileInfo{"Kit", 0, false});
    // With this answer the steps skip their timed states, which is why every case below has to end
    // in update 1 without the timer option.
    m_pDevice->m_bCheck = false;
    struct SCase {
        std::function<ZLoadSaveStateMachine*()> make;
        // What GetStatus returns. A value of 3 alone sends the new-profile check to
        // "ProfileExistsMenu" without a single device operation.
        int deviceStatus;
        std::map<std::string, int> status;
        const char* window;   // "Saves": completed at once
        // Compared in each case, so an empty list here does mean that no operation ran. The
        // load-game check stops after "DoSaveDeviceCheck", where the timed run went on to
        // "EnumerateGames".
        std::vector<std::string> calls;
    } cases[] = {
        {SaveStepMaker<ZEnumerateProfiles>(), kSaveReady, {{"DoSaveDeviceCheck", 5}}, "NoSaveDataMenu",
         {"DoSaveDeviceCheck"}},
        {SaveStepMaker<ZEnumerateProfiles>(), kSaveReady, {{"DoSaveDeviceCheck", 10}}, "Saves", {"DoSaveDeviceCheck"}},
        {SaveStepMaker<ZNewProfileCheck>(), 3, {}, "ProfileExistsMenu", {}},
        {SaveStepMaker<ZNewProfileCheck>(), kSaveReady, {{"CreateNewProfile?", 4}}, "NoAvailableProfilesMenu",
         {"CreateNewProfile?"}},
        {SaveStepMaker<ZNewProfileCheck>(), kSaveReady, {{"CreateNewProfile?", 2}}, "Saves", {"CreateNewProfile?"}},
        {SaveStepMaker<ZLoadGameCheck>(), kSaveReady, {{"DoSaveDeviceCheck", 7}}, "MCUnformattedMenu",
         {"DoSaveDeviceCheck"}},
        {SaveStepMaker<ZLoadGameCheck>(), kSaveReady, {{"DoSaveDeviceCheck", 0}}, "Saves", {"DoSaveDeviceCheck"}},
    };
    for (const SCase& c : cases) {
        std::unique_ptr<ZLoadSaveStateMachine> step(c.make());
        ReadStep(*step, "CheckMessage");
        m_pDevice->m_iStatus = c.deviceStatus;
        m_pDevice->m_Status = c.status;
        m_pDevice->m_Calls.clear();
        const ZLoadSaveStateMachine& kind = *step;
        const std::string what = std::string(typeid(kind).name()) + " " + std::to_string(c.deviceStatus);
        EXPECT_EQ(Run(*step), 1) << what;
        EXPECT_EQ(Top(), c.window) << what;
        EXPECT_EQ(m_pDevice->m_Calls, c.calls) << what;
        EXPECT_EQ(m_Input.m_Allowed.back(), true) << what;
    }
}

TEST_F(SaveMenuSteps, TheNewProfileCheckKeepsADeviceThatWentAwayWhileItWaited)
{
    ZNewProfileCheck step;
    ReadStep(step, "CheckMessage");
    // An answer of 2 on its own would complete the step and open "Saves", as in the routing table.
    m_pDevice->m_Status = {{"CreateNewProfile?", 2}};
    m_pSystem->CloseWindow(true);
    step.Setup(nullptr, nullptr, nullptr);
    // The first update passes the check while the device is still ready; the device goes away only
    // after that, during the step's wait.
    step.Update(false);
    m_pDevice->m_iStatus = kSaveNoDevice;
    // Ends on m_bFinished alone: a step that wrongly completed would leave "Saves" on top, and the
    // check below would fail.
    for (int frame = 0; frame < 40 && !step.m_bFinished; ++frame)
        step.Update(false);
    m_pSystem->FrameUpdate();
    EXPECT_EQ(Top(), "MCNotAvailableMenu") << "the answer of 2 does not hide the missing device";
}

TEST_F(SaveMenuSteps, AnUnnamedFollowUpWindowCountsAsNoRouteAndTheStepGoesOn)
{
    m_pSys->SetOption("DisableMenuTimers", "1");
    // Pairs each step with the one window name to leave out and a status that would normally open
    // it.
    struct SCase {
        std::function<ZLoadSaveStateMachine*()> make;
        const char* unset;
        // True takes the path that answers in the first update, so the missing name is tried on
        // both paths for the enumerate step.
        bool checkNow;
        std::map<std::string, int> status;
    } cases[] = {
        {SaveStepMaker<ZEnumerateProfiles>(), "NoSaveDataMenu", false, {{"DoSaveDeviceCheck", 5}}},
        {SaveStepMaker<ZEnumerateProfiles>(), "NoSaveDataMenu", true, {{"DoSaveDeviceCheck", 5}}},
        {SaveStepMaker<ZLoadProfile>(), "LoadErrorMenu", false, {{"LoadProfile", 1}}},
        {SaveStepMaker<ZSaveProfile>(), "SaveErrorMenu", false, {{"SaveProfile", 2}}},
    };
    for (const SCase& c : cases) {
        std::unique_ptr<ZLoadSaveStateMachine> step(c.make());
        // Both messages are set, so a step has its check and its action state to run, whichever of
        // them the status belongs to.
        std::vector<const char*> a = {"Window", "Saves", "CheckMessage", "Msg", "ActionMessage", "Msg"};
        // The left-out name is the attribute's name as well as its value, so skipping it leaves
        // that window unset in the step.
        for (const char* name : kSaveStepWindows)
            if (std::string(name) != c.unset)
                a.insert(a.end(), {name, name});
        Read(*step, a);
        m_pDevice->m_bCheck = !c.checkNow;
        m_pDevice->m_Status = c.status;
        ASSERT_GT(Run(*step), 0) << c.unset << c.checkNow;
        EXPECT_EQ(Top(), "Saves") << c.unset << c.checkNow << ": completed";
    }
}

TEST_F(SaveMenuSteps, TheLoadGameCheckSendsAMissingOrDamagedProfileToItsMenus)
{
    m_pSys->SetOption("DisableMenuTimers", "1");
    m_pDevice->AddProfile(SProfileInfo{"Damaged", 1, true});
    // The device check answers 0 in these cases, so the profile's name and its damaged mark alone
    // decide the window. "damaged" in lower case does not match "Damaged" and counts as missing.
    struct SCase {
        const char* name;
        const char* window;
    } cases[] = {{"Nobody", "NoProfileMenu"}, {"Damaged", "DataCorruptMenu"}, {"damaged", "NoProfileMenu"}};
    for (const SCase& c : cases) {
        m_pGame->m_LevelLinking.Init(0, c.name, true);
        ZLoadGameCheck step;
        ReadStep(step, "CheckMessage");
        ASSERT_GT(Run(step), 0) << c.name;
        EXPECT_EQ(Top(), c.window) << c.name << " (compared exactly)";
    }
}

TEST_F(SaveMenuSteps, AFailedSaveOpensItsMenuAndTheStepStillCompletesAndCounts)
{
    m_pSys->SetOption("DisableMenuTimers", "1");
    ZGUISaveGame step;
    ReadStep(step, "ActionMessage");
    m_pDevice->m_Status = {{"SaveGame", 2}};
    ASSERT_GT(Run(step), 0);
    // The completion window lies on top of the error menu: the failure is shown, yet it does not
    // end the step early.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"SaveErrorMenu", "Saves"}));
    // The failed save is counted too: 1 here, and 3 after the two runs below, in which SaveGame
    // still answers 2.
    EXPECT_EQ(ZTK3SaveBase::s_iNumOfSaves, 1);
    // The default profile is made once per program run.
    m_pSys->SetOption("CreateDefaultProfile", "1");
    // The first run checks the device, then checks and creates the profile before saving. The
    // second finds the profile already made and calls just SaveGame.
    for (int run = 0; run < 2; ++run) {
        m_pDevice->m_Calls.clear();
        ASSERT_GT(Run(step), 0);
        const std::vector<std::string> first = {"DoSaveDeviceCheck", "CreateNewProfile?", "CreateNewProfile", "SaveGame"};
        EXPECT_EQ(m_pDevice->m_Calls, run == 0 ? first : std::vector<std::string>{"SaveGame"}) << run;
    }
    EXPECT_EQ(m_pGame->m_LevelLinking.m_Profile.profile_slot, 2u);
    EXPECT_EQ(ZTK3SaveBase::s_iNumOfSaves, 3);
}

TEST_F(SaveMenuSteps, TheSaveCheckSkipsOrAsksForAProfileBeforeItRuns)
{
    m_pGame->m_LevelLinking.Init(0, "Kit", true);
    // The cases follow the order of the decisions. Status 8 wins over the rest. With 6, a changed
    // device runs the states and an unchanged one completes at once, but only if the profile is on
    // the device and in its list; otherwise, and for 7, a new profile is asked for.
    struct SCase {
        int status;
        bool onDevice, changed, known;
        const char* window;   // "" when the step runs its states
    } cases[] = {
        {8, true, false, true, "MCNotAvailableMenu"}, {6, true, true, true, ""},
        {6, true, false, true, "Saves"},              {7, true, false, true, "CreateNewProfileMenu"},
        {6, true, false, false, "CreateNewProfileMenu"}, {6, false, false, true, "CreateNewProfileMenu"},
    };
    for (const SCase& c : cases) {
        // Emptied for each case, so that known = false really leaves the current name "Kit"
        // without a match.
        m_pDevice->m_Profiles.clear();
        if (c.known)
            m_pDevice->AddProfile(SProfileInfo{"Kit", 0, false});
        m_pDevice->m_iStatus = c.status;
        m_pDevice->m_bOnDevice = c.onDevice;
        m_pDevice->m_bChanged = c.changed;
        ZSaveCheck step;
        ReadStep(step, "CheckMessage");
        m_pSystem->CloseWindow(true);
        m_pSystem->FrameUpdate();
        step.Setup(nullptr, nullptr, nullptr);
        // A single update is enough, since the decision falls before the states run. Run would
        // carry the first of the status 6 cases on to its end and hide the difference.
        step.Update(false);
        m_pSystem->FrameUpdate();
        EXPECT_EQ(Top(), c.window) << c.status << c.onDevice << c.changed << c.known;
        // An empty window name stands for a step that is still going; every other case must have
        // finished in that one update.
        EXPECT_EQ(step.m_bFinished, c.window[0] != '\0');
    }
}

TEST_F(SaveMenuSteps, TheProfileListMarksDamagedProfilesAndOnlyTheDeleteMenuTakesThem)
{
    m_pDevice->m_Profiles.clear();
    // Slots 4 to 6 differ from rows 0 to 2, so the slot checks below would notice a list that
    // stored the row number.
    m_pDevice->AddProfile(SProfileInfo{"Kit", 4, false});
    m_pDevice->AddProfile(SProfileInfo{"Lost one", 5, true});
    m_pDevice->AddProfile(SProfileInfo{"Lost two", 6, true});
    ZProfileList list;
    // The list takes the profiles in Setup, so they have to be on the device before this call.
    list.Setup();
    ASSERT_EQ(list.GetNumOfElements(), 3);
    EXPECT_TRUE(list.ContainsCorruptData());
    std::vector<std::string> rows;
    for (int row = 0; row < 3; ++row) {
        zstring name, label;
        list.GetText(row, 0, name);
        list.GetText(row, 1, label);
        // A sound profile has no colour set and returns null, shown as "-" because a std::string
        // must not be built from a null pointer.
        const char* colour = list.GetColorSet(row);
        rows.push_back(std::string(name.c_str()) + "|" + label.c_str() + "|" + (colour ? colour : "-"));
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"Kit|Tesker|-", "Lost one||ProfileCorrupt", "Lost two||ProfileCorrupt"}));
    list.SetWindow("Saves");
    // The list's window is "Saves" here, so the damaged row is refused and the stack stays empty.
    list.Click(1);
    m_pSystem->FrameUpdate();
    EXPECT_EQ(Top(), "") << "a damaged profile is not taken";
    list.Click(0);
    m_pSystem->FrameUpdate();
    EXPECT_EQ(Top(), "Saves");
    EXPECT_STREQ(m_pGame->m_LevelLinking.m_Profile.profile_name, "Kit");
    EXPECT_EQ(m_pGame->m_LevelLinking.m_Profile.profile_slot, 4u);
    // With this window the damaged row is accepted, and its slot 6 goes into the record that the
    // delete step works from.
    list.SetWindow("DeleteConfirmationMenu");
    list.Click(2);
    m_pSystem->FrameUpdate();
    EXPECT_EQ(Top(), "DeleteConfirmationMenu");
    EXPECT_EQ(m_pGame->m_LevelLinking.m_Profile.profile_slot, 6u);
}

TEST_F(SaveMenuSteps, TheSlotListsOpenTheirWindowsByWhatTheSlotHolds)
{
    UseTexts("{'AllLevels': {'Interface': {'SaveLoad': {'EmptySaveSlot': {'text': 'Empty'}}, "
             "'LevelNames': {'M02': {'text': 'The Count'}}}}}");
    // The rows take their level name from the current level, so the level has to be set before a
    // row text is asked for.
    ASSERT_NE(Linking().SetCurrentLevel("M02"), -1);
    // The slot table is static; clearing it keeps slots 0 and 2 empty whatever earlier tests left
    // there.
    for (SGameInfo& slot : ZTK3SaveBase::s_aGameInfo)
        slot = SGameInfo{};
    // Kept so the global can be put back before the local file system goes out of scope and leaves
    // it dangling.
    ZSysFile* const filesBefore = g_pSysFile;
    ZSysFileSDL files;   // reads the slot's packed file time (07:05:03)
    ZTK3SaveBase::s_aGameInfo[1] = SGameInfo{5, 1, 0x0712310007050300ull, false};
    ZSaveGameList save;
    save.SetWindow("SlotEmpty:SlotUsed:More");
    EXPECT_STREQ(save.m_EmptySlotWindow.c_str(), "SlotEmpty");
    EXPECT_STREQ(save.m_UsedSlotWindow.c_str(), "SlotUsed:More") << "split at the first ':'";
    save.SetWindow("NoColon");
    EXPECT_STREQ(save.m_EmptySlotWindow.c_str(), "SlotEmpty") << "a name without ':' sets nothing";
    // The split left "SlotUsed:More", which is not the name of a window added here, so the used
    // window is set by hand for the clicks below.
    save.m_UsedSlotWindow = "SlotUsed";
    ASSERT_EQ(save.GetNumOfElements(), 3);
    zstring empty, used, other;
    // Row 0 is empty and shows its text in column 0, while column 1 stays blank. Row 1 is used and
    // shows the same text even in column 2.
    save.GetText(0, 0, empty);
    save.GetText(1, 2, used);
    save.GetText(0, 1, other);
    EXPECT_STREQ(empty.c_str(), "Empty");
    EXPECT_STREQ(other.c_str(), "");
    // The current level's name, not the slot's (level 5).
    EXPECT_STREQ(used.c_str(), "The Count - 07:05:03") << "the current level and the slot's time";
    save.Click(0);
    m_pSystem->FrameUpdate();
    EXPECT_EQ(Top(), "SlotEmpty");
    save.Click(1);
    m_pSystem->FrameUpdate();
    EXPECT_EQ(Top(), "SlotUsed");
    // The click does more than open the window: it also picks the slot that the following save
    // writes to.
    EXPECT_EQ(m_pDevice->GetSaveGameSlot(), 1);
    ZLoadGameList load;
    load.SetWindow("Saves");
    // "SlotUsed" would otherwise still be on top and hide whether the load list opened anything.
    m_pSystem->CloseWindow(true);
    load.Click(2);
    m_pSystem->FrameUpdate();
    EXPECT_EQ(Top(), "") << "an empty slot does not load";
    load.Click(1);
    m_pSystem->FrameUpdate();
    EXPECT_EQ(Top(), "Saves");
    g_pSysFile = filesBefore;
}

TEST_F(SaveMenuSteps, TheBootCheckFormatsOnlyTheFirstNumberOfItsText)
{
    UseTexts("{'AllLevels': {'Interface': {'A': {'text': '%s card %n'}, 'B': {'text': '%d of %d %x'}, "
             "'C': {'text': '%x %d%'}}}}");
    // A text without "%d" stays as it is. In B the first "%d" becomes 37 and the second stays; in
    // C "%x" is passed over, "%d" becomes 37 and the lone "%" at the end remains. "%s" and "%n"
    // must come out as plain characters, since no arguments belong to them.
    struct SCase {
        int status;
        const char* key;
        const char* shown;
    } cases[] = {{8, "A", "%s card %n"}, {9, "B", "37 of %d %x"}, {14, "C", "%x 37%"}};
    for (const SCase& c : cases) {
        ZBootCheck boot;
        // Both messages get the same key, so the expected text holds whichever of the two the
        // status selects.
        Read(boot, {"NoMCMessage", c.key, "InsufficientSpaceMessage", c.key, "NextWindow", "Boot"});
        m_pDevice->m_iBoot = c.status;
        boot.Update(false);
        EXPECT_STREQ(boot.m_Shown.c_str(), c.shown) << c.key;
        // The same status is not shown again.
        boot.m_Shown = "";
        boot.Update(false);
        EXPECT_STREQ(boot.m_Shown.c_str(), "") << c.key;
    }
    // A new element with the boot status 0: no message is due, and the next window opens in the
    // first update.
    ZBootCheck boot;
    Read(boot, {"NextWindow", "Boot"});
    m_pDevice->m_iBoot = 0;
    m_pSystem->CloseWindow(true);
    boot.Update(false);
    m_pSystem->FrameUpdate();
    EXPECT_EQ(Top(), "Boot");
    EXPECT_EQ(Requested(), "");
    // The same element is read again with another window name. "Boot" was opened as a window and
    // requested nothing; "TVSettings" makes a request instead.
    Read(boot, {"NextWindow", "TVSettings"});
    boot.Update(false);
    EXPECT_NE(Requested(), "") << "straight to the front end";
}

TEST_F(SaveMenuSteps, AProfileNameIsCommittedBySelectRightAfterTabAndKeptInUtf8)
{
    ZEnterProfileName edit;
    Read(edit, {"CreateProfileMenu", "CreateProfileMenu", "EmptyProfileNameMenu", "EmptyProfileNameMenu",
                "TextLimit", "20", "UseCharList", "True"});
    // Select alone goes to the edit; an update between tab and select parts them.
    edit.Click(ZW_SELECT, 0, m_pSystem);
    // Code 9 is the tab character. The update between it and the select makes the edit forget the
    // tab, so the name is not committed.
    edit.Click(9, 0, m_pSystem);
    edit.Update(false);
    edit.Click(ZW_SELECT, 0, m_pSystem);
    m_pSystem->FrameUpdate();
    EXPECT_EQ(Top(), "");
    // Tab and select with no update between them commit the name, which is still empty here and so
    // opens the empty-name menu.
    edit.Click(9, 0, m_pSystem);
    edit.Click(ZW_SELECT, 0, m_pSystem);
    m_pSystem->FrameUpdate();
    EXPECT_EQ(Top(), "EmptyProfileNameMenu") << "no name yet";
    // 0xE9 is a single code for an accented e, stored as the two bytes C3 A9; the two trailing
    // spaces are dropped on commit.
    for (int code : {int('K'), 0xE9, int(' '), int(' ')})
        edit.Click(code, 0, m_pSystem);
    edit.Click(9, 0, m_pSystem);
    edit.Click(ZW_SELECT, 0, m_pSystem);
    m_pSystem->FrameUpdate();
    EXPECT_EQ(Top(), "CreateProfileMenu");
    EXPECT_STREQ(m_pGame->m_LevelLinking.m_Profile.profile_name, "K\xC3\xA9") << "trimmed, in UTF-8";
    // The button starts the campaign with the name as stored, not converted a second time.
    ZCreateProfile button;
    Read(button, {"Window", "Saves", "EmptyProfileNameMenu", "EmptyProfileNameMenu"});
    // Cancel goes to the button before select, and select must still work after it.
    button.Click(ZW_CANCEL, 0, m_pSystem);
    button.Click(ZW_SELECT, 0, m_pSystem);
    m_pSystem->FrameUpdate();
    EXPECT_EQ(Top(), "Saves");
    // A second conversion would treat C3 and A9 as separate characters and give the four bytes C3
    // 83 C2 A9.
    EXPECT_STREQ(m_pGame->m_LevelLinking.m_Profile.profile_name, "K\xC3\xA9");
    // With the name cleared, the same button opens the empty-name menu and does not start a
    // campaign.
    m_pGame->m_LevelLinking.Init(0, "", true);
    button.Click(ZW_SELECT, 0, m_pSystem);
    m_pSystem->FrameUpdate();
    EXPECT_EQ(Top(), "EmptyProfileNameMenu");
}

TEST_F(SaveMenuSteps, TheGamepadNameEntryStartsTheCampaignAndForgetsTheProfileOnTheDevice)
{
    ZEnterProfileNameConsole keys;
    // "false" in lower case is not recognised, so the flag keeps its default of true.
    Read(keys, {"NextMenu", "NextMenu", "EmptyProfileNameMenu", "EmptyProfileNameMenu", "PushOnStack", "false"});
    EXPECT_TRUE(keys.m_bPushOnStack) << "only \"True\" or \"False\" counts";
    // Nothing has been entered yet, so finishing opens the empty-name menu and the entry can go on
    // afterwards.
    keys.Done(m_pSystem);
    m_pSystem->FrameUpdate();
    EXPECT_EQ(Top(), "EmptyProfileNameMenu");
    // The trailing space is trimmed and 0xE9 becomes C3 A9, the same treatment as in the keyboard
    // entry.
    for (unsigned code : {unsigned('A'), 0xE9u, unsigned(' ')})
        keys.AddChar(code);
    // Set to true first, so the check at the end shows that finishing the entry cleared it. The
    // flag is static, and this also leaves it false for later tests.
    ZTK3SavePS2::m_bProfileOnMC = true;
    keys.Done(m_pSystem);
    m_pSystem->FrameUpdate();
    EXPECT_EQ(Top(), "NextMenu");
    EXPECT_STREQ(m_pGame->m_LevelLinking.m_Profile.profile_name, "A\xC3\xA9");
    EXPECT_FALSE(ZTK3SavePS2::m_bProfileOnMC);
}

}  // namespace
