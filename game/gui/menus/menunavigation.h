// The menu elements that take the player between scenes and through the campaign's steps: load
// a scene, start or quit a mission, replay or un-complete a level, set the difficulty, sign the
// profile out, pick the controller, keep the save limit, and a few graphics whose look follows
// the campaign or a timer. Every scene change from a menu goes through LoadNextScene.
#pragma once

#include "engine/foundation/zstring.h"
#include "game/gui/xmlmenu/displayelements.h"
#include "game/gui/xmlmenu/windowactions.h"

class ZLevelLinking;
class ZTK3GameData;

// Leaves the menus and starts loading the scene the request names: "NextScene",
// "CurrentScene", "PreviousScene", a level code or a scene path.
void LoadNextScene(const char* request);
// The path LoadNextScene loads for a request (the campaign record changes as the request
// says); empty when there is nothing to load.
zstring MenuNextScenePath(const char* request);
// LoadNextScene, then the scene being left is not resumed by the menus and its pausable sounds
// are paused.
void MenuSceneChange(const char* request);
// "TVSettings" goes to the front end; false for any other name.
bool SkipTVSettings(const char* name);

// The game data when it is the game's, else null.
ZTK3GameData* MenuGameData();
ZLevelLinking* MenuLevelLinking();

class ZLoadScene : public ZNavigator {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    bool Use() override { return !m_Scene.empty(); }
    zstring m_Scene;
};

class ZQuitLevel : public ZLoadScene {
public:
    void Click(int event, int subId, ZXMLGUISystem* system) override;
};

class ZLoadSceneReplay : public ZLoadScene {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    zstring m_ReplayScene;
};

class ZLoadSceneUncomplete : public ZLoadScene {
public:
    void Click(int event, int subId, ZXMLGUISystem* system) override;
};

class ZStartMission : public ZLoadScene {
public:
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    // The suitcase made ready for the mission: the default weapons, the silenced custom pistol
    // carried as its pick-up kind, the weapons' primitives published.
    static void PrepareSuitcase();
};

class ZCheckForNonConcealableWeapons : public ZStartMission {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    zstring m_Window;
};

class ZEnterGame : public ZOpenWindow {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    zstring m_RequiresProfileMenu;
};

class ZSetDifficultyLevel : public ZOpenWindow {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    const char* GetWindow() override { return m_DifficultyInfoWindow.c_str(); }
    int m_iDifficultyLevel = 0;
    zstring m_DifficultyInfoWindow;
};

class ZOpenUpgradeScreen : public ZOpenWindow {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    void SetText() override;
    int m_iUpgradeType = 0;
};

class ZLimitSaves : public ZOpenWindow {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    // Whether the activate opens the limit dialog instead of the window.
    bool IsLimited() const;
    zstring m_LimitSaveDialog;
    bool m_bLoadDisable = false;
};

class ZSaveLoadDisable : public ZOpenWindow {
public:
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    // In the hideout (any case) or on level M13.
    static bool IsDisabledHere();
};

class ZSignOutProfile : public ZOpenWindow {
public:
    void Click(int event, int subId, ZXMLGUISystem* system) override;
};

class ZResetActiveController : public ZSignOutProfile {
public:
    void Click(int event, int subId, ZXMLGUISystem* system) override;
};

class ZLevelCompletedBeforeLoadNextScene : public ZOpenWindow {
public:
    void Click(int event, int subId, ZXMLGUISystem* system) override;
};

class ZSelectController : public ZNavigator {
public:
    void Click(int event, int subId, ZXMLGUISystem* system) override;
};

class ZDemoStartTraining : public ZNavigator {
public:
    void Click(int event, int subId, ZXMLGUISystem* system) override;
};

class ZContinueToNextMission : public ZNavigator {
public:
    void Click(int event, int subId, ZXMLGUISystem* system) override;
};

class ZLaunchDemo : public ZNavigator {
public:
    static constexpr const char* kDemoPath = "cdrom0:\\DEMO\\DEMO.ELF;1";
    void Click(int event, int subId, ZXMLGUISystem* system) override;
};

class ZNavigatorGeneric : public ZNavigator {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    void Click(int, int, ZXMLGUISystem*) override {}
    zstring m_ID;
};

class ZMissionCompleted : public ZNavigator {
public:
    void Click(int event, int subId, ZXMLGUISystem* system) override;
};

class ZCompleteMission : public ZNavigator {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void Update(bool selected) override;
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    float m_fFadeUpTime = 0.0f;
    float m_fTimer = 0.0f;
};

class ZBackgroundCameraClear : public IGUIElement {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void ReleaseResources(ZResourceManager* resources) override;
    bool Use() override;
    bool m_bClear = true;
    bool m_bRestore = false;
    bool m_bUseAlways = false;
    bool m_bSavedClear = false;
};

class ZGraphicTier : public ZGraphic {
public:
    static constexpr int kTiers = 5;
    void readParams(const char** attributes, ZMenuElements* elements) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    zstring m_aTier[kTiers];
};

class ZFadeGraphic : public ZGraphic {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void Update(bool selected) override;
    // The alpha at time t (seconds) of the fade.
    static int FadeAlpha(float t, float up, float onScreen, float down, int last);
    float m_fFadeUpTime = 3.0f;
    float m_fOnScreenTime = 2.0f;
    float m_fFadeDownTime = 3.0f;
    float m_fTimer = 0.0f;
    int m_iAlpha = 0;
};
