// Copied byte for byte into the menu files: the fragments have no text between their elements;
// the quit entries and the two quit windows carry their own line feeds and indents.
#include "game/gui/desktop/pcmenufragments.h"

// Holds the XML that the edit steps splice into menu files, as constant strings joined by the
// compiler. A fragment has to cover the same span as the range its caller replaces: whole
// templates, whole windows or a run of loose elements, with each opened tag closed again. Pieces
// used more than once are macros, because adjacent literals can be joined at compile time and
// named arrays can't; each macro is undefined after its last use. The header must stay included
// here, since its extern declarations give these const arrays external linkage. Names inside the
// fragments tie them to each other and to the searches in the edit steps, so a renamed window,
// template or text has to be changed on both sides.
const char kPcMenuProfileWindows[] =
    "<Window Name=\"EnterProfileNameMenu\" Background=\"TeskerBackgroundFaded\" Template=\"SaveLoadWindow\" "
    "Navigation=\"Vertical\">"
    "<GuiElement Template=\"SaveLoadBackground\" />"
    "<GuiElement Template=\"SaveLoadHeader\" Text=\"Headers/ProfileManager\" />"
    "<GuiElement Type=\"TextBlock\" Text=\"Headers/CreateNewProfileMenu\" Template=\"SaveLoadSubHeader\" />"
    "<GuiElement Template=\"SaveLoadTop\" />"
    "<GuiElement Type=\"EnterProfileName\" InfoText=\"SaveLoad/EnterProfileName\" Cursor=\"OnlineKeyboardCursor00\" "
    "ColorSet=\"Profile\" Template=\"SaveLoadButtonTop\" CreateProfileMenu=\"CreateNewProfileCheckMenu\" "
    "EmptyProfileNameMenu=\"EmptyProfileNameMenu\" UseCharList=\"True\" TextLimit=\"20\" Name=\"EnterProfileName\" />"
    "<Navigation Navigation=\"Horizontal\">"
    "<GuiElement X=\"90\" Y=\"323\" Type=\"CloseWindow\" Text=\"Buttons/Back\" ColorSet=\"Profile\" />"
    "<GuiElement X=\"422\" Y=\"323\" Type=\"CreateProfile\" Text=\"CreateProfile\" Window=\"CreateNewProfileCheckMenu\" "
    "EmptyProfileNameMenu=\"EmptyProfileNameMenu\" Alignment=\"Right\" ColorSet=\"Profile\" />"
    "</Navigation>"
    "</Window>"
    "<Window Name=\"EnterProfileNamePadMenu\" Background=\"TeskerBackgroundFaded\" Template=\"Window\">"
    "<GuiElement Template=\"Top\" />"
    "<GuiElement X=\"96\" Template=\"SaveLoadHeader\" Text=\"Headers/EnterProfileName\" />"
    "<GuiElement Type=\"EnterProfileNameConsole\" EmptyProfileNameMenu=\"EmptyProfileNameMenu\" "
    "NextMenu=\"CreateNewProfileCheckMenu\" X=\"76\" Y=\"40\" />"
    "<GuiElement Template=\"SaveLoadLegend2\" />"
    "</Window>";

// Back and Prev both refuse the focus, which leaves Next as the one entry here without that
// setting. Prev is right-aligned at 320 and Next left-aligned at 400, so the two labels grow away
// from each other and keep the 80 between them free.
const char kPcMenuTrainingLegend[] =
    "<Template Name=\"TrainingLegend\">"
    "<GuiElement Type=\"CloseWindow\" Text=\"Buttons/Back\" Font=\"Menu\" X=\"25\" Y=\"233\" TakeFocus=\"False\" "
    "Link=\"False\" />"
    "<Navigation Navigation=\"Horizontal\">"
    "<GuiElement Type=\"TrainingPrev\" Text=\"Buttons/Prev\" ButtonGraphic=\"PrevButton\" Alignment=\"Right\" X=\"320\" "
    "Y=\"233\" TakeFocus=\"False\" />"
    "<GuiElement Type=\"TrainingNext\" Text=\"Buttons/NextRight\" ButtonGraphic=\"NextButton\" Alignment=\"Left\" "
    "X=\"400\" Y=\"233\" />"
    "</Navigation>"
    "</Template>";

