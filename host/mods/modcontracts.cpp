// The contract store: loading, seeding, saving and deleting contract files, ids from titles,
// and the active contract.
#include "host/mods/modcontracts.h"

#include "engine/foundation/strutil.h"
#include "host/cli.h"
#include "host/modjson.h"
#include "host/mods/modmanifest.h"
#include "host/userdir.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

namespace {

// Leaves room for the longest suffix: 59 characters plus "_999" make 63, which with the terminator
// fills the 64 bytes of m_szId.
constexpr size_t kSlugMax = 59;

struct SContractStore {
    SModContract m_aTable[kModContractMax];
    int32_t m_iCount;
    // Set by the first refresh that gets a folder path, whether or not it wrote the built-in
    // contracts.
    uint8_t m_bSeeded;
    // Holds the id, not a pointer, because a refresh rewrites the table's slots. Empty means no
    // active contract.
    char m_szActive[64];
};

SContractStore s_Store;

// The buffer must hold kUserPathMax bytes. A missing folder is created on the way.
bool Folder(char* out)
{
    if (!UserExternalPath("contracts", out))
        return false;
    SDL_PathInfo info;
    if (!SDL_GetPathInfo(out, &info))
        SDL_CreateDirectory(out);
    return true;
}

// A path that would be cut off counts as a failure, so no caller goes on with a shortened name.
bool FilePath(const char* folder, const char* name, char* out)
{
    const int n = SDL_snprintf(out, kUserPathMax, "%s/%s", folder, name);
    return n >= 0 && size_t(n) < kUserPathMax;
}

// The fallback stands in for an absent member and for one that isn't a string. An empty string in
// the file is kept, and text that is too long is cut.
template <size_t N>
void CopyMember(char (&out)[N], const SModJson* object, const char* key, const char* fallback)
{
    const SModJson* node = ModJsonGet(object, key);
    SDL_strlcpy(out, node && node->m_uKind == MODJSON_STRING ? node->m_pszText : fallback, N);
}

// The result points into the table, so it holds good only until the next refresh.
SModContract* Lookup(const char* id)
{
    for (int i = 0; i < s_Store.m_iCount; ++i) {
        if (AsciiStrICmp(s_Store.m_aTable[i].m_szId, id) == 0)
            return &s_Store.m_aTable[i];
    }
    return nullptr;
}

// The flag keeps an empty folder from being scanned again on every query. If no folder path could
// be made, the flag is still 0 and the next query tries again.
void LoadOnce()
{
    if (s_Store.m_iCount == 0 && !s_Store.m_bSeeded)
        ModContractsRefresh();
}

// The object owns the value once it is set; until then the value has to be freed here.
bool SetString(SModJson* object, const char* key, const char* text)
{
    SModJson* value = ModJsonNewString(text);
    if (value && ModJsonObjectSet(object, key, value))
        return true;
    ModJsonFree(value);
    return false;
}

// Returns a tree the caller must free, or null if any part could not be built. A partly built
// object is never returned.
SModJson* BuildObject(const SModContract* c)
{
    SModJson* object = ModJsonNewObject();
    bool ok = object && SetString(object, "id", c->m_szId) && SetString(object, "title", c->m_szTitle) &&
              SetString(object, "author", c->m_szAuthor) && SetString(object, "scene", c->m_szScene) &&
              SetString(object, "briefing", c->m_szBriefing) && SetString(object, "kill_method", c->m_szKillMethod) &&
              SetString(object, "disguise", c->m_szDisguise);
    SModJson* suit = ok ? ModJsonNewBool(c->m_bSuitOnly) : nullptr;
    ok = suit && ModJsonObjectSet(object, "suit_only", suit);
    // At this point the suit node was never attached, so freeing the object later would not
    // release it.
    if (!ok)
        ModJsonFree(suit);
    SModJson* targets = ok ? ModJsonNewArray() : nullptr;
    // Keeps the loop inside m_aszTargets: a count of -1 gives 0 and 9 gives 4.
    const int count = c->m_iTargetCount < 0 ? 0 : SDL_min(c->m_iTargetCount, kModContractTargetMax);
    for (int i = 0; targets && i < count; ++i) {
        SModJson* target = ModJsonNewString(c->m_aszTargets[i]);
        if (!target || !ModJsonArrayPush(targets, target)) {
            ModJsonFree(target);
            // One failed target drops the whole list, and with it the object, so no file is
            // written with targets missing.
            ModJsonFree(targets);
            targets = nullptr;
        }
    }
    ok = targets && ModJsonObjectSet(object, "targets", targets);
    if (!ok) {
        // When ok is false the list is not part of the object, so each is freed separately.
        ModJsonFree(targets);
        ModJsonFree(object);
        return nullptr;
    }
    return object;
}

// Written to a temporary file renamed over the old one, so a crash leaves one whole file.
bool WriteContractFile(const SModContract* contract)
{
    char folder[kUserPathMax];
    char name[80];
    char path[kUserPathMax];
    if (!contract || !ModIdIsValid(contract->m_szId) || !Folder(folder))
        return false;
    // The longest id, 63 characters, plus ".json" and the terminator takes 69 of the 80 bytes.
    SDL_snprintf(name, sizeof name, "%s.json", contract->m_szId);
    if (!FilePath(folder, name, path))
        return false;
    SModJson* object = BuildObject(contract);
    char* text = object ? ModJsonSerialize(object, true) : nullptr;
    // The serialized text is its own allocation, so the tree can go before the file is written.
    ModJsonFree(object);
    const bool written = text && UserWriteFile(path, text, SDL_strlen(text));
    SDL_free(text);
    return written;
}

// Pass null as target2 for a contract with a single target.
bool SeedContract(const char* id, const char* title, const char* scene, const char* briefing, const char* killMethod,
                  bool suitOnly, const char* target1, const char* target2)
{
    SModContract c;
    // The zeroed target count is also the index of the next free target in the loop below.
    SDL_zero(c);
    SDL_strlcpy(c.m_szId, id, sizeof c.m_szId);
    SDL_strlcpy(c.m_szTitle, title, sizeof c.m_szTitle);
    SDL_strlcpy(c.m_szAuthor, "ORESK Contracts", sizeof c.m_szAuthor);
    SDL_strlcpy(c.m_szScene, scene, sizeof c.m_szScene);
    SDL_strlcpy(c.m_szBriefing, briefing, sizeof c.m_szBriefing);
    SDL_strlcpy(c.m_szKillMethod, killMethod, sizeof c.m_szKillMethod);
    SDL_strlcpy(c.m_szDisguise, suitOnly ? "Suit Only" : "Any Disguise", sizeof c.m_szDisguise);
    c.m_bSuitOnly = suitOnly ? 1 : 0;
    for (const char* target : {target1, target2}) {
        if (target)
            SDL_strlcpy(c.m_aszTargets[c.m_iTargetCount++], target, sizeof c.m_aszTargets[0]);
    }
    return WriteContractFile(&c);
}

void SeedBuiltIns()
{
    SeedContract("suburban_phantom", "The Suburban Phantom", "M05/M05_Main",
                 "Eliminate the neighbourhood jogger and the catering clown during the host's party. "
                 "Leave no witnesses.",
                 "Any Method", true, "Jogger", "Clown");
    SeedContract("mardi_gras_mirage", "Mardi Gras Mirage", "M06/M06_Main",
                 "A rogue informant is hiding among the Mardi Gras bartenders. Locate and neutralize the target "
                 "quietly.",
                 "Silenced Pistol", false, "Bartender", nullptr);
    // The third plays on the first mission: its title and id come from that mission's title.
    const char* mission = CliMissionTitle(1);
    char title[96];
    char word[64];
    char id[64];
    SDL_snprintf(title, sizeof title, "%s: Understudy", mission);
    // Only the mission title's first word goes into the id. A mission called "Red Harbor" would
    // give the title "Red Harbor: Understudy" and the id "red_understudy".
    SDL_strlcpy(word, mission, sizeof word);
    if (char* blank = SDL_strchr(word, ' '))
        *blank = '\0';
    size_t n = 0;
    // Filters the word in place. n never gets ahead of p, so no character is overwritten before it
    // is read.
    for (const char* p = word; *p && n + 1 < sizeof word; ++p) {
        const char c = char(SDL_tolower(static_cast<unsigned char>(*p)));
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            word[n++] = c;
    }
    word[n] = '\0';
    SDL_snprintf(id, sizeof id, "%s_understudy", word);
    SeedContract(id, title, "M01/M01_Main",
                 "The opera's backstage coat-check attendant knows too much about the replica pistol swap. Silence "
                 "him cleanly.",
                 "Fiber Wire", true, "Guard", nullptr);
}

bool HasContractFile(const char* folder)
{
    int count = 0;
    // SDL returns the list and its names as one allocation, so a single SDL_free releases them
    // all.
    char** names = SDL_GlobDirectory(folder, "*.json", 0, &count);
    SDL_free(names);
    return count > 0;
}

}  // namespace

