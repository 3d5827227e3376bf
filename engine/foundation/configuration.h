// CConfiguration: the user configuration of the engine: per-player control flags and generic
// options mirrored into the option store, carried as a configuration string of entries
// "strCC<name>=<integer>;" (set) and "strCr<name>;" (removed).
#pragma once

#include "engine/foundation/mystr.h"

class STRREFTAB;

class CConfiguration final {
public:
    CConfiguration();
    // Not virtual: the owner destroys the object explicitly.
    ~CConfiguration();
    CConfiguration(const CConfiguration&) = delete;
    CConfiguration& operator=(const CConfiguration&) = delete;

    virtual int SaveKeys();
    virtual const char* ExtractKeyNameFromNode(void* node);
    virtual const char* ExtractDeviceNameFromNode(int device);
    virtual int MakeDeviceIndex(int device);
    virtual int ExtractKeyFromName(const char* name);
    virtual void FromString(const char* text);
    virtual void ToString(MYSTR& text);
    virtual void ApplyKeys();
    virtual void ApplySound();
    virtual void ApplyDisplay();
    virtual void RemoveAllKeyMappings();
    virtual void ReadIniSettings();
    virtual void WriteIniSettings();
    virtual int WriteIniSettings(const char* fileName);
    virtual STRREFTAB* GetGenericOptions();
    virtual const char* GetGenericOption(const char* name);
    virtual float GetGenericFloat(const char* name, float defaultValue);
    virtual int GetGenericInt(const char* name, int defaultValue);
    virtual bool GetGenericBool(const char* name, bool defaultValue);
    virtual void SetGenericOption(const char* name, const char* value);
    virtual void SetGenericOption(const char* name, bool value);
    virtual void RemoveOption(const char* name);
    virtual void Load();

    void Initialize();
    void Apply();
    void SetMouseSpeed(float speed);
    static void SetInvertVertical(bool flag, int player);
    static void SetInvertHorizontal(bool flag, int player);
    static void SetControlMode(int mode, int player);
    static void SetAutoSaveEnabled(bool flag, int player);

    static bool m_bInitConfig;
    static float m_fMouseSpeed;
    static bool m_bUseMouse;
    static bool m_bSubtitles;
    static bool m_bWideScreen;
    static int m_iControlMode[4];
    static bool m_bCheatsEnabled;
    static bool m_bInvertVertical[4];
    static bool m_bAutoSaveEnabled[4];
    static bool m_bInvertHorizontal[4];

    MYSTR m_Text;
    STRREFTAB* m_pGenericOptions;   // name -> value (a MYSTR owned by the entry's extra word)
    STRREFTAB* m_pRemovedOptions;   // names

private:
    void FirstConstruction();
};
