/*
 * Fills the briefing's target and hint buttons, its lists of objectives and its training pages
 * from the level's text resources and the game data. Target and hint buttons number themselves
 * through static counters, so the order and number of Use calls decide which objective or hint a
 * button stands for. On the training pages an arrow changes a shared index, stores the page in the
 * game data and invalidates the top window; the text element reads the stored page when rebuilt,
 * and the other arrow's Update notices the change. Text groups and graphics go back to the
 * resource manager through ReleaseResources.
 */
#include "game/gui/menus/briefingelements.h"
#include "game/gui/menus/briefingpages.h"

#include "engine/foundation/globalcom.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/textres.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/desktop/pclayout.h"
#include "game/gui/hud/infodisplay.h"
#include "game/gui/hud/osd.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/menus/menutextblocks.h"
#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/xmlmenu/menuaudio.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/gui/xmlmenu/windowinterface.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "host/input/inputprompts.h"

#include <SDL3/SDL_stdinc.h>

#include <cstring>

int ZTK3BriefingDetailButton::m_lElementCount = 1;
int ZTK3BriefingDetailButton::m_lCurrentTargetNumber = 1;
int ZTK3HintButton::m_lElementCount = 1;
int ZTK3HintButton::m_lCurrentHintNumber = 1;
// One index serves both arrows, with 0 at the newest end and higher numbers older. Each arrow
// compares it with its own m_iPage to see that the other one has moved it.
int8_t ZTK3NextPrev::m_iCurrentIdx = 0;
bool ZTK3NextPrev::m_bNextTakeFocus = false;
bool ZTK3NextPrev::m_bPrevTakeFocus = false;

const char* BriefingLevelCode()
{
    ZLevelLinking* linking = MenuLevelLinking();
    const char* code = linking ? linking->GetCurrentLevelName() : nullptr;
    return code ? code : "";
}

const char* BriefingText(const char* key)
{
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    return texts ? texts->GetResourceText(key) : nullptr;
}

namespace {

ZTK3GameData* BriefingGame()
{
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

// An objective's resource under the level's objectives: in the folder of its changed path when
// it has one, else of its number.
const char* ObjectiveResource(int objective, const char* field)
{
    // For level M13, objective 2 and field Type the key is M13/MissionObjectives/2/Type, and with
    // a changed path p it is M13/MissionObjectives/p/Type. An empty path counts as none.
    ZTK3GameData* game = BriefingGame();
    const char* path = game ? game->m_BriefingControl.GetChangedObjectivePath(objective) : nullptr;
    char key[192];
    if (path && *path)
        SDL_snprintf(key, sizeof key, "%s/MissionObjectives/%s/%s", BriefingLevelCode(), path, field);
    else
        SDL_snprintf(key, sizeof key, "%s/MissionObjectives/%d/%s", BriefingLevelCode(), objective, field);
    return BriefingText(key);
}

bool Selected(const ZNavigator& element, int event)
{
    return event == ZW_SELECT || event == element.m_iActivateButton;
}

void RefreshTopWindow()
{
    ZXMLGUISystem* gui = IGUIElement::GameGUISystem();
    if (IWindowInterface* top = gui ? gui->GetTopWindow() : nullptr)
        top->Invalidate();
}

void NoButtonSound()
{
    if (g_pGlobalCom)
        g_pGlobalCom->SetVal("bNoButtonSound", true, eCOMTypeBool);
}

}  // namespace

// For an unknown or null type only kind is written, as kNone, so the caller must give key, red and
// numbered their values beforehand, as SetText does.
bool ZTK3BriefingDetailButton::TypeLabel(const char* type, const char** key, bool* red, bool* numbered, int* kind)
{
    struct SRow {
        const char* type;
        const char* key;
        bool red, numbered;
        int kind;
    };
    static const SRow kRows[] = {
        {"T", "Target", false, true, kTarget},     {"O", "Optional", false, false, kOptional},
        {"R", "Retrieve", true, false, kRetrieve}, {"E", "Escape", true, false, kEscape},
        {"D", "Dispose", true, false, kDispose},   {"P", "Protect", true, false, kProtect},
    };
    for (const SRow& row : kRows) {
        if (type && std::strcmp(type, row.type) == 0) {
            *key = row.key;
            *red = row.red;
            *numbered = row.numbered;
            *kind = row.kind;
            return true;
        }
    }
    *kind = kNone;
    return false;
}

bool ZTK3BriefingDetailButton::Use()
{
    ZTK3GameData* game = BriefingGame();
    m_iObjective = game && game->m_BriefingControl.ObjectiveExists(m_lElementCount, false) ? m_lElementCount : 0;
    // The counter moves on even when the objective does not exist, so the n-th button asks for
    // objective n: with objectives 1 and 3, button 2 gets 0 and returns false, and button 3 still
    // gets 3. It wraps only after kObjectives calls, so a round of fewer calls would leave the
    // next one starting part way.
    if (++m_lElementCount > ZTK3BriefingControl::kObjectives) {
        m_lElementCount = 1;
        m_lCurrentTargetNumber = 1;
    }
    return m_iObjective > 0;
}

ZGUIElementLink ZTK3BriefingDetailButton::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    ZGUIElementLink link = ZNavigator::Setup(position, resources, parent);
    link.m_fHeight = 22.0f;
    return link;
}