// Stays an OpenWindowTimer like the element it replaces, but names ProfileMenu in place of
// PressStartMenu.
const char kPcMenuStartTimer[] =
    "<GuiElement Type=\"OpenWindowTimer\" Window=\"ProfileMenu\" Time=\"-1\" PushOnStack=\"False\" "
    "Template=\"BottomLeftPos\" Link=\"False\" ActivateButton=\"ZW_SELECT\" ReceiveAllInput=\"True\" />";

// The accept and cancel pair of an options window: accept closes with SaveOptions, cancel closes
// with Cancel. The argument must be a string literal and bring its own leading blank, because it
// is pasted straight behind the Template attribute; "" adds nothing. It reaches the accept entry
// alone.
#define KVN_OPTIONS_PAIR(colour)                                                                                  \
    "<Navigation Navigation=\"Horizontal\">"                                                                      \
    "<GuiElement Type=\"CloseWindowOptions\" SaveOptions=\"True\" Text=\"Buttons/Accept\" Font=\"Menu\" "         \
    "Template=\"BottomLeftPos\"" colour " />"                                                                     \
    "<GuiElement Type=\"CloseWindow\" Cancel=\"True\" Text=\"Buttons/Cancel2\" Template=\"BottomRightPos\" />"   \
    "</Navigation>"

// Covers every template from Legend to Legend6, the range that Legends names. Legend2 reuses
// Legend, and Legend3 is empty but still defined, so an element that refers to it finds a
// template. Legend4 to Legend6 are the same accept and cancel pair.
const char kPcMenuFrontEndLegends[] =
    "<Template Name=\"Legend\">"
    "<GuiElement Type=\"CloseWindow\" Text=\"Buttons/Back\" Font=\"Menu\" Template=\"BottomLeftPos\" />"
    "</Template>"
    "<Template Name=\"Legend2\"><GuiElement Template=\"Legend\" /></Template>"
    "<Template Name=\"Legend3\" />"
    "<Template Name=\"Legend4\">" KVN_OPTIONS_PAIR("") "</Template>"
    "<Template Name=\"Legend5\">" KVN_OPTIONS_PAIR("") "</Template>"
    "<Template Name=\"Legend6\">" KVN_OPTIONS_PAIR("") "</Template>";

// Same six names as the front-end set, with the in-game colours on the back and accept entries.
// Legend6 differs: it is the plain back legend here, not the options pair, and the
// quit-to-launcher dialog below uses it.
const char kPcMenuIngameLegends[] =
    "<Template Name=\"Legend\">"
    "<GuiElement Type=\"CloseWindow\" Text=\"Buttons/Back\" Font=\"Menu\" Template=\"BottomLeftPos\" "
    "ColorSet=\"IngameColorSet\" />"
    "</Template>"
    "<Template Name=\"Legend2\"><GuiElement Template=\"Legend\" /></Template>"
    "<Template Name=\"Legend3\" />"
    "<Template Name=\"Legend4\">" KVN_OPTIONS_PAIR(" ColorSet=\"IngameColorSet\"") "</Template>"
    "<Template Name=\"Legend5\">" KVN_OPTIONS_PAIR(" ColorSet=\"IngameColorSet\"") "</Template>"
    "<Template Name=\"Legend6\"><GuiElement Template=\"Legend\" /></Template>";

#undef KVN_OPTIONS_PAIR

// The three briefing pieces share Y 401 and so form one row: back at 98, money at 216, and weapon
// selection right-aligned at 460.
#define KVN_BRIEFING_BACK "<GuiElement Type=\"CloseWindow\" Text=\"Buttons/Back\" Font=\"Menu\" X=\"98\" Y=\"401\" />"
#define KVN_BRIEFING_MONEY                                                                                          \
    "<GuiElement Text=\"BriefingMoney\" X=\"216\" Y=\"401\" ColorSet=\"Yellow\" Type=\"ShowVar\" Alignment=\"Left\" />"
