// CConfiguration: generic options, per-player control flags and the configuration string.
#include "engine/foundation/configuration.h"

#include "engine/foundation/globalcom.h"
#include "engine/foundation/strreftab.h"
#include "engine/foundation/sysinterface.h"
#include "host/input/actionmanager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// True until the first construction or Initialize has set the defaults. The settings are static
// and shared by all instances, so a second object must find this false or its constructor would
// reset values already in use.
bool CConfiguration::m_bInitConfig = true;
float CConfiguration::m_fMouseSpeed = 1.0f;
bool CConfiguration::m_bUseMouse = false;
bool CConfiguration::m_bSubtitles = false;
bool CConfiguration::m_bWideScreen = false;
int CConfiguration::m_iControlMode[4] = {};
bool CConfiguration::m_bCheatsEnabled = false;
bool CConfiguration::m_bInvertVertical[4] = {};
bool CConfiguration::m_bAutoSaveEnabled[4] = {};
bool CConfiguration::m_bInvertHorizontal[4] = {};

namespace {

// Both prefixes are five characters long and differ only in the last. The comparisons with length
// 5 and the offsets of 5 that reach the name depend on that length.
constexpr const char kSetPrefix[] = "strCC";
constexpr const char kRemovedPrefix[] = "strCr";

// An entry's word 0 belongs to the table; word 1 holds the value as a pointer cast to REF. This
// works only for tables made with the extra word, such as m_pGenericOptions, not for
// m_pRemovedOptions or a plain key list.
MYSTR* ValueOf(REF* entry)
{
    return reinterpret_cast<MYSTR*>(entry[1]);
}

// Limits the speed to 0.1 through 2.0: 0 gives 0.1, 5 gives 2.0, and 1.5 passes unchanged.
float ClampMouseSpeed(float speed)
{
    if (speed < 0.1f)
        return 0.1f;
    if (speed > 2.0f)
        return 2.0f;
    return speed;
}

bool ValidPlayer(int player)
{
    return player >= 0 && player < 4;
}

}  // namespace

CConfiguration::CConfiguration()
    : m_pGenericOptions(new STRREFTAB(32, 1)), m_pRemovedOptions(new STRREFTAB(32, 0))
{
    if (m_bInitConfig)
        FirstConstruction();
}

CConfiguration::~CConfiguration()
{
    // The table knows the values only as plain words, so they are deleted here while the entries
    // can still be reached.
    for (int i = 0; i < m_pGenericOptions->Count(); ++i)
        delete ValueOf(m_pGenericOptions->GetRefPtrNr(i));
    delete m_pGenericOptions;
    delete m_pRemovedOptions;
}

void CConfiguration::FirstConstruction()
{
    m_fMouseSpeed = 1.0f;
    m_bUseMouse = false;
    m_bSubtitles = false;
    m_bWideScreen = false;
    m_bCheatsEnabled = false;
    for (int i = 0; i < 4; ++i) {
        m_iControlMode[i] = 0;
        m_bInvertVertical[i] = false;
        m_bAutoSaveEnabled[i] = false;
        m_bInvertHorizontal[i] = false;
    }
    m_Text = "\n";
    m_bInitConfig = false;
}

// Unlike the constructor, this resets the shared settings without testing m_bInitConfig. The
// generic and removed option tables keep their contents.
void CConfiguration::Initialize()
{
    FirstConstruction();
}

int CConfiguration::SaveKeys()
{
    return 0;
}

const char* CConfiguration::ExtractKeyNameFromNode(void*)
{
    return "Unknown";
}

const char* CConfiguration::ExtractDeviceNameFromNode(int device)
{
    MakeDeviceIndex(device);
    return "Unknown";
}

int CConfiguration::MakeDeviceIndex(int device)
{
    return device;
}

int CConfiguration::ExtractKeyFromName(const char*)
{
    return -1;
}

void CConfiguration::ApplyKeys() {}
void CConfiguration::ApplySound() {}
void CConfiguration::ApplyDisplay() {}
void CConfiguration::RemoveAllKeyMappings() {}

