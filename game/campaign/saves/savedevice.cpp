/*
 * Keeps player profiles and their three save games in JSON files, one file per profile, behind the
 * save device interface. EnumerateProfiles rebuilds the profile list and the slot table together,
 * and the profile_slot of the record in play then leads the other calls to a file. Saving edits a
 * document loaded from that file and writes it back whole, so members an edit does not touch
 * survive. In most operations a true check argument asks for the status alone; EnumerateProfiles
 * does its work only when it is true, and CreateNewProfile uses it to pick a slot before a second
 * call writes the file. The static flags decide when the files are listed again.
 */
#include "game/campaign/saves/savedevice.h"

#include "engine/foundation/globalcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "game/campaign/saves/profilefields.h"
#include "game/campaign/saves/profilefile.h"
#include "game/campaign/saves/profilevalues.h"
#include "game/campaign/saves/quicksave.h"
#include "game/campaign/saves/savestreams.h"
#include "game/campaign/saveprofile.h"
#include "game/campaign/tk3gamedata.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <zlib.h>

#include <new>

char ZTK3SavePS2::m_szProductCode[32] = "BESLES-57719";
bool ZTK3SavePS2::m_bCheckSaveDevice = false;
bool ZTK3SavePS2::m_bProfileOnMC = false;
bool ZTK3SavePS2::m_bMemoryCardChangedSinceLastSaved = false;
// The checksum and file time are taken once, in the constructor, and SaveGame copies them into
// each slot entry it writes. They describe the record as it was then, not as it is at the time of
// the save.
uint32_t ZTK3SavePS2::m_iProfileCRC = 0;
uint64_t ZTK3SavePS2::m_iProfileFileTime = 0;

namespace {

constexpr const char* kDamagedLabel = "AllLevels/Interface/MemoryCard/CorruptedSaveGame";

ZTK3GameData* Game()
{
    // The cast gives null both when there is no game data and when it is of another type, so
    // callers test the result.
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

sProfileHeader* Record()
{
    ZTK3GameData* game = Game();
    return game ? &game->m_LevelLinking.m_Profile : nullptr;
}

std::string NameOf(const sProfileHeader& record)
{
    char name[sizeof record.profile_name];
    SDL_strlcpy(name, record.profile_name, sizeof name);
    return name;
}

// Takes over value in either case: the object owns it on success, and it is freed on failure. A
// null value counts as failure, so a failed allocation can be passed straight in.
bool Set(SModJson* object, const char* key, SModJson* value)
{
    if (value && ModJsonObjectSet(object, key, value))
        return true;
    ModJsonFree(value);
    return false;
}

// The "dataProfile" copy when the store holds 1..24,080 bytes of it.
bool StoredRecord(sProfileHeader& out)
{
    if (!g_pGlobalCom)
        return false;
    const ComValueInfo* value = g_pGlobalCom->GetpVal(ZLevelLinking::kStoreName, 0);
    if (!value || value->m_lDataLength == 0 || value->m_lDataLength > sizeof out)
        return false;
    // The stored copy may be shorter than the record; clearing first leaves the fields beyond it
    // zero instead of holding an earlier call's data.
    SDL_memset(&out, 0, sizeof out);
    SDL_memcpy(&out, value->Data(), value->m_lDataLength);
    return true;
}

// Shared by SaveProfileRecord and SaveGame and refilled by each StoredRecord call that succeeds.
// SaveGame holds a reference to it, so it must not use that reference after handing over to
// SaveProfileRecord, which may refill it.
sProfileHeader s_WriteRecord;

}  // namespace

// With no game, or with m_bKeepSaveCopy set, the static values and the run values stay as they
// were. Otherwise both are taken from the record in play, and a record that has a name is entered
// in the slot table.
ZTK3SavePS2::ZTK3SavePS2(ZTK3GameData* game) : ZTK3SaveBase(game)
{
    if (m_bKeepSaveCopy || !game)
        return;
    sProfileHeader* record = &game->m_LevelLinking.m_Profile;
    // Covers every byte of the record and runs before profile_slot can be reset below, so that
    // correction does not show in the checksum.
    m_iProfileCRC = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(record), sizeof *record));
    m_iProfileFileTime = SaveCurrentFileTime();
    SSaveRunValues& run = SaveRunValues();
    ProfileCampaignKey(*record, run.m_szCampaignKey, sizeof run.m_szCampaignKey);
    run.m_uProfileCRC = m_iProfileCRC;
    run.m_uProfileFileTime = m_iProfileFileTime;
    if (record->profile_name[0]) {
        m_bProfileOnMC = true;
        if (record->profile_slot >= uint32_t(kProfileMax))
            record->profile_slot = 0;
        char path[kProfilePathSize];
        if (SaveProfilePath(NameOf(*record).c_str(), path))
            RegisterSlot(int(record->profile_slot), NameOf(*record).c_str(), path);
    }
}