void ZTK3BriefingDetailButton::SetText()
{
    const char* key = nullptr;
    bool numbered = false;
    int kind = kNone;
    m_Label = "";
    m_bRed = false;
    if (TypeLabel(ObjectiveResource(m_iObjective, "Type"), &key, &m_bRed, &numbered, &kind)) {
        m_Label = MenuLocalText("AllLevels/Interface", key);
        if (numbered) {
            char number[16];
            // Targets are counted by themselves, in the order of the SetText calls: a T, an O and
            // another T read 1, no number and 2. The count restarts only when Use wraps, so
            // setting the text again without a new round goes on counting.
            SDL_snprintf(number, sizeof number, " %d", m_lCurrentTargetNumber++);
            m_Label.append(number);
        }
        m_Label.append("\n");
    }
    if (ZLevelLinking* linking = MenuLevelLinking())
        linking->m_iCurrentObjectiveKind = kind;
    // The label is finished text by now, not a resource key, so it gets the leading % that marks
    // literal text in the map's labels too.
    ForceSetText(("%" + std::string(m_Label.c_str())).c_str());
    ZNavigator::SetText();
    if (m_pButton) {
        SetLineSpace(m_pButton, -8);
        ChangeColorSet(m_pButton, MenuNamedColorSet(m_bRed ? "Red" : "Green", m_pColorSet));
    }
}

void ZTK3BriefingDetailButton::Click(int event, int subId, ZXMLGUISystem* system)
{
    ZOpenSubwindow::Click(event, subId, system);
    if (!Selected(*this, event))
        return;
    // Select again on an open target page turns its description over.
    ZXMLGUISystem* gui = GameGUISystem();
    IWindowInterface* top = gui ? gui->GetTopWindow() : nullptr;
    IWindowInterface* sub = top ? top->GetTopSubWindow() : nullptr;
    int count = 0;
    // Without a window or subwindow, elements stays null and count 0, and the loop does not run.
    // The cast picks the description pages out of the mixed elements.
    IGUIElement* const* elements = sub ? sub->GetCurrentElements(&count) : nullptr;
    for (int i = 0; elements && i < count; ++i)
        if (auto* page = dynamic_cast<ZTK3BriefingDetail*>(elements[i]))
            page->FlipPage();
}

bool ZTK3HintButton::Use()
{
    ZTK3GameData* game = BriefingGame();
    const int n = m_lElementCount;
    // Hints open one after another: the first shows when it exists, a later one only when the one
    // before has been bought as well, so hint 3 needs hint 2. Buying one can therefore bring up
    // another button.
    const bool shown = game && game->m_BriefingControl.HintExists(n) &&
                       (n == 1 || game->m_LevelLinking.IsIntelBought(n - 1));
    m_iHint = shown ? n : 0;
    if (++m_lElementCount > kHints) {
        m_lElementCount = 1;
        m_lCurrentHintNumber = 1;
    }
    return m_iHint > 0;
}

ZGUIElementLink ZTK3HintButton::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    ZGUIElementLink link = ZNavigator::Setup(position, resources, parent);
    link.m_fHeight = 22.0f;
    return link;
}