bool ModContractFromJson(const SModJson* object, SModContract* out)
{
    // Cleared before the check, so a false result leaves an empty contract, not old contents.
    SDL_zerop(out);
    if (!object || object->m_uKind != MODJSON_OBJECT)
        return false;
    CopyMember(out->m_szId, object, "id", "");
    CopyMember(out->m_szTitle, object, "title", "Untitled Contract");
    CopyMember(out->m_szAuthor, object, "author", "Agent Vestro");
    CopyMember(out->m_szScene, object, "scene", "M05/M05_Main");
    CopyMember(out->m_szBriefing, object, "briefing", "");
    CopyMember(out->m_szKillMethod, object, "kill_method", "Any Method");
    CopyMember(out->m_szDisguise, object, "disguise", "Any Disguise");
    const SModJson* suit = ModJsonGet(object, "suit_only");
    // Only a JSON boolean counts; the string "true" or the number 1 reads as false.
    out->m_bSuitOnly = suit && suit->m_uKind == MODJSON_BOOL && suit->m_bValue;
    const SModJson* targets = ModJsonGet(object, "targets");
    // Empty strings and other kinds are skipped without using a slot: "", "Guard", 5, "Clown"
    // gives two targets.
    for (uint32_t i = 0; targets && targets->m_uKind == MODJSON_ARRAY && i < targets->m_uCount &&
                         out->m_iTargetCount < kModContractTargetMax;
         ++i) {
        const SModJson* item = targets->m_ppItems[i];
        if (item->m_uKind == MODJSON_STRING && item->m_pszText[0])
            SDL_strlcpy(out->m_aszTargets[out->m_iTargetCount++], item->m_pszText, sizeof out->m_aszTargets[0]);
    }
    return true;
}