// Tells whether the profiles must be listed again. Either flag forces it; without them a profile
// known to be on the device needs no check, and otherwise the check is made only outside the front
// end. A missing game counts as outside.
bool ZTK3SavePS2::CheckSaveDevice()
{
    if (m_bCheckDevice || m_bCheckSaveDevice)
        return true;
    if (m_bProfileOnMC)
        return false;
    ZTK3GameData* game = Game();
    return !(game && game->IsFrontEnd());
}

// Lists the profiles only when CheckSaveDevice asks for it, and otherwise answers from the list
// already held. The result is kept in m_iLastStatus, which CreateNewProfile reads to decide
// whether names need comparing.
int ZTK3SavePS2::DoSaveDeviceCheck()
{
    int status = GetStatus();
    if (status == kSaveReady) {
        if (CheckSaveDevice()) {
            // Both flags are cleared before the listing, so one forced check causes one listing.
            m_bCheckDevice = false;
            m_bCheckSaveDevice = false;
            status = EnumerateProfiles(true);
        } else {
            status = m_Profiles.empty() ? kSaveNoData : kSaveOk;
        }
    }
    m_iLastStatus = status;
    return status;
}

int ZTK3SavePS2::GetProfileId()
{
    const SProfileSlotEntry* slots = SaveProfileSlots();
    for (int i = 0; i < kProfileMax; ++i)
        if (!slots[i].m_bUsed)
            return i;
    return -1;
}

int ZTK3SavePS2::CountProfiles()
{
    // The list is needed only for its count; m_Profiles and the slot table are left alone.
    static SKvnProfileSummary s_Summaries[kProfileMax];
    return SaveProfileList(s_Summaries, kProfileMax);
}

void ZTK3SavePS2::MakeFileDir(int id)
{
    SDL_snprintf(m_szFolder, sizeof m_szFolder, "profile_%d", id);
}

void ZTK3SavePS2::CreateGameControlFileName(int, int slot, char* out, unsigned size)
{
    SDL_snprintf(out, size, "%sslot:%d:control", kProfileStreamPrefix, slot);
}

void ZTK3SavePS2::CreateGameDataFileName(int, int slot, char* out, unsigned size)
{
    SDL_snprintf(out, size, "%sslot:%d:data", kProfileStreamPrefix, slot);
}

// Ids are positions in this listing and index the slot table too, so they hold only until the next
// call with check true.
int ZTK3SavePS2::EnumerateProfiles(bool check)
{
    if (!check)
        return 0;
    m_Profiles.clear();
    ClearProfileSlots();
    static SKvnProfileSummary s_Summaries[kProfileMax];
    const int count = SaveProfileList(s_Summaries, kProfileMax);
    for (int j = 0; j < count; ++j) {
        const SKvnProfileSummary& s = s_Summaries[j];
        RegisterSlot(j, s.m_szName, s.m_szFile);
        // A damaged file whose backup reads is offered by its backup's name.
        const bool unusable = s.m_bDamaged && !s.m_bFromBackup;
        // An unusable profile is listed under the label, while the slot table still receives the
        // name from its summary. That is why CreateNewProfile prefers the table's name when it
        // compares.
        AddProfile(SProfileInfo{unusable ? kDamagedLabel : s.m_szName, j, unusable});
    }
    return m_Profiles.empty() ? kSaveNoData : kSaveOk;
}

