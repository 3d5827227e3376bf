/*
 * Lets menu elements follow the state of the save device, which they fetch anew through
 * DeviceElementDevice at each use, so no element keeps a device pointer. The boot check polls the
 * device and either moves on to the next window or shows a text for the problem. The change opener
 * compares the device's absence with its setting and opens its window through the base class. The
 * two buttons act on the device first and then let the base class handle the click.
 */
#include "game/campaign/saves/deviceelements.h"

#include "game/campaign/tk3savebase.h"
#include "game/gui/menus/menuformat.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/menus/tk3menuelements.h"
#include "game/gui/xmlmenu/menuattributes.h"
#include "host/input/actionmanager.h"
#include "host/input/sysinput.h"

#include <cstring>
#include <string>

namespace {

// Null while the menu store does not exist, otherwise whatever the store holds; callers test the
// result before using it.
ZTK3SaveBase* DeviceElementDevice()
{
    ZTK3MenuElements* store = ZTK3MenuElements::Instance();
    return store ? store->SaveDevice() : nullptr;
}

}  // namespace

void BootCheckText(zstring& out, const char* format, int saveSize)
{
    // Every '%' but that of the first "%d" is doubled, so that the formatter shows it as written.
    std::string escaped;
    const char* text = format ? format : "";
    const char* first = std::strstr(text, "%d");
    for (const char* p = text; *p; ++p) {
        escaped += *p;
        // "5% of %d" becomes "5%% of %d". Without a "%d", first is null, which p never equals, so
        // each '%' is doubled and the number goes unused.
        if (*p == '%' && p != first)
            escaped += '%';
    }
    MenuFormat(out, escaped.c_str(), {MenuFormatInt(saveSize)});
}

void ZBootCheck::readParams(const char** attributes, ZMenuElements* elements)
{
    ZTK3FormatTextBlock::readParams(attributes, elements);
    ReadText(m_NoMCMessage, "NoMCMessage", attributes);
    ReadText(m_InsufficientSpaceMessage, "InsufficientSpaceMessage", attributes);
    ReadText(m_NextWindow, "NextWindow", attributes);
}

const char* ZBootCheck::FormatFor(int status) const
{
    switch (status) {
    case kSaveNoDevice:
    case kSaveNoDevice2: return MenuLocalText("AllLevels/Interface", m_NoMCMessage.c_str());
    case kSaveNoSpace: return MenuLocalText("AllLevels/Interface", m_InsufficientSpaceMessage.c_str());
    default: return "";
    }
}

void ZBootCheck::Update(bool)
{
    ZTK3SaveBase* device = DeviceElementDevice();
    if (!device)
        return;
    const int status = device->BootCheck();
    if (status == kSaveOk) {
        // "TVSettings" goes straight to the front end.
        if (!SkipTVSettings(m_NextWindow.c_str()))
            OpenWindow(m_NextWindow.c_str(), false, false);
        return;
    }
    // An unchanged status stops here, so the text is not looked up and formatted again on each
    // update.
    if (status == m_iLastShown)
        return;
    m_iLastShown = status;
    zstring text;
    BootCheckText(text, FormatFor(status), device->GetSaveGameSize());
    Show(text.c_str());
}

// ---------------------------------------------------------------------------------------------

void ZOnMCChange::readParams(const char** attributes, ZMenuElements* elements)
{
    ZOpenWindow::readParams(attributes, elements);
    ReadBool(m_bOnRemoval, attributes, "OnRemoval");
    ReadText(m_RecheckMenu, "RecheckMenu", attributes);
}

void ZOnMCChange::Update(bool)
{
    ZTK3SaveBase* device = DeviceElementDevice();
    // Both sides are booleans: with m_bOnRemoval set only an absent device passes, with it clear
    // only a present one.
    if (!device || (device->GetStatus() == kSaveNoDevice) != m_bOnRemoval)
        return;
    Execute();
    if (SysInput::instance)
        SysInput::instance->ResetTables(true);
    if (Action::instance)
        Action::instance->DisableInputTimer(0.3f);
}

void ZOnMCChange::Invalidate()
{
    ZTK3SaveBase* device = DeviceElementDevice();
    // CheckSaveDevice stands last, so it is asked only when a menu is named and a device is
    // present.
    if (!m_RecheckMenu.empty() && device && device->GetStatus() != kSaveNoDevice && device->CheckSaveDevice())
        OpenWindow(m_RecheckMenu.c_str(), true, false);
}

void ZResetMCChange::Click(int event, int subId, ZXMLGUISystem* system)
{
    if (event == m_iActivateButton)
        if (ZTK3SaveBase* device = DeviceElementDevice())
            device->ResetSaveDeviceChangeSinceLastSave();
    ZOpenWindow::Click(event, subId, system);
}

void ZForceDeviceCheck::Click(int event, int subId, ZXMLGUISystem* system)
{
    if (event == m_iActivateButton)
        if (ZTK3SaveBase* device = DeviceElementDevice())
            device->ForceCheckSaveDevice();
    ZOpenWindow::Click(event, subId, system);
}
