/*
 * Holds the save device's shared state and its list of profiles. Slot descriptions and the save
 * count are static, so they can outlive a device, while each device has its own profiles. KeepSave
 * must come before the next device is built, or the constructor resets the slots and the count.
 */
#include "game/campaign/tk3savebase.h"

#include "game/campaign/tk3gamedata.h"

#include <algorithm>
#include <cstdio>

bool ZTK3SaveBase::s_bKeepSave = false;
SGameInfo ZTK3SaveBase::s_aGameInfo[3];
int32_t ZTK3SaveBase::s_iNumOfSaves = 0;
ZTK3SaveBase* ZTK3SaveBase::s_pDevice = nullptr;

ZTK3SaveBase::ZTK3SaveBase(ZTK3GameData* game) : m_bKeepSaveCopy(s_bKeepSave)
{
    // The flag serves one construction. m_bKeepSaveCopy took its value before this point, so
    // RenewKeepSave can restore it.
    if (s_bKeepSave) {
        s_bKeepSave = false;
    } else {
        for (int i = 0; i < 3; ++i)
            s_aGameInfo[i] = SGameInfo{-1, i, 0, true};
        s_iNumOfSaves = 0;
    }
    if (game && !game->IsFrontEnd()) {
        const sProfileHeader& record = game->m_LevelLinking.m_Profile;
        char name[sizeof record.profile_name];
        std::snprintf(name, sizeof name, "%s", record.profile_name);
        AddProfile(SProfileInfo{name, int32_t(record.profile_slot), false});
    }
    s_pDevice = this;
}

ZTK3SaveBase::~ZTK3SaveBase()
{
    // A newer device may have registered already, and it must stay registered.
    if (s_pDevice == this)
        s_pDevice = nullptr;
}

void ZTK3SaveBase::IncNumOfSaves()
{
    ++s_iNumOfSaves;
    if (auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData))
        game->m_LevelLinking.IncNumOfSaves();
}

const SGameInfo* ZTK3SaveBase::GetGameInfo(int index)
{
    return index >= 0 && index < 3 ? &s_aGameInfo[index] : nullptr;
}

const SProfileInfo* ZTK3SaveBase::GetProfileInfo(const char* name)
{
    for (const SProfileInfo& p : m_Profiles)
        if (p.m_Name == (name ? name : ""))
            return &p;
    return nullptr;
}

void ZTK3SaveBase::AddProfile(const SProfileInfo& info)
{
    // Equality is by name alone. A corrupt profile still gets in beside a namesake when their ids
    // differ.
    for (const SProfileInfo& p : m_Profiles)
        if (p == info && !(info.m_bCorrupt && p.m_iId != info.m_iId))
            return;
    m_Profiles.push_back(info);
}

void ZTK3SaveBase::RemoveProfile(const SProfileInfo& info)
{
    auto it = std::find(m_Profiles.begin(), m_Profiles.end(), info);
    if (it != m_Profiles.end())
        m_Profiles.erase(it);
}

void ZTK3SaveBase::ClearEnumeratedGames()
{
    for (int i = 0; i < 3; ++i) {
        // Level and file time stay as they were; m_bEmpty marks the slot free.
        s_aGameInfo[i].m_iSlot = i;
        s_aGameInfo[i].m_bEmpty = true;
    }
}

void ZTK3SaveBase::UpdateSaveInfo(const SGameInfo& info)
{
    if (info.m_iSlot >= 0 && info.m_iSlot < 3)
        s_aGameInfo[info.m_iSlot] = info;
}
