// Reading one profile document (with the backup and the legacy slot migration), the document a
// writer starts from, and the atomic write.
#include "game/campaign/saves/profilefile.h"

#include "game/campaign/saves/profilefields.h"
#include "game/campaign/saves/profilevalues.h"
#include "host/userdir.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

bool IsObject(const SModJson* node)
{
    return node && node->m_uKind == MODJSON_OBJECT;
}

bool Exists(const char* path)
{
    return SDL_GetPathInfo(path, nullptr);
}

// SDL_snprintf returns the length the whole text needs, so a cut path is refused: a path of 1019
// bytes gives 1023 and fits kProfilePathSize, one of 1020 gives 1024 and fails. After false, `out`
// must not be used.
bool BackupPath(const char* path, char* out)
{
    const int n = SDL_snprintf(out, kProfilePathSize, "%s.bak", path);
    return n >= 0 && size_t(n) < kProfilePathSize;
}

// A slot without a campaign key names its campaign by the profile CRC of its day: the newest
// such slot's CRC is kept with the key of the header as it reads now, once.
void MigrateLegacySlots(SModJson* document)
{
    const SModJson* candidate = nullptr;
    const SModJson* quick = ModJsonGet(document, "quicksave");
    if (IsObject(quick))
        candidate = quick;
    const SModJson* saves = ModJsonGet(document, "saves");
    if (saves && saves->m_uKind == MODJSON_ARRAY) {
        for (uint32_t i = 0; i < saves->m_uCount; ++i) {
            const SModJson* slot = saves->m_ppItems[i];
            if (!IsObject(slot))
                continue;
            // Only a strictly newer time replaces the candidate, so a tie stays with the quick
            // save or the earlier slot: a quick save at 100 and slots at 100, 120 and 90 pick the
            // slot at 120.
            if (!candidate || JsonReadU64(ModJsonGet(slot, "file_time")) > JsonReadU64(ModJsonGet(candidate, "file_time")))
                candidate = slot;
        }
    }
    if (!candidate || !ModJsonGet(candidate, "profile_crc") || ModJsonGet(candidate, "campaign_key"))
        return;
    static sProfileHeader s_Header;   // 24 KB: kept off the stack
    // The quiet reader keeps a newer schema from being logged here and again when
    // LoadProfileHeaderWithBackup reads the same document.
    if (!ReadProfileHeaderFieldsQuietly(document, s_Header))
        return;
    char key[160];
    ProfileCampaignKey(s_Header, key, sizeof key);
    const uint32_t crc = JsonReadU32(ModJsonGet(candidate, "profile_crc"));
    SModJson* k = ModJsonNewString(key);
    // The document owns the key once the set succeeds; until then it is freed here. Its presence
    // is what makes Prepared skip the migration from then on.
    if (!k || !ModJsonObjectSet(document, "legacy_campaign_key", k)) {
        ModJsonFree(k);
        return;
    }
    SModJson* c = ModJsonNewNumber(crc);
    if (!c || !ModJsonObjectSet(document, "legacy_profile_crc", c))
        ModJsonFree(c);
}

// A missing, non-numeric or non-finite version counts as 0 and so is not newer than
// kProfileSchemaVersion. The value stays a double for the comparison: 1.5 is newer than 1.
double SchemaVersion(const SModJson* document)
{
    const SModJson* v = ModJsonGet(document, "schema_version");
    if (v && v->m_uKind == MODJSON_NUMBER && std::isfinite(v->m_dNumber))
        return v->m_dNumber;
    return 0.0;
}

// A parsed profile: an object, its legacy slots migrated.
SModJson* Prepared(SModJson* doc)
{
    // Prepared takes over `doc`: a failed parse and a root that is not an object both end as null,
    // so callers have one failure to test.
    if (!IsObject(doc)) {
        ModJsonFree(doc);
        return nullptr;
    }
    // The migration changes the document in memory only; the file gets the new members when a
    // writer saves that document.
    if (!ModJsonGet(doc, "legacy_campaign_key"))
        MigrateLegacySlots(doc);
    return doc;
}

bool HeaderReads(const SModJson* doc)
{
    static sProfileHeader s_Header;
    return ReadProfileHeaderFieldsQuietly(doc, s_Header);
}

}  // namespace

