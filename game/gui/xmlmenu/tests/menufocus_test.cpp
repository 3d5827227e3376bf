// The GUI system in a menu scene: a window manager with the menu's window geom, a group for the
// windows and one for the dialogs, and the frame pool that gives the overlay under a dialog. Keys
// and commands go to the element whose control has the focus.
#include "game/gui/toolkit/control.h"
#include "game/gui/toolkit/frame.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/tests/guitestsupport.h"
#include "game/gui/toolkit/window.h"
#include "engine/scene/enginedatabase.h"
#include "engine/foundation/sharedcom.h"
#include "engine/objects/soundobject.h"
#include "engine/objects/zsndobj.h"
#include "engine/sound/sdowner.h"
#include "engine/sound/soundticks.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "engine/sound/updaters.h"
#include "game/gui/xmlmenu/menuaudio.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/gui/xmlmenu/tests/menuwindowdefs.h"
#include "game/gui/xmlmenu/xmlguisystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A one-button element that logs its clicks and focus updates.
class SFocusElement : public IGUIElement {
public:
    explicit SFocusElement(Log* log) : m_pLog(log) {}
    ZGUIElementLink Setup(const float*, ZResourceManager*, ZWINGROUP* parent) override
    {
        m_pControl = static_cast<ZCONTROL*>(parent->CreateGeom("Button", ZCONTROL::kClass, false));
        m_pControl->SetControlId(GenerateSubId(1));
        const float size[2] = {100.0f, 20.0f};
        return ZGUIElementLink(size, m_pControl);
    }
    void Click(int event, int sub, ZXMLGUISystem*) override
    {
        m_pLog->push_back(std::string("click ") + GetName() + " " + std::to_string(event) + " " + std::to_string(sub));
    }
    void FocusUpdate() override { m_pLog->push_back(std::string("focus ") + GetName()); }
    // The focus given back when a window is shown again.
    bool SetFocus(bool again) override
    {
        if (again)
            m_pLog->push_back(std::string("set focus ") + GetName() + " again");
        return false;
    }
    void SetValue(int value) override { m_pLog->push_back(std::string("value ") + GetName() + " " + std::to_string(value)); }
    Log* m_pLog;
    ZCONTROL* m_pControl = nullptr;
};

class SClickWindow : public ZStandardWindow {
public:
    void Click(IGUIElement* element, int event, unsigned sub) override
    {
        m_pLog->push_back(std::string("window ") + element->GetName() + " " + std::to_string(event) + " " +
                          std::to_string(sub));
    }
    Log* m_pLog = nullptr;
};

class MenuFocus : public kvntest::GuiTest {
protected:
    void SetUp() override
    {
        kvntest::GuiTest::SetUp();
        m_pWindows = Make<ZWINDOWS>(m_pRoot, "Windows");
        m_pMenu = Make<ZWINDOW>(m_pWindows, "Menu");
        m_pLayer0 = Make<ZWINGROUP>(m_pMenu, "Windows");
        m_pLayer1 = Make<ZWINGROUP>(Make<ZWINGROUP>(m_pMenu, "Dialog"), "Layer");
        ZWINGROUP* resources = Make<ZWINGROUP>(m_pRoot, "Resources");
        m_pFrames = Make<ZWINGROUP>(resources, "Frames");
        Make<ZFRAME>(m_pFrames, "MenuOverlayDark");
        m_pMenus = std::make_unique<kvntest::SMenuSystem>(&m_Defs);
        m_pSystem = m_pMenus->Get();
        m_pSystem->GetResources()->SetupResourceGroups(resources, Make<ZWINGROUP>(m_pRoot, "Fonts"));
        m_pSystem->SetWindow(m_pMenu);
        m_pSystem->SetLayerGroup(ZXMLGUISystem::LAYER_Windows, m_pLayer0);
        m_pSystem->SetLayerGroup(ZXMLGUISystem::LAYER_Dialogs, m_pLayer1);

        m_pMain = new SClickWindow();
        m_pMain->SetName("Main");
        m_pMain->m_pLog = &m_Log;
        m_pMain->m_pDefinitions = &m_Defs;
        m_pMain->m_vSize[0] = 400.0f, m_pMain->m_vSize[1] = 300.0f;
        m_pMain->m_vPos[0] = m_pMain->m_vPos[1] = 0.0f;
        m_Defs.AddGUIBase(m_pMain, ZMenuElements::GUIBASE_Window);
        for (const char* name : {"First", "Second"}) {
            auto* e = new SFocusElement(&m_Log);
            e->SetName(name);
            e->m_iId = m_Defs.AddGUIBase(e, ZMenuElements::GUIBASE_Element);
            m_pMain->addElement("GuiElement", e);
            m_apElements.push_back(e);
        }
        m_Defs.Add("Dialog", true);
    }
    void TearDown() override
    {
        m_pMenus.reset();
        kvntest::GuiTest::TearDown();
    }

