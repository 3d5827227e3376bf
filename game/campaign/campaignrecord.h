// The campaign record of one profile as it is exchanged with the global store ("dataProfile") and
// the profile files: the profile header with one progress record per difficulty, each holding
// the statistics of every level and the list of available items. These are file layouts: every
// size and offset below is fixed.
#pragma once

#include <cstddef>
#include <cstdint>

// The statistics of one mission: 67 32-bit words named by their profile keys.
struct sStatStruct {
    uint32_t rating_score;
    uint32_t noise_rating;
    uint32_t violence_rating;
    uint32_t special_rating;
    uint32_t noise;
    uint32_t violence;
    uint32_t current_level;
    uint32_t shots_fired;
    uint32_t shots_hit;
    uint32_t shots_missed;
    uint32_t head_shots;
    uint32_t clean_kills;
    uint32_t target_clean_kills;
    uint32_t accident_kills;
    uint32_t alarms;
    uint32_t witnesses;
    uint32_t enemies_killed;
    uint32_t enemies_sedated;
    uint32_t enemies_wounded;
    uint32_t enemies_pushed_to_death;
    uint32_t policemen_killed;
    uint32_t policemen_wounded;
    uint32_t innocents_killed;
    uint32_t innocents_wounded;
    uint32_t vips_killed;
    uint32_t vips_wounded;
    uint32_t targets_sniped;
    uint32_t targets_killed;
    uint32_t targets_wounded;
    uint32_t fiberwire_kills;
    uint32_t close_combat_kills;
    int32_t preferred_weapon;
    uint32_t preferred_weapon_kills;
    uint32_t noisy_shots;
    uint32_t num_saves;
    uint32_t bodies_hidden;
    uint32_t disguises_used;
    uint32_t impersonations;
    uint32_t agency_pickups;
    uint32_t time;
    uint32_t money;
    uint32_t suit_left_on_level;
    int32_t target_killed_with[6];
    uint32_t main_target_number;
    uint32_t targets_poisoned;
    uint32_t frisk_failed;
    uint32_t ghost_failed;
    uint32_t bodies_found;
    uint32_t target_bodies_found;
    uint32_t sedated_bodies_found;
    uint32_t cover_blown;
    uint32_t blood_trails_found;
    uint32_t notoriety;
    uint32_t total_notoriety;
    uint32_t caught_on_tape;
    uint32_t bribes_bought;
    uint32_t custom_weapons_left_on_level;
    uint32_t custom_sniper_silenced;
    uint32_t custom_hardballer_silenced;
    uint32_t custom_sg_silenced;
    uint32_t custom_mg_silenced;
    uint32_t custom_smg_silenced;
};
static_assert(sizeof(sStatStruct) == 268);
static_assert(offsetof(sStatStruct, num_saves) == 34 * 4);
static_assert(offsetof(sStatStruct, money) == 40 * 4);
static_assert(offsetof(sStatStruct, target_killed_with) == 42 * 4);
static_assert(offsetof(sStatStruct, custom_sniper_silenced) == 62 * 4);

// Byte flags are bytes, not bool: a profile edited by hand may hold any value in them, and
// the level 0 statistics ask for exactly 1.
// One entry of the available items. An upgrade mask of kNoUpgradeMask means none was chosen yet.
struct sSuitcaseItem {
    static constexpr uint64_t kNoUpgradeMask = 0xFFFFFFFFu;

    int32_t item_type;
    int32_t num_ammo;
    uint64_t upgrade_mask;
    uint64_t upgrades_available;
    uint8_t in_suitcase;
    uint8_t reserved[7];
};
static_assert(sizeof(sSuitcaseItem) == 32);
static_assert(offsetof(sSuitcaseItem, upgrade_mask) == 8);
static_assert(offsetof(sSuitcaseItem, in_suitcase) == 24);

// The campaign progress of one difficulty.
struct sDifficultyRecord {
    static constexpr int kLevels = 13;
    static constexpr int kItems = 64;

    int64_t time;
    uint32_t completed_levels_flags;
    uint32_t unlocked_levels_flags;
    int8_t bought_intels[kLevels];
    uint8_t ingame_save;
    uint8_t enable_level_menu;
    uint8_t reserved0;
    int32_t last_completed_level;
    int32_t current_level;
    int32_t num_stats;
    int32_t num_suitcase_items;
    int32_t num_available_items;
    int32_t money;
    int32_t notoriety;
    int32_t next_scene_name_type;
    sStatStruct stats[kLevels];
    uint8_t reserved1[4];
    sSuitcaseItem available_items[kItems];
    uint8_t current_level_completed_before;
    uint8_t reserved2[3];
    sStatStruct last_completed_level_stats;
};
static_assert(sizeof(sDifficultyRecord) == 5872);
static_assert(offsetof(sDifficultyRecord, bought_intels) == 16);
static_assert(offsetof(sDifficultyRecord, last_completed_level) == 32);
static_assert(offsetof(sDifficultyRecord, next_scene_name_type) == 60);
static_assert(offsetof(sDifficultyRecord, stats) == 64);
static_assert(offsetof(sDifficultyRecord, available_items) == 3552);
static_assert(offsetof(sDifficultyRecord, current_level_completed_before) == 5600);
static_assert(offsetof(sDifficultyRecord, last_completed_level_stats) == 5604);

// One profile: its name, the four difficulties (0 rookie, 1 normal, 2 expert, 3 professional)
// and what the profile keeps besides (button re-assignments, game options).
struct sProfileHeader {
    static constexpr int kDifficulties = 4;
    static constexpr int kButtons = 32;
    static constexpr int kOptions = 32;

    struct sButton {
        int32_t device;
        int32_t control_id;
    };

    char profile_name[64];
    sDifficultyRecord difficulties[kDifficulties];
    uint32_t profile_slot;
    int32_t difficulty;
    uint8_t training_completed;
    uint8_t next_scene_hideout;
    char latest_savegame[128];
    uint8_t reserved0[2];
    sButton button_config[kButtons];
    int32_t options[kOptions];
    uint8_t reserved1[4];

    // Copies at most 63 characters and ends the name.
    void SetName(const char* name);
    // The game options object's values go into `options` and back.
    void SaveOptions();
    void LoadOptions();
};
static_assert(sizeof(sProfileHeader) == 24080);
static_assert(offsetof(sProfileHeader, difficulties) == 64);
static_assert(offsetof(sProfileHeader, profile_slot) == 23552);
static_assert(offsetof(sProfileHeader, difficulty) == 23556);
static_assert(offsetof(sProfileHeader, training_completed) == 23560);
static_assert(offsetof(sProfileHeader, latest_savegame) == 23562);
static_assert(offsetof(sProfileHeader, button_config) == 23692);
static_assert(offsetof(sProfileHeader, options) == 23948);
