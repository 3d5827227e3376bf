// ZDllBase: the common base of the engine's modules (render, sound). It gives each module a
// name, an opaque handle and the life-cycle hooks that the engine calls at start-up, at scene
// loading and at shut-down; every hook does nothing here.
#pragma once

class ZDllBase {
public:
    ZDllBase() = default;
    virtual ~ZDllBase();
    ZDllBase(const ZDllBase&) = delete;
    ZDllBase& operator=(const ZDllBase&) = delete;

    virtual bool CleanupBeforeCloseDown() { return true; }
    virtual void FreeMem() {}
    virtual void Init() {}
    virtual void End() {}
    virtual void PushScene(const char* /*name*/) {}
    virtual void PopScene() {}
    virtual void AllocSequenceStart() {}
    virtual void AllocSequenceEnd() {}
    virtual void InsertStart() {}
    virtual void InsertEnd() {}
    virtual void CrashFree() {}
    // Keeps a copy of the name (replacing the previous one) and the handle.
    virtual void Set(void* handle, const char* name);
    // No symbol lookup in this program.
    virtual void* GetAddress(const char* /*name*/) { return nullptr; }
    virtual void PrintStatus() {}

    const char* Name() const { return m_pName; }
    void* Handle() const { return m_pHandle; }

    char* m_pName = nullptr;
    void* m_pHandle = nullptr;
};

// 16-byte aligned memory from the engine heap, with at least `size` usable bytes.
extern "C" void* PelmarkMalloc(unsigned size);
extern "C" void PelmarkFree(void* p);
