// ZTK3SavePS2: the console save device realised on profile files. The device is always present
// and ready; a profile is a profile file, a save game one "saves" entry of the profile in play.
#pragma once

#include "game/campaign/tk3savebase.h"

class ZTK3GameData;

class ZTK3SavePS2 : public ZTK3SaveBase {
public:
    explicit ZTK3SavePS2(ZTK3GameData* game);
    ~ZTK3SavePS2() override = default;

    bool SaveDeviceChangeSinceLastSave() override { return m_bMemoryCardChangedSinceLastSaved; }
    bool ProfileOnSaveDevice() override { return m_bProfileOnMC; }
    void ResetProfileOnSaveDevice() override { m_bProfileOnMC = false; }
    void ResetSaveDeviceChangeSinceLastSave() override { m_bMemoryCardChangedSinceLastSaved = false; }
    bool CheckSaveDevice() override;
    void ForceCheckSaveDevice() override { m_bCheckSaveDevice = true; }
    int DoSaveDeviceCheck() override;
    int CreateNewProfile(bool check) override;
    int LoadProfile(bool check) override;
    int SaveProfile(bool check) override;
    int DeleteProfile(bool check) override;
    int EnumerateProfiles(bool check) override;
    int CreateNewSaveGame(bool check) override;
    int SaveGame(bool check) override;
    int LoadGame(bool check) override;
    int EnumerateGames(bool check) override;
    int Format(bool) override { return 0; }
    int MaxNumberOfSaveGames() override { return 3; }
    int BootCheck() override { return 0; }
    int GetSaveGameSize() override { return 1; }
    int GetMaxNumberOfProfiles() override { return 32; }
    int GetMissingSpace() override { return 0; }
    int GetStatus() override { return kSaveReady; }

    // The lowest free profile slot 0..31, -1 when all are in use.
    int GetProfileId();
    int CountProfiles();
    void MakeFileDir(int id);
    // "kvnprofile:slot:%d:control" and "...:data".
    static void CreateGameControlFileName(int port, int slot, char* out, unsigned size);
    static void CreateGameDataFileName(int port, int slot, char* out, unsigned size);
    // The console's own file steps: nothing in the game calls them.
    static void CreateGameInfoFileName(char* out, unsigned size)
    {
        if (size)
            out[0] = '\0';
    }
    int CreateDirAndIcons() { return 0; }
    int CreateEmptySaveGames() { return 0; }
    int ValidateSaveFolder(int) { return 0; }
    // Reads the console system file's product code (the default without a text).
    static int ReadProductCode(const char* text);

    // What SaveProfile writes: the record in play, or its copy in the global store.
    enum EWhich { kCurrentRecord, kStoredRecord };
    int SaveProfileRecord(EWhich which);

    char m_szFolder[128] = {};
    bool m_bCheckDevice = true;
    bool m_bCreating = false;
    int32_t m_iLastStatus = kSaveReady;

    static char m_szProductCode[32];
    static bool m_bCheckSaveDevice;
    static bool m_bProfileOnMC;
    static bool m_bMemoryCardChangedSinceLastSaved;
    static uint32_t m_iProfileCRC;
    static uint64_t m_iProfileFileTime;
};
