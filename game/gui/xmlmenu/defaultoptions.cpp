/*
 * Maps option names and numbers to the places where their values live: the configuration, static
 * configuration fields and the system interface. Names resolve to an index through GetEnum, and
 * GetOption and SetOption do the work for single values and for whole saved arrays alike. Volumes
 * take two paths, as text to the configuration and system interface and as a level to the matching
 * audio group. The groups are reachable only after Init has created the audio options, which this
 * object owns.
 */
#include "game/gui/xmlmenu/defaultoptions.h"

#include "engine/foundation/configuration.h"
#include "engine/foundation/sysinterface.h"
#include "engine/sound/audiouseroptions.h"
#include "host/input/inputdevice.h"
#include "host/input/sysinput.h"
#include "host/settings.h"

#include <SDL3/SDL_stdinc.h>

#include <climits>
#include <cstdlib>
#include <cstring>

// The order is fixed: GetEnum returns the index as the option number, saved arrays use it as their
// position, and the first kVolumes names have to be the volumes that kAudioGroups lists in the
// same order.
const char* const ZDefaultOptions::kOptionNames[kOptionCount] = {
    "Audio_Volume_Sfx", "Audio_Volume_Dialog", "Audio_Volume_Music", "Audio_Volume_Ambience", "Audio_Volume_Movie",
    "MouseSensitivity", "InvertVertical",      "InvertHorizontal",   "Subtitles",             "ShowBlood",
    "Vibration",
};

const char* const ZDefaultOptions::kAudioGroups[kVolumes] = {"SFX_User", "Dialog_User", "Music_User", "Ambient_User",
                                                              "Movie"};