    kvntest::SMenuWindowDefs m_Defs;
    std::unique_ptr<kvntest::SMenuSystem> m_pMenus;
    ZXMLGUISystem* m_pSystem = nullptr;
    ZWINDOWS* m_pWindows = nullptr;
    ZWINDOW* m_pMenu = nullptr;
    ZWINGROUP* m_pLayer0 = nullptr;
    ZWINGROUP* m_pLayer1 = nullptr;
    ZWINGROUP* m_pFrames = nullptr;
    SClickWindow* m_pMain = nullptr;
    std::vector<SFocusElement*> m_apElements;
    Log m_Log;
};

TEST_F(MenuFocus, DialogOverAWindowLiesOnAnOverlayOfItsSize)
{
    ZCONTROL* elsewhere = Make<ZCONTROL>(m_pWindows, "Elsewhere");
    m_pWindows->SetFocusedControl(elsewhere);
    ASSERT_TRUE(m_pSystem->OpenWindow("Main", true, false));
    // Opening takes the focus from any control; no element of Main takes it first.
    EXPECT_EQ(m_pWindows->GetFocusedControl(), m_pMenu);
    EXPECT_EQ(m_pSystem->FocusId(), -1);
    float at[3];
    m_pLayer0->GetPos(at);
    EXPECT_FLOAT_EQ(at[0], 256.0f - 200.0f);  // centred on the 512 x 448 screen
    EXPECT_FLOAT_EQ(at[1], 224.0f - 150.0f);
    ASSERT_TRUE(m_pSystem->OpenWindow("Dialog", true, false));
    EXPECT_EQ(m_pWindows->m_pMouseCapture, m_pLayer1) << "the mouse tests the dialog layer";
    ZFRAME* overlay = m_pSystem->Layer(ZXMLGUISystem::LAYER_Windows).m_pOverlay;
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->ParentGroup(), m_pLayer0);
    // The outer size less a piece on each side.
    EXPECT_EQ(overlay->m_iInnerWidth, 400 - 2 * overlay->m_iPieceSize);
    EXPECT_EQ(overlay->m_iInnerHeight, 300 - 2 * overlay->m_iPieceSize);
    EXPECT_TRUE(m_pMain->IsOpen());
    m_pSystem->CloseWindow(false);
    EXPECT_EQ(m_pWindows->m_pMouseCapture, m_pLayer0);
    EXPECT_EQ(m_pSystem->Layer(ZXMLGUISystem::LAYER_Windows).m_pOverlay, nullptr);
    EXPECT_EQ(overlay->ParentGroup(), m_pFrames);  // back in its pool
}