// Works in two steps. With check true it compares names and stores a slot number in the record;
// with check false it writes the record to its file. A name already taken returns
// kSaveProfileExists with profile_slot set to the existing profile, so a following step addresses
// that one.
int ZTK3SavePS2::CreateNewProfile(bool check)
{
    sProfileHeader* record = Record();
    if (!record)
        return kSaveError;
    if (!check) {
        ClearEnumeratedGames();
        m_bCreating = true;
        const int status = SaveProfileRecord(kCurrentRecord);
        m_bCreating = false;
        return status;
    }
    // After kSaveNoData the list is empty, so there is no name to compare.
    if (m_iLastStatus == kSaveReady || m_iLastStatus == kSaveOk) {
        const std::string name = NameOf(*record);
        const SProfileSlotEntry* slots = SaveProfileSlots();
        for (const SProfileInfo& p : m_Profiles) {
            const bool inTable = p.m_iId >= 0 && p.m_iId < kProfileMax && slots[p.m_iId].m_bUsed;
            const char* entryName = inTable ? slots[p.m_iId].m_szName : p.m_Name.c_str();
            if (ProfileNamesCollide(entryName, name.c_str())) {
                record->profile_slot = uint32_t(p.m_iId);
                return kSaveProfileExists;
            }
        }
    }
    const int id = GetProfileId();
    if (id < 0)
        return kSaveNoFreeProfile;
    record->profile_slot = uint32_t(id);
    return kSaveReady;
}

// Writes one record's header into the file named after that record, creating the document if
// needed. Options are always saved into the record in play, even when the stored copy is the one
// written; kStoredRecord falls back to the record in play when the store has no usable copy.
int ZTK3SavePS2::SaveProfileRecord(EWhich which)
{
    sProfileHeader* current = Record();
    if (!current)
        return kSaveError;
    current->SaveOptions();
    const sProfileHeader* record = current;
    if (which == kStoredRecord && StoredRecord(s_WriteRecord))
        record = &s_WriteRecord;
    const std::string name = NameOf(*record);
    char path[kProfilePathSize];
    if (!SaveProfilePath(name.c_str(), path))
        return kSaveError;
    bool fromBackup = false;
    SModJson* doc = LoadOrCreateProfileDoc(path, &fromBackup);
    if (!doc)
        return kSaveError;
    // The file is written only if both edits to the document succeeded.
    const bool ok =
        WriteProfileHeaderFields(doc, *record) && SaveProfileAddMissingMembers(doc) && WriteJsonAtomic(path, doc, !fromBackup);
    ModJsonFree(doc);
    if (!ok)
        return kSaveError;
    // When no slot is free, the -1 from GetProfileId becomes 4,294,967,295 here. That fails the
    // range test below, so nothing is registered, although the file has been written and the
    // profile is still added to the list.
    if (current->profile_slot >= uint32_t(kProfileMax))
        current->profile_slot = uint32_t(GetProfileId());
    if (current->profile_slot < uint32_t(kProfileMax))
        RegisterSlot(int(current->profile_slot), name.c_str(), path);
    AddProfile(SProfileInfo{name, int32_t(current->profile_slot), false});
    m_bMemoryCardChangedSinceLastSaved = false;
    m_bProfileOnMC = true;
    return kSaveOk;
}

int ZTK3SavePS2::SaveProfile(bool check)
{
    if (check)
        return GetStatus();
    const int status = SaveProfileRecord(kCurrentRecord);
    // A failed write makes the next DoSaveDeviceCheck list the files again.
    if (status == kSaveError)
        m_bCheckSaveDevice = true;
    return status;
}

int ZTK3SavePS2::LoadProfile(bool check)
{
    if (check)
        return GetStatus();
    sProfileHeader* record = Record();
    if (!record)
        return kSaveProfileNotFound;
    char path[kProfilePathSize];
    // Kept aside because loading fills the whole record, profile_slot included; the slot the
    // caller chose is put back afterwards. The table's path for that slot is preferred, and the
    // name is used only if the slot is out of range or unused.
    const uint32_t slot = record->profile_slot;
    const SProfileSlotEntry* slots = SaveProfileSlots();
    if (slot < uint32_t(kProfileMax) && slots[slot].m_bUsed)
        SDL_strlcpy(path, slots[slot].m_szPath, sizeof path);
    else if (!record->profile_name[0] || !SaveProfilePath(NameOf(*record).c_str(), path))
        return kSaveProfileNotFound;
    bool bothMissing = false;
    SModJson* doc = LoadProfileHeaderWithBackup(path, *record, &bothMissing);
    // Separates a profile with neither file nor backup from one that exists but cannot be read.
    if (!doc)
        return bothMissing ? kSaveProfileNotFound : kSaveProfileDamaged;
    ModJsonFree(doc);
    record->profile_slot = slot;
    if (slot < uint32_t(kProfileMax))
        RegisterSlot(int(slot), NameOf(*record).c_str(), path);
    m_bProfileOnMC = true;
    m_bMemoryCardChangedSinceLastSaved = false;
    return kSaveOk;
}

