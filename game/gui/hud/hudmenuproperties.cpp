// The scene properties of the HUD menus, in stream order: the action and pickup menus' nine,
// the container menu's four and the drop display's nine.
#include "engine/scene/geomproperty.h"
#include "game/gui/hud/actionmenubase.h"
#include "game/gui/hud/containermenu.h"

namespace {

using RTP::kMember;
constexpr unsigned kScene = RTP::kSceneStream;

// Each node links to the one declared before it, so a list is written back to front: the first
// declaration, with a null next, is the last in stream order. A new property has to be linked in
// at its stream position, since moving one changes how existing scene data is read.
#define KVN_MENU_PROP(node, next, cls, member) \
    const RTP::ZPropertyBase node = {next, nullptr, kScene, kMember<&cls::member>};
// Read from its head, this list runs from the closed cursor, the open cursor and the prompt
// through the key parts and the base position to the text group.
KVN_MENU_PROP(s_MenuTextGroup, nullptr, ZActionMenuBase, m_rTextGroup)
KVN_MENU_PROP(s_MenuBaseY, &s_MenuTextGroup, ZActionMenuBase, m_fBaseY)
KVN_MENU_PROP(s_MenuBaseX, &s_MenuBaseY, ZActionMenuBase, m_fBaseX)
KVN_MENU_PROP(s_MenuKeyShadow, &s_MenuBaseX, ZActionMenuBase, m_rKeyShadow)
KVN_MENU_PROP(s_MenuKeyLine, &s_MenuKeyShadow, ZActionMenuBase, m_rKeyLine)
KVN_MENU_PROP(s_MenuKeyBackground, &s_MenuKeyLine, ZActionMenuBase, m_rKeyBackground)
KVN_MENU_PROP(s_MenuPrompt, &s_MenuKeyBackground, ZActionMenuBase, m_rPromptSprite)
KVN_MENU_PROP(s_MenuOpenCursor, &s_MenuPrompt, ZActionMenuBase, m_rOpenCursor)
KVN_MENU_PROP(s_MenuClosedCursor, &s_MenuOpenCursor, ZActionMenuBase, m_rClosedCursor)

KVN_MENU_PROP(s_BoxTextGroup, nullptr, ZContainerMenu, m_rTextGroup)
KVN_MENU_PROP(s_BoxCursor, &s_BoxTextGroup, ZContainerMenu, m_rCursor)
KVN_MENU_PROP(s_BoxBaseY, &s_BoxCursor, ZContainerMenu, m_fBaseY)
KVN_MENU_PROP(s_BoxBaseX, &s_BoxBaseY, ZContainerMenu, m_fBaseX)

KVN_MENU_PROP(s_DropBaseY, nullptr, ZDropDisplay, m_fBaseY)
KVN_MENU_PROP(s_DropBaseX, &s_DropBaseY, ZDropDisplay, m_fBaseX)
KVN_MENU_PROP(s_DropKeyShadow, &s_DropBaseX, ZDropDisplay, m_rKeyShadow)
KVN_MENU_PROP(s_DropKeyLine, &s_DropKeyShadow, ZDropDisplay, m_rKeyLine)
KVN_MENU_PROP(s_DropKeyBackground, &s_DropKeyLine, ZDropDisplay, m_rKeyBackground)
KVN_MENU_PROP(s_DropPrompt, &s_DropKeyBackground, ZDropDisplay, m_rPrompt)
KVN_MENU_PROP(s_DropBar, &s_DropPrompt, ZDropDisplay, m_rBar)
KVN_MENU_PROP(s_DropShadow, &s_DropBar, ZDropDisplay, m_rShadow)
KVN_MENU_PROP(s_DropText, &s_DropShadow, ZDropDisplay, m_rText)
#undef KVN_MENU_PROP

}  // namespace

// The first field must name the list's head, which is the node declared last for that class. A
// property added in front of it stays unreachable until the head here is changed too.
const RTP::ZPropertyInfo ZActionMenuBase::Info = {&s_MenuClosedCursor, &ZBaseConRout::Info, "ZActionMenuBase"};
const RTP::ZPropertyInfo ZContainerMenu::Info = {&s_BoxBaseX, &ZBaseConRout::Info, "ZContainerMenu"};
const RTP::ZPropertyInfo ZDropDisplay::Info = {&s_DropText, &ZBaseConRout::Info, "ZDropDisplay"};