void ZTK3HintButton::SetText()
{
    m_Label = "";
    if (const char* hint = BriefingText("AllLevels/Interface/Hint")) {
        char text[160];
        SDL_snprintf(text, sizeof text, "%s %d", hint, m_iHint);
        m_Label = text;
    }
    ForceSetText(("%" + std::string(m_Label.c_str())).c_str());
    ZNavigator::SetText();
    if (m_pButton) {
        SetLineSpace(m_pButton, -5);
        ChangeColorSet(m_pButton, MenuNamedColorSet("Green", m_pColorSet));
    }
}

void ZTK3HintButton::Click(int event, int subId, ZXMLGUISystem* system)
{
    // The hint page opens first (it asks the player to buy a hint not bought yet); buying then
    // refreshes it.
    ZOpenSubwindow::Click(event, subId, system);
    if (!Selected(*this, event) || m_iHint <= 0)
        return;
    ZTK3GameData* game = BriefingGame();
    if (!game)
        return;
    ZLevelLinking& linking = game->m_LevelLinking;
    if (linking.IsIntelBought(m_iHint)) {
        NoButtonSound();
        return;
    }
    if (linking.GetMoney() < kPrice)
        return;
    linking.BuyIntel(m_iHint);
    linking.IncMoney(-kPrice);
    // Comes last, so that what is rebuilt reads the hint as bought and the money as already paid.
    RefreshTopWindow();
}

int ZTK3NextPrev::MessageCount()
{
    ZTK3GameData* game = BriefingGame();
    ZInfoDisplay* info = game && game->m_pOSD ? game->m_pOSD->GetInfoDisplay() : nullptr;
    return info ? info->Count() : 0;
}

int ZTK3NextPrev::Page()
{
    ZTK3GameData* game = BriefingGame();
    return game ? game->m_cTrainingPage : 0;
}

void ZTK3NextPrev::SetPage(int page)
{
    if (ZTK3GameData* game = BriefingGame())
        game->m_cTrainingPage = int8_t(page);
}

void ZTK3NextPrev::EnableButton(bool on)
{
    // The flag is kept even while there is no button. ButtonDisabled asks the button as soon as
    // one exists and falls back on the flag until then.
    m_bDisable = !on;
    if (!m_pButton)
        return;
    if (on)
        m_pButton->Enable();
    else
        m_pButton->Disable();
}

int ZTK3NextPrev::ClampedPage(int count)
{
    // TrainingPageShown answers -1 for an empty list, which becomes page 0 here. With 4 messages a
    // stored 9 becomes 3 and is written back.
    const int page = TrainingPageShown(Page(), count);
    const int clamped = page < 0 ? 0 : page;
    if (clamped != Page())
        SetPage(clamped);
    return clamped;
}

bool ZTK3NextPrev::ButtonDisabled() const
{
    return m_pButton ? m_pButton->IsDisabled() : m_bDisable;
}

ZGUIElementLink ZTK3TrainingPrev::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    ZGUIElementLink link = ZNavigator::Setup(position, resources, parent);
    const int count = MessageCount();
    // A saved page past the messages (an older save, a changed message list) is clamped to the
    // oldest one and written back, so Next starts from the page shown.
    const int page = ClampedPage(count);
    m_iPage = page;
    m_iCurrentIdx = int8_t(page);
    // Going back needs an older message: with 4 of them the arrow works on pages 0 to 2 and is off
    // on page 3, and a list of one or none turns it off too.
    EnableButton(!(count < 2 || page >= count - 1));
    return link;
}

ZGUIElementLink ZTK3TrainingNext::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    ZGUIElementLink link = ZNavigator::Setup(position, resources, parent);
    const int page = ClampedPage(MessageCount());
    EnableButton(page >= 1);
    m_iPage = page;
    m_iCurrentIdx = int8_t(page);
    return link;
}

namespace {

bool PageEvent(int event, int pad)
{
    // A gamepad turns pages with the direction itself, left or right, without a select. With other
    // input the arrow has to be selected.
    const bool gamepad = g_pSysInterface && g_pSysInterface->m_bGamepadActive;
    return gamepad ? event == pad : event == ZW_SELECT;
}

}  // namespace

