/*
 * Holds the input devices in a packed array whose index is the device number, and answers
 * questions by that number. Names go through GetDeviceIdByName to a device number, then through
 * the device's own DigitalId or AnalogId to a control number; MapDigital and MapAnalog do both
 * steps. The state readers take the two numbers and give zero for an unknown device or a negative
 * control, so an unresolved binding reads as released. Devices are added but not removed before
 * the destructor, which keeps the numbers stable.
 */
#include "host/input/sysinput.h"

#include "game/gui/xmlmenu/xmlguisystem.h"
#include "host/hostalloc.h"

#include <SDL3/SDL_log.h>

#include <cstdio>
#include <cstring>

unsigned ZSysInput::m_lFlags = 0;
ZSysInput* SysInput::instance = nullptr;

ZSysInput::~ZSysInput()
{
    for (int i = 0; i < m_iDeviceCount; ++i) {
        HostDelete(m_apDevices[i]);
        m_apDevices[i] = nullptr;
    }
    m_iDeviceCount = 0;
}

// On success the registry owns the device and deletes it in the destructor; a refused one stays
// with the caller.
bool ZSysInput::AddDevice(ZInputDevice* device)
{
    if (!device)
        return false;
    if (m_iDeviceCount >= kMaxDevices) {
        SDL_Log("input: device %s refused, %d are registered", device->GetName(), kMaxDevices);
        return false;
    }
    device->m_nDeviceNr = uint8_t(m_iDeviceCount);
    m_apDevices[m_iDeviceCount++] = device;
    return true;
}

bool ZSysInput::Update()
{
    if (m_bSuspended)
        return false;
    for (int i = 0; i < m_iDeviceCount; ++i)
        m_apDevices[i]->Update();
    return true;
}

void ZSysInput::ResetTables(bool states)
{
    for (int i = 0; i < m_iDeviceCount; ++i)
        m_apDevices[i]->ResetTables(states);
}

ZInputDevice* ZSysInput::GetDevice(int index)
{
    return index >= 0 && index < m_iDeviceCount ? m_apDevices[index] : nullptr;
}

const char* ZSysInput::GetDeviceName(int index)
{
    ZInputDevice* device = GetDevice(index);
    if (!device)
        return "Undefined";
    const uint32_t type = device->Type();
    // k becomes the device's rank among those of its type, itself included, so it is at least 1.
    // The second controller has k 2 and is named gc1, which GetDeviceIdByName turns back into the
    // same number because its count starts at 0.
    int k = 0;
    for (int i = 0; i <= index; ++i) {
        if (m_apDevices[i]->Type() == type)
            ++k;
    }
    if (type == SysInput::eGameController) {
        if (k == 1)
            return "gc";
        // The next call for a later controller overwrites this text, so a caller must use or copy
        // it first.
        static char s_szName[16];
        std::snprintf(s_szName, sizeof s_szName, "gc%i", k - 1);
        return s_szName;
    }
    if (k == 1 && type == SysInput::eMouse)
        return "ms";
    if (k == 1 && type == SysInput::eKeyboard)
        return "kb";
    return device->GetName();
}

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

int ZSysInput::GetDeviceIdByName(const char* name)
{
    if (!name)
        return -1;
    if (!std::strcmp(name, "mouse") || !std::strcmp(name, "ms"))
        return GetPrimaryDevice(SysInput::eMouse);
    if (!std::strcmp(name, "keyboard") || !std::strcmp(name, "kb"))
        return GetPrimaryDevice(SysInput::eKeyboard);
    // Any name starting with gc is settled in this branch: gc alone is the first controller, gc1
    // the second, gc12 the thirteenth, while gc123 or gcx give -1 without a search of the devices'
    // own names.
    if (name[0] == 'g' && name[1] == 'c') {
        const char* rest = name + 2;
        if (!*rest)
            return GetPrimaryDevice(SysInput::eGameController);
        if (IsDigit(rest[0]) && (!rest[1] || (IsDigit(rest[1]) && !rest[2]))) {
            const int n = rest[1] ? (rest[0] - '0') * 10 + (rest[1] - '0') : rest[0] - '0';
            return GetNthDevice(SysInput::eGameController, n);
        }
        return -1;
    }
    for (int i = 0; i < m_iDeviceCount; ++i) {
        if (!std::strcmp(m_apDevices[i]->GetName(), name))
            return i;
    }
    return -1;
}

