// Reading mod.json into a mod record.
#include "host/mods/modmanifest.h"

#include "engine/foundation/strutil.h"
#include "game/campaign/levellinking.h"
#include "host/modjson.h"
#include "host/mods/modpackage.h"
#include "host/settings.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

// The order must match EModCategory, because ParseCategory casts the index of the matching word
// straight to the enum.
const char* const kCategoryWords[] = {"gameplay", "gamemode", "ui",    "assets",
                                      "scripts",  "level",    "camera", "multiplayer"};
// ModCategoryName indexes this by category value, so it keeps the enum's order too.
const char* const kCategoryNames[] = {"GAMEPLAY", "GAMEMODE", "UI",    "ASSETS",
                                      "SCRIPTS",  "LEVEL",    "CAMERA", "MULTIPLAYER"};
const char* const kTabs[] = {"display", "graphics", "gameplay", "controls", "files"};
// Each position is the EModSettingType value of that word: "choice" at index 3 is
// MODSETTING_CHOICE. A new type needs its word at the matching place.
const char* const kTypes[] = {"bool", "int", "float", "choice", "string"};

// Counts the terminator, so a message holds at most 127 characters even in a larger buffer.
constexpr size_t kErrorMax = 128;

// Only writes the message, and does nothing without a buffer; the caller still has to return false
// itself.
void Fail(char* error, size_t capacity, const char* text)
{
    if (error && capacity)
        SDL_strlcpy(error, text, capacity < kErrorMax ? capacity : kErrorMax);
}

// The empty fallback lets callers test `*Text(...)` for a missing member without a null check. The
// pointer may lie in the JSON tree, so it is used only before the tree is freed.
const char* Text(const SModJson* object, const char* key)
{
    return ModJsonString(object, key, "");
}

// Treats a member of the wrong kind like a missing one, so "levels": 5 is ignored instead of being
// read as an array.
const SModJson* OfKind(const SModJson* object, const char* key, uint32_t kind)
{
    const SModJson* node = ModJsonGet(object, key);
    return node && node->m_uKind == kind ? node : nullptr;
}

// Takes the size from the array type, so it can't be used on a plain pointer by mistake. Longer
// text is cut to N - 1 bytes, and null becomes the empty string.
template <size_t N>
void Copy(char (&out)[N], const char* text)
{
    SDL_strlcpy(out, text ? text : "", N);
}

// With no word given, the category follows from whether a game mode was declared. An unknown word
// gives gameplay even for a mod with a game mode, and leaves a notice.
EModCategory ParseCategory(const char* word, bool declaresGamemode, SModInfo* info)
{
    if (!word || !*word)
        return declaresGamemode ? MODCAT_GAMEMODE : MODCAT_GAMEPLAY;
    for (int i = 0; i < 8; ++i) {
        if (AsciiStrICmp(word, kCategoryWords[i]) == 0)
            return EModCategory(i);
    }
    // Keeps 40 bytes of the word, so the whole sentence fits the 160-byte line in AppendNotice and
    // its end is not lost.
    char cut[41];
    SDL_strlcpy(cut, word, sizeof cut);
    AppendNotice(info, "Unknown category \"%s\", shown as gameplay", cut);
    return MODCAT_GAMEPLAY;
}

// NaN fails both comparisons below and would come out unchanged, so it is turned into the low
// bound first.
double Clamp(double value, double low, double high)
{
    if (std::isnan(value))
        return low;
    return value < low ? low : value > high ? high : value;
}