void ZTK3TrainingPrev::Click(int event, int, ZXMLGUISystem* system)
{
    if (ButtonDisabled() || !PageEvent(event, ZW_LEFT))
        return;
    const int count = MessageCount();
    m_iCurrentIdx = int8_t(m_iCurrentIdx + 1);
    // Going from page 2 to 3 of 4 reaches the end: the focus is given up first, then the arrow
    // turns itself off and leaves a flag for Next, which takes the focus in its Update.
    if (m_iCurrentIdx >= count - 1) {
        if (system)
            system->SetFocus();
        EnableButton(false);
        m_bNextTakeFocus = true;
    }
    // Own copy and index now agree, so this arrow's Update sees no change, while Next still
    // differs and switches itself on.
    m_iPage = m_iCurrentIdx;
    // The page must be stored before the refresh, because the text element reads it from the game
    // data when rebuilt.
    SetPage(m_iCurrentIdx);
    RefreshTopWindow();
}

void ZTK3TrainingNext::Click(int event, int, ZXMLGUISystem* system)
{
    if (ButtonDisabled() || !PageEvent(event, ZW_RIGHT))
        return;
    m_iCurrentIdx = int8_t(m_iCurrentIdx - 1);
    if (m_iCurrentIdx <= 0) {
        if (system)
            system->SetFocus();
        EnableButton(false);
        m_bPrevTakeFocus = true;
    }
    m_iPage = m_iCurrentIdx;
    SetPage(m_iCurrentIdx);
    RefreshTopWindow();
}

void ZTK3TrainingPrev::Update(bool)
{
    const int count = MessageCount();
    // Runs when the other arrow has moved the index. It comes before the focus step, which needs
    // this button to be on already.
    if (count >= 2 && m_iCurrentIdx != m_iPage) {
        EnableButton(m_iCurrentIdx < count - 1);
        m_iPage = m_iCurrentIdx;
    }
    const bool gamepad = g_pSysInterface && g_pSysInterface->m_bGamepadActive;
    // With a gamepad active the flag is left standing, so the focus is taken only once another
    // kind of input is in use.
    if (!gamepad && !ButtonDisabled() && m_bPrevTakeFocus) {
        m_bPrevTakeFocus = false;
        SetFocus(true);
    }
}

void ZTK3TrainingNext::Update(bool)
{
    const int count = MessageCount();
    if (count >= 2 && m_iCurrentIdx != m_iPage) {
        EnableButton(m_iCurrentIdx > 0);
        m_iPage = m_iCurrentIdx;
    }
    const bool gamepad = g_pSysInterface && g_pSysInterface->m_bGamepadActive;
    if (!gamepad && !ButtonDisabled() && m_bNextTakeFocus) {
        m_bNextTakeFocus = false;
        SetFocus(true);
    }
}

bool TrainingTextSplit(const char* text, zstring& header, zstring& body)
{
    header = "";
    body = text ? text : "";
    if (!text)
        return false;
    // Only a line feed among the first 63 characters makes a header, and strnlen keeps the search
    // inside a shorter text. The lines Jump and Press up give Jump as the header and Press up as
    // the body; a feed further on leaves all of the text in the body.
    const char* feed = static_cast<const char*>(std::memchr(text, '\n', strnlen(text, 63)));
    if (!feed)
        return false;
    header = std::string(text, size_t(feed - text)).c_str();
    body = feed + 1;
    return true;
}

int TrainingPageShown(int page, int count)
{
    if (count <= 0)
        return -1;
    if (page < 0)
        return 0;
    return page < count ? page : count - 1;
}

