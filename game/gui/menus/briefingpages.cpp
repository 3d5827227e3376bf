/*
 * Fills the briefing's target page and its speech page, and lets long text on either be paged
 * through. Both page elements hand their text to a shared base, which owns the paging direction
 * and drives one text slider. The two arrows find that element by a target name and flip it when
 * selected. On each update they compare its direction with their own visibility and swap over when
 * it has turned. The down arrow decides in its Setup whether there is anything to page, so the
 * target has to have its text by then.
 */
#include "game/gui/menus/briefingpages.h"

#include "engine/scene/gamedata.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/menus/briefingelements.h"
#include "game/gui/menus/credits.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/menus/menutextblocks.h"
#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/menuaudio.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/gui/xmlmenu/windowinterface.h"
#include "game/gui/xmlmenu/xmlguisystem.h"

#include <SDL3/SDL_stdinc.h>

#include <cstring>

// Shared by both arrows. While it is kNoPaging their Update returns at once, so neither arrow
// appears for a text that fits.
int ZTK3DetailUpDown::m_iCurrentIdx = ZTK3DetailUpDown::kNoPaging;

namespace {

IWindowInterface* PagesTopWindow()
{
    ZXMLGUISystem* gui = IGUIElement::GameGUISystem();
    return gui ? gui->GetTopWindow() : nullptr;
}

IWindowInterface* PagesTopSubWindow()
{
    IWindowInterface* top = PagesTopWindow();
    return top ? top->GetTopSubWindow() : nullptr;
}

// The first element of a kind among a window's current elements.
template <class T>
T* PagesElementIn(IWindowInterface* window)
{
    // A null window leaves elements null and count 0, so the loop is skipped and the result is
    // null, which callers take as no target.
    int count = 0;
    IGUIElement* const* elements = window ? window->GetCurrentElements(&count) : nullptr;
    for (int i = 0; elements && i < count; ++i)
        if (auto* found = dynamic_cast<T*>(elements[i]))
            return found;
    return nullptr;
}

zstring PagesUpper(const char* text)
{
    zstring out;
    ZGameData::ZStringToUpper(out, text ? text : "");
    return out;
}

}  // namespace

void ZTK3GuiElementContainingTextSlider::addElement(const char* elementName, ZGUIBase* child)
{
    if (m_pSlider || !elementName || std::strcmp(elementName, "GuiElement") != 0)
        return;
    // A "GuiElement" child that is not a text slider casts to null, so a later child can still
    // fill the place; once a slider is held, further ones are ignored.
    m_pSlider = dynamic_cast<ZTextSlider*>(child);
}

bool ZTK3GuiElementContainingTextSlider::Pages() const
{
    // A text with exactly as many lines as are visible counts as one page; without a slider there
    // is nothing to page.
    return m_pSlider && m_pSlider->GetTotalNumOfLines() > m_pSlider->m_iVisible;
}

void ZTK3GuiElementContainingTextSlider::FlipPage()
{
    if (!Pages())
        return;
    // The direction turns only when the scroll call returns true, and it then applies to the next
    // press. If ScrollDown returns true on the first press, the second press scrolls up.
    if (m_iDirection == kUpwards) {
        if (m_pSlider->ScrollUp(true))
            m_iDirection = kDownwards;
    } else if (m_pSlider->ScrollDown(true)) {
        m_iDirection = kUpwards;
    }
}

void ZTK3GuiElementContainingTextSlider::ShowInSlider(const float* position, const char* colorSet, int lines,
                                                      const char* text, ZResourceManager* resources,
                                                      ZWINGROUP* parent)
{
    // Paging restarts downwards to match the first line being put back to 0 below; a direction
    // left from an earlier text would make the first press scroll up from the top.
    m_iDirection = kDownwards;
    if (!m_pSlider)
        return;
    // An unknown colour name falls back to the slider's own set, and to this element's set if the
    // slider has none.
    m_pSlider->m_pColorSet = MenuNamedColorSet(colorSet, m_pSlider->m_pColorSet ? m_pSlider->m_pColorSet : m_pColorSet);
    // Zero keeps the slider's own line count, as the speech page does; the target page passes 9 or
    // 12.
    if (lines > 0)
        m_pSlider->m_iLineCount = lines;
    m_pSlider->m_iFirstLine = 0;
    m_pSlider->Setup(position, resources, parent);
    m_pSlider->SetText(text ? text : "");
    m_pSlider->UpdateText();
}

void ZTK3GuiElementContainingTextSlider::ReleaseResources(ZResourceManager* resources)
{
    if (m_pSlider)
        m_pSlider->ReleaseResources(resources);
}

