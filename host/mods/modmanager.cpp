#include "host/mods/modmanager.h"

// The mod manager does not scan any folder yet: it discovers no mods (not even the built-in
// ones), so no level and no setting exists.

void ModManagerInit(bool /*safeMode*/) {}

void ModManagerShutdown() {}

int ModManagerCount()
{
    return 0;
}

const SModInfo* ModManagerGet(int /*index*/)
{
    return nullptr;
}

int ModManagerUserCount()
{
    return 0;
}

int ModManagerUserActiveCount()
{
    return 0;
}

bool ModManagerIsModActive(const SModInfo* mod)
{
    return mod && mod->m_bEnabled && !mod->m_bLoadError;
}

const char* ModCategoryName(EModCategory /*category*/)
{
    return "OTHER";
}

int ModManagerLevelCount()
{
    return 0;
}

const SModLevel* ModManagerLevelGet(int /*index*/)
{
    return nullptr;
}

const SModSetting* ModManagerFindSetting(const char* /*modId*/, const char* /*key*/)
{
    return nullptr;
}

bool BuiltinModOption(const char* modId, const char* key)
{
    const SModSetting* setting = ModManagerFindSetting(modId, key);
    return setting && setting->m_iKind == 0 && setting->m_bValue;
}

const char* ModSettingChoiceText(const SModSetting* setting)
{
    if (!setting || setting->m_iKind != kModSettingChoice || setting->m_iChoice < 0 ||
        setting->m_iChoice >= setting->m_iChoiceCount || setting->m_iChoice >= SModSetting::kMaxChoices)
        return nullptr;
    return setting->m_aszChoices[setting->m_iChoice];
}

// No mod runs yet, so none hides a HUD element.
bool PortModHudElementHidden(int /*element*/)
{
    return false;
}
