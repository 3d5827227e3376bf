/*
 * Converts the campaign record to and from the members of a profile document. Writing goes from
 * WriteProfileHeaderFields down through one object per difficulty to its statistics and items, and
 * a failed allocation at any depth comes back up as false or null. Reading mirrors that path but
 * is lenient: once the document has a profile name, wrong or absent parts fall back to defaults
 * and many numbers are clamped to a range. Statistics are handled as a flat run of 32-bit words
 * matched to a key table by position, so the record layout, the table and the clamp list have to
 * change together.
 */
#include "game/campaign/saves/profilefields.h"

#include "game/campaign/saves/profilevalues.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

namespace {

// The words 42 to 47 (42 + 6 = 48 is the next one) share one key, so the five table entries after
// it are null and must not be used as keys.
constexpr int kStatWords = 67;
constexpr int kKilledWithFirst = 42;
constexpr int kKilledWithCount = 6;

// The statistics keys by record word; words 42 to 47 are the array "target_killed_with".
const char* const kStatKeys[kStatWords] = {
    "rating_score", "noise_rating", "violence_rating", "special_rating", "noise", "violence",
    "current_level", "shots_fired", "shots_hit", "shots_missed", "head_shots", "clean_kills",
    "target_clean_kills", "accident_kills", "alarms", "witnesses", "enemies_killed", "enemies_sedated",
    "enemies_wounded", "enemies_pushed_to_death", "policemen_killed", "policemen_wounded",
    "innocents_killed", "innocents_wounded", "vips_killed", "vips_wounded", "targets_sniped",
    "targets_killed", "targets_wounded", "fiberwire_kills", "close_combat_kills", "preferred_weapon",
    "preferred_weapon_kills", "noisy_shots", "num_saves", "bodies_hidden", "disguises_used",
    "impersonations", "agency_pickups", "time", "money", "suit_left_on_level", "target_killed_with",
    nullptr, nullptr, nullptr, nullptr, nullptr, "main_target_number", "targets_poisoned", "frisk_failed",
    "ghost_failed", "bodies_found", "target_bodies_found", "sedated_bodies_found", "cover_blown",
    "blood_trails_found", "notoriety", "total_notoriety", "caught_on_tape", "bribes_bought",
    "custom_weapons_left_on_level", "custom_sniper_silenced", "custom_hardballer_silenced",
    "custom_sg_silenced", "custom_mg_silenced", "custom_smg_silenced"};

// This word is special in both directions: StatToJson writes it signed, and ClampOf limits it on
// reading.
constexpr int kPreferredWeapon = 31;

// Words read as clamped int32: noise, violence and special rating, level, preferred weapon.
bool ClampOf(int word, int32_t& hi)
{
    switch (word) {
    case 1:
    case 2: hi = 6; return true;
    case 3: hi = 19; return true;
    case 6: hi = 12; return true;
    case kPreferredWeapon: hi = 320; return true;
    default: return false;
    }
}

// The position is the difficulty index. DifficultyToJson indexes this table without a clamp, so
// sProfileHeader::kDifficulties must not exceed 4.
const char* const kDifficultyNames[4] = {"rookie", "normal", "expert", "professional"};

// Sets a member; on failure the value is freed and the result is false.
bool Set(SModJson* object, const char* key, SModJson* value)
{
    // Set owns `value` from the call on, whatever the result, so a caller must not free it
    // afterwards. A null value counts as a failure, which is why a constructor's result can be
    // passed in directly without a test of its own.
    if (value && ModJsonObjectSet(object, key, value))
        return true;
    ModJsonFree(value);
    return false;
}

// Has the same ownership rule as Set: the value belongs to the array or is freed.
bool Push(SModJson* array, SModJson* value)
{
    if (value && ModJsonArrayPush(array, value))
        return true;
    ModJsonFree(value);
    return false;
}

void CopyText(char* out, size_t size, const char* text)
{
    SDL_strlcpy(out, text, size);
}

SModJson* ItemToJson(const sSuitcaseItem& item)
{
    SModJson* o = ModJsonNewObject();
    if (!o)
        return nullptr;
    bool ok = Set(o, "item_type", ModJsonNewNumber(item.item_type));
    ok = ok && Set(o, "num_ammo", ModJsonNewNumber(item.num_ammo));
    // Both 64-bit masks go through the hex form because a JSON number is held as a double here,
    // which is exact only up to 53 bits: 9007199254740993 would come back as 9007199254740992.
    ok = ok && Set(o, "upgrade_mask", JsonNewU64Hex(item.upgrade_mask));
    ok = ok && Set(o, "upgrades_available", JsonNewU64Hex(item.upgrades_available));
    ok = ok && Set(o, "in_suitcase", ModJsonNewBool(item.in_suitcase != 0));
    if (!ok) {
        ModJsonFree(o);
        return nullptr;
    }
    return o;
}

// The "difficulty" name written here is not read back; DifficultyFromJson gets its record by the
// position in the "difficulties" array, so that order must be kept.
SModJson* DifficultyToJson(const sDifficultyRecord& d, int index)
{
    SModJson* o = ModJsonNewObject();
    if (!o)
        return nullptr;
    bool ok = Set(o, "difficulty", ModJsonNewString(kDifficultyNames[index]));
    ok = ok && Set(o, "time", JsonNewI64Dec(d.time));
    // Flags are written as signed numbers and read through JsonReadI32, so a set top bit survives:
    // 0x80000000 is stored as -2147483648 and cast back. Both sides must keep the same signedness.
    ok = ok && Set(o, "completed_levels_flags", ModJsonNewNumber(int32_t(d.completed_levels_flags)));
    ok = ok && Set(o, "unlocked_levels_flags", ModJsonNewNumber(int32_t(d.unlocked_levels_flags)));
    SModJson* intels = ModJsonNewArray();
    // If the array could not be made, the loop is skipped with `ok` still true, and Set then
    // reports the failure because its value is null. The other arrays below work the same way.
    for (int i = 0; ok && intels && i < sDifficultyRecord::kLevels; ++i)
        ok = Push(intels, ModJsonNewNumber(d.bought_intels[i]));
    ok = ok && Set(o, "bought_intels", intels);
    ok = ok && Set(o, "ingame_save", ModJsonNewBool(d.ingame_save != 0));
    ok = ok && Set(o, "enable_level_menu", ModJsonNewBool(d.enable_level_menu != 0));
    ok = ok && Set(o, "last_completed_level", ModJsonNewNumber(d.last_completed_level));
    ok = ok && Set(o, "current_level", ModJsonNewNumber(d.current_level));
    ok = ok && Set(o, "num_stats", ModJsonNewNumber(d.num_stats));
    ok = ok && Set(o, "num_suitcase_items", ModJsonNewNumber(d.num_suitcase_items));
    ok = ok && Set(o, "num_available_items", ModJsonNewNumber(d.num_available_items));
    // Money and notoriety use the unsigned form and are read with JsonReadU32: -1 is stored as
    // 4294967295 and cast back to -1.
    ok = ok && Set(o, "money", ModJsonNewNumber(uint32_t(d.money)));
    ok = ok && Set(o, "notoriety", ModJsonNewNumber(uint32_t(d.notoriety)));
    ok = ok && Set(o, "next_scene_name_type", ModJsonNewNumber(d.next_scene_name_type));
    ok = ok && Set(o, "current_level_completed_before", ModJsonNewBool(d.current_level_completed_before != 0));
    SModJson* stats = ok ? ModJsonNewArray() : nullptr;
    for (int i = 0; ok && stats && i < sDifficultyRecord::kLevels; ++i)
        ok = Push(stats, StatToJson(d.stats[i]));
    ok = ok && Set(o, "stats", stats);
    ok = ok && Set(o, "last_completed_level_stats", StatToJson(d.last_completed_level_stats));
    SModJson* items = ok ? ModJsonNewArray() : nullptr;
    // The member above keeps the count as it stands in the record, while the loop needs one inside
    // the array: -1 writes no items, and a count above kItems writes kItems.
    int count = d.num_available_items;
    count = count < 0 ? 0 : count > sDifficultyRecord::kItems ? sDifficultyRecord::kItems : count;
    for (int i = 0; ok && items && i < count; ++i)
        ok = Push(items, ItemToJson(d.available_items[i]));
    ok = ok && Set(o, "available_items", items);
    if (!ok) {
        ModJsonFree(o);
        return nullptr;
    }
    return o;
}

void ItemFromJson(const SModJson* o, sSuitcaseItem& item)
{
    item.item_type = JsonMemberI32(o, "item_type", 0, 320);
    item.num_ammo = JsonReadI32(ModJsonGet(o, "num_ammo"));
    item.upgrade_mask = JsonReadU64(ModJsonGet(o, "upgrade_mask"));
    item.upgrades_available = JsonReadU64(ModJsonGet(o, "upgrades_available"));
    item.in_suitcase = JsonReadBool(ModJsonGet(o, "in_suitcase"));
}

// Null stands for a missing array, a value of another kind and an index past the end alike.
// Readers can therefore loop over the record's fixed sizes: a short array leaves the rest at
// defaults, and surplus entries are ignored.
const SModJson* ArrayItem(const SModJson* array, uint32_t i)
{
    if (!array || array->m_uKind != MODJSON_ARRAY || i >= array->m_uCount)
        return nullptr;
    return array->m_ppItems[i];
}

bool IsObject(const SModJson* node)
{
    return node && node->m_uKind == MODJSON_OBJECT;
}

// Expects a zeroed record, as ReadHeader provides: intels that are not numbers and items that are
// not objects are skipped, not cleared, so old contents would remain.
void DifficultyFromJson(const SModJson* o, sDifficultyRecord& d)
{
    d.time = JsonReadI64(ModJsonGet(o, "time"));
    d.completed_levels_flags = uint32_t(JsonReadI32(ModJsonGet(o, "completed_levels_flags")));
    d.unlocked_levels_flags = uint32_t(JsonReadI32(ModJsonGet(o, "unlocked_levels_flags")));
    const SModJson* intels = ModJsonGet(o, "bought_intels");
    for (uint32_t i = 0; i < uint32_t(sDifficultyRecord::kLevels); ++i) {
        const SModJson* v = ArrayItem(intels, i);
        if (v && v->m_uKind == MODJSON_NUMBER) {
            const int32_t n = JsonReadI32(v);
            // Clamped before the narrowing cast, so 200 becomes 127 and does not wrap to -56.
            d.bought_intels[i] = int8_t(n < -128 ? -128 : n > 127 ? 127 : n);
        }
    }
    d.ingame_save = JsonReadBool(ModJsonGet(o, "ingame_save"));
    d.enable_level_menu = JsonReadBool(ModJsonGet(o, "enable_level_menu"));
    d.last_completed_level = JsonMemberI32(o, "last_completed_level", -1, 12);
    d.current_level = JsonMemberI32(o, "current_level", 0, 12);
    d.num_stats = JsonMemberI32(o, "num_stats", 0, 13);
    d.num_suitcase_items = JsonMemberI32(o, "num_suitcase_items", 0, 64);
    d.num_available_items = JsonMemberI32(o, "num_available_items", 0, 64);
    d.money = int32_t(JsonReadU32(ModJsonGet(o, "money")));
    d.notoriety = int32_t(JsonReadU32(ModJsonGet(o, "notoriety")));
    d.next_scene_name_type = JsonMemberI32(o, "next_scene_name_type", 0, 10);
    d.current_level_completed_before = JsonReadBool(ModJsonGet(o, "current_level_completed_before"));
    const SModJson* stats = ModJsonGet(o, "stats");
    // StatFromJson is called for absent entries too, since it clears the record when it gets no
    // object.
    for (uint32_t i = 0; i < uint32_t(sDifficultyRecord::kLevels); ++i)
        StatFromJson(ArrayItem(stats, i), d.stats[i]);
    StatFromJson(ModJsonGet(o, "last_completed_level_stats"), d.last_completed_level_stats);
    const SModJson* items = ModJsonGet(o, "available_items");
    for (uint32_t i = 0; i < uint32_t(sDifficultyRecord::kItems); ++i) {
        const SModJson* item = ArrayItem(items, i);
        if (IsObject(item))
            ItemFromJson(item, d.available_items[i]);
    }
}

// A button member: -1 unless a number (clamped, NaN and infinity -1) or a string (parsed).
int32_t ButtonValue(const SModJson* v)
{
    // -1 is also what ReadHeader presets in each pair, so a missing member and a missing pair read
    // alike.
    if (!v)
        return -1;
    if (v->m_uKind == MODJSON_NUMBER)
        return std::isfinite(v->m_dNumber) ? JsonReadI32(v) : -1;
    if (v->m_uKind == MODJSON_STRING)
        return JsonReadI32(v);
    return -1;
}

}  // namespace