int CConfiguration::WriteIniSettings(const char*)
{
    return 0;
}

STRREFTAB* CConfiguration::GetGenericOptions()
{
    return m_pGenericOptions;
}

// The object's own table wins over the option store. The result is null when neither has the name,
// which is how the typed getters below know to use their default.
const char* CConfiguration::GetGenericOption(const char* name)
{
    if (REF* entry = m_pGenericOptions->FindStr(name))
        return ValueOf(entry)->GetText();
    const char* value = nullptr;
    if (g_pSysInterface)
        g_pSysInterface->GetOption(name, &value);
    return value;
}

// The default stands in for a missing option only. Text that is present but not numeric, such as
// "abc", gives 0.
float CConfiguration::GetGenericFloat(const char* name, float defaultValue)
{
    const char* value = GetGenericOption(name);
    return value ? static_cast<float>(std::atof(value)) : defaultValue;
}

int CConfiguration::GetGenericInt(const char* name, int defaultValue)
{
    const char* value = GetGenericOption(name);
    return value ? std::atoi(value) : defaultValue;
}

// Any nonzero integer counts as true, so "-1" is true here, while the flags read in Load need a
// value above 0. The word "true" has no leading number and gives false.
bool CConfiguration::GetGenericBool(const char* name, bool defaultValue)
{
    const char* value = GetGenericOption(name);
    return value ? std::atoi(value) != 0 : defaultValue;
}

// Changes only this object's tables. Callers that want the option store to follow must call
// SetOption on g_pSysInterface themselves, as SetMouseSpeed and FromString do.
void CConfiguration::SetGenericOption(const char* name, const char* value)
{
    // A name must not be in both tables, or ToString would list it as removed and as set.
    m_pRemovedOptions->RemoveStr(name);
    if (REF* entry = m_pGenericOptions->FindStr(name)) {
        *ValueOf(entry) = value;
        return;
    }
    // AddAlways hands back the new entry's extra word itself, whereas FindStr returns the entry,
    // whose value sits one word further on. That is why this stores through the pointer directly
    // and does not use ValueOf.
    if (REF* extra = m_pGenericOptions->AddAlways(name))
        *extra = reinterpret_cast<REF>(new MYSTR(value));
}

// Stores the flag as "1" or "0" and, unlike the text overload, also passes it on to the option
// store.
void CConfiguration::SetGenericOption(const char* name, bool value)
{
    const char* text = value ? "1" : "0";
    SetGenericOption(name, text);
    if (g_pSysInterface)
        g_pSysInterface->SetOption(name, text);
}

// The name is remembered as removed even if it was never set here, so that WriteIniSettings and
// ToString can pass the removal on.
void CConfiguration::RemoveOption(const char* name)
{
    m_pRemovedOptions->AddStr(name);
    if (REF* entry = m_pGenericOptions->FindStr(name)) {
        // The value has to go before RemoveStr, because afterwards the entry that points to it is
        // no longer available.
        delete ValueOf(entry);
        entry[1] = 0;
        m_pGenericOptions->RemoveStr(name);
    }
    if (g_pSysInterface)
        g_pSysInterface->RemoveOption(name);
}