int ZTK3SavePS2::DeleteProfile(bool check)
{
    if (check)
        return GetStatus();
    sProfileHeader* record = Record();
    if (!record)
        return kSaveDeleteFailed;
    char path[kProfilePathSize];
    SaveProfilePathInPlay(*record, path);
    // A file that is already gone counts as deleted; only a file that exists and cannot be removed
    // is a failure.
    if (SDL_GetPathInfo(path, nullptr) && !SDL_RemovePath(path)) {
        m_bCheckSaveDevice = true;
        return kSaveDeleteFailed;
    }
    char backup[kProfilePathSize + 8];
    SDL_snprintf(backup, sizeof backup, "%s.bak", path);
    // The backup has to go as well, since loading can fall back on one. Its removal does not
    // affect the result.
    if (SDL_GetPathInfo(backup, nullptr))
        SDL_RemovePath(backup);
    // Zeroing the entry clears m_bUsed, which lets GetProfileId give the slot out again.
    if (record->profile_slot < uint32_t(kProfileMax))
        SDL_memset(&SaveProfileSlots()[record->profile_slot], 0, sizeof(SProfileSlotEntry));
    RemoveProfile(SProfileInfo{NameOf(*record), 0, false});
    return kSaveOk;
}

int ZTK3SavePS2::CreateNewSaveGame(bool check)
{
    const int status = SaveGame(check);
    if (status == kSaveError)
        m_bCheckSaveDevice = true;
    return status;
}