SModJson* NewEmptyProfileDoc()
{
    SModJson* doc = ModJsonNewObject();
    SModJson* saves = ModJsonNewArray();
    bool ok = doc && saves;
    for (int i = 0; ok && i < 3; ++i) {
        SModJson* n = ModJsonNewNull();
        ok = n && ModJsonArrayPush(saves, n);
        if (!ok)
            ModJsonFree(n);
    }
    ok = ok && ModJsonObjectSet(doc, "saves", saves);
    if (!ok)
        ModJsonFree(saves);
    SModJson* quick = ok ? ModJsonNewNull() : nullptr;
    ok = ok && quick && ModJsonObjectSet(doc, "quicksave", quick);
    if (!ok) {
        ModJsonFree(quick);
        ModJsonFree(doc);
        return nullptr;
    }
    return doc;
}

// `missing` is answered from the path before anything is parsed, which lets a caller tell an
// absent file from one that exists but does not read; both return null.
SModJson* LoadProfileDocFromFile(const char* path, bool* missing)
{
    if (missing)
        *missing = !path || !Exists(path);
    if (!path)
        return nullptr;
    return Prepared(ModJsonLoadFile(path, kProfileFileLimit));
}

SModJson* ProfileDocFromText(const char* text, size_t size)
{
    return text && size <= kProfileFileLimit ? Prepared(ModJsonParse(text, size)) : nullptr;
}

// A document is accepted only when its header reads too, so a file that parses but has no profile
// name still falls back to the backup. `header` is filled by the accepted document alone, since a
// failed header read leaves it untouched. A newer schema is not refused here.
SModJson* LoadProfileHeaderWithBackup(const char* path, sProfileHeader& header, bool* bothMissing, bool* fromBackup)
{
    if (bothMissing)
        *bothMissing = false;
    if (fromBackup)
        *fromBackup = false;
    if (!path || !*path)
        return nullptr;
    bool missing = true;
    SModJson* doc = LoadProfileDocFromFile(path, &missing);
    if (doc && ReadProfileHeaderFields(doc, header))
        return doc;
    ModJsonFree(doc);
    char backup[kProfilePathSize];
    // Starts true so that a backup path too long to build counts as no backup.
    bool backupMissing = true;
    if (path && BackupPath(path, backup)) {
        doc = LoadProfileDocFromFile(backup, &backupMissing);
        if (doc && ReadProfileHeaderFields(doc, header)) {
            if (fromBackup)
                *fromBackup = true;
            return doc;
        }
        ModJsonFree(doc);
    }
    if (bothMissing)
        *bothMissing = missing && backupMissing;
    return nullptr;
}

SModJson* LoadProfileDocOrBackup(const char* path)
{
    if (!path || !*path)
        return nullptr;
    SModJson* doc = LoadProfileDocFromFile(path, nullptr);
    if (doc)
        return doc;
    char backup[kProfilePathSize];
    return BackupPath(path, backup) ? LoadProfileDocFromFile(backup, nullptr) : nullptr;
}

// Gives a writer the document it will change; null means that nothing may be written to the path.
// A damaged file is copied aside before the backup's document or an empty one is handed out in its
// place.
SModJson* LoadOrCreateProfileDoc(const char* path, bool* fromBackup)
{
    if (fromBackup)
        *fromBackup = false;
    if (!path || !*path)
        return nullptr;
    // The schema is checked on whatever parses, before the header test: a newer file whose
    // header this version cannot read is still never replaced.
    bool missing = false;
    SModJson* doc = LoadProfileDocFromFile(path, &missing);
    if (missing)
        return NewEmptyProfileDoc();
    if (doc && SchemaVersion(doc) > kProfileSchemaVersion) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                     "save: refusing to overwrite %s (schema_version %d is newer than supported version %d)", path,
                     JsonReadI32(ModJsonGet(doc, "schema_version")), kProfileSchemaVersion);
        ModJsonFree(doc);
        return nullptr;
    }
    if (doc && HeaderReads(doc))
        return doc;
    ModJsonFree(doc);
    char backup[kProfilePathSize];
    if (!BackupPath(path, backup))
        return nullptr;
    doc = LoadProfileDocFromFile(backup, nullptr);
    // The backup gets the same schema test before its header is tried, so a newer backup stops the
    // writer instead of being passed over for an empty document.
    if (doc && SchemaVersion(doc) > kProfileSchemaVersion) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                     "save: refusing to overwrite %s from %s (schema_version %d is newer than supported version %d)",
                     path, backup, JsonReadI32(ModJsonGet(doc, "schema_version")), kProfileSchemaVersion);
        ModJsonFree(doc);
        return nullptr;
    }
    char moved[kProfilePathSize];
    if (doc && HeaderReads(doc)) {
        // The damaged file may hold what the backup lacks (a later quick save): a copy is kept
        // aside, and the file itself stays until the safe write replaces it, so a write that
        // fails leaves it and the backup as they were.
        if (!UserCopyDamagedFile(path, moved, sizeof moved)) {
            SDL_Log("save: %s is damaged and could not be copied aside: %s", path, SDL_GetError());
            ModJsonFree(doc);
            return nullptr;
        }
        SDL_Log("save: %s is damaged; kept as %s and recovered from %s", path, moved, backup);
        // SaveProfileWriteHeader turns this flag into a write without a backup, so that the
        // damaged file does not take the place of the backup just recovered from.
        if (fromBackup)
            *fromBackup = true;
        return doc;
    }
    ModJsonFree(doc);
    // Neither file gave a header. The empty document is handed out only once the copy exists;
    // otherwise the null result keeps the damaged file from being overwritten.
    if (UserCopyDamagedFile(path, moved, sizeof moved)) {
        SDL_Log("save: %s is damaged; kept as %s and starting a new profile", path, moved);
        return NewEmptyProfileDoc();
    }
    SDL_Log("save: %s is damaged and could not be copied aside: %s", path, SDL_GetError());
    return nullptr;
}