// Builds one line from the field's label and the objective's text. With the label "Height:" and
// the text "6 ft" it gives "HEIGHT: 6 FT" and a line feed. A field without text gives an empty
// string, so it leaves no blank line.
zstring ZTK3BriefingDetail::AppendDetail(const char* objective, const char* name)
{
    char key[192];
    SDL_snprintf(key, sizeof key, "/%s/MissionObjectives/%s/%s", BriefingLevelCode(), objective ? objective : "", name);
    const char* text = BriefingText(key);
    if (!text)
        return zstring();
    std::string line = MenuLocalText("AllLevels/Interface", name);
    line += ' ';
    line += text;
    line += '\n';
    return PagesUpper(line.c_str());
}

zstring ZTK3BriefingDetail::PictureName(int number, const char* objective)
{
    // In the fourth mission three targets' pictures carry the objective's own name.
    if (SDL_strcasecmp(BriefingLevelCode(), "M04") == 0 && (number == 2 || number == 5 || number == 6))
        return zstring(objective);
    std::string name = objective ? objective : "";
    name += "Picture";
    return zstring(name.c_str());
}

ZGUIElementLink ZTK3BriefingDetail::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    m_pResources = resources;
    IWindowInterface* sub = PagesTopSubWindow();
    const char* page = sub ? sub->GetName() : "";
    // The number is read from the digits that start the page's name; a name without them gives 0.
    const int number = SDL_atoi(page);
    ZTK3GameData* game = MenuGameData();
    const char* changed = game ? game->m_BriefingControl.GetChangedObjectivePath(number) : nullptr;
    // A changed objective path replaces the page's name in the picture and text keys below, while
    // the number still comes from the page. A null or empty path keeps the page's name.
    m_Objective = changed && *changed ? changed : page;

    m_Picture = PictureName(number, m_Objective.c_str());
    // The page's cursor starts at the picture's corner; the name goes beside a picture and the
    // description below it.
    const float pictureAt[3] = {position[0] + 4.0f, position[1] - 8.0f, 0.0f};
    m_pPicture = resources ? resources->GetGraphic(pictureAt, m_pColorSet, parent, m_Picture.c_str(), 1, -1) : nullptr;
    const bool picture = m_pPicture != nullptr;
    const float x = pictureAt[0] + (picture ? 80.0f : 0.0f);
    // Measured from position, the description starts at y + 90 with a picture (-8 + 98) and at y +
    // 24 without one (-8 + 32). The name sits 20 above that, at x + 84 or x + 4.
    const float y = pictureAt[1] + (picture ? 98.0f : 32.0f);

    char key[192];
    SDL_snprintf(key, sizeof key, "%s/MissionObjectives/%s/WhoOrWhat", BriefingLevelCode(), m_Objective.c_str());
    const char* who = BriefingText(key);
    m_Name = who ? PagesUpper(who) : zstring();
    if (who && resources) {
        const float at[3] = {x, y - 20.0f, 0.0f};
        m_pNameGroup =
            resources->GetTextGroup(at, MenuNamedColorSet("Green", m_pColorSet), parent, 0x80, FONT_Menu, m_bShadow, 1);
        if (m_pNameGroup)
            m_pNameGroup->SetText(m_Name.c_str());
    }

    SDL_snprintf(key, sizeof key, "/%s/MissionObjectives/%s/ObjectiveDetail", BriefingLevelCode(), m_Objective.c_str());
    const float sliderAt[3] = {pictureAt[0], y, 0.0f};
    // Without a picture the description starts higher and gets 12 lines instead of 9. A missing
    // text is shown as an empty one.
    ShowInSlider(sliderAt, "Yellow", picture ? 9 : 12, BriefingText(key), resources, parent);

    std::string details;
    for (const char* field : {"Height", "Weight", "Hair", "Age"})
        details += AppendDetail(m_Objective.c_str(), field).c_str();
    // The strings are kept even when there is no resource manager; only the text groups depend on
    // it.
    m_Details = details.c_str();
    if (!details.empty() && resources) {
        const float at[3] = {position[0] + 218.0f, position[1] + 28.0f, 0.0f};
        m_pDetailsGroup =
            resources->GetTextGroup(at, MenuNamedColorSet("Green", m_pColorSet), parent, 0x80, FONT_Menu, m_bShadow, 1);
        if (m_pDetailsGroup) {
            SetLineSpace(m_pDetailsGroup, -5);
            m_pDetailsGroup->SetText(m_Details.c_str());
        }
    }
    return ZGUIElementLink();
}

// Falls back to the manager remembered by Setup when none is passed. Setup overwrites the group
// pointers without releasing what they held, so this has to run before the page is set up again.
void ZTK3BriefingDetail::ReleaseResources(ZResourceManager* resources)
{
    ZResourceManager* manager = resources ? resources : m_pResources;
    if (manager) {
        if (m_pPicture)
            manager->ReleaseGraphic(m_pPicture);
        if (m_pNameGroup)
            manager->ReleaseTextGroup(m_pNameGroup);
        if (m_pDetailsGroup)
            manager->ReleaseTextGroup(m_pDetailsGroup);
    }
    // Cleared so that a second call does not release the same groups twice.
    m_pPicture = m_pNameGroup = m_pDetailsGroup = nullptr;
    ZTK3GuiElementContainingTextSlider::ReleaseResources(resources);
}