void ZTK3ObjectivesBrief::BuildLines(const float* position, bool inGame)
{
    ZTK3GameData* game = BriefingGame();
    const bool pc = PortPcLayout();
    const float height = pc ? 18.0f : 16.0f;
    m_iLines = 0;
    for (int n = 1; game && n <= kObjectives; ++n) {
        // Missing objectives take no row: with 1 and 3 present, the rows are 0 and 1, and
        // m_iObjective keeps the real number.
        if (!game->m_BriefingControl.ObjectiveExists(n, false))
            continue;
        SLine& line = m_aLines[m_iLines];
        line.m_iObjective = n;
        // In the game a changed text comes first, then the resource under the changed path or the
        // number. Outside it only the numbered text counts, so changes made in play do not show
        // there.
        const char* changed = inGame ? game->m_BriefingControl.GetChangedObjectiveText(n) : nullptr;
        const char* text = nullptr;
        if (changed && *changed) {
            text = changed;
        } else {
            char key[192];
            SDL_snprintf(key, sizeof key, "/%s/MissionObjectives/%d/Objective", BriefingLevelCode(), n);
            text = inGame ? ObjectiveResource(n, "Objective") : BriefingText(key);
        }
        // Upper-cased as the game data does it, in the C library's own locale.
        line.m_Text = "";
        ZGameData::ZStringToUpper(line.m_Text, text ? text : "");
        if (inGame) {
            line.m_vPosition[0] = position[0] + (pc ? 8.0f : 0.0f);
            // The first row lies at y - 44 and each further one a row height later: with y = 200
            // on the PC layout, the second is at 200 + 18 - 44 = 174.
            line.m_vPosition[1] = position[1] + float(m_iLines) * height - 44.0f;
            line.m_bCompleted = game->m_BriefingControl.IsObjectiveCompleted(n);
            line.m_Status = MenuLocalText("AllLevels/Interface", line.m_bCompleted ? "Completed" : "NotCompleted");
        } else {
            line.m_vPosition[0] = position[0] + 155.0f;
            line.m_vPosition[1] = position[1] + (pc ? -35.0f : -37.0f) + float(m_iLines) * height;
            line.m_Status = "";
        }
        ++m_iLines;
    }
}

ZGUIElementLink ZTK3ObjectivesBrief::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    ZGUIElementLink link = ZNavigator::Setup(position, resources, parent);
    m_pResources = resources;
    BuildLines(position, false);
    ZColorSet* green = MenuNamedColorSet("Green", m_pColorSet);
    for (int i = 0; resources && i < m_iLines; ++i) {
        const float at[3] = {m_aLines[i].m_vPosition[0], m_aLines[i].m_vPosition[1], 0.0f};
        m_apGroups[i] = resources->GetTextGroup(at, green, parent, 0x80, FONT_Menu, m_bShadow, 2);
        if (m_apGroups[i])
            m_apGroups[i]->SetText(m_aLines[i].m_Text.c_str());
    }
    return link;
}

ZGUIElementLink ZTK3Objectives::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    ZGUIElementLink link = ZNavigator::Setup(position, resources, parent);
    m_pResources = resources;
    BuildLines(position, true);
    const float statusX = PortPcLayout() ? 220.0f : 205.0f;
    ZColorSet* green = MenuNamedColorSet("Green", m_pColorSet);
    ZColorSet* white = MenuNamedColorSet("White", m_pColorSet);
    for (int i = 0; resources && i < m_iLines; ++i) {
        const float at[3] = {m_aLines[i].m_vPosition[0], m_aLines[i].m_vPosition[1], 0.0f};
        const float status[3] = {at[0] + statusX, at[1], 0.0f};
        const float arrow[3] = {status[0] - 20.0f, status[1] - 12.0f, 0.0f};
        // A line takes two groups, the text at 2 * i and its status at 2 * i + 1. ReleaseResources
        // walks the whole array, so it needs no count and copes with the brief list's single group
        // per line as well.
        m_apGroups[2 * i] = resources->GetTextGroup(at, green, parent, 0x80, FONT_Menu, m_bShadow, 1);
        m_apGroups[2 * i + 1] = resources->GetTextGroup(status, white, parent, 0x80, FONT_Menu, m_bShadow, 1);
        m_apArrows[i] = resources->GetGraphic(
            arrow, white, parent, m_aLines[i].m_bCompleted ? "BriefingCompletedArrow*" : "BriefingNotCompletedArrow*",
            1, -1);
        if (m_apGroups[2 * i])
            m_apGroups[2 * i]->SetText(m_aLines[i].m_Text.c_str());
        if (m_apGroups[2 * i + 1])
            m_apGroups[2 * i + 1]->SetText(m_aLines[i].m_Status.c_str());
    }
    return link;
}