void ModContractsRefresh()
{
    char folder[kUserPathMax];
    // Reset first, so the table is empty when no folder path can be made. Pointers handed out
    // earlier now lead to slots that the load below may fill with other contracts.
    s_Store.m_iCount = 0;
    if (!Folder(folder))
        return;
    if (!s_Store.m_bSeeded) {
        // Set before the files are written, so seeding is tried once a run. Deleting the last
        // contract later does not bring the built-in ones back in that run.
        s_Store.m_bSeeded = 1;
        if (!HasContractFile(folder))
            SeedBuiltIns();
    }
    int count = 0;
    char** names = SDL_GlobDirectory(folder, "*.json", 0, &count);
    // One scratch record serves all the files. ModContractFromJson clears it each time, so nothing
    // carries over from the file before.
    SModContract* record = static_cast<SModContract*>(SDL_malloc(sizeof(SModContract)));
    for (int i = 0; names && record && i < count && s_Store.m_iCount < kModContractMax; ++i) {
        char path[kUserPathMax];
        if (!FilePath(folder, names[i], path))
            continue;
        SModJson* json = ModJsonLoadFile(path, kModContractFileMax);
        // A null tree gives false here, so it needs no check of its own.
        const bool read = ModContractFromJson(json, record);
        ModJsonFree(json);
        if (!read)
            continue;
        if (!ModIdIsValid(record->m_szId)) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "contracts: %s has an invalid id, skipped", path);
            continue;
        }
        // The id comes from the file's contents and is compared without case. If two files share
        // one, the first in the listing wins.
        if (Lookup(record->m_szId))
            continue;
        s_Store.m_aTable[s_Store.m_iCount++] = *record;
    }
    SDL_free(record);
    SDL_free(names);
}