#define KVN_BRIEFING_WEAPONS                                                                                        \
    "<GuiElement Type=\"OpenWindow\" Text=\"Buttons/WeaponSelection\" Window=\"WeaponSelectMenu\" Alignment=\"Right\" " \
    "X=\"460\" Y=\"401\" />"

// Legend1 and Legend2 are equal, with back and money. Legend3 has money and weapon selection
// inside a horizontal Navigation and no back entry. Legend4 has all three pieces without a
// Navigation around them.
const char kPcMenuBriefingLegends[] =
    "<Template Name=\"Legend1\">" KVN_BRIEFING_BACK KVN_BRIEFING_MONEY "</Template>"
    "<Template Name=\"Legend2\">" KVN_BRIEFING_BACK KVN_BRIEFING_MONEY "</Template>"
    "<Template Name=\"Legend3\"><Navigation Navigation=\"Horizontal\">" KVN_BRIEFING_MONEY KVN_BRIEFING_WEAPONS
    "</Navigation></Template>"
    "<Template Name=\"Legend4\">" KVN_BRIEFING_BACK KVN_BRIEFING_MONEY KVN_BRIEFING_WEAPONS "</Template>";

#undef KVN_BRIEFING_BACK
#undef KVN_BRIEFING_MONEY
#undef KVN_BRIEFING_WEAPONS

// Has no Template around it, since the replaced range begins and ends with loose elements and the
// surrounding tags stay in the file. Back and upgrade set their own Y, 360 and 380; the start
// entry sets none and leaves its place to WSLegend.
const char kPcMenuWeaponSelectLegend[] =
    "<GuiElement Text=\"Buttons/Back\" Type=\"CloseWindow\" MoveButton=\"Left\" MoveFocus=\"WeaponSelector\" Y=\"360\" "
    "Template=\"WSLegend\" />"
    "<GuiElement Text=\"Buttons/Upgrade\" Type=\"OpenWindow\" Name=\"Upgrade\" MoveButton=\"Left\" "
    "MoveFocus=\"WeaponSelector\" Window=\"CustomWeaponMenu\" Y=\"380\" Template=\"WSLegend\" />"
    "<GuiElement Text=\"Buttons/StartMissionPC\" Type=\"CheckForNonConcealableWeapons\" Window=\"NonConcealableDialog\" "
    "Name=\"StartMission\" MoveButton=\"Left\" MoveFocus=\"WeaponSelector\" Template=\"WSLegend\" Scene=\"NextScene\" />";

// Back starts at 65 and reset ends at 457, the same outer edges that the custom-weapon and upgrade
// legends use.
const char kPcMenuWeaponDetailsLegend[] =
    "<Template Name=\"WeaponDetailsLegend\"><Navigation Navigation=\"Horizontal\">"
    "<GuiElement Text=\"Buttons/Back\" Type=\"CloseWindow\" X=\"65\" Template=\"LegendPosY\" />"
    "<GuiElement Text=\"Buttons/Reset\" Type=\"ResetWeaponDetails\" X=\"457\" Template=\"LegendPosY\" "
    "Alignment=\"Right\" />"
    "</Navigation></Template>";

// The start-mission entry, with the vertical place as its argument: either a Y or a Template
// attribute, given as a string literal. The blanks around it are in the macro, so unlike the
// colour of the options pair the argument needs none.
#define KVN_START_MISSION(where)                                                                                    \
    "<GuiElement Text=\"Buttons/StartMissionPC\" Type=\"CheckForNonConcealableWeapons\" "                            \
    "Window=\"NonConcealableDialog\" Scene=\"NextScene\" X=\"457\" " where " Alignment=\"Right\" />"