bool WriteJsonAtomic(const char* path, const SModJson* document, bool backup)
{
    char* text = document ? ModJsonSerialize(document, true) : nullptr;
    bool ok = false;
    if (text) {
        const size_t n = SDL_strlen(text);
        ok = backup ? UserWriteFileBackup(path, text, n) : UserWriteFile(path, text, n);
        SDL_free(text);
    } else {
        // Sets the text the log line below prints; without it SDL_GetError could give the message
        // of some earlier call.
        SDL_SetError("out of memory");
    }
    if (!ok)
        SDL_Log("save: cannot write %s: %s", path ? path : "", SDL_GetError());
    return ok;
}

namespace {

// Members already present are left as they are, so existing slots survive. False can leave "saves"
// added and "quicksave" not, so the caller must not write the document then.
bool AddMissing(SModJson* doc)
{
    if (!ModJsonGet(doc, "saves")) {
        SModJson* saves = ModJsonNewArray();
        bool ok = saves != nullptr;
        for (int i = 0; ok && i < 3; ++i) {
            SModJson* n = ModJsonNewNull();
            ok = n && ModJsonArrayPush(saves, n);
            if (!ok)
                ModJsonFree(n);
        }
        if (!ok || !ModJsonObjectSet(doc, "saves", saves)) {
            ModJsonFree(saves);
            return false;
        }
    }
    if (!ModJsonGet(doc, "quicksave")) {
        SModJson* n = ModJsonNewNull();
        if (!n || !ModJsonObjectSet(doc, "quicksave", n)) {
            ModJsonFree(n);
            return false;
        }
    }
    return true;
}

}  // namespace

bool SaveProfileWriteHeader(const sProfileHeader& header)
{
    char name[sizeof header.profile_name];
    SDL_strlcpy(name, header.profile_name, sizeof name);
    // ReadHeader refuses a document with an empty name, so a file written under one could not be
    // read back.
    if (!name[0])
        return false;
    char path[kProfilePathSize];
    if (!SaveProfilePath(name, path))
        return false;
    bool fromBackup = false;
    SModJson* doc = LoadOrCreateProfileDoc(path, &fromBackup);
    if (!doc)
        return false;
    // The order matters: the file is touched only after the header is in and the slot members
    // exist, so a failure before the write leaves it as it was. Starting from the loaded document
    // keeps the members the header does not cover, such as the saves.
    const bool ok = WriteProfileHeaderFields(doc, header) && AddMissing(doc) && WriteJsonAtomic(path, doc, !fromBackup);
    ModJsonFree(doc);
    return ok;
}

bool SaveProfileAddMissingMembers(SModJson* doc)
{
    return AddMissing(doc);
}

bool SaveProfileLoadByName(const char* name, sProfileHeader& header, SProfileRead* read)
{
    SProfileRead scratch;
    SProfileRead& r = read ? *read : scratch;
    r = SProfileRead{};
    if (!name || !*name)
        return false;
    if (!SaveProfilePath(name, r.m_szPath))
        return false;
    SModJson* doc = LoadProfileHeaderWithBackup(r.m_szPath, header, nullptr, &r.m_bFromBackup);
    // Asked apart from the load: a false result with this flag true means the file is there, but
    // neither it nor its backup gave a header.
    r.m_bFileExists = Exists(r.m_szPath);
    ModJsonFree(doc);
    return doc != nullptr;
}
