/*
 * Lays out the info display's messages as upper-case text groups, one below the other. Setup asks
 * the display for its messages, takes a text group for each and lets NextLine turn the wrapped
 * height of one message into the start line of the next. The display is looked up anew on each
 * call, so without a game or an OSD the list has no messages. Groups taken in Setup stay in
 * m_apGroups until ReleaseResources gives them back, so the two calls must alternate.
 */
#include "game/gui/menus/infolist.h"

#include "engine/foundation/globalcom.h"
#include "engine/foundation/sharedcom.h"
#include "engine/scene/gamedata.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/desktop/pclayout.h"
#include "game/gui/hud/osd.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/menus/menutextblocks.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "game/gui/xmlmenu/resourcemanager.h"

#include <cstring>

namespace {

ZInfoDisplay* InfoListDisplay()
{
    ZTK3GameData* game = MenuGameData();
    return game && game->m_pOSD ? game->m_pOSD->GetInfoDisplay() : nullptr;
}

}  // namespace

void ZTK3InfoList::readParams(const char** attributes, ZMenuElements* elements)
{
    ZOpenWindow::readParams(attributes, elements);
    ReadBool(m_bShortList, attributes, "ShortList");
}

int ZTK3InfoList::MessageCount()
{
    ZInfoDisplay* info = InfoListDisplay();
    return info ? info->Count() : 0;
}

const ZInfoDisplay::sInfoStruct* ZTK3InfoList::Message(int i)
{
    ZInfoDisplay* info = InfoListDisplay();
    return info && i >= 0 && i < info->Count() ? &info->Entry(i) : nullptr;
}

int ZTK3InfoList::WrappedLines(ZWINGROUP* group)
{
    return group ? GetNumberOfLines(group) : 1;
}

const char* ZTK3InfoList::KindColors(int kind)
{
    if (kind == ZInfoDisplay::kInfo)
        return "Info";
    return kind == ZInfoDisplay::kHint ? "Hint" : "Warning";
}

// In a short list at count 1, a message of 3 lines fits, since 4 - 3 is not below 1, and the next
// starts at 1 + 2 + 1 = 4. At count 2 the same message sets *clear and still moves the count to 5,
// which ends the loop in Setup.
int ZTK3InfoList::NextLine(bool shortList, int count, int lines, bool* clear)
{
    *clear = false;
    if (lines >= 2 && lines <= 4) {
        if (shortList && 4 - lines < count)
            *clear = true;
        count += lines - 1;
    }
    return count + 1;
}

ZGUIElementLink ZTK3InfoList::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    ZGUIElementLink link = ZNavigator::Setup(position, resources, parent);
    m_pResources = resources;
    m_iShown = 0;
    const int messages = MessageCount();
    // The marks are turned off before the check for messages, so that opening an empty list does
    // it too.
    if (ZInfoDisplay* info = InfoListDisplay()) {
        info->ShowExclamationMark(false, 10.0f, false);
        info->ShowTickoffMark(false, 10.0f);
    }
    if (messages <= 0)
        return link;
    const bool pc = PortPcLayout();
    const float height = pc ? 18.0f : 16.0f;
    const float x = position[0] + (m_bShortList ? 10.0f : (pc ? 70.0f : 0.0f));
    const float top = position[1] + (m_bShortList ? (pc ? -46.0f : -45.0f) : -55.0f);
    const int width = pc ? 260 : 330;
    const int limit = m_bShortList ? kShortLimit : kFullLimit;
    int count = 0;
    for (int i = 0; i < messages && count < limit && m_iShown < kGroups; ++i) {
        const ZInfoDisplay::sInfoStruct* message = Message(i);
        if (!message)
            continue;
        const int slot = m_iShown++;
        zstring& text = m_aTexts[slot];
        text = "";
        // strnlen bounds the copy to the array, so a text that fills it without a closing zero is
        // not read past its end.
        const std::string raw(message->m_szText, strnlen(message->m_szText, sizeof message->m_szText));
        ZGameData::ZStringToUpper(text, raw.c_str());
        m_afY[slot] = top + float(count) * height;
        ZWINGROUP*& group = m_apGroups[slot];
        if (resources) {
            const float at[3] = {x, m_afY[slot], 0.0f};
            ZColorSet* colors = MenuNamedColorSet(KindColors(message->m_iInfoType), m_pColorSet);
            group = resources->GetTextGroup(at, colors, parent, 0x80, FONT_Menu, m_bShadow, 1);
        }
        if (group) {
            SetLineWidth(group, width);
            SetLineSpace(group, -8);
            group->SetText(text.c_str());
        }
        bool clear = false;
        // The width and text must already be in the group here, since the wrapped line count
        // depends on both.
        count = NextLine(m_bShortList, count, WrappedLines(group), &clear);
        if (clear) {
            text = "";
            if (group)
                group->SetText("");
        }
    }
    return link;
}

void ZTK3InfoList::ReleaseResources(ZResourceManager* resources)
{
    for (ZWINGROUP*& group : m_apGroups) {
        if (group && resources)
            resources->ReleaseTextGroup(group);
        // Cleared even without a resource manager, so that no old pointer stays behind.
        group = nullptr;
    }
    m_iShown = 0;
    ZNavigator::ReleaseResources(resources);
}

void ZTK3InfoList::Click(int event, int subId, ZXMLGUISystem* system)
{
    if (m_bShortList) {
        ZOpenWindow::Click(event, subId, system);
        return;
    }
    if ((event == ZW_SELECT || event == m_iActivateButton) && g_pGlobalCom)
        g_pGlobalCom->SetVal("bNoButtonSound", true, eCOMTypeBool);
}

void ZTK3InfoList::SetText()
{
    if (m_bShortList)
        ZNavigator::SetText();
}
