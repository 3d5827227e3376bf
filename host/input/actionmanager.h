// The action manager: actions bound to controls. So far only its life (Action::Initialize and
// Action::Free) and the reading of the binding file; no actions or bindings are kept yet.
#pragma once

class ZActionManager {
public:
    virtual ~ZActionManager() = default;
    // Reads the engine's binding file; false when it is missing or empty.
    virtual bool LoadBindings(const char* fileName);

    // The manager made by Action::Initialize, or null.
    static ZActionManager* Instance() { return s_pInstance; }

private:
    friend struct ActionLife;
    static ZActionManager* s_pInstance;
};

namespace Action {
void Initialize();  // creates the action manager (once)
void Free();        // frees it

// A named action as code reads it. No control is bound to an action yet, so none fires.
class ZHandle {
public:
    explicit ZHandle(const char* action) : m_pAction(action) {}
    // True in the frame the bound control fires.
    bool Digital() const { return false; }
    const char* Name() const { return m_pAction; }

private:
    const char* m_pAction;
};

// Registers a default binding text at program start (kept for the action manager, which does
// not read it yet).
class ZStaticBinds {
public:
    static constexpr int kMaxTexts = 16;

    explicit ZStaticBinds(const char* text);

    static int Count();
    static const char* Text(int index);
};
}  // namespace Action