// Saves the running scene into entry 0, 1 or 2 of the profile's "saves" array. The engine image is
// captured, checked for size and compressed in memory before the document is opened, and the file
// changes only at WriteJsonAtomic, so an earlier failure leaves the old save in place.
int ZTK3SavePS2::SaveGame(bool check)
{
    if (check)
        return GetStatus();
    sProfileHeader* current = Record();
    const int slot = m_iSaveGameSlot;
    if (!current || slot < 0 || slot > 2)
        return kSaveError;
    // Needs no null test: Record returned a record, which it does only when Game succeeds.
    ZTK3GameData* game = Game();
    ZMemOutputStream control;
    ZMemOutputStream data;
    if (!SaveEngineImage(control, data) || control.m_bFailed || data.m_bFailed)
        return kSaveError;
    // A slot the restore could not take back would report a save that never loads.
    if (control.m_uSize > kQuickSaveControlMax || data.m_uSize > kQuickSaveDataMax) {
        SDL_Log("save: slot %d not saved: the image (%llu control, %llu data bytes) is larger than a load takes", slot,
                static_cast<unsigned long long>(control.m_uSize), static_cast<unsigned long long>(data.m_uSize));
        return kSaveError;
    }
    char* controlText = CompressToBase64(control.m_pData, size_t(control.m_uSize));
    // A null dataText stands for failure of either compression, so one test covers both.
    char* dataText = controlText ? CompressToBase64(data.m_pData, size_t(data.m_uSize)) : nullptr;
    if (!dataText) {
        SDL_free(controlText);
        return kSaveError;
    }
    current->SaveOptions();
    const bool stored = StoredRecord(s_WriteRecord);
    const sProfileHeader& record = stored ? s_WriteRecord : *current;
    char target[kProfilePathSize];
    SaveProfilePathInPlay(*current, target);
    char own[kProfilePathSize];
    SaveProfilePath(NameOf(record).c_str(), own);
    // The file in play can differ from the one the written record's name leads to. In that case
    // only the save entry goes into the file in play, and the header is written to its own file at
    // the end.
    const bool samePath = SDL_strcmp(target, own) == 0;
    bool fromBackup = false;
    SModJson* doc = LoadOrCreateProfileDoc(target, &fromBackup);
    SModJson* entry = doc ? ModJsonNewObject() : nullptr;
    bool ok = entry != nullptr;
    const SSaveRunValues& run = SaveRunValues();
    const uint64_t fileTime = SaveCurrentFileTime();
    const int level = game->m_LevelLinking.GetCurrentLevelNum();
    const char* levelName = game->m_LevelLinking.GetCurrentLevelName();
    // Each step runs only while ok holds, so after a failure no further node is created that would
    // have to be freed.
    ok = ok && Set(entry, "slot", ModJsonNewNumber(slot));
    ok = ok && Set(entry, "level", ModJsonNewNumber(level));
    ok = ok && Set(entry, "level_name", ModJsonNewString(levelName ? levelName : ""));
    ok = ok && Set(entry, "file_time", JsonNewU64Dec(fileTime));
    ok = ok && Set(entry, "campaign_key", ModJsonNewString(run.m_szCampaignKey));
    ok = ok && Set(entry, "profile_crc", ModJsonNewNumber(m_iProfileCRC));
    ok = ok && Set(entry, "profile_file_time", JsonNewU64Dec(m_iProfileFileTime));
    // The sizes are those before compression, which the texts themselves do not show.
    ok = ok && Set(entry, "control_size", ModJsonNewNumber(double(control.m_uSize)));
    ok = ok && Set(entry, "data_size", ModJsonNewNumber(double(data.m_uSize)));
    ok = ok && Set(entry, "control_zlib_b64", ModJsonNewString(controlText));
    ok = ok && Set(entry, "data_zlib_b64", ModJsonNewString(dataText));
    SDL_free(controlText);
    SDL_free(dataText);
    if (ok && samePath) {
        ok = WriteProfileHeaderFields(doc, record);
        if (ok && !ModJsonGet(doc, "quicksave"))
            ok = Set(doc, "quicksave", ModJsonNewNull());
    }
    SModJson* saves = ok ? ModJsonGetMut(doc, "saves") : nullptr;
    // A missing "saves" member, or one that is not an array, is replaced by a new array.
    if (ok && (!saves || saves->m_uKind != MODJSON_ARRAY)) {
        ok = Set(doc, "saves", ModJsonNewArray());
        saves = ModJsonGetMut(doc, "saves");
    }
    // Pads the array so that the slot index exists. Saving slot 2 into an empty array pushes three
    // nulls and then replaces the last, giving null, null, entry.
    while (ok && saves->m_uCount < 3) {
        SModJson* n = ModJsonNewNull();
        ok = n && ModJsonArrayPush(saves, n);
        if (!ok)
            ModJsonFree(n);
    }
    if (ok) {
        ModJsonFree(saves->m_ppItems[slot]);
        saves->m_ppItems[slot] = entry;
        // The array owns the entry now; clearing the pointer keeps the ModJsonFree below from
        // freeing it a second time.
        entry = nullptr;
        ok = WriteJsonAtomic(target, doc, !fromBackup);
    }
    ModJsonFree(entry);
    ModJsonFree(doc);
    if (!ok)
        return kSaveError;
    // The list in memory changes only once the file has been written, and carries the same time as
    // the entry.
    UpdateSaveInfo(SGameInfo{level, slot, fileTime, false});
    if (!samePath)
        return SaveProfileRecord(kStoredRecord);
    if (current->profile_slot >= uint32_t(kProfileMax))
        current->profile_slot = uint32_t(GetProfileId());
    if (current->profile_slot < uint32_t(kProfileMax))
        RegisterSlot(int(current->profile_slot), NameOf(record).c_str(), target);
    AddProfile(SProfileInfo{NameOf(record), int32_t(current->profile_slot), false});
    m_bMemoryCardChangedSinceLastSaved = false;
    m_bProfileOnMC = true;
    return kSaveOk;
}

// Hands the load to the engine: the profile path goes into s_szPendingLoadPath and the stream
// names carry only the slot number. All of this has to be set before the engine's LoadGame runs.
// The result is kSaveOk whatever the engine does with the request.
int ZTK3SavePS2::LoadGame(bool check)
{
    if (check)
        return GetStatus();
    sProfileHeader* record = Record();
    if (!record || m_iSaveGameSlot < 0 || m_iSaveGameSlot > 2)
        return kSaveLoadError;
    SaveProfilePathInPlay(*record, s_szPendingLoadPath);
    KeepSave();
    // Static, so the load info stays in place after this call returns; each load builds it over
    // the same bytes.
    alignas(ZLoadGameInfoPS2) static unsigned char s_Storage[kLoadGameInfoStorage];
    char control[64];
    char data[64];
    CreateGameControlFileName(0, m_iSaveGameSlot, control, sizeof control);
    CreateGameDataFileName(0, m_iSaveGameSlot, data, sizeof data);
    SaveMakeLoadGameInfo(s_Storage, control, data);
    if (g_pEngineData)
        g_pEngineData->LoadGame();
    return kSaveOk;
}