const char* ProfileDifficultyName(int difficulty)
{
    return kDifficultyNames[difficulty < 0 ? 0 : difficulty > 3 ? 3 : difficulty];
}

SModJson* StatToJson(const sStatStruct& record)
{
    uint32_t words[kStatWords];
    // Copies the record as raw words, so sStatStruct must hold at least 67 32-bit words in the
    // order of kStatKeys; moving a field would store it under another key.
    std::memcpy(words, &record, sizeof words);
    SModJson* o = ModJsonNewObject();
    if (!o)
        return nullptr;
    bool zero = true;
    for (uint32_t w : words)
        zero = zero && w == 0;
    // An unused record stays an empty object instead of 62 keys.
    if (zero)
        return o;
    bool ok = true;
    for (int i = 0; ok && i < kStatWords; ++i) {
        if (i == kKilledWithFirst) {
            SModJson* a = ModJsonNewArray();
            for (int k = 0; ok && a && k < kKilledWithCount; ++k)
                ok = Push(a, ModJsonNewNumber(int32_t(words[i + k])));
            ok = ok && Set(o, kStatKeys[i], a);
            // Together with the loop's own step this moves from 42 to 48, past the null keys.
            i += kKilledWithCount - 1;
            continue;
        }
        // Without the signed cast a stored -1 would be written as 4294967295; the other words are
        // written unsigned.
        const double v = i == kPreferredWeapon ? double(int32_t(words[i])) : double(words[i]);
        ok = Set(o, kStatKeys[i], ModJsonNewNumber(v));
    }
    if (!ok) {
        ModJsonFree(o);
        return nullptr;
    }
    return o;
}

