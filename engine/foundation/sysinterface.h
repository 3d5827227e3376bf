// ZSysInterface: the engine's system object. One exists per engine run (the desktop subclass
// ZSysInterfaceSDL), reached through g_pSysInterface. It answers the engine's questions about
// options, project paths, time and random numbers, and assigns the run-time class ids and masks
// of all registered geom classes when it is created.
//
// Virtual operations are declared in the engine's slot order; the pure ones are supplied by the
// desktop class.
#pragma once

#include "engine/foundation/mystr.h"
#include "engine/foundation/timetype.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

class CConfiguration;
class ISerializerStream;
class ZEngineDataBase;
class ZDllSound;
class ZRender;
class ZGEOM;
class ZBaseConRout;
template <class T>
class ZFactory;

enum ERunModes : int32_t {
    eRunModeGame = 0,
    eRunModeSceneViewer = 2,
    eRunModeAnimViewer = 3,
};

class ZSysInterface {
public:
    explicit ZSysInterface(int argument);

    virtual void SaveGameProgress(float progress);
    virtual void SetProgressBarRect(float x, float y, float width, float height);
    virtual void LockRefs();
    virtual void UnlockRefs();
    virtual ~ZSysInterface();
    virtual void Init() = 0;
    virtual void PrintStatus(bool flag) = 0;
    virtual void CloseDown();
    virtual void ParseOptions();
    virtual void SetOption(const char* name, const char* value);
    virtual void RemoveOption(const char* name);
    // Reads the option file named by the command line ("@name"; "main.ini" when empty). False,
    // with one log line, when the file is missing, empty, too large or cannot be read whole:
    // the engine run cannot start then.
    virtual bool ReadCmdLine(const char* commandLine);
    virtual bool FindDefaultIniFile();
    virtual void LoadConfiguration();
    virtual CConfiguration* GetConfiguration();
    virtual void InitConfiguration() = 0;
    virtual bool IsControllerConnected(int port);
    virtual void SetGameName(const char* name) = 0;
    virtual void SetEngineData(ZEngineDataBase* database) = 0;
    virtual MYSTR ProjectPath();
    virtual MYSTR DefaultScene();
    virtual MYSTR DatabasePath();
    virtual MYSTR ProjectName();
    virtual MYSTR WorldPath();
    virtual MYSTR DataPath();
    virtual MYSTR ScenesPath();
    virtual MYSTR MastersPath();
    virtual MYSTR MaterialsPath();
    virtual MYSTR SoundsPath();
    virtual MYSTR TexturePath();
    virtual MYSTR LocalePath();
    virtual MYSTR SaveGamePath();
    virtual MYSTR ConvertFileName(const char* name) = 0;
    virtual MYSTR CorrectSceneFileName(const char* name);
    virtual void SetCmdLine(const char* text);
    virtual bool IsPacking();
    virtual void SetIsPacking(bool flag);
    virtual void RunMain(const char* commandLine) = 0;
    virtual bool RunMainOnce(bool render) = 0;
    virtual void DumpAutoShots() = 0;
    virtual float StepFrameTime();
    virtual TIMETYPE StepTime() = 0;
    virtual void StillFrame() = 0;
    virtual void ClearTime() = 0;
    virtual void ResetTime() = 0;
    virtual void CalcCycSec() = 0;
    virtual void Sleep(float milliseconds) = 0;
    virtual int DisplayAssert(const char* expression, const char* file, int line);
    virtual void BeforeFormat();
    // Formatting into a buffer of `size` bytes (never past it).
    virtual int Vsprintf(char* buffer, size_t size, const char* format, va_list arguments);
    virtual int SPrintF(char* buffer, size_t size, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    virtual MYSTR GetSuggestedUserPath();
    virtual void SRand(unsigned seed, const char* file, int line);
    virtual int Rand(const char* file, int line);
    virtual float FRand(const char* file, int line);
    virtual float FRand1(const char* file, int line);
    virtual uint64_t TimeStampCounter(const char* file, int line) = 0;
    virtual void FollowRealtime(bool flag);

    // Options: texts in the global named-value store. True when the option is present; the
    // value (null when absent) is written when asked for.
    bool GetOption(const char* name, const char** value = nullptr);
    // Empty stays empty; '/' becomes '\\'; a trailing '\\' is added.
    static void NormalizePath(MYSTR& path);
    void SetRunMode(ERunModes mode) { m_eRunMode = mode; }
    float Set_TimeMultiplier(float value);
    float Get_TimeMultiplier() const { return m_fTimeMultiplier; }
    void Lock_TimeMultiplier();
    void Unlock_TimeMultiplier();
    void Reset_TimeMultiplier_Lock() { m_nTimeMultiplierLock = 0; }
    void InitActionMap();
    void FreeActionMap();
    void LoadSave(ISerializerStream& stream);
    // Refs may not be made or freed while they are locked (between frames).
    bool RefsLocked() const { return m_bRefsLocked; }

    // Class ids and masks of geom classes, over the given factories (the constructor uses the
    // program's own). An object of class C is of class D when (C id & D mask) == D id.
    static void CreateGeomClassInfoData(ZFactory<ZGEOM>& geoms);
    static void CalcClassInfoNrs(ZFactory<ZGEOM>& geoms, ZFactory<ZBaseConRout>& routines);

    static void CalcDeriveIds(ZFactory<ZGEOM>& geoms);
    static void ResetClassInstanceCount(ZFactory<ZGEOM>& geoms, ZFactory<ZBaseConRout>& routines);
    void ResetClassInstanceCount();

    // Clocks (see the desktop class for how they are stepped).
    TIMETYPE m_SystemTime;
    float m_fRealTimeDelta = 0.0f;
    TIMETYPE m_PrevActualTime;
    TIMETYPE m_ActualTime;
    float m_fActualTimeDelta = 0.0f;
    TIMETYPE m_FurtherTime;            // the frame time at the start of each event-list pass
    uint32_t m_lFrameCount = 1;
    TIMETYPE m_FrameTime;              // stands still while the game is paused
    TIMETYPE m_PrevFrameTime;
    float m_fDeltaFrameTime = 0.0f;
    TIMETYPE m_FrameTimeOffset;        // frame time minus actual time
    int32_t m_lResetCount = 0;
    float m_fCycSec = 0.0f;
    // Input: the system time at the last use of a button or key, and whether the player is on
    // a gamepad (or the touch controls) rather than keyboard and mouse.
    TIMETYPE m_LastInputTime;
    uint8_t m_bGamepadActive = 0;

    float m_fAutoExit = 0.0f;
    bool m_bDebugAnimPack = false;
    bool m_bQuit = false;
    bool m_bDisplayMemory = false;
    bool m_bWantBlood = true;
    int32_t m_iTextureResolution = 0;
    ZEngineDataBase* m_pEngineData = nullptr;

    // Paths and names.
    MYSTR m_ProjectPath;
    MYSTR m_ScenesName;
    MYSTR m_TexturePath;
    MYSTR m_DefaultScene;
    MYSTR m_ProjectFile;
    MYSTR m_ConfigFile;                // the key binding file
    MYSTR m_LocaleFile;
    MYSTR m_StreamFile;
    MYSTR m_UserFolderName;
    MYSTR m_LevelListFile;

    int32_t m_iHeroControlMode = -1;
    float m_afProgressBarRect[4] = {0.125f, 0.48f, 0.75f, 0.04f};
    float m_fFramesPerSecond = 30.0f;  // the engine's frame rate (fades step at it)
    uint32_t m_alScreenSize[2] = {512, 448};
    bool m_bMoviePlaying = false;
    bool m_bRefsLocked = false;
    bool m_bDisableLight = false;
    int32_t m_lShadowDetail = 2;       // 0 no shadows; the views copy the setting in at start-up
    int32_t m_iConstructorArgument;
    ZRender* m_pRenderList = nullptr;  // render objects, newest first
    MYSTR m_MasterProject;
    MYSTR m_CmdLine;
    MYSTR m_IniFileName;
    bool m_bDisableConfig = false;
    ZDllSound* m_pSoundModule = nullptr;
    bool m_bScriptSanityCheck = false;
    bool m_bScriptDebugPrint = true;
    bool m_bStarted = false;           // the start-up pass succeeded
    uint32_t m_lRunning = 0;           // the frame loop may run
    float m_fPendingTimeMultiplier = -1.0f;
    float m_fTimeMultiplier = 1.0f;
    uint8_t m_nTimeMultiplierLock = 0;
    uint32_t m_lRandSeed = 0;
    CConfiguration* m_pConfiguration = nullptr;
    bool m_bSRandDone = false;
    bool m_bRawProjectPath = false;
    bool m_bFollowRealtime = false;
    ERunModes m_eRunMode = eRunModeGame;
    bool m_bAudioInViewer = false;
};

extern ZSysInterface* g_pSysInterface;

// The number of bits needed to write n (0 for 0).
struct SClassInfoHolder {
    static unsigned GetMaskWidth(unsigned n);
};
