// The game's element vocabulary: every element name of the menu files that the game's factory
// answers, in the order it compares them (exactly, case-sensitively), with the maker of its
// element object. A row without a maker names an element whose class the game does not have
// yet; the factory answers null for it and the menu reader asks the older factories.
#include "game/gui/menus/tk3menufactory.h"

#include "game/campaign/saves/deviceelements.h"
#include "game/campaign/saves/gamesteps.h"
#include "game/campaign/saves/profilenameentry.h"
#include "game/campaign/saves/profilesteps.h"
#include "game/gui/menus/briefingelements.h"
#include "game/gui/menus/briefingpages.h"
#include "game/gui/menus/buttonconfig.h"
#include "game/gui/menus/credits.h"
#include "game/gui/menus/infolist.h"
#include "game/gui/menus/inventorymenu.h"
#include "game/gui/menus/listbox.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/menus/menutextblocks.h"
#include "game/gui/menus/postmission.h"
#include "game/gui/menus/showvar.h"
#include "game/gui/menus/toggleoption.h"
#include "game/gui/menus/upgradeinfo.h"
#include "game/gui/menus/upgradeselector.h"
#include "game/gui/menus/weapondetails.h"
#include "game/gui/menus/weaponselector.h"

namespace {

// Gives every element class a plain function of one common signature, which is what a table row
// can hold in m_pMake. T has to derive from IGUIElement, because the new pointer converts to that
// type on return, and it needs a default constructor, because nothing is passed to it. A class
// that breaks either rule stops the build at the row that names it, not at run time.
template <class T>
IGUIElement* MakeMenuElement()
{
    // Each call makes a separate object and keeps no record of it, so two elements of the same
    // name in the menu files share nothing through this function. Whoever receives the pointer is
    // the sole holder. What an element needs from its menu file has to reach it after
    // construction, through calls such as readParams.
    return new T();
}

}  // namespace

