// ZScriptC: the script event, the routine that binds a scene object to a compiled script class
// ("ZGEOM_ScriptC" / "ScriptC"). Setting its name attaches the scene's level module and finds
// the class; reading its properties creates the instance and runs the class's import; Init2
// binds the instance to the event's script thread. Each scheduled run (SchedUpdate) runs the
// thread's running state by the compiled functions' return codes within the run's budget, and
// Command delivers a message to every thread at once or queues it while the state is busy.
// Main thread only.
#pragma once

#include "engine/scene/baseconrout.h"
#include "engine/script/scriptrecords.h"

class ISerializerStream;
class ZMessageResolver;

class ZScriptC : public ZBaseConRout {
public:
    ZScriptC() = default;
    ~ZScriptC() override;

    const char* EventName() override { return "ScriptC"; }
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // The class's property values from a scene stream: the instance is created and imports them.
    bool PostLoad(ISerializerStream& stream) override;
    void Init2() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* payload) override;
    void SchedUpdate() override;
    // Saves: collects the blocks of the threads, writes the table (first event of a pass) and the
    // threads; a saved game's stream rebuilds them (LoadSaveGame); PostInit frees the loader's
    // table.
    void PreSaveGame() override;
    void PostSave(ISerializerStream& stream) override;
    bool LoadSaveGame(ISerializerStream& stream);
    void PostInit() override;

    // The script name: attaches the scene's module and keeps the class found by name.
    void SetName(const char* name);

    // The first class of the attached module whose name, with "/" and "\" as "_", equals `name`
    // without regard to case; null when none (or no module is attached).
    static _SCRIPTCREATOR* FindScript(const char* name);
    // A new instance of a class: its thread info with the root state, its frame and blocks
    // (script heap, zeroed); null when memory runs out (nothing is kept then).
    static ScriptThreadInfo* CreateScript(_SCRIPTCREATOR* descriptor, uint32_t geomRef);
    // A new running state for `controller` on a new thread of this event; null for a null
    // controller or without memory.
    _ScriptState* ForkState(_STATECONTROLLER* controller);
    // Frees the running thread's script; true (and the event removed) when it was the last.
    bool TerminateScript();
    // Frees a thread's script; true when no other thread of the event is left.
    bool FreeThread(ScriptThreadInfo* info);
    int GetNrThreads() const;
    bool IsValidThread(const _ScriptState* state) const;
    _ScriptState* GetRootScriptState() const;

    // The class found by name, until the instance exists.
    _SCRIPTCREATOR* m_pClass = nullptr;
    // The instance's first thread info, once created.
    ScriptThreadInfo* m_pInfo = nullptr;
    // True while the event holds one attach of the scene's module.
    bool m_bAttached = false;
    // The load pass in which this event last read its script state (0: none).
    uint32_t m_lLoadPass = 0;

    static const RTP::ZPropertyInfo Info;

    static ZMessageResolver s_msgEnterCamera;
    // Forgets the texts shared by the property reads of a scene (Init2 and the engine restart).
    static void ForgetImportTexts();
};

// Messages a geom's script events (every "ScriptC" event of the geom); the last one's answer.
int ScriptSendCommand(ZGEOM* geom, unsigned short id, void* payload);
// Forks a running state for `controller` from the thread `state` runs on (a function called from
// a message handler that returns -4); null when it cannot.
_ScriptState* ScriptForkFrom(_ScriptState* state, _STATECONTROLLER* controller);
