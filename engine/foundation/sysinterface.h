// ZSysInterface: the engine's system object, one per engine run, reached through
// g_pSysInterface. So far it carries only the ref lock; options, paths, time, random numbers
// and the host services are not here yet.
#pragma once

class ZSysInterface {
public:
    ZSysInterface() = default;
    virtual ~ZSysInterface() = default;
    ZSysInterface(const ZSysInterface&) = delete;
    ZSysInterface& operator=(const ZSysInterface&) = delete;

    // The engine frame locks refs while objects must not be made or freed.
    virtual void LockRefs() { m_bRefsLocked = true; }
    virtual void UnlockRefs() { m_bRefsLocked = false; }
    bool RefsLocked() const { return m_bRefsLocked; }

    bool m_bRefsLocked = false;
};

extern ZSysInterface* g_pSysInterface;