// A row and kTK3MenuElementCount change together. One row too many does not compile, but one too
// few compiles and leaves a last row with a null name, which GUIElementFactory would hand to
// strcmp. The text is the menu files' word and need not match the class: "Header" makes a ZHeader,
// "SaveGame" a ZGUISaveGame and "Stat.ValueString" a ZMenuStatValueString. The names are distinct,
// so the order affects just the number of comparisons: "ZNavigatorGeneric" is found at the first,
// "LaunchDemo" at the ninety-seventh.
const STK3MenuElementRow g_aTK3MenuElementRows[kTK3MenuElementCount] = {
    {"ZNavigatorGeneric", &MakeMenuElement<ZNavigatorGeneric>},
    {"ZTextBlockGeneric", &MakeMenuElement<ZTextBlockGeneric>},
    {"ZGuiVoiceIndicator", &MakeMenuElement<ZGuiVoiceIndicator>},
    {"ZGuiNoterietyIndicator", &MakeMenuElement<ZGuiNoterietyIndicator>},
    {"ZGuiToggleBribesCivi", &MakeMenuElement<ZGuiToggleBribesCivi>},
    {"ZGuiToggleBribesPolice", &MakeMenuElement<ZGuiToggleBribesPolice>},
    {"ZGuiToggleBribesIdentity", &MakeMenuElement<ZGuiToggleBribesIdentity>},
    {"ZPostMissionTextBlock", &MakeMenuElement<ZPostMissionTextBlock>},
    {"ZBribesNavigator", &MakeMenuElement<ZBribesNavigator>},
    {"ZLevelPerformanceViolence", &MakeMenuElement<ZLevelPerformanceViolence>},
    {"ZLevelPerformanceNoise", &MakeMenuElement<ZLevelPerformanceNoise>},
    {"ZMissionBreakDown", &MakeMenuElement<ZMissionBreakDown>},
    {"MissionCompleted", &MakeMenuElement<ZMissionCompleted>},
    {"Header", &MakeMenuElement<ZHeader>},
    {"ProfileName", &MakeMenuElement<ZProfileName>},
    {"ReplayBriefing", &MakeMenuElement<ZReplayBriefing>},
    {"LoadScene", &MakeMenuElement<ZLoadScene>},
    {"Objectives", &MakeMenuElement<ZTK3Objectives>},
    {"ObjectivesBrief", &MakeMenuElement<ZTK3ObjectivesBrief>},
    {"InfoList", &MakeMenuElement<ZTK3InfoList>},
    {"BriefingDetailButton", &MakeMenuElement<ZTK3BriefingDetailButton>},
    {"BriefingDetail", &MakeMenuElement<ZTK3BriefingDetail>},
    {"DetailDown", &MakeMenuElement<ZTK3DetailDown>},
    {"DetailUp", &MakeMenuElement<ZTK3DetailUp>},
    {"TrainingInfo", &MakeMenuElement<ZTK3TrainingInfo>},
    {"HintButton", &MakeMenuElement<ZTK3HintButton>},
    {"HintDetail", &MakeMenuElement<ZTK3HintDetail>},
    {"OpenHint", &MakeMenuElement<ZTK3OpenHint>},
    {"VelisseSpeech", &MakeMenuElement<ZTK3VelisseSpeech>},
    {"Inventory", &MakeMenuElement<ZTK3InventoryMenu>},
    {"TrainingNext", &MakeMenuElement<ZTK3TrainingNext>},
    {"TrainingPrev", &MakeMenuElement<ZTK3TrainingPrev>},
    {"NewButton", &MakeMenuElement<ZNewButton>},
    {"DefaultButton", &MakeMenuElement<ZDefaultButton>},
    {"ShowVar", &MakeMenuElement<ZShowVar>},
    {"ListBox", &MakeMenuElement<ZListBox>},
    {"SelectedWeapons", &MakeMenuElement<ZSelectedWeapons>},
    {"WeaponSelector", &MakeMenuElement<ZWeaponSelector>},
    {"PressStart", &MakeMenuElement<ZPressStart>},
    {"GeneralTextBlock", &MakeMenuElement<ZGeneralTextBlock>},
    {"Stat.ValueString", &MakeMenuElement<ZMenuStatValueString>},
    {"SelectController", &MakeMenuElement<ZSelectController>},
    {"SaveGameSizeTextBlock", &MakeMenuElement<ZSaveGameSizeTextBlock>},
    {"BackgroundCameraClear", &MakeMenuElement<ZBackgroundCameraClear>},
    {"ZContinueToNextMission", &MakeMenuElement<ZContinueToNextMission>},
    {"WeaponUpgradeSelector", &MakeMenuElement<ZWeaponUpgradeSelector>},
    {"ItemUpgradeSelector", &MakeMenuElement<ZItemUpgradeSelector>},
    {"UpgradeInfo", &MakeMenuElement<ZUpgradeInfo>},
    {"ZTextSliderGeneric", &MakeMenuElement<ZTextSliderGeneric>},
    {"TextSlider", &MakeMenuElement<ZTextSlider>},
    {"TextCredits", &MakeMenuElement<ZTextCredits>},
    {"StartMission", &MakeMenuElement<ZStartMission>},
    {"OpenUpgradeScreen", &MakeMenuElement<ZOpenUpgradeScreen>},
    {"BuildID", &MakeMenuElement<ZBuildID>},
    {"EnumerateProfiles", &MakeMenuElement<ZEnumerateProfiles>},
    {"CreateProfile", &MakeMenuElement<ZCreateProfile>},
    {"EnterProfileName", &MakeMenuElement<ZEnterProfileName>},
    {"EnterProfileNameConsole", &MakeMenuElement<ZEnterProfileNameConsole>},
    {"SaveProfile", &MakeMenuElement<ZSaveProfile>},
    {"SetDifficultyLevel", &MakeMenuElement<ZSetDifficultyLevel>},
    {"LoadProfile", &MakeMenuElement<ZLoadProfile>},
    {"NewProfileCheck", &MakeMenuElement<ZNewProfileCheck>},
    {"SaveGame", &MakeMenuElement<ZGUISaveGame>},
    {"LoadGame", &MakeMenuElement<ZGUILoadGame>},
    {"WeaponDetails", &MakeMenuElement<ZWeaponDetails>},
    {"ResetWeaponDetails", &MakeMenuElement<ZResetWeaponDetails>},
    {"BuyUpgrade", &MakeMenuElement<ZBuyUpgrade>},
    {"BootCheck", &MakeMenuElement<ZBootCheck>},
    {"OnMCChange", &MakeMenuElement<ZOnMCChange>},
    {"FormatMC", &MakeMenuElement<ZFormatMC>},
    {"ProfileTextBlock", &MakeMenuElement<ZProfileTextBlock>},
    {"MaxProfileTextBlock", &MakeMenuElement<ZMaxProfileTextBlock>},
    {"MissingSpaceGameSizeTextBlock", &MakeMenuElement<ZMissingSpaceGameSizeTextBlock>},
    {"DeleteProfile", &MakeMenuElement<ZDeleteProfile>},
    {"SaveGameTextBlock", &MakeMenuElement<ZSaveGameTextBlock>},
    {"DemoStartTraining", &MakeMenuElement<ZDemoStartTraining>},
    {"SaveLoadDisable", &MakeMenuElement<ZSaveLoadDisable>},
    {"SaveCheck", &MakeMenuElement<ZSaveCheck>},
    {"LoadGameCheck", &MakeMenuElement<ZLoadGameCheck>},
    {"ResetMCChange", &MakeMenuElement<ZResetMCChange>},
    {"EnterGame", &MakeMenuElement<ZEnterGame>},
    {"LimitSaves", &MakeMenuElement<ZLimitSaves>},
    {"SaveGameCountTextBlock", &MakeMenuElement<ZSaveGameCountTextBlock>},
    {"LimitSaveGameTextBlock", &MakeMenuElement<ZLimitSaveGameTextBlock>},
    {"QuitLevel", &MakeMenuElement<ZQuitLevel>},
    {"CheckForNonConcealableWeapons", &MakeMenuElement<ZCheckForNonConcealableWeapons>},
    {"SignOutProfile", &MakeMenuElement<ZSignOutProfile>},
    {"GraphicTier", &MakeMenuElement<ZGraphicTier>},
    {"ForceDeviceCheck", &MakeMenuElement<ZForceDeviceCheck>},
    {"LevelCompletedBeforeLoadNextScene", &MakeMenuElement<ZLevelCompletedBeforeLoadNextScene>},
    {"LoadSceneReplay", &MakeMenuElement<ZLoadSceneReplay>},
    {"LoadSceneUncomplete", &MakeMenuElement<ZLoadSceneUncomplete>},
    {"ResetActiveController", &MakeMenuElement<ZResetActiveController>},
    {"FadeGraphic", &MakeMenuElement<ZFadeGraphic>},
    {"CompleteMission", &MakeMenuElement<ZCompleteMission>},
    {"TK3ToggleOption", &MakeMenuElement<ZTK3ToggleOption>},
    {"LaunchDemo", &MakeMenuElement<ZLaunchDemo>},
};

// The position of a name is the index into m_apLists, which the factory's constructor fills by
// hand, so both orders have to agree. "LevelList" matches at 5 and gives m_apLists[5], the address
// of m_LevelList; "ButtonConfigurationList" matches at 3, although its member is declared last.
// Swapping two names here without swapping the constructor's lines still compiles and hands a menu
// the wrong list. "ZOnlineLevelStats" keeps its leading Z, unlike the other five.
const char* const g_apTK3MenuListNames[kTK3MenuListCount] = {
    "ProfileList", "LoadGameList", "SaveGameList", "ButtonConfigurationList", "ZOnlineLevelStats", "LevelList",
};

// WindowFactory compares the type with literals of its own and does not read this array. A new
// window therefore needs a branch there as well as a name and a higher kTK3MenuWindowCount here.
// The order differs from the order of those branches, which changes nothing because the two names
// are distinct.
const char* const g_apTK3MenuWindowNames[kTK3MenuWindowCount] = {"WindowOnlineMissionDebrief", "BriefingStandalone"};