// Lists the slots that can be offered for the level in play. A missing record or unreadable file
// gives an empty list and still kSaveOk.
int ZTK3SavePS2::EnumerateGames(bool check)
{
    if (check)
        return GetStatus();
    ClearEnumeratedGames();
    sProfileHeader* record = Record();
    if (!record)
        return kSaveOk;
    char path[kProfilePathSize];
    SaveProfilePathInPlay(*record, path);
    SModJson* doc = LoadProfileDocOrBackup(path);
    if (!doc)
        return kSaveOk;
    const bool filterOff = g_pSysInterface && g_pSysInterface->GetOption("DisableSaveGameFilter");
    const int current = Game()->m_LevelLinking.GetCurrentLevelNum();
    const SModJson* saves = ModJsonGet(doc, "saves");
    for (uint32_t i = 0; saves && saves->m_uKind == MODJSON_ARRAY && i < 3 && i < saves->m_uCount; ++i) {
        const SModJson* e = saves->m_ppItems[i];
        // Skips the nulls that SaveGame pads the array with.
        if (!e || e->m_uKind != MODJSON_OBJECT)
            continue;
        const SModJson* levelNode = ModJsonGet(e, "level");
        if (!JsonIsNumeric(levelNode))
            continue;
        const int32_t level = JsonReadI32(levelNode);
        const uint32_t controlSize = JsonReadU32(ModJsonGet(e, "control_size"));
        const uint32_t dataSize = ProfileBlockSize(ModJsonGet(e, "data_size"));
        // An entry is passed over unless its level is 0 to 12, both sizes are usable and both
        // texts are present.
        if (level < 0 || level > 12 || controlSize < 1 || controlSize > kProfileBlockMax || dataSize == 0 ||
            !JsonReadText(ModJsonGet(e, "control_zlib_b64"))[0] || !JsonReadText(ModJsonGet(e, "data_zlib_b64"))[0])
            continue;
        // The slot number is the position in the array; the entry's own "slot" member is not read.
        // The DisableSaveGameFilter option lets through other levels and campaigns.
        if (filterOff || (level == current && SlotMatchesCampaign(e, doc)))
            UpdateSaveInfo(SGameInfo{level, int32_t(i), JsonReadU64(ModJsonGet(e, "file_time")), false});
    }
    ModJsonFree(doc);
    return kSaveOk;
}

// Sets the default first, so text without a recognised boot line leaves that in place. For example
// "BOOT2 = cdrom0:\SLUS_123.45;1" gives "BASLUS-12345": the underscore is skipped, the dot
// dropped, and copying stops at the semicolon.
int ZTK3SavePS2::ReadProductCode(const char* text)
{
    SDL_strlcpy(m_szProductCode, "BESLES-57719", sizeof m_szProductCode);
    if (!text)
        return 0;
    const char* boot = SDL_strstr(text, "BOOT2");
    const char* slash = boot ? SDL_strchr(boot, '\\') : nullptr;
    if (!slash)
        return 0;
    const bool europe = SDL_strncmp(slash + 1, "SLES", 4) == 0;
    if (!europe && SDL_strncmp(slash + 1, "SLUS", 4) != 0)
        return 0;
    char code[20];
    size_t n = SDL_strlcpy(code, europe ? "BESLES-" : "BASLUS-", sizeof code);
    const char* c = slash + 5;   // the four letters read, the fifth character skipped
    if (*c)
        ++c;
    // The limit of 19 leaves the last of the 20 bytes for the terminator.
    for (; *c && *c != ';' && n < 19; ++c)
        if (*c != '.')
            code[n++] = *c;
    code[n] = '\0';
    SDL_strlcpy(m_szProductCode, code, sizeof m_szProductCode);
    return 0;
}