// Pointers are set to null whether or not they could be released, so a second call releases
// nothing twice. Arrows are graphics and go back by another call than the text groups.
void ZTK3ObjectivesBrief::ReleaseResources(ZResourceManager* resources)
{
    for (ZWINGROUP*& arrow : m_apArrows) {
        if (arrow && resources)
            resources->ReleaseGraphic(arrow);
        arrow = nullptr;
    }
    for (ZWINGROUP*& group : m_apGroups) {
        if (group && resources)
            resources->ReleaseTextGroup(group);
        group = nullptr;
    }
    ZNavigator::ReleaseResources(resources);
}

ZTK3TrainingInfo::ZTK3TrainingInfo()
{
    // A new element starts at page 0, whatever page the game data held, so arrows set up after it
    // begin there too.
    ZTK3NextPrev::SetPage(0);
}

int ZTK3TrainingInfo::MessageCount()
{
    ZTK3GameData* game = BriefingGame();
    ZInfoDisplay* info = game && game->m_pOSD ? game->m_pOSD->GetInfoDisplay() : nullptr;
    return info ? info->Count() : 0;
}

const ZInfoDisplay::sInfoStruct* ZTK3TrainingInfo::Message(int i)
{
    ZTK3GameData* game = BriefingGame();
    ZInfoDisplay* info = game && game->m_pOSD ? game->m_pOSD->GetInfoDisplay() : nullptr;
    return info && i >= 0 && i < info->Count() ? &info->Entry(i) : nullptr;
}

ZGUIElementLink ZTK3TrainingInfo::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    ZGUIElementLink link = ZNavigator::Setup(position, resources, parent);
    // Kept because Invalidate builds the text groups anew later, when no arguments are at hand.
    // They have to be set before the call below, which builds no text without m_pResources.
    m_vPosition[0] = position[0];
    m_vPosition[1] = position[1];
    m_pResources = resources;
    m_pParent = parent;
    MenuPlaySound(15);
    Invalidate();
    return link;
}

void ZTK3TrainingInfo::ReleaseTexts()
{
    if (m_pResources) {
        if (m_pHeaderGroup)
            m_pResources->ReleaseTextGroup(m_pHeaderGroup);
        if (m_pBodyGroup)
            m_pResources->ReleaseTextGroup(m_pBodyGroup);
    }
    m_pHeaderGroup = m_pBodyGroup = nullptr;
}

void ZTK3TrainingInfo::Invalidate()
{
    // The old groups go back first: a refresh takes new ones and would otherwise lose the pointers
    // to the last.
    ReleaseTexts();
    m_Header = "";
    m_Body = "";
    const int count = MessageCount();
    // A saved page from a longer list of messages shows the oldest one there is.
    m_iShown = TrainingPageShown(ZTK3NextPrev::Page(), count);
    const ZInfoDisplay::sInfoStruct* message = m_iShown >= 0 ? Message(m_iShown) : nullptr;
    if (!message)
        return;
    ZTK3GameData* game = BriefingGame();
    if (ZInfoDisplay* info = game && game->m_pOSD ? game->m_pOSD->GetInfoDisplay() : nullptr) {
        info->ShowExclamationMark(false, 10.0f, false);
        info->ShowTickoffMark(false, 10.0f);
    }
    if (message->m_iSoundId != 0)
        m_cDelay = kDialogDelay;
    // Set even when it is 0, so that turning to a silent page cancels the speech still waiting
    // from the page before. A new sound restarts the delay, so pages passed within it are not
    // spoken.
    m_iPendingSound = message->m_iSoundId;
    // One byte longer than the message and closed by hand, since a message that fills its whole
    // array has no terminator.
    char text[sizeof message->m_szText + 1];
    std::memcpy(text, message->m_szText, sizeof message->m_szText);
    text[sizeof message->m_szText] = '\0';
    zstring header, body;
    if (TrainingTextSplit(text, header, body))
        ZGameData::ZStringToUpper(m_Header, header.c_str());
    m_Body = body;
    if (!m_pResources)
        return;
    ZColorSet* white = MenuNamedColorSet("White", m_pColorSet);
    if (!m_Header.empty()) {
        const float at[3] = {m_vPosition[0] + 18.0f, m_vPosition[1] - 24.0f, 0.0f};
        m_pHeaderGroup = m_pResources->GetTextGroup(at, white, m_pParent, 0x80, FONT_Menu, m_bShadow, 1);
        if (m_pHeaderGroup) {
            SetLineSpace(m_pHeaderGroup, -7);
            m_pHeaderGroup->SetText(m_Header.c_str());
        }
    }
    const float at[3] = {m_vPosition[0], m_vPosition[1], 0.0f};
    m_pBodyGroup = m_pResources->GetTextGroup(at, white, m_pParent, 0x80, FONT_Menu, m_bShadow, 1);
    if (m_pBodyGroup) {
        SetLineWidth(m_pBodyGroup, 480);
        SetLineSpace(m_pBodyGroup, -7);
        m_pBodyGroup->SetText(m_Body.c_str());
    }
}