// Fills one slot the caller has already counted; `key` is not empty. The current value starts
// equal to the default for every type, and members that don't belong to the type stay zero.
void ParseSetting(const SModJson* object, SModSettingDef* setting, const char* key, SModInfo* info)
{
    SDL_zerop(setting);
    Copy(setting->m_szKey, key);
    const char* label = Text(object, "label");
    Copy(setting->m_szLabel, *label ? label : key);
    Copy(setting->m_szHelp, Text(object, "help"));
    const char* tab = Text(object, "tab");
    // The spelling from kTabs is stored, not the manifest's, so "Graphics" becomes "graphics". An
    // unknown tab leaves m_szTab empty and the setting is still kept.
    if (*tab) {
        bool known = false;
        for (const char* word : kTabs) {
            if (AsciiStrICmp(tab, word) == 0) {
                Copy(setting->m_szTab, word);
                known = true;
            }
        }
        if (!known)
            AppendNotice(info, "Unknown settings tab \"%s\"; the setting stays on the mod's card", tab);
    }
    Copy(setting->m_szGroup, Text(object, "group"));
    Copy(setting->m_szRequires, Text(object, "requires"));
    const char* type = Text(object, "type");
    // Bool is the result for a missing or unknown type, which is why the search starts at index 1.
    setting->m_iType = MODSETTING_BOOL;
    for (int i = 1; i < 5; ++i) {
        if (AsciiStrICmp(type, kTypes[i]) == 0)
            setting->m_iType = i;
    }
    switch (setting->m_iType) {
    case MODSETTING_INT:
    case MODSETTING_FLOAT: {
        const bool isInt = setting->m_iType == MODSETTING_INT;
        double value = ModJsonNumber(object, "default", isInt ? 0.0 : 1.0);
        setting->m_dMin = ModJsonNumber(object, "min", 0.0);
        setting->m_dMax = ModJsonNumber(object, "max", isInt ? 100.0 : 10.0);
        setting->m_dStep = ModJsonNumber(object, "step", isInt ? 1.0 : 0.1);
        // Written as a negation so that a NaN bound is caught as well as min above max. Either
        // case collapses the range to 0..0: min 5, max 2, default 3 ends with the value 0.
        if (!(setting->m_dMin <= setting->m_dMax)) {
            setting->m_dMin = 0.0;
            setting->m_dMax = 0.0;
        }
        // Must come after the range is settled. An int setting with default 250 and no bounds gets
        // 0..100 and so starts at 100.
        value = Clamp(value, setting->m_dMin, setting->m_dMax);
        setting->m_dDefaultNumber = value;
        setting->m_dValueNumber = value;
        break;
    }
    case MODSETTING_CHOICE: {
        if (const SModJson* choices = OfKind(object, "choices", MODJSON_ARRAY)) {
            // The limit counts stored strings, not array items. Items of other kinds are skipped
            // without using a slot, so in ["a", 5, "b"] the choice "b" has index 1.
            for (uint32_t i = 0; i < choices->m_uCount && setting->m_iChoiceCount < SModSettingDef::kMaxChoices; ++i) {
                const SModJson* item = choices->m_ppItems[i];
                if (item->m_uKind == MODJSON_STRING)
                    Copy(setting->m_aszChoices[setting->m_iChoiceCount++], item->m_pszText);
            }
        }
        // The default is given as the choice's text, not its index. Without a match the index
        // stays 0, the first choice, from the zeroing at the top.
        const SModJson* wanted = OfKind(object, "default", MODJSON_STRING);
        for (int i = 0; wanted && i < setting->m_iChoiceCount; ++i) {
            if (AsciiStrICmp(wanted->m_pszText, setting->m_aszChoices[i]) == 0) {
                setting->m_iDefaultChoice = i;
                break;
            }
        }
        setting->m_iValueChoice = setting->m_iDefaultChoice;
        break;
    }
    case MODSETTING_STRING: {
        const double length = ModJsonNumber(object, "max_length", 63.0);
        // The range is tested before the cast, so a huge number or NaN is never converted. 20.9
        // becomes 20, while 0, -3 and 200 all become 63, the most the 64-byte buffers hold beside
        // the terminator.
        setting->m_iMaxLength = length >= 1.0 && length < 63.0 ? int32_t(length) : 63;
        // Cleaned with the limit just set, so the default obeys the setting's own maximum length.
        ModSettingCleanText(Text(object, "default"), setting->m_szDefaultString, setting->m_iMaxLength);
        Copy(setting->m_szValueString, setting->m_szDefaultString);
        break;
    }
    default:
        setting->m_bDefaultBool = ModJsonBool(object, "default", false);
        setting->m_bValueBool = setting->m_bDefaultBool;
        break;
    }
}