// The words start at zero and are copied out in every case, so a null or non-object input clears
// the record's words instead of leaving them.
void StatFromJson(const SModJson* object, sStatStruct& record)
{
    uint32_t words[kStatWords] = {};
    if (IsObject(object)) {
        for (int i = 0; i < kStatWords; ++i) {
            if (i == kKilledWithFirst) {
                const SModJson* a = ModJsonGet(object, kStatKeys[i]);
                for (int k = 0; k < kKilledWithCount; ++k) {
                    const SModJson* v = ArrayItem(a, uint32_t(k));
                    if (v && v->m_uKind == MODJSON_NUMBER) {
                        const int32_t n = JsonReadI32(v);
                        // Each entry is limited to 0..320 like the preferred weapon: 400 becomes
                        // 320 and -5 becomes 0. Entries that are not numbers stay 0.
                        words[i + k] = uint32_t(n < 0 ? 0 : n > 320 ? 320 : n);
                    }
                }
                i += kKilledWithCount - 1;
                continue;
            }
            int32_t hi = 0;
            // Words with a limit are read signed and kept in 0..hi, so a noise rating of 9 becomes
            // 6; the others go through the unsigned 32-bit read.
            if (ClampOf(i, hi))
                words[i] = uint32_t(JsonMemberI32(object, kStatKeys[i], 0, hi));
            else
                words[i] = JsonReadU32(ModJsonGet(object, kStatKeys[i]));
        }
    }
    std::memcpy(&record, words, sizeof words);
}

