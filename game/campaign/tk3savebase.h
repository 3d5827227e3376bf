// ZTK3SaveBase: what the menus read of the save device: the profiles known, the three slot
// descriptions, the chosen slot, the number of saves and the keep-save flag. The operations are
// the console memory card's; ZTK3SavePS2 (saves/savedevice.h) realises them on profile files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Status codes shared by the device and the menus.
enum ESaveStatus : int32_t {
    kSaveOk = 0,
    kSaveLoadError = 1,
    kSaveError = 2,
    kSaveProfileExists = 3,
    kSaveNoFreeProfile = 4,
    kSaveNoData = 5,
    kSaveReady = 6,
    kSaveUnformatted = 7,
    kSaveNoDevice = 8,
    kSaveNoDevice2 = 9,
    kSaveProfileDamaged = 10,
    kSaveDeleteFailed = 12,
    kSaveProfileNotFound = 13,
    kSaveNoSpace = 14,
};

struct SProfileInfo {
    std::string m_Name;
    int32_t m_iId = 0;
    bool m_bCorrupt = false;
    bool operator==(const SProfileInfo& other) const { return m_Name == other.m_Name; }
};

struct SGameInfo {
    int32_t m_iLevel = -1;
    int32_t m_iSlot = 0;
    uint64_t m_uFileTime = 0;
    bool m_bEmpty = true;
};

class ZTK3SaveBase {
public:
    // Takes over the slot list of the previous scene when the keep-save flag is set; adds the
    // profile in play unless the game is in the front end.
    explicit ZTK3SaveBase(class ZTK3GameData* game);
    virtual ~ZTK3SaveBase();
    ZTK3SaveBase(const ZTK3SaveBase&) = delete;
    ZTK3SaveBase& operator=(const ZTK3SaveBase&) = delete;

    virtual bool SaveDeviceChangeSinceLastSave() = 0;
    virtual bool ProfileOnSaveDevice() = 0;
    virtual void ResetProfileOnSaveDevice() = 0;
    virtual void ResetSaveDeviceChangeSinceLastSave() = 0;
    virtual bool CheckSaveDevice() = 0;
    virtual void ForceCheckSaveDevice() = 0;
    virtual int DoSaveDeviceCheck() = 0;
    virtual int GetNumOfSaves() { return s_iNumOfSaves; }
    virtual void IncNumOfSaves();
    virtual void KeepSave() { s_bKeepSave = true; }
    virtual void RenewKeepSave() { s_bKeepSave = m_bKeepSaveCopy; }
    virtual int CreateNewProfile(bool check) = 0;
    virtual int LoadProfile(bool check) = 0;
    virtual int SaveProfile(bool check) = 0;
    virtual int DeleteProfile(bool check) = 0;
    virtual int EnumerateProfiles(bool check) = 0;
    virtual int CreateNewSaveGame(bool check) = 0;
    virtual int SaveGame(bool check) = 0;
    virtual int LoadGame(bool check) = 0;
    virtual int EnumerateGames(bool check) = 0;
    virtual int Format(bool check) = 0;
    virtual int MaxNumberOfSaveGames() = 0;
    virtual int BootCheck() = 0;
    virtual int GetSaveGameSize() = 0;
    virtual int GetMaxNumberOfProfiles() = 0;
    virtual int GetMissingSpace() = 0;
    virtual int GetStatus() = 0;
    virtual void SetSaveGameSlot(int slot) { m_iSaveGameSlot = slot; }
    virtual int GetSaveGameSlot() { return m_iSaveGameSlot; }
    virtual const std::vector<SProfileInfo>& GetEnumeratedProfiles() { return m_Profiles; }
    virtual const SGameInfo* GetGameInfo(int index);
    virtual int GetNumOfGameInfo() { return 3; }
    virtual const SProfileInfo* GetProfileInfo(const char* name);

    void AddProfile(const SProfileInfo& info);
    void RemoveProfile(const SProfileInfo& info);
    void ClearEnumeratedGames();
    void UpdateSaveInfo(const SGameInfo& info);

    // The newest device alive (the scene's), null without one.
    static ZTK3SaveBase* Device() { return s_pDevice; }

    int32_t m_iSaveGameSlot = 0;
    std::vector<SProfileInfo> m_Profiles;
    bool m_bKeepSaveCopy = false;

    static bool s_bKeepSave;
    static SGameInfo s_aGameInfo[3];
    static int32_t s_iNumOfSaves;
    static ZTK3SaveBase* s_pDevice;
};