// SDL returns 0 (SDL_SCANCODE_UNKNOWN) for a name it doesn't know, so a misspelt key ends up
// unbound, just like "none".
int32_t KeyFromName(const char* name)
{
    if (!name || !*name || AsciiStrICmp(name, "none") == 0)
        return 0;
    return int32_t(SDL_GetScancodeFromName(name));
}

// An entry that is not an object is skipped silently, one with a bad id leaves a notice, and
// neither uses a slot. Entries beyond kModMaxBindings are ignored.
void ParseBindings(const SModJson* array, SModInfo* info)
{
    for (uint32_t i = 0; i < array->m_uCount && info->m_iBindingCount < kModMaxBindings; ++i) {
        const SModJson* object = array->m_ppItems[i];
        if (object->m_uKind != MODJSON_OBJECT)
            continue;
        const char* id = Text(object, "id");
        if (!ModIdIsValid(id)) {
            AppendNotice(info, "A binding's id \"%s\" is not valid (use a-z 0-9 _ . -); it is left out", id);
            continue;
        }
        SModBindingDef& b = info->m_aBindings[info->m_iBindingCount++];
        SDL_zero(b);
        Copy(b.m_szId, id);
        const char* label = Text(object, "label");
        Copy(b.m_szLabel, *label ? label : id);
        Copy(b.m_szHelp, Text(object, "help"));
        b.m_iDefaultKey = KeyFromName(Text(object, "key"));
        b.m_iDefaultKey2 = KeyFromName(Text(object, "key2"));
        // A missing "pad" is read as "none", and -1, the value for no pad binding, is passed as
        // the fallback.
        b.m_iDefaultPad = SettingsParseGamepadBind(ModJsonString(object, "pad", "none"), -1);
        b.m_iKey = b.m_iDefaultKey;
        b.m_iKey2 = b.m_iDefaultKey2;
        b.m_iPad = b.m_iDefaultPad;
    }
}

// Appends to `out` from `*count` on; a null array adds nothing. With `objects` set, an item may
// also be an object carrying an "id": ["a", {"id": "b"}, 7] gives two ids for dependencies, but
// one for conflicts, which take plain strings only. The ids are not checked against ModIdIsValid
// here.
void ParseIdList(const SModJson* array, char (*out)[64], int32_t* count, bool objects)
{
    for (uint32_t i = 0; array && i < array->m_uCount && *count < kModMaxDependencies; ++i) {
        const SModJson* item = array->m_ppItems[i];
        const char* id = item->m_uKind == MODJSON_STRING           ? item->m_pszText
                         : objects && item->m_uKind == MODJSON_OBJECT ? Text(item, "id")
                                                                       : "";
        // `out` points to rows of 64 bytes, so sizeof out[0] is the row size and not that of a
        // pointer.
        if (*id)
            SDL_strlcpy(out[(*count)++], id, sizeof out[0]);
    }
}

// Accepts a single key or an array of keys. The single form has no limit check: it relies on the
// count being 0 when ParseManifest has just zeroed the record.
void ParseToggles(const SModJson* node, SModInfo* info)
{
    if (!node)
        return;
    if (node->m_uKind == MODJSON_STRING) {
        if (*node->m_pszText)
            Copy(info->m_aszToggles[info->m_iToggleCount++], node->m_pszText);
        return;
    }
    if (node->m_uKind != MODJSON_ARRAY)
        return;
    for (uint32_t i = 0; i < node->m_uCount && info->m_iToggleCount < kModMaxToggles; ++i) {
        const SModJson* item = node->m_ppItems[i];
        if (item->m_uKind == MODJSON_STRING && *item->m_pszText)
            Copy(info->m_aszToggles[info->m_iToggleCount++], item->m_pszText);
    }
}