// Members are set one after another with no undo, so after false the document may mix old and new
// values and must be dropped, as SaveProfileWriteHeader does.
bool WriteProfileHeaderFields(SModJson* document, const sProfileHeader& header)
{
    if (!IsObject(document))
        return false;
    char name[sizeof header.profile_name];
    CopyText(name, sizeof name, header.profile_name);
    char latest[sizeof header.latest_savegame];
    CopyText(latest, sizeof latest, header.latest_savegame);
    bool ok = Set(document, "schema_version", ModJsonNewNumber(kProfileSchemaVersion));
    ok = ok && Set(document, "profile_name", ModJsonNewString(name));
    ok = ok && Set(document, "difficulty", ModJsonNewNumber(header.difficulty));
    // The name comes from the clamped index while the number above is written as it is; only the
    // number is read back.
    ok = ok && Set(document, "difficulty_name", ModJsonNewString(ProfileDifficultyName(header.difficulty)));
    ok = ok && Set(document, "training_completed", ModJsonNewBool(header.training_completed != 0));
    ok = ok && Set(document, "next_scene_hideout", ModJsonNewBool(header.next_scene_hideout != 0));
    ok = ok && Set(document, "latest_savegame", ModJsonNewString(latest));
    SModJson* difficulties = ok ? ModJsonNewArray() : nullptr;
    for (int i = 0; ok && difficulties && i < sProfileHeader::kDifficulties; ++i)
        ok = Push(difficulties, DifficultyToJson(header.difficulties[i], i));
    ok = ok && Set(document, "difficulties", difficulties);
    SModJson* buttons = ok ? ModJsonNewArray() : nullptr;
    for (int i = 0; ok && buttons && i < sProfileHeader::kButtons; ++i) {
        SModJson* pair = ModJsonNewObject();
        ok = pair && Set(pair, "device", ModJsonNewNumber(header.button_config[i].device)) &&
             Set(pair, "control_id", ModJsonNewNumber(header.button_config[i].control_id));
        // A half-built pair is still ours to free. Once complete it goes to Push, which frees it
        // on failure, so it must not be freed here as well.
        if (!ok)
            ModJsonFree(pair);
        else
            ok = Push(buttons, pair);
    }
    ok = ok && Set(document, "button_config", buttons);
    SModJson* options = ok ? ModJsonNewArray() : nullptr;
    for (int i = 0; ok && options && i < sProfileHeader::kOptions; ++i)
        ok = Push(options, ModJsonNewNumber(header.options[i]));
    ok = ok && Set(document, "options", options);
    return ok;
}

