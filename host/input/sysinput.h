// The input system: the registry of every input device of an engine run (at most 32), which
// turns device and control names into numbers and reads states by number.
#pragma once

#include "host/input/inputdevice.h"

#include <cstdint>

namespace SysInput {

// The part of the input system the GUI and the host ask about dialogs and keys.
class ZInterface {
public:
    virtual ~ZInterface() = default;
    virtual int OpenControllerMissingWindow() { return 0; }
    virtual void IsDialogAllowed(bool) {}
    virtual bool IsDialogAllowed() { return true; }
    virtual bool CheckForKeyPress(int& device, int& control)
    {
        device = -1;
        control = -1;
        return false;
    }
};

}  // namespace SysInput

class ZSysInput : public SysInput::ZInterface {
public:
    static constexpr int kMaxDevices = 32;
    // The engine option GamepadMode (bit 0).
    enum : unsigned { kFlagGamepadMode = 1u };

    ZSysInput() = default;
    // Deletes every registered device.
    ~ZSysInput() override;
    ZSysInput(const ZSysInput&) = delete;
    ZSysInput& operator=(const ZSysInput&) = delete;

    // Every device's Update in registry order; false (nothing updated) while suspended.
    virtual bool Update();
    virtual void Suspend(bool suspended) { m_bSuspended = suspended ? 1 : 0; }
    virtual void ResetTables(bool states);
    // Null for a number outside the registry.
    virtual ZInputDevice* GetDevice(int index);
    // "ms", "kb", "gc", "gc%i" (later controllers, in one static buffer), a later mouse or
    // keyboard's own name, or "Undefined".
    virtual const char* GetDeviceName(int index);
    virtual int GetDeviceIdByName(const char* name);
    virtual int GetNthDevice(SysInput::EDeviceType type, int n);
    virtual int DeviceCount(SysInput::EDeviceType type);
    virtual int DeviceType(int index);
    virtual int GetPrimaryDevice(SysInput::EDeviceType type) { return GetNthDevice(type, 0); }
    virtual ZInputDevice* GetPrimaryDevicePtr(SysInput::EDeviceType type);
    virtual ZInputDevice* GetNthDevicePtr(SysInput::EDeviceType type, int n);
    virtual bool MapDigital(const char* device, const char* control, int& deviceIndex, int& controlNumber);
    virtual bool MapAnalog(const char* device, const char* control, int& deviceIndex, int& controlNumber);
    virtual float Analog(int device, int control);
    virtual float AnalogMotion(int device, int control);
    virtual int Digital(int device, int control);
    virtual void DeactivateDevices();
    virtual void ActivateDevices();
    virtual bool InstallHandler(int device, SysInput::FnHandler fn, void* context);
    virtual bool UninstallHandler(int device, SysInput::FnHandler fn);
    virtual void SetActiveController(int controller) = 0;
    virtual bool SetTimeoutCallback(void (*callback)(), int ticks) = 0;
    virtual void UnSetTimeoutCallback() = 0;
    virtual bool IsControllerConnected(uint8_t index) = 0;

    // Opens the window "ControllerLossMenu" unless it is the top window already.
    int OpenControllerMissingWindow() override;
    // The first device (in order) with a control down, and its lowest such control.
    bool CheckForKeyPress(int& device, int& control) override;

    // False (the device not added) when 32 are registered.
    bool AddDevice(ZInputDevice* device);

    int32_t m_iReserved = 0;
    int32_t m_iActiveController = 0;
    uint16_t m_wReserved = 0;
    ZInputDevice* m_apDevices[kMaxDevices] = {};
    int32_t m_iDeviceCount = 0;
    uint8_t m_bSuspended = 0;

    static unsigned m_lFlags;
};

namespace SysInput {
// The input system of the current engine run, or null.
extern ZSysInput* instance;
}  // namespace SysInput