TEST_F(MenuFocus, KeysAndCommandsReachTheFocusedElement)
{
    ASSERT_TRUE(m_pSystem->OpenWindow("Main", true, false));
    SFocusElement* second = m_apElements[1];
    ASSERT_NE(second->m_pControl, nullptr);
    m_pWindows->SetFocusedControl(second->m_pControl);
    EXPECT_EQ(m_pSystem->GetElementInFocus(), second);

    SFocusElement listener(&m_Log);
    listener.SetName("Listener");
    m_pSystem->AddRecieveAllInput(&listener);
    m_pSystem->AddRecieveAllInput(second);
    EXPECT_TRUE(m_pSystem->OnKeyPress(125));
    EXPECT_EQ(m_pSystem->FocusId(), second->m_iId);
    EXPECT_EQ(m_Log, (Log{"click Second 125 1", "window Second 125 1", "click Listener 125 0"}));
    m_Log.clear();

    EXPECT_TRUE(m_pSystem->OnCommand(uint32_t(m_apElements[0]->m_iId) + 3 * 65536));
    EXPECT_EQ(m_Log, (Log{"click First 127 3", "click Listener 127 0", "click Second 127 0"}));
    m_Log.clear();

    m_pSystem->FrameUpdate();
    EXPECT_EQ(m_Log, (Log{"focus Second"}));
    m_Log.clear();

    // A slider's change goes to the element whose index is its control's id.
    m_apElements[0]->m_pControl->SetControlId(m_apElements[0]->m_iId);
    EXPECT_TRUE(m_pSystem->OnSliderChange(uint32_t(m_apElements[0]->m_pControl->GetRef()), 7));
    EXPECT_TRUE(m_pSystem->OnSliderChange(0, 8));
    EXPECT_EQ(m_Log, (Log{"value First 7"}));
    m_Log.clear();

    // Control id 5000 names no element.
    second->m_pControl->SetControlId(5000);
    EXPECT_FALSE(m_pSystem->OnKeyPress(125));
    EXPECT_EQ(m_pSystem->GetElementInFocus(), nullptr);
    EXPECT_TRUE(m_Log.empty());

    // The system's own focus leaves no control focused.
    m_pSystem->SetFocus();
    EXPECT_EQ(m_pWindows->GetFocusedControl(), m_pMenu);
}



// Rolling back from B to A and closing A gives Main its own focus again, not B's, and does not
// close Main a second time.
TEST_F(MenuFocus, RollingBackKeepsTheFocusOfTheWindowBelow)
{
    auto* b = new SClickWindow();
    b->SetName("B");
    b->m_pLog = &m_Log;
    b->m_pDefinitions = &m_Defs;
    m_Defs.AddGUIBase(b, ZMenuElements::GUIBASE_Window);
    auto* third = new SFocusElement(&m_Log);
    third->SetName("Third");
    third->m_iId = m_Defs.AddGUIBase(third, ZMenuElements::GUIBASE_Element);
    b->addElement("GuiElement", third);
    m_Defs.Add("A")->m_bRollBackMark = true;

    ASSERT_TRUE(m_pSystem->OpenWindow("Main", true, false));
    m_pWindows->SetFocusedControl(m_apElements[1]->m_pControl);
    m_pSystem->FrameUpdate();
    ASSERT_TRUE(m_pSystem->OpenWindow("A", true, false));
    ASSERT_TRUE(m_pSystem->OpenWindow("B", true, false));
    m_pWindows->SetFocusedControl(third->m_pControl);
    m_pSystem->FrameUpdate();
    m_pSystem->RollBack("", nullptr, false);
    ASSERT_EQ(m_pSystem->OpenWindowCount(), 2);
    EXPECT_STREQ(m_pSystem->GetTopWindow()->GetName(), "A");
    EXPECT_FALSE(m_pMain->IsOpen());
    m_Log.clear();
    m_pSystem->CloseWindow(false);
    ASSERT_FALSE(m_Log.empty());
    EXPECT_EQ(m_Log.back(), "set focus Second again");
}

