// The menu elements that watch the save device: the boot check that leads into the front end or
// shows the device's problem, the opener that reacts to the device being removed or put back, and
// the two buttons that clear the device's change flag or force its next check.
#pragma once

#include "engine/foundation/zstring.h"
#include "game/gui/menus/menutextblocks.h"
#include "game/gui/xmlmenu/windowactions.h"

// The boot check's text for a localized format: the format is outside data, so only its first "%d"
// takes the save size and every other '%' shows as written.
void BootCheckText(zstring& out, const char* format, int saveSize);

class ZBootCheck : public ZTK3FormatTextBlock {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    // Status 0: "NextWindow" opens ("TVSettings" goes to the front end instead). Any other status,
    // when it changed: the text for it, its first "%d" the device's save size.
    void Update(bool selected) override;
    void SetText() override { Show(m_Shown.c_str()); }
    // The localized format shown for a status; empty for one without a text.
    const char* FormatFor(int status) const;

    zstring m_NoMCMessage;
    zstring m_InsufficientSpaceMessage;
    zstring m_NextWindow;
    int m_iLastShown = -1;
};

class ZOnMCChange : public ZOpenWindow {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    ZGUIElementLink Setup(const float*, ZResourceManager*, ZWINGROUP*) override { return ZGUIElementLink(); }
    // Opens its window while the device's absence equals "OnRemoval".
    void Update(bool selected) override;
    // "RecheckMenu" opens with push for a device present that wants a check.
    void Invalidate() override;

    bool m_bOnRemoval = false;
    zstring m_RecheckMenu;
};

class ZResetMCChange : public ZOpenWindow {
public:
    void Click(int event, int subId, ZXMLGUISystem* system) override;
};

class ZForceDeviceCheck : public ZOpenWindow {
public:
    void Click(int event, int subId, ZXMLGUISystem* system) override;
};
