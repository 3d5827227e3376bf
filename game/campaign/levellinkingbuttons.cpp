// The profile's button re-assignments applied to the input's actions.
#include "game/campaign/levellinking.h"

#include "host/input/actionmanager.h"
#include "host/input/inputdevice.h"
#include "host/input/portbindings.h"
#include "host/input/sysinput.h"

#include <SDL3/SDL_log.h>

#include <climits>
#include <cstdint>

namespace {

// A device the input has, and a button it has: overrides and give-ups name buttons only (the
// action tree keeps both numbers in 16 bits).
bool KnownControl(int device, int control)
{
    ZSysInput* input = SysInput::instance;
    ZInputDevice* d = input ? input->GetDevice(device) : nullptr;
    if (!d || control < 0 || control > INT16_MAX)
        return false;
    return control < d->DigitalCount();
}

}  // namespace

void ZLevelLinking::OverrideAction(int row, int device, int control)
{
    if (row < 0 || row >= kActionRows || !s_asActionNames[row][0])
        return;
    Action::ZHandle(s_asActionNames[row][0]).Override(&device, &control);
    m_Profile.button_config[row] = {device, control};
    for (int k = 1; k < 3; ++k)
        if (const char* name = s_asActionNames[row][k]) {
            int d = device, c = control;
            Action::ZHandle(name).Override(&d, &c);
        }
}

// A profile may be edited by hand: devices and controls the input does not know are skipped.
uint32_t ZLevelLinking::s_lButtonsReassigned = 0;

void ZLevelLinking::ReassignButtons()
{
    ++s_lButtonsReassigned;
    for (int row = 0; row < kActionRows; ++row) {
        const int device = m_Profile.button_config[row].device;
        const int control = m_Profile.button_config[row].control_id;
        if (device == -1 || control < 0)
            continue;
        if (device >= 0) {
            if (!KnownControl(device, control)) {
                SDL_Log("campaign: button %d names control %d of device %d, which the input does not have; skipped",
                        row, control, device);
                continue;
            }
            OverrideAction(row, device, control);
            continue;
        }
        // -2 and below: the control is unbound on device -device - 2.
        const int unbound = device == INT_MIN ? -1 : -device - 2;
        if (!KnownControl(unbound, control)) {
            SDL_Log("campaign: button %d unbinds control %d of device %d, which the input does not have; skipped", row,
                    control, unbound);
            continue;
        }
        for (const char* name : s_asActionNames[row])
            if (name)
                PortUnbindButton(name, unbound, control);
    }
}

void PortUnbindButton(int row, int device, int control)
{
    if (row < 0 || row >= ZLevelLinking::kActionRows)
        return;
    for (const char* name : ZLevelLinking::s_asActionNames[row]) {
        if (!name || !*name)
            break;
        PortUnbindButton(name, device, control);
    }
}

void PortMarkButtonUnbound(ZLevelLinking* linking, int row, int device, int control)
{
    if (!linking || row < 0 || row >= ZLevelLinking::kActionRows || device < 0)
        return;
    linking->m_Profile.button_config[row] = {-2 - device, control};
    linking->WriteGlobals();
}

void PortResetButtons(ZLevelLinking* linking)
{
    if (!linking)
        return;
    for (auto& pair : linking->m_Profile.button_config)
        pair = {-1, -1};
    linking->WriteGlobals();
}