// Closing everything, or a reset, closes every window still open under a dialog or a message and
// gives every overlay back to the pool.
TEST_F(MenuFocus, ClosingAllOrAResetClosesTheCoveredWindows)
{
    m_pSystem->SetLayerGroup(ZXMLGUISystem::LAYER_TRC, Make<ZWINGROUP>(Make<ZWINGROUP>(m_pMenu, "TRC"), "Layer"));
    Make<ZFRAME>(m_pFrames, "MenuOverlayLight");
    m_Defs.Add("Message", false, true, 1);
    m_Defs.Add("Other");
    struct SCase {
        std::vector<const char*> m_Stack;
        bool m_bReset;  // else CloseWindow(true)
    };
    const SCase cases[] = {{{"Main", "Message"}, false},
                           {{"Main", "Dialog"}, false},
                           {{"Main", "Dialog", "Message"}, false},
                           {{"Main", "Message"}, true},
                           {{"Main", "Dialog", "Message"}, true}};
    for (const SCase& c : cases) {
        std::string name;
        for (const char* window : c.m_Stack) {
            ASSERT_TRUE(m_pSystem->OpenWindow(window, true, false));
            name += std::string(name.empty() ? "" : ",") + window;
        }
        name += c.m_bReset ? " reset" : " close all";
        if (c.m_bReset) {
            ASSERT_TRUE(m_pSystem->OpenWindow("Other", true, true));
            EXPECT_EQ(m_pSystem->OpenWindowCount(), 1) << name;
        } else {
            m_pSystem->CloseWindow(true);
            EXPECT_EQ(m_pSystem->OpenWindowCount(), 0) << name;
        }
        for (const char* window : c.m_Stack)
            EXPECT_FALSE(dynamic_cast<IWindowInterface*>(m_Defs.GetWindow(window))->IsOpen()) << name << ": " << window;
        for (auto layer : {ZXMLGUISystem::LAYER_Windows, ZXMLGUISystem::LAYER_Dialogs, ZXMLGUISystem::LAYER_TRC})
            EXPECT_EQ(m_pSystem->Layer(layer).m_pOverlay, nullptr) << name << ": layer " << layer;
        for (const char* frame : {"MenuOverlayDark", "MenuOverlayLight"})
            EXPECT_NE(m_pFrames->FindGeom(frame), nullptr) << name << ": " << frame << " back in its pool";
        m_pSystem->CloseWindow(true);
    }
}

// The menu coming up and going down: the scene's pause flag, the window geom on the window
// manager's stack, the menu sounds and the input block when the last window closes.
std::vector<std::string>& AudioLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

class MenuPause : public MenuFocus {
protected:
    void SetUp() override
    {
        MenuFocus::SetUp();
        g_pGameData->m_pAudioOSD = &m_Sounds;
        AudioLog().clear();
        MenuSetAudioObserver([](int index) { AudioLog().push_back("sound " + std::to_string(index)); },
                             [](float s) { AudioLog().push_back("input off " + std::to_string(int(s * 1000))); });
        g_pEngineData->m_bPaused = false;
    }
    void TearDown() override
    {
        MenuSetAudioObserver(nullptr, nullptr);
        g_pGameData->m_pAudioOSD = nullptr;
        MenuFocus::TearDown();
    }
    Log TakeAudio()
    {
        Log out;
        out.swap(AudioLog());
        return out;
    }
    ZSDOwner m_Sounds;
};