// A level needs an id, a title and a base scene; one lacking any of them is skipped without a
// notice or a slot. The owner's id is copied from the record, so m_szId must be filled before this
// runs.
void ParseLevels(const SModJson* array, SModInfo* info)
{
    for (uint32_t i = 0; array && i < array->m_uCount && info->m_iLevelCount < kModMaxLevels; ++i) {
        const SModJson* object = array->m_ppItems[i];
        if (object->m_uKind != MODJSON_OBJECT || !*Text(object, "id") || !*Text(object, "title") ||
            !*Text(object, "base_scene"))
            continue;
        SModLevelDef& level = info->m_aLevels[info->m_iLevelCount++];
        SDL_zero(level);
        Copy(level.m_szId, Text(object, "id"));
        Copy(level.m_szTitle, Text(object, "title"));
        Copy(level.m_szBaseScene, Text(object, "base_scene"));
        Copy(level.m_szBriefing, Text(object, "briefing"));
        Copy(level.m_szModId, info->m_szId);
        Copy(level.m_szMission, Text(object, "mission"));
        const char* code = Text(object, "scene_code");
        // A code longer than 7 bytes is left out whole, since a shortened one would be a different
        // code.
        if (SDL_strlen(code) < sizeof level.m_szSceneCode)
            Copy(level.m_szSceneCode, code);
        const char* slot = Text(object, "mission_slot");
        // An explicit "mission_slot" wins over the base scene. Text that matches no campaign level
        // gives slot 4.
        level.m_iMissionIndex = MissionIndexFromScene(*slot ? slot : Text(object, "base_scene"));
    }
}

// Without the member the record keeps version 1, set by ParseManifest. A bad value only adds a
// notice and also leaves 1; it doesn't reject the mod.
void ParseSchema(const SModJson* root, SModInfo* info)
{
    const SModJson* schema = ModJsonGet(root, "schema_version");
    if (!schema)
        return;
    // Any other kind becomes 0, which the range test below refuses, so "2" in quotes is not
    // accepted.
    const double v = schema->m_uKind == MODJSON_NUMBER ? schema->m_dNumber : 0.0;
    // The upper bound keeps the cast to int32_t in range, and the comparison with floor refuses
    // fractions such as 1.5.
    if (!(v >= 1.0 && v <= 1000000.0 && v == std::floor(v))) {
        AppendNotice(info, "%s", "schema_version is not a positive integer");
        return;
    }
    info->m_iSchemaVersion = int32_t(v);
    if (info->m_iSchemaVersion > 1) {
        // AppendNotice takes a single text argument, so the number is turned into text first.
        char number[16];
        SDL_snprintf(number, sizeof number, "%d", int(info->m_iSchemaVersion));
        AppendNotice(info, "Made for a newer mod format (schema %s); some features may not work", number);
    }
}