// Its start entry has the same attributes as KVN_START_MISSION with LegendPosY, written out in
// another order. A change to one is needed in the other as well.
const char kPcMenuCustomWeaponLegend[] =
    "<Template Name=\"CustomWeaponLegend\"><Navigation Navigation=\"Horizontal\">"
    "<GuiElement Type=\"CloseWindow\" Text=\"Buttons/Back\" X=\"65\" Template=\"LegendPosY\" />"
    "<GuiElement Type=\"CheckForNonConcealableWeapons\" Window=\"NonConcealableDialog\" Text=\"Buttons/StartMissionPC\" "
    "Scene=\"NextScene\" X=\"457\" Template=\"LegendPosY\" Alignment=\"Right\" />"
    "</Navigation></Template>";

// Three templates in one range, from UpgradeLegend to ItemUpgradeLegend. UpgradeLegend fixes Y at
// 414 while the other two take LegendPosY. The custom one has a fourth entry for the details, so
// discard moves from 256 to 196 to make room for it at 328. Back and discard both close the
// window; discard differs by its Cancel attribute.
const char kPcMenuUpgradeLegends[] =
    "<Template Name=\"UpgradeLegend\"><Navigation Navigation=\"Horizontal\">"
    "<GuiElement Text=\"Buttons/Back\" Type=\"CloseWindow\" X=\"65\" Y=\"414\" />"
    "<GuiElement Text=\"Buttons/Discard2\" Cancel=\"True\" Type=\"CloseWindow\" X=\"256\" Y=\"414\" "
    "Alignment=\"Center\" />" KVN_START_MISSION("Y=\"414\"")
    "</Navigation></Template>"
    "<Template Name=\"CustomUpgradeLegend\"><Navigation Navigation=\"Horizontal\">"
    "<GuiElement Text=\"Buttons/Back\" Type=\"CloseWindow\" X=\"65\" Template=\"LegendPosY\" />"
    "<GuiElement Text=\"Buttons/Discard2\" Cancel=\"True\" Type=\"CloseWindow\" X=\"196\" Template=\"LegendPosY\" "
    "Alignment=\"Center\" />"
    "<GuiElement Text=\"Buttons/Details\" Type=\"OpenWindow\" Window=\"WeaponDetailsMenu\" X=\"328\" "
    "Template=\"LegendPosY\" Alignment=\"Center\" />" KVN_START_MISSION("Template=\"LegendPosY\"")
    "</Navigation></Template>"
    "<Template Name=\"ItemUpgradeLegend\"><Navigation Navigation=\"Horizontal\">"
    "<GuiElement Text=\"Buttons/Back\" Type=\"CloseWindow\" X=\"65\" Template=\"LegendPosY\" />"
    "<GuiElement Text=\"Buttons/Discard2\" Cancel=\"True\" Type=\"CloseWindow\" X=\"256\" Template=\"LegendPosY\" "
    "Alignment=\"Center\" />" KVN_START_MISSION("Template=\"LegendPosY\"")
    "</Navigation></Template>";

#undef KVN_START_MISSION

// Back keeps the text and the place, 140 by 420, of the TextBlock that starts the replaced range,
// but becomes a CloseWindow entry and so can be used as a button. Continue has no TakeFocus
// setting, while back refuses the focus.
const char kPcMenuBreakdownFooter[] =
    "<Navigation Navigation=\"Horizontal\">"
    "<GuiElement Type=\"CloseWindow\" Text=\"LevelStats/LS_BACK\" X=\"140\" Y=\"420\" TakeFocus=\"False\" />"
    "<GuiElement Type=\"LevelCompletedBeforeLoadNextScene\" Text=\"LevelStats/LS_CONTINUE\" Window=\"Bribes\" X=\"500\" "
    "Y=\"420\" Alignment=\"Right\" />"
    "</Navigation>";

// The first two templates are emptied, not dropped, so their names stay defined. The third has the
// one back entry, at the same 90 by 323 as the back entry of the profile-name window.
const char kPcMenuSaveLoadLegends[] =
    "<Template Name=\"SaveLoadDialogLegend\" />"
    "<Template Name=\"SaveLoadLegend\" />"
    "<Template Name=\"SaveLoadLegend2\">"
    "<GuiElement Type=\"CloseWindow\" Text=\"Buttons/Back\" Font=\"Menu\" Y=\"323\" X=\"90\" />"
    "</Template>";