namespace {

// Declared ahead so that both public readers can share the one body below; they differ only in
// `logNewer`.
bool ReadHeader(const SModJson* document, sProfileHeader& header, bool logNewer);

}  // namespace

bool ReadProfileHeaderFields(const SModJson* document, sProfileHeader& header)
{
    return ReadHeader(document, header, true);
}

bool ReadProfileHeaderFieldsQuietly(const SModJson* document, sProfileHeader& header)
{
    return ReadHeader(document, header, false);
}

namespace {

bool ReadHeader(const SModJson* document, sProfileHeader& header, bool logNewer)
{
    if (!IsObject(document))
        return false;
    const char* name = JsonReadText(ModJsonGet(document, "profile_name"));
    if (!name[0])
        return false;
    // Comes after the two refusals, which is what leaves the caller's header untouched on false.
    // The zeros are also the defaults for difficulties, items and options that the document lacks.
    std::memset(&header, 0, sizeof header);
    for (sProfileHeader::sButton& b : header.button_config)
        b = {-1, -1};
    CopyText(header.profile_name, sizeof header.profile_name, name);
    const SModJson* schema = ModJsonGet(document, "schema_version");
    // A newer schema is only logged, and the known fields are still loaded; it is
    // LoadOrCreateProfileDoc that refuses to hand such a document to a writer. The check for a
    // finite number comes before the comparison.
    if (logNewer && schema && schema->m_uKind == MODJSON_NUMBER && std::isfinite(schema->m_dNumber) &&
        schema->m_dNumber > kProfileSchemaVersion)
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                     "save: profile \"%s\" schema_version %d is newer than supported version %d; loading known fields "
                     "read-only",
                     header.profile_name, JsonReadI32(schema), kProfileSchemaVersion);
    header.difficulty = JsonMemberI32(document, "difficulty", 0, 3);
    header.training_completed = JsonReadBool(ModJsonGet(document, "training_completed"));
    header.next_scene_hideout = JsonReadBool(ModJsonGet(document, "next_scene_hideout"));
    CopyText(header.latest_savegame, sizeof header.latest_savegame,
             JsonReadText(ModJsonGet(document, "latest_savegame")));
    const SModJson* difficulties = ModJsonGet(document, "difficulties");
    for (uint32_t i = 0; i < uint32_t(sProfileHeader::kDifficulties); ++i) {
        const SModJson* d = ArrayItem(difficulties, i);
        if (IsObject(d))
            DifficultyFromJson(d, header.difficulties[i]);
    }
    const SModJson* buttons = ModJsonGet(document, "button_config");
    // Detects a full table in which each pair is 0/0 and resets it to -1 below, as if no buttons
    // were stored. One pair such as 0/30, or one entry that is not an object and so keeps its -1,
    // clears the flag, and then the zeros of the other pairs are kept.
    bool allZero = buttons && buttons->m_uKind == MODJSON_ARRAY && buttons->m_uCount >= uint32_t(sProfileHeader::kButtons);
    for (uint32_t i = 0; i < uint32_t(sProfileHeader::kButtons); ++i) {
        const SModJson* pair = ArrayItem(buttons, i);
        if (IsObject(pair)) {
            header.button_config[i].device = ButtonValue(ModJsonGet(pair, "device"));
            header.button_config[i].control_id = ButtonValue(ModJsonGet(pair, "control_id"));
        }
        allZero = allZero && header.button_config[i].device == 0 && header.button_config[i].control_id == 0;
    }
    if (allZero)
        for (sProfileHeader::sButton& b : header.button_config)
            b = {-1, -1};
    const SModJson* options = ModJsonGet(document, "options");
    for (uint32_t i = 0; i < uint32_t(sProfileHeader::kOptions); ++i) {
        const SModJson* v = ArrayItem(options, i);
        if (v && v->m_uKind == MODJSON_NUMBER)
            header.options[i] = JsonReadI32(v);
    }
    return true;
}

}  // namespace