TEST_F(MenuPause, TheMenuPausesTheSceneWhileItIsUp)
{
    EXPECT_EQ(ZXMLGUISystem::Instance(), m_pSystem);
    EXPECT_EQ(ZXMLGUISystem::CurrentSystem(), m_pWindows);
    ASSERT_TRUE(m_pSystem->ActivateMenu("Main", true));
    EXPECT_TRUE(g_pEngineData->m_bPaused);
    EXPECT_EQ(m_pWindows->m_WindowStack.Count(), 1);
    EXPECT_EQ(m_pWindows->SubscriberCount(), 1);
    ASSERT_TRUE(m_pSystem->OpenWindow("Dialog", true, false));
    m_pSystem->CloseWindow(false);
    EXPECT_TRUE(g_pEngineData->m_bPaused) << "Main is still shown";
    EXPECT_EQ(TakeAudio(), (Log{"sound 10", "sound 10", "sound 13"}));
    m_pSystem->CloseWindow(false);
    EXPECT_FALSE(g_pEngineData->m_bPaused);
    EXPECT_EQ(m_pWindows->m_WindowStack.Count(), 0);
    EXPECT_EQ(TakeAudio(), (Log{"sound 13", "sound 10", "input off 300"}));
    // A close with nothing open takes nothing down.
    m_pSystem->CloseWindow(false);
    EXPECT_EQ(TakeAudio(), Log{});

    // A window that does not pause resumes the scene; with the resume flag cleared nothing does.
    m_pMain->m_bPauseEngine = false;
    ASSERT_TRUE(m_pSystem->ActivateMenu("Main", true));
    EXPECT_FALSE(g_pEngineData->m_bPaused);
    ASSERT_TRUE(m_pSystem->OpenWindow("Dialog", true, false));
    EXPECT_TRUE(g_pEngineData->m_bPaused);
    m_pSystem->m_bResume = false;
    m_pSystem->CloseWindow(false);
    EXPECT_TRUE(g_pEngineData->m_bPaused) << "Main no longer resumes";
    TakeAudio();
    m_pSystem->CloseWindow(false);
    EXPECT_TRUE(g_pEngineData->m_bPaused);
    EXPECT_EQ(TakeAudio(), (Log{"sound 13", "input off 300"}));
}

// A first window that does not exist leaves nothing up; the next menu goes up and down once, and
// a window opened without the menu (the controller-loss message) pops no window of the manager's.
TEST_F(MenuPause, AMissingFirstWindowLeavesTheMenuDown)
{
    EXPECT_FALSE(m_pSystem->ActivateMenu("Missing", true));
    m_pSystem->CloseWindow(false);
    EXPECT_FALSE(g_pEngineData->m_bPaused);
    EXPECT_EQ(m_pWindows->m_WindowStack.Count(), 0);
    EXPECT_FALSE(m_pSystem->m_lEventFlags & ZEventBase::kFrameUpdate);

    EXPECT_FALSE(m_pSystem->ActivateMenu("Missing", true));
    ASSERT_TRUE(m_pSystem->ActivateMenu("Main", true));
    EXPECT_EQ(m_pWindows->m_WindowStack.Count(), 1);
    m_pSystem->CloseWindow(false);
    EXPECT_EQ(m_pWindows->m_WindowStack.Count(), 0);
    EXPECT_FALSE(g_pEngineData->m_bPaused);

    m_pWindows->PushWindow(Make<ZWINDOW>(m_pWindows, "Game"));
    ASSERT_TRUE(m_pSystem->OpenWindow("Main", true, false));
    EXPECT_TRUE(g_pEngineData->m_bPaused);
    m_pSystem->CloseWindow(false);
    EXPECT_FALSE(g_pEngineData->m_bPaused);
    EXPECT_EQ(m_pWindows->m_WindowStack.Count(), 1);
}

