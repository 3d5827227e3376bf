/*
 * Links three game options to the objects that use them and to the configuration. Calls by name go
 * through GetEnum, and a name it does not know passes on to ZDefaultOptions. Saving and loading
 * share one layout, the game's values at 0 to 2 and the engine's from 3, so the two methods must
 * change together.
 */
#include "game/gui/menus/tk3options.h"

#include "engine/foundation/configuration.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/gamedata.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/cameras/tk3eventcamera.h"
#include "game/player/tesker3.h"

#include <cstring>

const char* const ZTK3Options::kTK3OptionNames[kTK3OptionCount] = {"AutoAim", "PipCam",
                                                                    "AutoCrouchWhenTighteningFiberWire"};
// Indexed by ETK3_OPTIONS like the names above. The two differ for PipCam, which menus call
// "PipCam" and the configuration "PipCamEnabled".
const char* const ZTK3Options::kTK3OptionKeys[kTK3OptionCount] = {"AutoAim", "PipCamEnabled",
                                                                   "AutoCrouchWhenTighteningFiberWire"};

namespace {

ZTesker3* OptionsPlayer()
{
    // The cast also gives null when there is no game data at all.
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->m_pTesker : nullptr;
}

}  // namespace

const char* ZTK3Options::GetName(int option)
{
    return option >= 0 && option < kTK3OptionCount ? kTK3OptionNames[option] : nullptr;
}

int ZTK3Options::GetEnum(const char* name)
{
    // A null name never enters the loop and so counts as unknown.
    for (int i = 0; name && i < kTK3OptionCount; ++i) {
        if (std::strcmp(name, kTK3OptionNames[i]) == 0)
            return i;
    }
    return kTK3OptionCount;
}

int ZTK3Options::GetOption(ETK3_OPTIONS option, int)
{
    if (int(option) < 0 || option >= kTK3OptionCount)
        return 0;
    ZTesker3* player = OptionsPlayer();
    if (option == AutoAim && player)
        return player->m_bAutoAimEnabled ? 1 : 0;
    if (option == AutoCrouchWhenTighteningFiberWire && player)
        return player->m_bAutoCrouchFiberWire ? 1 : 0;
    if (option == PipCam && ZTK3CameraEventCameraClass::Instance())
        return ZTK3CameraEventCameraClass::IsEnabled() ? 1 : 0;
    // The || binds tighter than the ?:, so without a configuration the option reads as 1.
    return !m_pConfiguration || m_pConfiguration->GetGenericBool(kTK3OptionKeys[option], true) ? 1 : 0;
}

void ZTK3Options::SetOption(ETK3_OPTIONS option, int value, int)
{
    ZTesker3* player = OptionsPlayer();
    switch (option) {
    case AutoAim:
        if (player)
            player->SetAutoAimEnabled(value != 0);
        break;
    case PipCam:
        // Only 1 means on; the event camera keeps the configuration itself.
        if (ZTK3CameraEventCameraClass::Instance()) {
            ZTK3CameraEventCameraClass::Enable(value == 1);
            return;
        }
        if (m_pConfiguration)
            m_pConfiguration->SetGenericOption(kTK3OptionKeys[PipCam], value == 1);
        return;
    case AutoCrouchWhenTighteningFiberWire:
        // Any value but 0 means on here and for AutoAim, so 2 switches these on but PipCam off.
        if (player)
            player->m_bAutoCrouchFiberWire = value != 0;
        break;
    default:
        return;
    }
    // Reached by the two player options, with or without a player, so a choice made before the
    // player exists is still stored.
    if (m_pConfiguration)
        m_pConfiguration->SetGenericOption(kTK3OptionKeys[option], value != 0);
}

int ZTK3Options::GetOptionValue(const char* name, int controller)
{
    const int option = GetEnum(name);
    if (option != kTK3OptionCount)
        return GetOption(ETK3_OPTIONS(option), controller);
    return ZDefaultOptions::GetOptionValue(name, controller);
}

void ZTK3Options::SetOptionValue(const char* name, int value, int controller)
{
    const int option = GetEnum(name);
    if (option != kTK3OptionCount)
        SetOption(ETK3_OPTIONS(option), value, controller);
    else
        ZDefaultOptions::SetOptionValue(name, value, controller);
}

void ZTK3Options::SaveOptions(int* values, int count, int controller)
{
    if (!values || count < kRecordSize)
        return;
    for (int i = 0; i < kTK3OptionCount; ++i)
        values[i] = GetOption(ETK3_OPTIONS(i), controller);
    // A count of 14 leaves 11 for the engine's part, starting at values[3].
    ZDefaultOptions::SaveOptions(values + kTK3OptionCount, count - kTK3OptionCount, controller);
}

void ZTK3Options::LoadOptions(const int* values, int count, int controller)
{
    if (!values || count < kRecordSize)
        return;
    // Going through SetOption brings a loaded profile to the live player and event camera as well
    // as to the configuration.
    for (int i = 0; i < kTK3OptionCount; ++i)
        SetOption(ETK3_OPTIONS(i), values[i], controller);
    ZDefaultOptions::LoadOptions(values + kTK3OptionCount, count - kTK3OptionCount, controller);
}