zstring ZTK3VelisseSpeech::JoinedSpeech()
{
    ZTK3GameData* game = MenuGameData();
    std::string joined;
    // Parts are numbered from 1 and joining stops at the first one missing: with parts 1, 2 and 4
    // present the result is part 1, a space, part 2 and a space, and part 4 is left out.
    for (int part = 1; game && part <= ZTK3BriefingControl::kSpeechParts; ++part) {
        const char* text = game->m_BriefingControl.GetBriefingSpeechText(part);
        if (!text)
            break;
        joined += text;
        joined += ' ';
    }
    return zstring(joined.c_str());
}

ZGUIElementLink ZTK3VelisseSpeech::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    if (ZTK3GameData* game = MenuGameData())
        game->m_BriefingControl.PlaySpeech(true);
    m_Speech = JoinedSpeech();
    const float at[3] = {position[0] + 2.0f, position[1] + 5.0f, 0.0f};
    ShowInSlider(at, "Yellow", 0, m_Speech.c_str(), resources, parent);
    return ZGUIElementLink();
}

void ZTK3VelisseSpeech::Click(int event, int, ZXMLGUISystem*)
{
    // Selecting the text itself pages it like the arrows do; since they follow the element's
    // direction, they catch up on their next Update.
    if (event == ZW_SELECT)
        FlipPage();
}

void ZTK3DetailUpDown::readParams(const char** attributes, ZMenuElements* elements)
{
    ZNavigator::readParams(attributes, elements);
    ReadText(m_TargetName, "TargetName", attributes);
}

// The target page is looked for in the top subwindow, the speech in the top window itself. Any
// other name, or an element not yet in that window, leaves the target null, and the arrow then
// neither clicks nor updates. The pointer is borrowed, not owned.
void ZTK3DetailUpDown::SetupMembers()
{
    m_pTarget = nullptr;
    if (std::strcmp(m_TargetName.c_str(), "BriefingDetail") == 0)
        m_pTarget = PagesElementIn<ZTK3BriefingDetail>(PagesTopSubWindow());
    else if (std::strcmp(m_TargetName.c_str(), "VelisseSpeech") == 0)
        m_pTarget = PagesElementIn<ZTK3VelisseSpeech>(PagesTopWindow());
}

void ZTK3DetailUpDown::ShowArrow(bool on)
{
    // Recorded even when there is no button, because Click and Update go by this flag.
    m_bShown = on;
    if (m_pButton)
        m_pButton->Hide(!on);
}

void ZTK3DetailUpDown::Click(int event, int, ZXMLGUISystem*)
{
    // A hidden arrow ignores the select, so it makes no sound and does not turn the page.
    if (event != ZW_SELECT || !m_bShown || !m_pTarget)
        return;
    MenuPlaySound(5);
    m_pTarget->FlipPage();
}

ZGUIElementLink ZTK3DetailDown::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    ZGUIElementLink link = ZNavigator::Setup(position, resources, parent);
    SetupMembers();
    // Clears what an earlier page left in the shared index before this page's text is measured.
    m_iCurrentIdx = kNoPaging;
    const bool pages = m_pTarget && m_pTarget->Pages();
    ShowArrow(pages);
    if (pages)
        m_iCurrentIdx = kPagingDown;
    return link;
}

void ZTK3DetailDown::Update(bool)
{
    if (m_iCurrentIdx == kNoPaging || !m_pTarget)
        return;
    // When a flip turns the direction upwards, this arrow hides here and the up arrow shows itself
    // in its own Update; turning downwards again reverses both. Each tests its own flag, so either
    // may update first.
    if (m_pTarget->m_iDirection == ZTK3GuiElementContainingTextSlider::kUpwards) {
        if (m_bShown) {
            ShowArrow(false);
            m_iCurrentIdx = kPagingUp;
        } else if (m_iCurrentIdx != kPagingUp) {
            ShowArrow(true);
        }
    } else if (!m_bShown) {
        ShowArrow(true);
        m_iCurrentIdx = kPagingDown;
    }
}

ZGUIElementLink ZTK3DetailUp::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    ZGUIElementLink link = ZNavigator::Setup(position, resources, parent);
    SetupMembers();
    // Starts hidden because paging begins downwards. The shared index is left alone here, as the
    // down arrow's Setup decides it.
    ShowArrow(false);
    return link;
}

void ZTK3DetailUp::Update(bool)
{
    if (m_iCurrentIdx == kNoPaging || !m_pTarget)
        return;
    if (m_pTarget->m_iDirection == ZTK3GuiElementContainingTextSlider::kUpwards) {
        if (!m_bShown) {
            ShowArrow(true);
            m_iCurrentIdx = kPagingUp;
        }
    } else if (m_bShown) {
        ShowArrow(false);
        m_iCurrentIdx = kPagingDown;
    } else if (m_iCurrentIdx != kPagingDown) {
        ShowArrow(true);
    }
}