// Steps after the id and name: everything else of the manifest.
bool ParseBody(const SModPackage* package, const SModJson* root, SModInfo* info, char* error, size_t capacity)
{
    ParseSchema(root, info);
    Copy(info->m_szIcon, Text(root, "icon"));
    // "entry" may be the script's path itself or an object holding it under "lua".
    const SModJson* entry = ModJsonGet(root, "entry");
    if (entry && entry->m_uKind == MODJSON_STRING)
        Copy(info->m_szEntry, entry->m_pszText);
    else if (entry && entry->m_uKind == MODJSON_OBJECT)
        Copy(info->m_szEntry, Text(entry, "lua"));
    // The usual script name is assumed only when the package really has that file; otherwise the
    // entry stays empty.
    if (!info->m_szEntry[0] && ModPackageHasFile(package, "scripts/main.lua"))
        Copy(info->m_szEntry, "scripts/main.lua");
    if (const SModJson* mode = OfKind(root, "gamemode", MODJSON_OBJECT)) {
        const char* id = Text(mode, "id");
        // A game mode without its own id takes the mod's, which ParseManifest has already checked.
        if (!*id)
            id = info->m_szId;
        // The only check in this function that rejects the whole manifest; faulty entries
        // elsewhere are dropped or noted.
        if (!ModIdIsValid(id)) {
            Fail(error, capacity, "Invalid gamemode id: use the same rules as the mod id");
            return false;
        }
        info->m_bHasGamemode = 1;
        Copy(info->m_szGamemodeId, id);
        const char* title = Text(mode, "title");
        Copy(info->m_szGamemodeTitle, *title ? title : info->m_szName);
        Copy(info->m_szGamemodeSubtitle, Text(mode, "subtitle"));
        Copy(info->m_szGamemodeStartScene, Text(mode, "start_scene"));
        info->m_bSeparateSave = ModJsonBool(mode, "separate_save", false);
    }
    // Must follow the game mode block, because m_bHasGamemode decides the category when none is
    // named.
    info->m_eCategory = ParseCategory(Text(root, "category"), info->m_bHasGamemode, info);
    info->m_bContracts = ModJsonBool(root, "contracts", false);
    ParseIdList(OfKind(root, "dependencies", MODJSON_ARRAY), info->m_aszDependencies, &info->m_iDependencyCount, true);
    ParseIdList(OfKind(root, "conflicts", MODJSON_ARRAY), info->m_aszConflicts, &info->m_iConflictCount, false);
    if (const SModJson* settings = OfKind(root, "settings", MODJSON_ARRAY)) {
        for (uint32_t i = 0; i < settings->m_uCount && info->m_iSettingCount < kModMaxSettings; ++i) {
            const SModJson* object = settings->m_ppItems[i];
            // An item that is not an object gets an empty key and is passed over like one without
            // a key, before a slot is counted.
            const char* key = object->m_uKind == MODJSON_OBJECT ? Text(object, "key") : "";
            if (*key)
                ParseSetting(object, &info->m_aSettings[info->m_iSettingCount++], key, info);
        }
    }
    if (const SModJson* bindings = OfKind(root, "bindings", MODJSON_ARRAY))
        ParseBindings(bindings, info);
    ParseToggles(ModJsonGet(root, "toggle"), info);
    ParseLevels(OfKind(root, "levels", MODJSON_ARRAY), info);
    return true;
}

}  // namespace

// The limit of 63 lets a valid id fit the 64-byte id fields uncut. "my.mod-2" passes; ".mod", "My"
// and "a..b" fail.
bool ModIdIsValid(const char* text)
{
    if (!text)
        return false;
    const size_t n = SDL_strlen(text);
    if (n < 1 || n > 63)
        return false;
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        const bool lowerOrDigit = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (i == 0 ? !lowerOrDigit : !(lowerOrDigit || c == '_' || c == '-' || c == '.'))
            return false;
        if (c == '.' && i > 0 && text[i - 1] == '.')
            return false;
    }
    return true;
}

// Values outside the enum fall back to the first name, so the table is never read out of bounds.
const char* ModCategoryName(EModCategory category)
{
    return category >= 1 && category <= 7 ? kCategoryNames[category] : kCategoryNames[0];
}

// `format` must hold exactly one %s, as `text` is the only argument; a fixed sentence is passed as
// `text` with the format "%s". Each notice is cut to 159 characters and the joined text to 191.
void AppendNotice(SModInfo* info, const char* format, const char* text)
{
    char line[160];
    SDL_snprintf(line, sizeof line, format, text);
    if (info->m_szNotice[0])
        SDL_strlcat(info->m_szNotice, "; ", sizeof info->m_szNotice);
    SDL_strlcat(info->m_szNotice, line, sizeof info->m_szNotice);
}

// Drops control characters, stray continuation bytes and broken sequences, and stops at the first
// character that doesn't fit instead of splitting it. With maxLength 2, "aé" gives "a", as é needs
// two bytes and only one is left.
void ModSettingCleanText(const char* text, char* out, int maxLength)
{
    size_t used = 0;
    const size_t limit = maxLength > 0 ? size_t(maxLength) : 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    while (*p) {
        const unsigned char lead = *p;
        // The lead byte gives the sequence length. Bytes 0x80 to 0xBF count as length 1 and are
        // then dropped by the printable ASCII test.
        const size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (n == 1) {
            if (lead >= 0x20 && lead <= 0x7E) {
                if (used + 1 > limit)
                    break;
                out[used++] = char(lead);
            }
            ++p;
            continue;
        }
        bool whole = true;
        for (size_t k = 1; k < n; ++k) {
            // The terminator fails this test too, so a sequence cut off by the end of the text is
            // never read past it.
            if ((p[k] & 0xC0) != 0x80) {
                whole = false;
                break;
            }
        }
        if (!whole) {
            // Skips only the lead byte, so a valid character right after a broken sequence is
            // still kept.
            ++p;
            continue;
        }
        if (used + n > limit)
            break;
        SDL_memcpy(out + used, p, n);
        used += n;
        p += n;
    }
    out[used] = '\0';
}