void ZTK3TrainingInfo::Update(bool)
{
    if (m_iPendingSound == 0)
        return;
    // Counts one down per update and goes on only at 0: a delay of 3 returns twice and plays on
    // the third call.
    if (m_cDelay > 0 && --m_cDelay > 0)
        return;
    PlayDialog(m_iPendingSound);
    m_iPendingSound = 0;
}

void ZTK3TrainingInfo::ReleaseResources(ZResourceManager* resources)
{
    ReleaseTexts();
    ZNavigator::ReleaseResources(resources);
}

void ZReplayBriefing::Click(int event, int, ZXMLGUISystem*)
{
    if (event != m_iActivateButton)
        return;
    if (ZTK3GameData* game = BriefingGame())
        game->m_BriefingControl.PlaySpeech(true);
}

ZGUIElementLink ZTK3OpenHint::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    ZGUIElementLink link = ZNavigator::Setup(position, resources, parent);
    if (SDL_strcasecmp(BriefingLevelCode(), "M13") == 0) {
        m_bDisable = true;
        if (m_pButton)
            m_pButton->Disable();
    }
    return link;
}

const char* ZTK3HintDetail::TextFor(const char* page)
{
    const char* digits = page ? page : "";
    // Skips to the first digit, so a page named Hint2 gives 2. A name without digits ends at the
    // terminator, gives 0 and shows the buy text.
    while (*digits && (*digits < '0' || *digits > '9'))
        ++digits;
    const int hint = SDL_atoi(digits);
    ZTK3GameData* game = BriefingGame();
    const char* text = nullptr;
    if (game && *digits && hint > 0 && game->m_LevelLinking.IsIntelBought(hint)) {
        char key[192];
        SDL_snprintf(key, sizeof key, "/%s/MissionObjectives/Hints/%s", BriefingLevelCode(), page);
        text = BriefingText(key);
    } else {
        text = BriefingText("/AllLevels/Interface/BuyIntel");
    }
    return text ? text : "";
}

ZGUIElementLink ZTK3HintDetail::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    ZXMLGUISystem* gui = GameGUISystem();
    IWindowInterface* top = gui ? gui->GetTopWindow() : nullptr;
    IWindowInterface* sub = top ? top->GetTopSubWindow() : nullptr;
    // The hint is known only by the name of the top subwindow, so its page has to be that window
    // when this runs.
    m_Shown = TextFor(sub ? sub->GetName() : "");
    const float at[3] = {position[0] + 2.0f, position[1] + 5.0f, 0.0f};
    ZColorSet* yellow = MenuNamedColorSet("Yellow", m_pColorSet);
    m_pGroup = resources ? resources->GetTextGroup(at, yellow, parent, 0x80, FONT_Text, m_bShadow, 1) : nullptr;
    if (m_pGroup) {
        SetLineWidth(m_pGroup, 200);
        SetLineSpace(m_pGroup, -5);
        m_pGroup->SetText(m_Shown.c_str());
    }
    // The base Setup is not called and the link is a default one; ReleaseResources likewise leaves
    // the base out.
    return ZGUIElementLink();
}

void ZTK3HintDetail::ReleaseResources(ZResourceManager* resources)
{
    if (m_pGroup && resources)
        resources->ReleaseTextGroup(m_pGroup);
    m_pGroup = nullptr;
}

ZGUIElementLink ZPressStart::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    // The key is changed before the base Setup, so that Setup already finds the keyboard's text.
    if (InputKeyboardPrompts())
        m_Text = "Buttons/Continue2";
    return ZNavigator::Setup(position, resources, parent);
}