// The menu's sounds on a real sound module: the module pauses while a pausing window is up (not
// under a 3-D background, and it stays paused when the resume flag is cleared), the scene's music
// is held while a dialog is up and plays on under the menu, the title music fades in, and the two
// training sounds are destroyed (the dialog's on every open, the ambient one at the close).
class MenuAudio : public kvntest::SoundKitSceneTest<MenuPause> {
protected:
    static constexpr const char* kGeomSounds[] = {"CreditsMusic", "TitleMusic", "PremissionAmbient"};
    static constexpr const char* kRefSounds[] = {"MissionBriefing", "TraningInfoAmbient", "TraningInfoDialog"};
    void SetUp() override
    {
        SoundKitSceneTest::SetUp();
        for (const char* name : kGeomSounds) {
            auto* geom = static_cast<ZSNDOBJ*>(m_pRoot->CreateGeom(name, ZSNDOBJ::m_OldClassInfo.m_lKey, false));
            geom->m_Sound = Id("sound_b");
            geom->ClassInit();
            geom->ClassInit2();
            ASSERT_TRUE(geom->GetSoundObject() && geom->GetSoundObject()->IsPlaying()) << name;
            SetGuiSceneGeom(name, geom);
            m_Geoms.push_back(geom);
        }
        for (const char* name : kRefSounds) {
            m_Refs.push_back(uint32_t(m_pRoot->AddSound2d(int(Id("sound_a")))));
            m_pDb->GetSceneCom()->SetVal(name, int(m_Refs.back()), eCOMTypeRef);
        }
        m_rEffect = uint32_t(m_pRoot->AddSound2d(int(Id("sound_a"))));
    }
    ZSoundObject* Title() { return m_Geoms[1]->GetSoundObject(); }
    // For the five held sounds, the two training sounds and a plain scene sound: "P" paused,
    // "-" playing on, "x" gone.
    std::string Flags()
    {
        std::string out;
        auto add = [&out](const ZSoundObject* sound) {
            out += !sound ? 'x' : (sound->m_lFlags & ZSoundObject::kPaused) ? 'P' : '-';
        };
        for (ZSNDOBJ* geom : m_Geoms)
            add(geom->GetSoundObject());
        for (uint32_t ref : m_Refs)
            add(m_pSound->SRefToPtr(ref));
        add(m_pSound->SRefToPtr(m_rEffect));
        return out;
    }
    std::vector<ZSNDOBJ*> m_Geoms;
    std::vector<uint32_t> m_Refs;
    uint32_t m_rEffect = 0;
};

TEST_F(MenuAudio, PauseHoldAndTrainingSounds)
{
    ASSERT_EQ(Flags(), "-------") << "every sound plays before the menu";
    Title()->m_fFadeVolume = 0.0f;
    struct SStep {
        const char* m_szStep;
        std::function<void()> m_Do;
        bool m_bModulePaused;
        // Credits, title, premission, briefing, training ambient, training dialog, plain.
        const char* m_szFlags;
    };
    const SStep steps[] = {
        {"activate Main", [this] { ASSERT_TRUE(m_pSystem->ActivateMenu("Main", true)); }, true, "-----xP"},
        {"open Dialog", [this] { ASSERT_TRUE(m_pSystem->OpenWindow("Dialog", true, false)); }, true, "PPPPPxP"},
        {"close Dialog", [this] { m_pSystem->CloseWindow(false); }, true, "-----xP"},
        {"close Main", [this] { m_pSystem->CloseWindow(false); }, false, "----xx-"},
        {"3-D background", [this] {
             m_pSystem->Set3DBackground(true);
             ASSERT_TRUE(m_pSystem->ActivateMenu("Main", true));
         }, false, "----xx-"},
        {"its close", [this] {
             m_pSystem->CloseWindow(false);
             m_pSystem->Set3DBackground(false);
         }, false, "----xx-"},
        {"resume cleared", [this] {
             ASSERT_TRUE(m_pSystem->ActivateMenu("Main", true));
             m_pSystem->m_bResume = false;
             m_pSystem->CloseWindow(false);
         }, true, "----xxP"},
    };
    for (const SStep& step : steps) {
        step.m_Do();
        EXPECT_EQ(m_pSound->IsPaused(), step.m_bModulePaused) << step.m_szStep;
        EXPECT_EQ(Flags(), step.m_szFlags) << step.m_szStep;
        if (std::string(step.m_szStep) == "activate Main") {
            EXPECT_TRUE(Title()->m_lFlags & ZSoundObject::kFadingIn) << "the title music fades in";
            EXPECT_FLOAT_EQ(Title()->m_fFadeTarget, 1.0f);
        }
    }
}

