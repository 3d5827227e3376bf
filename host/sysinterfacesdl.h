// ZSysInterfaceSDL: the desktop system object, the one subclass of ZSysInterface the program
// makes. It owns the engine run's main loop: it pumps SDL's events, runs the one-time start-up
// pass that reads the engine options and creates the render module, the scene database and the
// sound module, and then drives one engine frame per pass. Its clocks (sysclocksdl.cpp) are
// built on frametiming.h.
#pragma once

#include "engine/foundation/sysinterface.h"

#include <cstdint>

class ZSysInterfaceSDL : public ZSysInterface {
public:
    explicit ZSysInterfaceSDL(int argument);
    ~ZSysInterfaceSDL() override;

    void Init() override;
    void PrintStatus(bool flag) override;
    void ParseOptions() override;
    void InitConfiguration() override;
    bool IsControllerConnected(int port) override;
    void SetGameName(const char* name) override;
    void SetEngineData(ZEngineDataBase* database) override;
    MYSTR ConvertFileName(const char* name) override;
    void RunMain(const char* commandLine) override;
    bool RunMainOnce(bool render) override;
    void DumpAutoShots() override;
    TIMETYPE StepTime() override;
    void StillFrame() override;
    void ClearTime() override;
    void ResetTime() override;
    void CalcCycSec() override;
    void Sleep(float milliseconds) override;
    uint64_t TimeStampCounter(const char* file, int line) override;

    // Drains SDL's event queue.
    void PumpEvents();
    // The one-time start-up pass of an engine run; false ends the run.
    bool StartUpMain();
    // One frame.
    void NormalMainLoop(bool render);
    // Whether the in-game GUI may pause the game after a time without input in this scene.
    bool IsGameplayTimeOutAllowed(const char* sceneName);
    // The attract-mode inactivity callbacks.
    static void DemoCallback();
    static void DemoGameplayCallback();

    uint64_t m_lLastCycleStamp = 0;   // time stamp at the previous StepTime
    uint64_t m_lTotalCycles = 0;      // all frame deltas, uncapped
    bool m_bRestart = false;          // made by a restart: the command line is the start scene
    bool m_bStillFrame = false;
    bool m_bStartUpPending = false;
    MYSTR m_GameName;
};

// Stores the command line's EngineOption=Value arguments for the option parsing.
void SetHostOptions(int count, const char* const* list);
extern int32_t s_lHostOptions;
extern const char* const* s_ppHostOptions;

// Attract-mode timers in milliseconds: 0 not read yet, -1 option absent.
extern int32_t g_lDemoTimeOutMS;
extern int32_t g_lDemoGameplayTimeOutMS;
extern int32_t g_lDemoFinalTimeOutMS;

// The demo's gameplay time-out around the in-game menu: disarmed while it is open, armed again
// with "DemoGameplayTimeOut" when it closes in a scene that allows it (nothing without the option).
void DemoGameplayTimeoutArm(bool arm);

// Frames run by all engine runs of the process.
uint32_t MainLoopFramesRun();

// The current system object's time-stamp counter in cycles (0 without one).
uint64_t HostCycleCount();
