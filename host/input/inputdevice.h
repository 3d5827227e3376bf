// Input devices as the engine sees them: per-device tables of digital controls (pressed state
// and the game times of the last four state changes) and analog controls (value and its change
// since the previous sample), with their control names.
#pragma once

#include "engine/foundation/timetype.h"

#include <cstdint>

namespace SysInput {

enum EDeviceType : int { eMouse = 0, eKeyboard = 1, eGameController = 2 };

// A handler slot's function: (id, value, context) -> int.
using FnHandler = int (*)(int, int, void*);

// The device interface the rumble player and the action tree talk to.
class ZDevice {
public:
    virtual ~ZDevice() = default;
    virtual uint32_t Type() = 0;
    virtual int DigitalCount() = 0;
    virtual int DigitalState(int control) = 0;
    virtual const char* DigitalName(int control) = 0;
    virtual int DigitalId(const char* name) = 0;
    virtual int32_t DigitalHist(int control, int n) = 0;
    virtual int AnalogCount() = 0;
    virtual float AnalogState(int control) = 0;
    virtual const char* AnalogName(int control) = 0;
    virtual int AnalogId(const char* name) = 0;
    virtual float AnalogMotion(int control) = 0;
    virtual void ResetTables(bool states) = 0;
    virtual void ClearKey(int control) = 0;
    virtual void RumbleSetPitch(int motor, float amount) = 0;
    virtual bool StartHaptic(unsigned effect, float delay, float scale, bool background) = 0;
    virtual void StopHaptics() = 0;
    virtual void SetRumbleBGPitch(float low, float high) = 0;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    virtual const char* GetName() = 0;
    virtual void PrintInfo() = 0;
    virtual const char* DigitalSystemName(int control) = 0;
};

}  // namespace SysInput

class ZInputDevice : public SysInput::ZDevice {
public:
    // A control name and number; tables end with a null name.
    struct CtrlInfo {
        const char* name;
        int number;
    };

    ZInputDevice();
    ~ZInputDevice() override;
    ZInputDevice(const ZInputDevice&) = delete;
    ZInputDevice& operator=(const ZInputDevice&) = delete;

    uint32_t Type() override { return m_lType; }
    int DigitalCount() override { return m_iDigitalCount; }
    // Numbers outside the table read 0 (up, time 0, value 0.0).
    int DigitalState(int control) override;
    const char* DigitalName(int control) override { return lookupName(m_pDigitalNames, control); }
    int DigitalId(const char* name) override { return lookupNr(m_pDigitalNames, name); }
    // History slot n (0 the latest change, up to 3); 0 outside the table or the four slots.
    int32_t DigitalHist(int control, int n) override;
    int AnalogCount() override { return m_iAnalogCount; }
    float AnalogState(int control) override;
    const char* AnalogName(int control) override { return lookupName(m_pAnalogNames, control); }
    int AnalogId(const char* name) override { return lookupNr(m_pAnalogNames, name); }
    float AnalogMotion(int control) override;
    // Zeroes every history time, analog state and motion; with true every digital state too.
    void ResetTables(bool states) override;
    // Zeroes one control's state and history (nothing for a number outside the table).
    void ClearKey(int control) override;
    void RumbleSetPitch(int, float) override {}
    bool StartHaptic(unsigned, float, float, bool) override { return false; }
    void StopHaptics() override {}
    void SetRumbleBGPitch(float, float) override {}
    void Activate() override { m_bActive = 1; }
    void Deactivate() override { m_bActive = 0; }
    const char* GetName() override { return m_szName; }
    void PrintInfo() override {}
    const char* DigitalSystemName(int control) override { return DigitalName(control); }
    virtual bool Connected() = 0;
    virtual int Initialize() { return 0; }
    virtual int Terminate() { return 0; }
    virtual void Update() {}
    virtual int Acquire(int) { return 0; }
    virtual int Acquire() { return 0; }
    virtual int Unacquire() { return 0; }

    // Stores a digital sample: a change pushes the history down and records `now` as the
    // latest change; an unchanged state or a number outside the table changes nothing.
    void buttonSample(int control, bool down, TIMETYPE now);
    // motion = value - previous value, then the value is stored.
    void AnalogSample(int control, float value, TIMETYPE now);
    // False when both slots are taken (or `fn` is null); UninstallHandler false when no slot
    // holds `fn`.
    bool InstallHandler(SysInput::FnHandler fn, void* context);
    bool UninstallHandler(SysInput::FnHandler fn);
    // The first entry with that number, or null; the number of the entry with exactly that
    // name (case-sensitive), or -1.
    static const char* lookupName(const CtrlInfo* table, int number);
    static int lookupNr(const CtrlInfo* table, const char* name);
    // Frees the previous tables and makes new zeroed ones. False (with both counts 0) when a
    // count is negative or the memory cannot be had.
    bool setControlCount(int digital, int analog);
    void clear();

    struct SHandler {
        SysInput::FnHandler fn;
        void* context;
    };

    uint32_t m_lType = 0;
    char m_szName[36];
    int32_t (*m_pHistory)[4] = nullptr;
    uint8_t* m_pDigital = nullptr;
    int m_iDigitalCount = 0;
    const CtrlInfo* m_pDigitalNames = nullptr;
    float* m_pAnalogMotion = nullptr;
    float* m_pAnalogState = nullptr;
    int m_iAnalogCount = 0;
    const CtrlInfo* m_pAnalogNames = nullptr;
    uint8_t m_bActive = 0;
    SHandler m_aHandlers[2] = {};
    uint8_t m_nDeviceNr = 0;
};