int ZSysInput::GetNthDevice(SysInput::EDeviceType type, int n)
{
    for (int i = 0; i < m_iDeviceCount; ++i) {
        // The type test comes first, so n drops only on a match. With controllers at 0 and 3 and n
        // 1, index 0 lowers n to 0 and index 3 is returned.
        if (m_apDevices[i]->Type() == uint32_t(type) && n-- == 0)
            return i;
    }
    return -1;
}

int ZSysInput::DeviceCount(SysInput::EDeviceType type)
{
    int count = 0;
    for (int i = 0; i < m_iDeviceCount; ++i)
        count += m_apDevices[i]->Type() == uint32_t(type) ? 1 : 0;
    return count;
}

int ZSysInput::DeviceType(int index)
{
    ZInputDevice* device = GetDevice(index);
    return device ? int(device->Type()) : -1;
}

ZInputDevice* ZSysInput::GetPrimaryDevicePtr(SysInput::EDeviceType type)
{
    return GetDevice(GetPrimaryDevice(type));
}

ZInputDevice* ZSysInput::GetNthDevicePtr(SysInput::EDeviceType type, int n)
{
    return GetDevice(GetNthDevice(type, n));
}

// deviceIndex is written even on failure: an unknown device sets it to -1 and leaves controlNumber
// untouched, while an unknown control sets controlNumber to -1.
bool ZSysInput::MapDigital(const char* device, const char* control, int& deviceIndex, int& controlNumber)
{
    deviceIndex = GetDeviceIdByName(device);
    ZInputDevice* d = GetDevice(deviceIndex);
    if (!d)
        return false;
    controlNumber = d->DigitalId(control);
    return controlNumber != -1;
}

bool ZSysInput::MapAnalog(const char* device, const char* control, int& deviceIndex, int& controlNumber)
{
    deviceIndex = GetDeviceIdByName(device);
    ZInputDevice* d = GetDevice(deviceIndex);
    if (!d)
        return false;
    controlNumber = d->AnalogId(control);
    return controlNumber != -1;
}

float ZSysInput::Analog(int device, int control)
{
    ZInputDevice* d = GetDevice(device);
    return d && control >= 0 ? d->AnalogState(control) : 0.0f;
}

float ZSysInput::AnalogMotion(int device, int control)
{
    ZInputDevice* d = GetDevice(device);
    return d && control >= 0 ? d->AnalogMotion(control) : 0.0f;
}

int ZSysInput::Digital(int device, int control)
{
    ZInputDevice* d = GetDevice(device);
    return d && control >= 0 ? d->DigitalState(control) : 0;
}

void ZSysInput::DeactivateDevices()
{
    for (int i = 0; i < m_iDeviceCount; ++i)
        m_apDevices[i]->Deactivate();
}

void ZSysInput::ActivateDevices()
{
    for (int i = 0; i < m_iDeviceCount; ++i)
        m_apDevices[i]->Activate();
}

bool ZSysInput::InstallHandler(int device, SysInput::FnHandler fn, void* context)
{
    ZInputDevice* d = GetDevice(device);
    return d && d->InstallHandler(fn, context);
}

bool ZSysInput::UninstallHandler(int device, SysInput::FnHandler fn)
{
    ZInputDevice* d = GetDevice(device);
    return d && d->UninstallHandler(fn);
}

// Gives 1 only when this call opened the window; no GUI, the window already on top and a failed
// OpenWindow all give 0.
int ZSysInput::OpenControllerMissingWindow()
{
    static const char kWindow[] = "ControllerLossMenu";
    ZXMLGUISystem* gui = ZXMLGUISystem::Instance();
    if (!gui)
        return 0;
    const IWindowInterface* top = gui->GetTopWindow();
    if (top && !std::strcmp(top->GetName(), kWindow))
        return 0;
    return gui->OpenWindow(kWindow, true, false) ? 1 : 0;
}

bool ZSysInput::CheckForKeyPress(int& device, int& control)
{
    device = -1;
    control = -1;
    for (int i = 0; i < m_iDeviceCount; ++i) {
        ZInputDevice* d = m_apDevices[i];
        const int count = d->DigitalCount();
        for (int c = 0; c < count; ++c) {
            if (d->DigitalState(c)) {
                device = i;
                control = c;
                return true;
            }
        }
    }
    return false;
}