// Refreshes the shared settings from the option store. An option that is absent leaves its setting
// as it was, so Load does not return anything to its default.
void CConfiguration::Load()
{
    if (ZActionManager* actions = ZActionManager::Instance()) {
        if (g_pSysInterface)
            actions->LoadBindings(g_pSysInterface->ConvertFileName(g_pSysInterface->m_ConfigFile));
    }
    // This must come before the GetOption calls below: it copies the saved "strCC" values into the
    // option store, where those calls then find them.
    ReadIniSettings();
    if (!g_pSysInterface)
        return;
    const char* value = nullptr;
    if (g_pSysInterface->GetOption("MouseSpeed", &value))
        m_fMouseSpeed = ClampMouseSpeed(static_cast<float>(std::atof(value)));
    char name[64];
    for (int i = 0; i < 4; ++i) {
        // Players are numbered from 0 in the option names, InvertVerticalPlayer0 to
        // InvertVerticalPlayer3, matching the array index.
        std::snprintf(name, sizeof name, "InvertVerticalPlayer%d", i);
        if (g_pSysInterface->GetOption(name, &value))
            m_bInvertVertical[i] = std::atoi(value) > 0;
    }
    for (int i = 0; i < 4; ++i) {
        std::snprintf(name, sizeof name, "InvertHorizontalPlayer%d", i);
        if (g_pSysInterface->GetOption(name, &value))
            m_bInvertHorizontal[i] = std::atoi(value) > 0;
    }
    if (g_pSysInterface->GetOption("UseMouse", &value))
        m_bUseMouse = std::atoi(value) > 0;
    for (int i = 0; i < 4; ++i) {
        std::snprintf(name, sizeof name, "ControlModePlayer%d", i);
        // Loading reduces the mode to 0 or 1, so "3" becomes 1 and "-1" becomes 0. SetControlMode
        // stores its argument as given.
        if (g_pSysInterface->GetOption(name, &value))
            m_iControlMode[i] = std::atoi(value) > 0 ? 1 : 0;
    }
    for (int i = 0; i < 4; ++i) {
        std::snprintf(name, sizeof name, "AutoSaveEnabledPlayer%d", i);
        if (g_pSysInterface->GetOption(name, &value))
            m_bAutoSaveEnabled[i] = std::atoi(value) > 0;
    }
    // The presence of the option is enough and its value is not read. Load never turns cheats off
    // again; FirstConstruction does.
    if (g_pSysInterface->GetOption("EnableCheats"))
        m_bCheatsEnabled = true;
}

void CConfiguration::Apply()
{
    Load();
    ApplyKeys();
    ApplySound();
    ApplyDisplay();
}

void CConfiguration::SetMouseSpeed(float speed)
{
    // The test uses the speed before clamping. With 2.0 in effect, a request for 5.0 passes it, is
    // clamped to 2.0 and is stored again, which does no more than repeat the value.
    if (speed == m_fMouseSpeed)
        return;
    m_fMouseSpeed = ClampMouseSpeed(speed);
    MYSTR text;
    text = m_fMouseSpeed;
    SetGenericOption("MouseSpeed", text.GetText());
    if (g_pSysInterface)
        g_pSysInterface->SetOption("MouseSpeed", text.GetText());
}

// Like the other per-player setters, this ignores a player outside 0 to 3 and changes only the
// shared array, not the generic options or the option store.
void CConfiguration::SetInvertVertical(bool flag, int player)
{
    if (ValidPlayer(player))
        m_bInvertVertical[player] = flag;
}

void CConfiguration::SetInvertHorizontal(bool flag, int player)
{
    if (ValidPlayer(player))
        m_bInvertHorizontal[player] = flag;
}

void CConfiguration::SetControlMode(int mode, int player)
{
    if (ValidPlayer(player))
        m_iControlMode[player] = mode;
}

void CConfiguration::SetAutoSaveEnabled(bool flag, int player)
{
    if (ValidPlayer(player))
        m_bAutoSaveEnabled[player] = flag;
}

void CConfiguration::ReadIniSettings()
{
    char key[1024];
    // Removing an option changes the store, so the keys are collected first.
    STRREFTAB keys(32, 0);
    keys.m_bCaseSensitive = 1;
    for (int i = 0; g_GlobalCom.EnumKeys(key, sizeof key, i); ++i)
        keys.AddAlways(key);
    for (int i = 0; i < keys.Count(); ++i) {
        const char* k = STRREFTAB::Text(keys.GetRefPtrNr(i));
        // The test of k[5] skips a key that is a bare prefix with no option name after it.
        if (std::strncmp(k, kSetPrefix, 5) == 0 && k[5]) {
            const char* value = g_GlobalCom.GetVal(k);
            if (!value)
                continue;
            // Values are brought into one numeric form: "3.0" has no fraction and is stored as
            // "3", "0.75" takes the float branch, and text without a leading number becomes "0".
            const double number = std::atof(value);
            MYSTR text;
            if (number == std::floor(number))
                text = std::atoi(value);
            else
                text = static_cast<float>(number);
            SetGenericOption(k + 5, text.GetText());
            if (g_pSysInterface)
                g_pSysInterface->SetOption(k + 5, text.GetText());
        } else if (std::strncmp(k, kRemovedPrefix, 5) == 0 && k[5]) {
            RemoveOption(k + 5);
        }
    }
}