// Returns the first row whose code starts the text, ignoring case, and is followed by the end or a
// '/'. A code "ab1" would match "AB1/x" but not "ab12".
int32_t MissionIndexFromScene(const char* text)
{
    if (!text)
        return 4;
    for (int i = 0; i < ZLevelLinking::kLevelCount; ++i) {
        const char* code = ZLevelLinking::s_asLevelname[i][0];
        const size_t n = code ? SDL_strlen(code) : 0;
        // The length test comes first so that memicmp doesn't read beyond a shorter text; empty
        // and null codes are skipped by `n`.
        if (n && SDL_strlen(text) >= n && memicmp(text, code, n) == 0 && (text[n] == '\0' || text[n] == '/'))
            return i;
    }
    return 4;
}

bool ParseManifest(const SModPackage* package, SModInfo* info, char* error, size_t capacity)
{
    if (error && capacity)
        error[0] = '\0';
    // The helpers append at the record's counters and rely on them starting at 0. This also clears
    // m_pPackage, so a package pointer set before the call is lost.
    SDL_zerop(info);
    Copy(info->m_szRootPath, ModPackageRootPath(package));
    info->m_bIsArchive = ModPackageIsArchive(package) ? 1 : 0;
    info->m_iSchemaVersion = 1;
    uint64_t size = 0;
    if (!ModPackageFileSize(package, "mod.json", &size)) {
        Fail(error, capacity, "No mod.json");
        return false;
    }
    // Tested on the stored size, before the file is read into memory.
    if (size > kModManifestMax) {
        Fail(error, capacity, "mod.json is larger than 1 MB");
        return false;
    }
    size_t length = 0;
    char* text = reinterpret_cast<char*>(ModPackageReadFile(package, "mod.json", &length));
    if (!text) {
        Fail(error, capacity, "mod.json could not be read");
        return false;
    }
    SModJson* root = ModJsonParse(text, length);
    // The text is freed whether or not parsing worked; from here on only the tree is used.
    SDL_free(text);
    if (!root || root->m_uKind != MODJSON_OBJECT) {
        ModJsonFree(root);
        Fail(error, capacity, "mod.json is not a valid JSON object");
        return false;
    }
    Copy(info->m_szId, Text(root, "id"));
    const char* name = Text(root, "name");
    // The id stands in for a missing name, so a rejected record still has something to show.
    Copy(info->m_szName, *name ? name : info->m_szId);
    Copy(info->m_szVersion, ModJsonString(root, "version", "0.1.0"));
    Copy(info->m_szAuthor, ModJsonString(root, "author", "Unknown"));
    Copy(info->m_szDescription, Text(root, "description"));
    bool ok = true;
    // Tests the manifest's own name, since m_szName may already hold the id. The id check below
    // likewise reads the uncut text: a 70-character id would pass if only its first 63 characters
    // in m_szId were checked.
    if (!info->m_szId[0] || !*name) {
        Fail(error, capacity, "mod.json needs an \"id\" and a \"name\"");
        ok = false;
    } else if (!ModIdIsValid(Text(root, "id"))) {
        Fail(error, capacity, "Invalid id: use 1-63 of a-z 0-9 _ . - starting with a letter or digit");
        ok = false;
    } else {
        ok = ParseBody(package, root, info, error, capacity);
    }
    // Freed only after ParseBody, because `name` and the texts read there may point into the tree.
    ModJsonFree(root);
    return ok;
}
