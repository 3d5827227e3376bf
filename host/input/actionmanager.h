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
}  // namespace Action
