// The profile files: one JSON document per player profile in the profile folder, read with its
// backup, moved aside when damaged and written atomically; the profile slot table of the save
// device; the engine image blocks of slots and quick saves; the identity of the campaign in play.
#pragma once

#include "game/campaign/campaignrecord.h"
#include "host/modjson.h"

#include <cstddef>
#include <cstdint>

constexpr size_t kProfilePathSize = 1024;
constexpr int kProfileMax = 32;
constexpr size_t kProfileFileLimit = 16u << 20;
constexpr uint32_t kProfileBlockMax = 8388608;
constexpr size_t kProfileBlockTextMax = 16u << 20;
constexpr const char* kProfileSuffix = ".kvnprofile.json";
constexpr const char* kProfileStreamPrefix = "kvnprofile:";

// The folder: the save root and the game mode's save folder, ending in '/'. A folder that would
// not fit kProfilePathSize is refused, never cut: false and "".
bool SaveRootDir(char* out);
// The folder, the stem of the name and ".kvnprofile.json"; a path that would not fit is refused
// the same way (false, "" and one line), so that no two names share a cut path.
bool SaveProfilePath(const char* name, char* out);
// The file stem of a name: blanks and tabs skipped in front, at most 63 bytes, the bytes no file
// system takes replaced by '_', trailing dots, blanks and tabs removed, "profile" when empty.
void SaveProfileStem(const char* name, char* out, size_t size);
bool ProfileNamesCollide(const char* a, const char* b);

// Documents. Each returned document is the caller's to free (ModJsonFree).
SModJson* NewEmptyProfileDoc();
SModJson* LoadProfileDocFromFile(const char* path, bool* missing);
// The same reading of a profile text already in memory (at most kProfileFileLimit bytes).
SModJson* ProfileDocFromText(const char* text, size_t size);
// `fromBackup` (optional): the file itself did not read and the backup's document is returned.
SModJson* LoadProfileHeaderWithBackup(const char* path, sProfileHeader& header, bool* bothMissing,
                                      bool* fromBackup = nullptr);
// The document at the path or else its backup (the header need not read): for readers of slots.
SModJson* LoadProfileDocOrBackup(const char* path);
SModJson* LoadOrCreateProfileDoc(const char* path, bool* fromBackup);
bool WriteJsonAtomic(const char* path, const SModJson* document, bool backup);
bool SaveProfileWriteHeader(const sProfileHeader& header);
// How a profile was read by name: its file, whether that file exists and whether the header came
// from the backup because the file itself did not read.
struct SProfileRead {
    char m_szPath[kProfilePathSize] = {};
    bool m_bFileExists = false;
    bool m_bFromBackup = false;
};
bool SaveProfileLoadByName(const char* name, sProfileHeader& header, SProfileRead* read = nullptr);

// Blocks: zlib at the default level then base64 (SDL_free the text; null on failure); and back,
// accepted only when the inflated length is exactly `size` (SDL_free the bytes).
char* CompressToBase64(const void* bytes, size_t length);
bool DecodeProfileBlock(const char* text, uint32_t size, unsigned char** out);
// A size member: a number or numeric string in 1..8,388,608, else 0.
uint32_t ProfileBlockSize(const SModJson* member);
// Both block strings non-empty and both sizes (uint32 reads) in 1..8,388,608.
bool ProfileSlotUsable(const SModJson* slot);

// The campaign's identity: the key of a record, and the three run values taken when the save
// device starts a scene.
void ProfileCampaignKey(const sProfileHeader& header, char* out, size_t size);
struct SSaveRunValues {
    char m_szCampaignKey[160];
    uint32_t m_uProfileCRC;
    uint64_t m_uProfileFileTime;
};
SSaveRunValues& SaveRunValues();
// The sys file object's current file time, 0 without one.
uint64_t SaveCurrentFileTime();
bool SlotMatchesCampaign(const SModJson* slot, const SModJson* document);

// The profile slot table of the save device.
struct SProfileSlotEntry {
    char m_szPath[kProfilePathSize];
    char m_szName[64];
    uint8_t m_bUsed;
};
SProfileSlotEntry* SaveProfileSlots();   // kProfileMax entries
void RegisterSlot(int id, const char* name, const char* path);
void ClearProfileSlots();
// The file of the profile in play, from the record's name and profile slot.
void SaveProfilePathInPlay(const sProfileHeader& header, char* out);

// The options flag set by an activation before the menus exist.
extern bool s_bPendingLoadOptions;

// Adds "saves" ([null, null, null]) and "quicksave" (null) when the document lacks them.
bool SaveProfileAddMissingMembers(SModJson* document);