int ModContractsCount()
{
    LoadOnce();
    return s_Store.m_iCount;
}

// Does not load the table, unlike ModContractsCount and ModContractsFind, so call one of those
// first.
SModContract* ModContractsGet(int index)
{
    return index >= 0 && index < s_Store.m_iCount ? &s_Store.m_aTable[index] : nullptr;
}

SModContract* ModContractsFind(const char* id)
{
    if (!ModIdIsValid(id))
        return nullptr;
    LoadOnce();
    return Lookup(id);
}

// Lowers the title, keeps ASCII letters and digits and joins the words with underscores, then adds
// a number if the id is taken.
bool ModContractsMakeId(const char* title, char* out, size_t capacity)
{
    if (!out || capacity < 16)
        return false;
    char slug[kSlugMax + 1];
    size_t n = 0;
    bool gap = false;
    for (const char* p = title ? title : ""; *p && n < kSlugMax; ++p) {
        const char c = char(SDL_tolower(static_cast<unsigned char>(*p)));
        if ((c < 'a' || c > 'z') && (c < '0' || c > '9')) {
            gap = true;
            continue;
        }
        // The underscore is written only when another kept character follows. Leading and trailing
        // runs add nothing and an inner run adds one: " Mr. X!" becomes "mr_x".
        if (gap && n > 0) {
            slug[n++] = '_';
            // The underscore may take the last free place. Without this stop the next character
            // would fill the terminator's byte and the terminator would land past the array.
            if (n == kSlugMax)
                break;
        }
        gap = false;
        slug[n++] = c;
    }
    slug[n] = '\0';
    // A title without ASCII letters or digits, or a null one, falls back to a fixed word.
    if (n == 0)
        SDL_strlcpy(slug, "contract", sizeof slug);
    const size_t room = SDL_min(capacity, size_t(64));
    SDL_strlcpy(out, slug, room);
    LoadOnce();
    // Numbering starts at 2, so the second "contract" becomes "contract_2". Each try starts again
    // from the slug, so suffixes don't pile up.
    for (int i = 2; ModIdIsValid(out) && Lookup(out); ++i) {
        // Every numbered id up to 999 is taken: there is no id to hand out.
        if (i > 999)
            return false;
        SDL_snprintf(out, room, "%s_%d", slug, i);
    }
    return ModIdIsValid(out);
}

bool ModContractsSave(const SModContract* contract)
{
    if (!contract || !ModIdIsValid(contract->m_szId) || !WriteContractFile(contract))
        return false;
    // The reload can change what earlier pointers into the table show, the argument's own slot
    // included. True means the file was written; a full table can still leave the contract out.
    ModContractsRefresh();
    return true;
}

bool ModContractsDelete(const char* id)
{
    char folder[kUserPathMax];
    char name[80];
    char path[kUserPathMax];
    if (!ModIdIsValid(id) || !Folder(folder))
        return false;
    SDL_snprintf(name, sizeof name, "%s.json", id);
    // SDL answers true for a path that is not there; a file that is not there was not removed.
    SDL_PathInfo info;
    // The type check keeps a folder with a matching name from being removed.
    const bool removed = FilePath(folder, name, path) && SDL_GetPathInfo(path, &info) &&
                         info.type == SDL_PATHTYPE_FILE && SDL_RemovePath(path);
    // Runs even if nothing was removed, so the table matches the folder again.
    ModContractsRefresh();
    return removed;
}

void ModContractsSetActive(const char* id)
{
    // An id that isn't valid clears the choice. Whether a contract has the id is not checked until
    // ModContractsActive looks it up.
    SDL_strlcpy(s_Store.m_szActive, ModIdIsValid(id) ? id : "", sizeof s_Store.m_szActive);
}

SModContract* ModContractsActive()
{
    // Looked up on every call, so an active contract whose file was deleted gives null.
    return s_Store.m_szActive[0] ? ModContractsFind(s_Store.m_szActive) : nullptr;
}

void ModContractsClearActive()
{
    s_Store.m_szActive[0] = '\0';
}

void ModContractsResetForTests()
{
    // With the count and the flag both zero, the next query loads again and may seed again.
    SDL_zero(s_Store);
}