// Saves both tables as keys in g_GlobalCom, in the form that ReadIniSettings takes apart again.
void CConfiguration::WriteIniSettings()
{
    MYSTR key;
    for (int i = 0; i < m_pRemovedOptions->Count(); ++i) {
        const char* name = STRREFTAB::Text(m_pRemovedOptions->GetRefPtrNr(i));
        // A removed option loses its "strCC" key and gains a "strCr" key with the value "1".
        // Without the first step the old value would be set again on the next read.
        key = MYSTR(kSetPrefix) + name;
        g_GlobalCom.RemoveVal(key, 0);
        key = MYSTR(kRemovedPrefix) + name;
        g_GlobalCom.SetVal(key, "1", eCOMTypeString);
    }
    for (int i = 0; i < m_pGenericOptions->Count(); ++i) {
        REF* entry = m_pGenericOptions->GetRefPtrNr(i);
        key = MYSTR(kSetPrefix) + STRREFTAB::Text(entry);
        g_GlobalCom.SetVal(key, ValueOf(entry)->GetText(), eCOMTypeString);
    }
    WriteIniSettings(nullptr);
}

// Applies the entries from left to right, so a later entry for the same name wins. Pieces with
// neither prefix, including empty ones, are skipped, and null text changes nothing.
void CConfiguration::FromString(const char* text)
{
    if (!text)
        return;
    // The parser writes terminators into the text, so it works on its own copy.
    MYSTR copy(text);
    char* p = copy;
    while (*p) {
        char* end = std::strchr(p, ';');
        // The next position is fixed before the ';' is overwritten. A last entry without ';' leads
        // to the closing terminator, which ends the loop.
        char* next = end ? end + 1 : p + std::strlen(p);
        if (end)
            *end = '\0';
        // The name ends at the first '='; the value is the text after the last one.
        char* firstEquals = std::strchr(p, '=');
        char* lastEquals = std::strrchr(p, '=');
        if (std::strncmp(p, kSetPrefix, 5) == 0 && firstEquals) {
            *firstEquals = '\0';
            const char* name = p + 5;
            MYSTR value;
            // For "strCCfoo=3=7" the name is "foo" and the value 7. Only the integer part is
            // taken, so "12abc" gives 12.
            value = std::atoi(lastEquals + 1);
            SetGenericOption(name, value.GetText());
            if (g_pSysInterface)
                g_pSysInterface->SetOption(name, value.GetText());
        } else if (std::strncmp(p, kRemovedPrefix, 5) == 0) {
            if (firstEquals)
                *firstEquals = '\0';
            if (p[5])
                RemoveOption(p + 5);
        }
        p = next;
    }
}

// Appends to the text without clearing it first. With "foo" removed and "bar" set to 1 it adds
// "strCrfoo;strCCbar=1;".
void CConfiguration::ToString(MYSTR& text)
{
    for (int i = 0; i < m_pRemovedOptions->Count(); ++i)
        text += MYSTR(kRemovedPrefix) + STRREFTAB::Text(m_pRemovedOptions->GetRefPtrNr(i)) + ";";
    for (int i = 0; i < m_pGenericOptions->Count(); ++i) {
        REF* entry = m_pGenericOptions->GetRefPtrNr(i);
        text += MYSTR(kSetPrefix) + STRREFTAB::Text(entry) + "=" + ValueOf(entry)->GetText() + ";";
    }
}
