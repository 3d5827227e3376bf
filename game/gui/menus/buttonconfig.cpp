// The key configuration menu: row texts from the action map, the capture of a new control and
// the give-ups it causes.
#include "game/gui/menus/buttonconfig.h"

#include "game/gui/desktop/hudlayout.h"
#include "game/gui/menumouse.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/menus/menutextblocks.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/xmlmenu/windowinterface.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "host/input/actionmanager.h"
#include "host/input/inputdevice.h"
#include "host/input/inputscript.h"
#include "host/input/portbindings.h"
#include "host/input/sysinput.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>

#include <cstring>

// Rows 28 and 31 have an empty context: they neither give up a control to another row nor take one
// from it.
const char* const s_apszActionSets[ZLevelLinking::kActionRows] = {
    "ingame", "ingame", "ingame", "ingame", "ingame", "ingame", "ingame", "ingame", "ingame", "ingame", "ingame",
    "ingame", "ingame", "ingame", "ingame", "ingame", "ingame", "ingame", "ingame", "ingame", "ingame", "ingame",
    "ingame", "menu",   "menu",   "menu",   "menu",   "menu",   "",       "menu",   "menu",   "",
};

// Equal numbers let rows keep the same control: rows 14 and 15 both hold 20, and rows 9, 18 and 19
// all hold 22. The table runs parallel to the contexts above, so a row added to one needs its
// entry in the other.
const uint8_t s_alPcActionRow[ZLevelLinking::kActionRows] = {0,  1,  2,  3,  4,  5,  6,  7,  15, 22, 16,
                                                             17, 18, 19, 20, 20, 21, 21, 22, 22, 23, 24,
                                                             25, 26, 27, 28, 29, 31, 30, 31, 31, 255};

ZButtonConfigurationList* ZButtonConfigurationList::s_pCurrent = nullptr;
uint32_t s_lNewButtonFrame = 0;
uint32_t s_lNewButtonHeldCount = 0;
int32_t s_alNewButtonHeld[32][2] = {};

namespace {

// A row out of range or without a first name gives an empty string, never null, so the result can
// go straight into lookups and logs.
const char* RowName(int row)
{
    const char* name = row >= 0 && row < ZLevelLinking::kActionRows ? ZLevelLinking::s_asActionNames[row][0] : nullptr;
    return name ? name : "";
}

bool ButtonConfigPcMouse()
{
    const SSettingsSDL* settings = Settings();
    return settings && settings->m_bPcMouse;
}

// A row can stand for several actions; its names are tried up to the first null or empty one, and
// one match is enough. The row is used as an index unchecked, so the caller must keep it in range.
bool RowUsesControl(int row, int device, int control)
{
    ZActionManager* manager = Action::instance;
    if (!manager)
        return false;
    for (const char* name : ZLevelLinking::s_asActionNames[row]) {
        if (!name || !*name)
            break;
        if (PortTreeUsesControl(manager->GetMapping(name), device, control))
            return true;
    }
    return false;
}

// The binding a row shows: a key name, a mouse button's (localised) name, else the manager's.
void RowBindingText(int row, zstring& text)
{
    const char* action = RowName(row);
    ZActionManager* manager = Action::instance;
    ZSysInput* input = SysInput::instance;
    const ZActionMapTree* mapping = manager ? manager->GetMapping(action) : nullptr;
    if (mapping && input) {
        const int keyboard = input->GetPrimaryDevice(SysInput::eKeyboard);
        int control = -1;
        ZInputDevice* device = input->GetDevice(keyboard);
        // The keyboard is asked before the mouse, so a row bound to both shows its key. A key
        // without a name does not end the search: the mouse is tried next.
        if (device && PortTreeFindDigitalControl(mapping, keyboard, &control)) {
            const char* name = device->DigitalSystemName(control);
            if (name && *name) {
                text = name;
                return;
            }
        }
        const int mouse = input->GetPrimaryDevice(SysInput::eMouse);
        device = input->GetDevice(mouse);
        if (device && PortTreeFindDigitalControl(mapping, mouse, &control)) {
            const char* name = device->DigitalSystemName(control);
            const char* local = MenuLocalText("AllLevels/Interface/Mouse", name);
            if (local && *local) {
                text = local;
            } else {
                // Without a localised name the device's own name is shown after a fixed prefix.
                text = "mouse ";
                text.append(name ? name : "");
            }
            return;
        }
    }
    // Reached when there is no mapping or no input, or when neither the keyboard nor the mouse
    // gave a text, as for a row bound to the pad alone. The text ends up empty if the manager has
    // no name either.
    const char* name = manager ? manager->GetSystemKeyName(action, true) : nullptr;
    if (!name || !*name)
        name = manager ? manager->GetKeyName(action) : nullptr;
    text = name ? name : "";
}

bool NewButtonHeld(int device, int control)
{
    for (uint32_t i = 0; i < s_lNewButtonHeldCount; ++i)
        if (s_alNewButtonHeld[i][0] == device && s_alNewButtonHeld[i][1] == control)
            return true;
    return false;
}

// The control goes to the selected row of the list; the window closes. Without a list there
// is no row to bind: the window just closes.
void NewButtonTake(int device, int control)
{
    ZButtonConfigurationList* list = ZButtonConfigurationList::s_pCurrent;
    ZLevelLinking* linking = MenuLevelLinking();
    if (SysInput::instance)
        SysInput::instance->ResetTables(true);
    // -1 stands for no list and fails the range test below, so nothing is bound, but the window
    // still closes at the end.
    const int row = list ? list->m_iSelectedRow : -1;
    if (row < 0 || row >= ZLevelLinking::kActionRows)
        SDL_Log("menu: key capture without a row, control %d of device %d not bound", control, device);
    else if (linking) {
        // The new binding is stored first; the other rows then give the control up, which never
        // touches this row.
        linking->OverrideAction(row, device, control);
        if (PcMouseTrace())
            SDL_Log("pc mouse: keyboard configuration: %s gets device %d control %d (input script tick %u)", RowName(row),
                    device, control, InputScriptTick());
        if (ButtonConfigPcMouse())
            ButtonConfigResolveConflicts(linking, row, device, control);
    }
    // Without this mark the list's next Setup could return early and go on showing the old
    // binding.
    if (list)
        list->m_bChanged = true;
    IGUIElement::CloseWindow(false);
}

}  // namespace