// Title music that is fading out is not faded in again.
TEST_F(MenuAudio, FadingOutTitleMusicIsNotFadedIn)
{
    Title()->m_fFadeVolume = 0.0f;
    Title()->m_lFlags |= ZSoundObject::kFadingOut;
    ASSERT_TRUE(m_pSystem->ActivateMenu("Main", true));
    EXPECT_FALSE(Title()->m_lFlags & ZSoundObject::kFadingIn);
    EXPECT_FALSE(Title()->m_lFlags & ZSoundObject::kPaused);
}

}  // namespace

namespace {

// The credits' music: the title music fades out and is kept with its position; the credits music
// plays from its start and fades in after 2 s; at the end they swap back and the title music goes
// on from where it stood (modulo its length).
TEST_F(MenuAudio, TheCreditsMusicTakesOverAndTheTitleMusicGoesOnWhereItStood)
{
    ZSoundObject* title = Title();
    ZSoundObject* credits = m_Geoms[0]->GetSoundObject();
    const float length = AudioUpdaters::WaveLength(*title);
    ASSERT_GT(length, 0.0f);
    // The title music has played 1.5 lengths: 0.25 s were its start offset.
    const float played = 1.5f * length;
    title->m_fPlayPos = 0.25f;
    title->m_fTimeOffset = 0.0f;
    title->m_tStart.secs = m_pSys->m_FrameTime.secs - Audio::SecondsToTicks(played - 0.25f);
    title->m_lFlags |= ZSoundObject::kFreeWhenStopped;
    credits->m_fPlayPos = 3.0f;
    credits->m_fFadeVolume = 0.0f;
    credits->m_lFlags |= ZSoundObject::kPaused;

    MenuStartCreditsMusic();
    float stored = 0.0f;
    ASSERT_TRUE(m_pDb->GetSceneCom()->GetVal("TitleMusic_PausedTime", &stored));
    EXPECT_NEAR(stored, played, 2.0f / 1024.0f);
    EXPECT_FALSE(title->m_lFlags & ZSoundObject::kFreeWhenStopped);
    EXPECT_TRUE(title->m_lFlags & ZSoundObject::kFadingOut);
    EXPECT_FLOAT_EQ(title->m_fFadeTarget, 0.0f);
    EXPECT_EQ(credits->m_fPlayPos, 0.0f);
    EXPECT_FALSE(credits->m_lFlags & ZSoundObject::kPaused);
    EXPECT_TRUE(credits->m_lFlags & ZSoundObject::kFadingIn);
    EXPECT_FLOAT_EQ(credits->m_fFadeTarget, 1.0f);
    EXPECT_NEAR(credits->m_fFadeStart, float(m_pSys->m_FrameTime.secs) / 1024.0f + 2.0f, 2.0f / 1024.0f);

    title->m_fFadeVolume = 0.0f;
    title->m_lFlags |= ZSoundObject::kPaused;
    credits->m_fFadeVolume = 1.0f;
    const int32_t before = title->m_tStart.secs;
    MenuEndCreditsMusic();
    EXPECT_FALSE(credits->m_lFlags & ZSoundObject::kFreeWhenStopped);
    EXPECT_TRUE(credits->m_lFlags & ZSoundObject::kFadingOut);
    EXPECT_NEAR(title->m_fPlayPos, 0.5f * length, 2.0f / 1024.0f);
    EXPECT_EQ(title->m_tStart.secs, before - Audio::SecondsToTicks(stored));
    EXPECT_FALSE(title->m_lFlags & ZSoundObject::kPaused);
    EXPECT_TRUE(title->m_lFlags & ZSoundObject::kFadingIn);
    EXPECT_FLOAT_EQ(title->m_fFadeTarget, 1.0f);
}

}  // namespace
