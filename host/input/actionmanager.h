// The action manager: parses binding texts into one tree of named blocks and bindings, which
// every engine and game object reads by action name through Action::ZHandle. The default texts
// registered at program start are parsed when the manager is made; objects add blocks later
// through AddBindings, and the user's pad bindings arrive through LoadBindings.
#pragma once

#include "host/input/actionmaptree.h"
#include "host/input/tokenstream.h"

#include <cstdint>

class ZActionManager {
public:
    ZActionManager();
    virtual ~ZActionManager();
    ZActionManager(const ZActionManager&) = delete;
    ZActionManager& operator=(const ZActionManager&) = delete;

    // Stores the flag; when not joining, the whole tree moves to `device` (unless -1).
    virtual void SetJoinControllers(bool join, int device);
    virtual bool GetJoinControllers() { return m_bJoinControllers != 0; }
    // Parses a text of assignments from the root; stops at the first that fails (what came
    // before stays). True when the whole text was taken.
    virtual bool AddBindings(const char* text);
    // Merges the pad binding file into the tree, then adds the fixed keyboard, mouse and stick
    // bindings. False (nothing added) when the file is missing.
    virtual bool LoadBindings(const char* file);
    // The control name of an action bound straight to one control, else "".
    virtual const char* GetKeyName(const char* action);
    virtual const char* GetSystemKeyName(const char* action, bool firstOnly);
    virtual int32_t GetDisableInputTimers() { return m_lDisableInputTime; }
    // Bindings ignore control changes for that many seconds from now; -1 ends that at once.
    virtual void DisableInputTimer(float seconds);
    virtual void RevertToDefault();
    virtual void SetDebugKeys(bool on) { m_bDebugKeys = on ? 1 : 0; }
    virtual bool GetDebugKeys() { return m_bDebugKeys != 0; }
    virtual void Enable() { m_bEnabled = 1; }
    virtual void Disable() { m_bEnabled = 0; }
    virtual bool IsEnabled() { return m_bEnabled != 0; }

    bool ParseBinds(ZTokenStream* tokens);
    bool ParseAsignment(ZTokenStream* tokens);
    bool ParseBlock(ZTokenStream* tokens, const char* name);
    // An expression, or null (what it read is freed).
    ZActionMapTree* ParseExp(ZTokenStream* tokens);
    ZActionMapTree* GetMapping(const char* name) { return GetMapping(&m_Root, name); }
    static ZActionMapTree* GetMapping(ZActionMapTree* from, const char* name);
    ZActionMapTree* AllocMap();
    // Frees one node; references that read it follow its name from then on.
    void FreeMap(ZActionMapTree* node);
    // Frees a node with all its descendants.
    void DeleteTree(ZActionMapTree* node);
    // Clears every node's last-fired time.
    void ResetTimers();

    // The manager of the current scene, or null.
    static ZActionManager* Instance();

    // Raised when a manager is made and after every AddBindings; handles look their node up
    // again when it moved.
    static int m_iSeq;
    static void RaiseSeq();

    ZActionMapTree m_Root;
    ZActionMapTree* m_pCurrent;
    int32_t m_iReserved = 0;
    uint8_t m_bDebugKeys = 0;
    uint8_t m_bEnabled = 1;
    uint8_t m_bJoinControllers = 0;
    int32_t m_lDisableInputTime = 0;

private:
    void ForgetReferences(ZActionMapTree* subtree, const ZActionMapTree* freed);
    void ParseStaticTexts();

    ZActionMapTree* m_pPending = nullptr;   // the expression being assigned
    ZActionMapTree* m_pDetached = nullptr;  // the binding it replaces, while they are merged
    int m_iNesting = 0;                    // blocks and expressions open while parsing
    bool m_bDestroying = false;
};

namespace Action {

// The manager of the current scene, or null.
extern ZActionManager* instance;

// Makes the manager (parsing every default text) and stores it in `instance`, unless one
// exists; clears the disable-input time. Always true.
bool Initialize();
void Free();

// The code that registers each default text. The manager parses the texts from the last of
// these to the first, whatever order the program's files happen to register them in.
enum EStaticBinds : int {
    eBindsBaseCamera = 0,
    eBindsPostFilters,
    eBindsEngineDatabase,
    eBindsCutSequences,
    eBindsLinkedObjects,
    eBindsVideoPlayer,
    eBindsGuiWindowInput,
    eBindsScreenAdjustment,
    eBindsPlayerActions,
    eBindsPlayerInputControl,
    eBindsPlayerInputDebug,
    eBindsWeaponDetails,
    eBindsStatistics,
    eBindsGameGuiInput,
    eBindsLevelControl,
    eBindsCount
};

// A default binding text, registered by a static object of the code that reads its actions.
class ZStaticBinds {
public:
    ZStaticBinds(EStaticBinds slot, const char* text);
    ~ZStaticBinds();
    ZStaticBinds(const ZStaticBinds&) = delete;
    ZStaticBinds& operator=(const ZStaticBinds&) = delete;

    // The list head (the most recently registered text), kept in a function-local static so
    // that registrations never depend on the order files are initialised in.
    static ZStaticBinds*& First();

    ZStaticBinds* pNext = nullptr;
    const char* pText;
    EStaticBinds m_eSlot;
};

// A named action as code reads it. Plain value; it finds its node again whenever the tree
// changed.
class ZHandle {
public:
    explicit ZHandle(const char* action) : m_pAction(action) {}

    bool Digital();
    float Analog();
    // The device of the last firing, or -1.
    int ActivatedBy();
    bool CheckMap();
    // Rebinds the control nodes of the action; their count.
    int Override(int* device, int* control);
    const char* Name() const { return m_pAction; }

private:
    ZActionMapTree* Lookup();

    const char* m_pAction;
    ZActionMapTree* m_pNode = nullptr;
    int m_iSeq = -1;
};

}  // namespace Action