namespace {

bool ValidController(int controller)
{
    return controller >= 0 && controller < 4;
}

// A float truncated to an int; a value past the int range (a configuration text may hold any
// number) takes the nearest end, and one that is not a number reads 0.
int TruncateToInt(float value)
{
    // Not-a-number is the one value that differs from itself.
    if (!(value == value))
        return 0;
    // As a float this constant rounds up to 2147483648, so every value too large for an int is
    // caught. Converting such a value would be undefined.
    if (value >= 2147483647.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return int(value);
}

// A float in the "%f" form; SDL's formatting does not follow the C library's locale.
void FormatFloat(char* text, size_t size, float value)
{
    SDL_snprintf(text, size, "%f", double(value));
}

}  // namespace

ZDefaultOptions::ZDefaultOptions()
{
    m_pConfiguration = g_pSysInterface ? g_pSysInterface->GetConfiguration() : nullptr;
    // The system flag is overwritten only if the configuration holds the option; otherwise it
    // keeps the value it has.
    if (m_pConfiguration && m_pConfiguration->GetGenericOption("WantBlood"))
        g_pSysInterface->m_bWantBlood = m_pConfiguration->GetGenericBool("WantBlood", true);
}

ZDefaultOptions::~ZDefaultOptions()
{
    delete m_pAudioOptions;
}

int ZDefaultOptions::GetOptionValue(const char* name, int controller)
{
    // An unknown name becomes kOptionCount, which GetOption answers with 0.
    return GetOption(GetEnum(name), controller);
}

void ZDefaultOptions::SetOptionValue(const char* name, int value, int controller)
{
    const int option = GetEnum(name);
    if (option != kOptionCount)
        SetOption(option, value, controller);
}

int ZDefaultOptions::GetEnum(const char* name)
{
    for (int i = 0; name && i < kOptionCount; ++i) {
        if (std::strcmp(name, kOptionNames[i]) == 0)
            return i;
    }
    return kOptionCount;
}

void ZDefaultOptions::SaveOptions(int* values, int count, int controller)
{
    // An array that is too short is refused whole, so a caller's values are never partly written;
    // LoadOptions applies the same test.
    if (!values || count < kOptionCount)
        return;
    for (int i = 0; i < kOptionCount; ++i)
        values[i] = GetOption(i, controller);
}

void ZDefaultOptions::LoadOptions(const int* values, int count, int controller)
{
    if (!values || count < kOptionCount)
        return;
    // While this is set, the Vibration case gives no test pulse, so loading a profile does not
    // shake the pad.
    m_bLoading = true;
    for (int i = 0; i < kOptionCount; ++i)
        SetOption(i, values[i], controller);
    m_bLoading = false;
}

int ZDefaultOptions::GetOption(int option, int controller)
{
    // A controller outside 0 to 3 reads the first player's settings.
    const int player = ValidController(controller) ? controller : 0;
    switch (option) {
    case Audio_Volume_Sfx:
    case Audio_Volume_Dialog:
    case Audio_Volume_Music:
    case Audio_Volume_Ambience:
    case Audio_Volume_Movie:
        return m_pConfiguration ? TruncateToInt(m_pConfiguration->GetGenericFloat(kOptionNames[option], 100.0f)) : 100;
    case MouseSensitivity:
        // One step is a fifth of the speed. Step 7 is handed on as 1.4, and 1.4 * 5 + 0.5 = 7.5
        // truncates back to 7; without the half, a product just under 7 would read as 6.
        return TruncateToInt(CConfiguration::m_fMouseSpeed * 5.0f + 0.5f);
    case InvertVertical:
        return CConfiguration::m_bInvertVertical[player] ? 1 : 0;
    case InvertHorizontal:
        return CConfiguration::m_bInvertHorizontal[player] ? 1 : 0;
    case Subtitles:
        return CConfiguration::m_bSubtitles ? 1 : 0;
    case ShowBlood:
        return g_pSysInterface && g_pSysInterface->m_bWantBlood ? 1 : 0;
    case Vibration:
        return m_pConfiguration ? m_pConfiguration->GetGenericInt("VibrationMode", 0) : 0;
    default:
        return 0;
    }
}

void ZDefaultOptions::SetOption(int option, int value, int controller)
{
    switch (option) {
    case Audio_Volume_Sfx:
    case Audio_Volume_Dialog:
    case Audio_Volume_Music:
    case Audio_Volume_Ambience:
    case Audio_Volume_Movie:
        SetVolume(option, float(value));
        // Options count in percent and group levels in fractions: 80 is kept as the text 80.000000
        // and sets the level 0.8.
        SetGroupLevel(option, float(value & 0xFF) / 100.0f);
        break;
    case MouseSensitivity:
        if (m_pConfiguration)
            m_pConfiguration->SetMouseSpeed(float(value) / 5.0f);
        break;
    case InvertVertical:
        CConfiguration::SetInvertVertical(value != 0, controller);
        break;
    case InvertHorizontal:
        if (Settings()->m_bPcFixes)
            CConfiguration::SetInvertHorizontal(value != 0, controller);
        else
            CConfiguration::SetInvertHorizontal(controller != 0, controller);
        break;
    case Subtitles:
        CConfiguration::m_bSubtitles = value != 0;
        break;
    case ShowBlood:
        if (g_pSysInterface)
            g_pSysInterface->m_bWantBlood = value != 0;
        if (m_pConfiguration)
            m_pConfiguration->SetGenericOption("WantBlood", value != 0);
        break;
    case Vibration: {
        const bool pulse = !m_bLoading && m_bFeedback;
        // Read before the new value is stored, or the old state would be lost. Going from 0 to 1
        // pulses the first game controller; setting 1 again does not.
        const bool wasOff = pulse && GetOption(Vibration, controller) == 0;
        if (m_pConfiguration)
            m_pConfiguration->SetGenericOption("VibrationMode", value != 0 ? "1" : "0");
        if (pulse && wasOff && value != 0) {
            ZSysInput* input = SysInput::instance;
            if (ZInputDevice* pad = input ? input->GetNthDevicePtr(SysInput::eGameController, 0) : nullptr)
                pad->StartHaptic(kVibrationEffect, 0.0f, 1.0f, true);
        }
        break;
    }
    default:
        break;
    }
}

void ZDefaultOptions::SetVolume(int option, float value)
{
    // Both stores get the same text, so a volume read from either one agrees.
    char text[64];
    FormatFloat(text, sizeof text, value);
    if (m_pConfiguration)
        m_pConfiguration->SetGenericOption(kOptionNames[option], text);
    if (g_pSysInterface)
        g_pSysInterface->SetOption(kOptionNames[option], text);
}

void ZDefaultOptions::SetGroupLevel(int option, float level)
{
    TAudioOptionParameters<eAudioOptionGroups>* groups = m_pAudioOptions ? m_pAudioOptions->m_pGroups : nullptr;
    // Does nothing until Init has made the audio options. The first group with the matching name
    // is changed and the search ends.
    for (unsigned i = 0; groups && i < groups->Size(); ++i) {
        ZAudioType<23>::ZPacked* group = groups->At(i);
        const char* name = group ? group->GetName() : nullptr;
        if (!name || std::strcmp(name, kAudioGroups[option]) != 0)
            continue;
        ZAudioType<23>::ZValues values;
        values.m_fVolume = level;
        // SetValues takes volume, pitch and limit together, so the group's present pitch and limit
        // are passed back to keep them.
        values.m_fPitch = group->OwnPitch();
        values.m_sLimit = group->Limit();
        group->SetValues(values);
        return;
    }
}

void ZDefaultOptions::Init()
{
    // The system interface's volumes are taken over once. Setting ReadMainIni to 0 afterwards
    // makes a later Init with this configuration keep the volumes stored there, which the user may
    // have changed.
    if (m_pConfiguration && m_pConfiguration->GetGenericBool("ReadMainIni", true)) {
        for (int i = 0; i < kVolumes; ++i) {
            const char* value = nullptr;
            if (g_pSysInterface && g_pSysInterface->GetOption(kOptionNames[i], &value) && value)
                SetVolume(i, float(std::atof(value)));
        }
        m_pConfiguration->SetGenericOption("ReadMainIni", "0");
    }
    // A repeated Init replaces the earlier object; on the first one the pointer is expected to be
    // null, which delete accepts.
    delete m_pAudioOptions;
    m_pAudioOptions = new IAudioUserOptions();
    for (int i = 0; i < kVolumes; ++i) {
        // A volume missing from the configuration starts at 100 and is written out, so both stores
        // hold a value from here on. The level uses whole percent: 80.9 is stored as it is but
        // gives 0.8.
        const float value = m_pConfiguration ? m_pConfiguration->GetGenericFloat(kOptionNames[i], 100.0f) : 100.0f;
        SetVolume(i, value);
        SetGroupLevel(i, float(TruncateToInt(value)) / 100.0f);
    }
}
