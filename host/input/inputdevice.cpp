/*
 * Keeps the state of one input device in heap tables that setControlCount allocates and clear
 * frees. buttonSample and AnalogSample write the tables, and the readers check the control number
 * against the counts, so before allocation they return zero. The two digital tables share one
 * count and the two analog tables another, and each pair must be replaced together. Handler slots
 * and name tables are independent of this storage and survive a clear.
 */
#include "host/input/inputdevice.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>

ZInputDevice::ZInputDevice()
{
    std::memset(m_szName, 0, sizeof m_szName);
    std::strcpy(m_szName, "Unknown");
}

ZInputDevice::~ZInputDevice()
{
    clear();
}

int ZInputDevice::DigitalState(int control)
{
    if (control < 0 || control >= m_iDigitalCount || !m_pDigital)
        return 0;
    return m_pDigital[control];
}

int32_t ZInputDevice::DigitalHist(int control, int n)
{
    if (control < 0 || control >= m_iDigitalCount || !m_pHistory || n < 0 || n > 3)
        return 0;
    return m_pHistory[control][n];
}

float ZInputDevice::AnalogState(int control)
{
    if (control < 0 || control >= m_iAnalogCount || !m_pAnalogState)
        return 0.0f;
    return m_pAnalogState[control];
}

float ZInputDevice::AnalogMotion(int control)
{
    if (control < 0 || control >= m_iAnalogCount || !m_pAnalogMotion)
        return 0.0f;
    return m_pAnalogMotion[control];
}

// With states false a held control stays down, so the next down sample is no change and records no
// time. With true the same sample counts as a new press.
void ZInputDevice::ResetTables(bool states)
{
    for (int i = 0; i < m_iDigitalCount && m_pHistory; ++i) {
        std::memset(m_pHistory[i], 0, sizeof m_pHistory[i]);
        if (states)
            m_pDigital[i] = 0;
    }
    for (int i = 0; i < m_iAnalogCount && m_pAnalogState; ++i) {
        m_pAnalogState[i] = 0.0f;
        m_pAnalogMotion[i] = 0.0f;
    }
}

void ZInputDevice::ClearKey(int control)
{
    if (!m_pDigital || control < 0 || control >= m_iDigitalCount)
        return;
    m_pDigital[control] = 0;
    std::memset(m_pHistory[control], 0, sizeof m_pHistory[control]);
}

void ZInputDevice::buttonSample(int control, bool down, TIMETYPE now)
{
    if (!m_pDigital || control < 0 || control >= m_iDigitalCount)
        return;
    // Stored as exactly 0 or 1, so the comparison below detects real changes only.
    const uint8_t state = down ? 1 : 0;
    if (m_pDigital[control] == state)
        return;
    int32_t* h = m_pHistory[control];
    // The shift runs from the oldest slot up, as the other direction would copy h[0] into every
    // slot. From an empty history, a press at 100 and a release at 140 leave 140, 100, 0, 0.
    h[3] = h[2];
    h[2] = h[1];
    h[1] = h[0];
    h[0] = now.secs;
    m_pDigital[control] = state;
}

void ZInputDevice::AnalogSample(int control, float value, TIMETYPE /*now*/)
{
    if (!m_pAnalogState || control < 0 || control >= m_iAnalogCount)
        return;
    // Motion is taken before the old value is overwritten. Samples of 0.25, 0.75 and 0.75 give a
    // last motion of 0, so an unchanged sample is still needed to end a movement.
    m_pAnalogMotion[control] = value - m_pAnalogState[control];
    m_pAnalogState[control] = value;
}

bool ZInputDevice::InstallHandler(SysInput::FnHandler fn, void* context)
{
    if (!fn)
        return false;
    // Takes the first free slot without looking for duplicates: a function installed twice fills
    // both slots and needs two UninstallHandler calls.
    for (SHandler& slot : m_aHandlers) {
        if (!slot.fn) {
            slot.fn = fn;
            slot.context = context;
            return true;
        }
    }
    return false;
}

bool ZInputDevice::UninstallHandler(SysInput::FnHandler fn)
{
    for (SHandler& slot : m_aHandlers) {
        if (fn && slot.fn == fn) {
            slot = SHandler{};
            return true;
        }
    }
    return false;
}

const char* ZInputDevice::lookupName(const CtrlInfo* table, int number)
{
    for (const CtrlInfo* e = table; e && e->name; ++e) {
        if (e->number == number)
            return e->name;
    }
    return nullptr;
}

int ZInputDevice::lookupNr(const CtrlInfo* table, const char* name)
{
    if (!name)
        return -1;
    for (const CtrlInfo* e = table; e && e->name; ++e) {
        if (std::strcmp(e->name, name) == 0)
            return e->number;
    }
    return -1;
}

bool ZInputDevice::setControlCount(int digital, int analog)
{
    // The old tables go first, so a refused or failed call leaves the device with no controls at
    // all.
    clear();
    if (digital < 0 || analog < 0) {
        SDL_Log("input: refused control counts %d and %d", digital, analog);
        return false;
    }
    bool ok = true;
    if (digital > 0) {
        m_pDigital = static_cast<uint8_t*>(SDL_calloc(size_t(digital), 1));
        m_pHistory = static_cast<int32_t(*)[4]>(SDL_calloc(size_t(digital), sizeof *m_pHistory));
        ok = m_pDigital && m_pHistory;
    }
    if (ok && analog > 0) {
        m_pAnalogState = static_cast<float*>(SDL_calloc(size_t(analog), sizeof(float)));
        m_pAnalogMotion = static_cast<float*>(SDL_calloc(size_t(analog), sizeof(float)));
        ok = m_pAnalogState && m_pAnalogMotion;
    }
    if (!ok) {
        // Frees whichever half of a pair was allocated.
        clear();
        SDL_Log("input: out of memory for %d digital and %d analog controls", digital, analog);
        return false;
    }
    // The counts are set last, since they are what lets the other methods index the tables.
    m_iDigitalCount = digital;
    m_iAnalogCount = analog;
    return true;
}

void ZInputDevice::clear()
{
    SDL_free(m_pDigital);
    SDL_free(m_pHistory);
    SDL_free(m_pAnalogState);
    SDL_free(m_pAnalogMotion);
    m_pDigital = nullptr;
    m_pHistory = nullptr;
    m_pAnalogState = nullptr;
    m_pAnalogMotion = nullptr;
    m_iDigitalCount = 0;
    m_iAnalogCount = 0;
}