void ButtonConfigResolveConflicts(ZLevelLinking* linking, int row, int device, int control)
{
    if (row < 0 || row >= ZLevelLinking::kActionRows)
        return;
    const char* context = s_apszActionSets[row];
    // Steps 1 to 31 visit each other row once and never the row itself; from row 30, step 3 wraps
    // round to row 1.
    for (int step = 1; step < ZLevelLinking::kActionRows; ++step) {
        const int other = (row + step) % ZLevelLinking::kActionRows;
        const char* otherContext = s_apszActionSets[other];
        if (!*otherContext)
            continue;
        // Rows clash only within one context, so an "ingame" row and a "menu" row may share a key.
        // A "*" on either side would match every context that is not empty.
        if (std::strcmp(context, otherContext) != 0 && std::strcmp(context, "*") != 0 && std::strcmp(otherContext, "*") != 0)
            continue;
        if (s_alPcActionRow[other] == s_alPcActionRow[row])
            continue;
        // Tested last, so that only rows which really hold the control are unbound and marked.
        if (!RowUsesControl(other, device, control))
            continue;
        PortUnbindButton(other, device, control);
        PortMarkButtonUnbound(linking, other, device, control);
        if (PcMouseTrace())
            SDL_Log("pc mouse: keyboard configuration: %s gives up device %d control %d to %s", RowName(other), device,
                    control, RowName(row));
    }
}

ZButtonConfigurationList::~ZButtonConfigurationList()
{
    // Another list may have become the current one since; its pointer must survive this one's end.
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
}

void ZButtonConfigurationList::GetText(int row, int column, zstring& text)
{
    if (row < 0 || row >= kRows) {
        text = "";
        return;
    }
    // The binding texts come from the last Setup and are empty before the first; the function's
    // name is looked up afresh on each call.
    if (column == 0)
        text = MenuLocalText("AllLevels/Interface/KeyConfiguration", RowName(row));
    else
        text = m_aTexts[row];
}

void ZButtonConfigurationList::Click(int row)
{
    if (row < 0 || row >= kRows)
        return;
    if (Action::instance)
        Action::instance->DisableInputTimer(0.3f);
    // The row and the list are set before the window opens, because the capture reads both when it
    // takes a control.
    m_iSelectedRow = row;
    s_pCurrent = this;
    if (ZXMLGUISystem* gui = IGUIElement::GameGUISystem())
        gui->OpenWindow(m_Window.c_str(), true, false);
}