// Starts with the line feed and has none at its end, because it goes directly behind the "/>" of
// the entry before it. AddQuitToLauncher matches its ExitGame text and its template, and then adds
// the left-aligned launcher entry.
const char kPcMenuExitEntry[] = "\n\t\t<GuiElement Type=\"QuitGame\" Text=\"ExitGame\" Template=\"LeftPosX\" />";

// Follows an ExitGame entry whose template name begins with SaveLoadButton.
const char kPcMenuQuitToLauncherSaveLoad[] =
    "\n\t\t<GuiElement Type=\"QuitToLauncher\" Text=\"%QUIT TO LAUNCHER\" Template=\"SaveLoadButton\" />";
// Follows any other ExitGame entry, including the one added by PortPcMenuExitEntry.
const char kPcMenuQuitToLauncherLeft[] =
    "\n\t\t<GuiElement Type=\"QuitToLauncher\" Text=\"%QUIT TO LAUNCHER\" Template=\"LeftPosX\" />";
// Opens a confirmation window where the other entries quit directly. The window name must stay the
// same as in kPcMenuQuitToLauncherDialog.
const char kPcMenuQuitToLauncherIngame[] =
    "\n\t\t<GuiElement Type=\"OpenWindow\" Text=\"%QUIT TO LAUNCHER\" Window=\"QuitToLauncherDialog\" "
    "Template=\"LeftPosX\" ColorSet=\"IngameColorSet\" />";
// Sits one tab deeper than the other entries and quits without the extra dialog.
const char kPcMenuQuitToLauncherLevel[] =
    "\n\t\t\t<GuiElement Type=\"QuitToLauncher\" Text=\"%QUIT TO LAUNCHER\" ColorSet=\"IngameColorSet\" "
    "TakeFocus=\"False\" />";

// Inserted in front of the closing Windows tag. The first line feed ends the line before it, and
// the last one puts the closing tag back on a line of its own.
const char kPcMenuQuitToLauncherDialog[] =
    "\n"
    "    <Window Name=\"QuitToLauncherDialog\" Template=\"Window\">\n"
    "        <GuiElement Type=\"TextBlock\" Text=\"%QUIT TO LAUNCHER\" Font=\"Header\" Y=\"18\" Template=\"LeftPosX\" "
    "ColorSet=\"IngameColorSet\" />\n"
    "        <GuiElement Type=\"TextBlock\" Text=\"Dialog/QuitGameConfirmationProgressLoss\" Y=\"55\" Width=\"350\" "
    "Template=\"LeftPosX\" />\n"
    "        <Navigation Navigation=\"Horizontal\">\n"
    "            <GuiElement Type=\"QuitToLauncher\" Text=\"Buttons/Yes\" ColorSet=\"IngameColorSet\" "
    "TakeFocus=\"False\" Template=\"LeftPosX\" />\n"
    "            <GuiElement Type=\"CloseWindow\" Text=\"Buttons/No\" ColorSet=\"IngameColorSet\" />\n"
    "        </Navigation>\n"
    "        <GuiElement Template=\"Legend6\" />\n"
    "    </Window>\n";

// Replaces a whole window from its opening tag to its closing tag, so it has no indent before the
// first line and no line feed after the last; those around the old window remain. The three
// entries are 26 apart, at 112, 138 and 164.
const char kPcMenuQuitGameWindow[] =
    "<Window Name=\"QuitGameMenu\" Template=\"SaveLoadDialog\">\n"
    "        <GuiElement Type=\"TextBlock\" Text=\"Options/PC/AreYouSureExit\" X=\"16\" Y=\"50\" Width=\"318\" />\n"
    "        <GuiElement Type=\"QuitGame\" Text=\"Yes\" X=\"16\" Y=\"112\" TakeFocus=\"False\" />\n"
    "        <GuiElement Type=\"CloseWindow\" Text=\"No\" X=\"16\" Y=\"138\" />\n"
    "        <GuiElement Type=\"QuitToLauncher\" Text=\"%QUIT TO LAUNCHER\" X=\"16\" Y=\"164\" TakeFocus=\"False\" />\n"
    "    </Window>";