void ZButtonConfigurationList::Setup()
{
    // Done even when the texts are still good and the next test returns, so the list set up last
    // is the current one until another is set up or clicked.
    s_pCurrent = this;
    // A profile's overrides re-applied since the texts were built change them too.
    if (m_bSetUp && !m_bChanged && m_lReassigned == ZLevelLinking::s_lButtonsReassigned)
        return;
    m_bSetUp = true;
    m_bChanged = false;
    m_lReassigned = ZLevelLinking::s_lButtonsReassigned;
    for (int row = 0; row < kRows; ++row)
        RowBindingText(row, m_aTexts[row]);
}

ZGUIElementLink ZNewButton::Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent)
{
    if (SysInput::instance)
        SysInput::instance->ResetTables(true);
    return ZNavigator::Setup(position, resources, parent);
}

// The first update of a capture only notes what is already down. Later updates drop the noted
// controls that were released and bind the first control found down that is not among them.
void ZNewButton::Update(bool)
{
    MenuMouseButtonsTaken();
    const uint32_t now = MenuMouseFrameNumber();
    // Updates on successive frames differ by 1; a gap of 3 or more means that the window was away
    // and a new capture begins. Last seen at frame 100, frame 101 goes on with the capture and
    // frame 150 starts afresh. The unsigned difference stays right when the counter wraps.
    const uint32_t gap = now - s_lNewButtonFrame;
    s_lNewButtonFrame = now;
    const bool fresh = gap >= 3;
    if (fresh)
        s_lNewButtonHeldCount = 0;
    ZSysInput* input = SysInput::instance;
    if (!input)
        return;
    int ids[3];
    ZInputDevice* devices[3];
    const SysInput::EDeviceType types[3] = {SysInput::eKeyboard, SysInput::eMouse, SysInput::eGameController};
    for (int k = 0; k < 3; ++k) {
        ids[k] = input->GetPrimaryDevice(types[k]);
        devices[k] = ids[k] >= 0 ? input->GetDevice(ids[k]) : nullptr;
    }
    // A released control is replaced by the last entry and the index stays put, so the moved entry
    // is checked as well: with three entries and the first released, the third moves to place 0
    // and is looked at next. A missing device or a control out of range counts as released.
    for (uint32_t i = 0; i < s_lNewButtonHeldCount;) {
        ZInputDevice* d = s_alNewButtonHeld[i][0] >= 0 ? input->GetDevice(s_alNewButtonHeld[i][0]) : nullptr;
        const int c = s_alNewButtonHeld[i][1];
        if (d && c >= 0 && c < d->DigitalCount() && d->DigitalState(c)) {
            ++i;
            continue;
        }
        --s_lNewButtonHeldCount;
        s_alNewButtonHeld[i][0] = s_alNewButtonHeld[s_lNewButtonHeldCount][0];
        s_alNewButtonHeld[i][1] = s_alNewButtonHeld[s_lNewButtonHeldCount][1];
    }
    for (int k = 0; k < 3; ++k) {
        ZInputDevice* d = devices[k];
        if (!d)
            continue;
        const int count = d->DigitalCount();
        for (int c = 0; c < count; ++c) {
            // A control held since the start is passed over until the loop above has dropped it;
            // pressing it again then binds it.
            if (!d->DigitalState(c) || NewButtonHeld(ids[k], c))
                continue;
            if (fresh) {
                if (s_lNewButtonHeldCount < 32) {
                    s_alNewButtonHeld[s_lNewButtonHeldCount][0] = ids[k];
                    s_alNewButtonHeld[s_lNewButtonHeldCount][1] = c;
                    ++s_lNewButtonHeldCount;
                }
                continue;
            }
            // Only one control is taken per capture. With several pressed in the same frame the
            // keyboard comes before the mouse and the mouse before the pad, and within a device
            // the lowest control number wins.
            NewButtonTake(ids[k], c);
            return;
        }
    }
}

void ZDefaultButton::Click(int event, int subId, ZXMLGUISystem* system)
{
    if (event != ZW_SELECT) {
        ZNavigator::Click(event, subId, system);
        return;
    }
    if (Action::instance)
        Action::instance->RevertToDefault();
    PortResetButtons(MenuLevelLinking());
    // Marked before the window is invalidated, so a Setup that follows rebuilds the texts instead
    // of returning early.
    if (ZButtonConfigurationList::s_pCurrent)
        ZButtonConfigurationList::s_pCurrent->m_bChanged = true;
    ZXMLGUISystem* gui = system ? system : GameGUISystem();
    if (IWindowInterface* top = gui ? gui->GetTopWindow() : nullptr)
        top->Invalidate();
}
