// The rating rules. Every sum is taken in single precision in the order written, so that the
// scores land on the same side of each class boundary as the rules' own arithmetic does.
#include "game/campaign/ratingsystem.h"

#include "engine/scene/enginedatabase.h"
#include "engine/scene/textres.h"
#include "game/campaign/campaignrecord.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/items/tk3itemtype.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

#pragma clang fp contract(off)

const float ZRatingSystem::m_afRatingCalcIndex[kCalcIndexSize] = {
    0.0f,  1.0f,  1.5f,  2.0f,  2.5f,  3.0f,  3.25f, 3.5f,  3.75f, 4.0f,  4.13f, 4.25f,
    4.38f, 4.5f,  4.63f, 4.75f, 4.88f, 5.0f,  5.06f, 5.13f, 5.19f, 5.25f, 5.31f, 5.38f,
    5.44f, 5.5f,  5.56f, 5.63f, 5.69f, 5.75f, 5.81f, 5.88f, 5.94f, 6.0f};

namespace {

// Rows are the noise rating and columns the violence rating, both 0 to 6.
constexpr int32_t kTableMoney[7][7] = {
    {150000, 100000, 75000, 50000, 20000, 15000, 10000}, {100000, 75000, 50000, 25000, 15000, 10000, 5000},
    {75000, 50000, 25000, 15000, 10000, 5000, 1000},     {50000, 25000, 15000, 10000, 5000, 1000, 0},
    {20000, 15000, 10000, 5000, 1000, 0, 0},             {15000, 10000, 5000, 1000, 0, 0, 0},
    {10000, 5000, 1000, 0, 0, 0, 0}};
// Indexed directly by the special rating. Entry 0 only fills the place of "no special rating",
// which GetRatingMoney sends to the table above.
constexpr int32_t kSpecialMoney[ZRatingSystem::kSpecialRatings] = {
    0,      80000, 75000, 100000, 90000, 70000, 65000, 50000, 50000, 100000,
    80000,  50000, 100000, 55000, 40000, 55000, 60000, 65000, 55000, 80000};

// The class of a score: up to the next integer of score x 0.06.
uint32_t RatingClass(float score)
{
    // Only a score of exactly 0 gives class 0. A score of 20 gives 1.2 and so class 2, and the cap
    // of 100 gives 6, the last row or column of kTableMoney.
    return uint32_t(std::ceil(score * 0.06f));
}

// One rule of the special ratings that asks for a preferred weapon.
struct SWeaponRule {
    int weapon;
    int weapon2;  // a second kind of the same rule, or -1
    float share;  // of the humans, exceeded by the kills
    uint32_t lo, hi;  // noise range, inclusive
    uint32_t rating;
};

// The noise ranges of one weapon leave out a value between them: noise 40 fits neither fibre wire
// row and 45 neither pitchfork row, so those missions go on to the later rules.
constexpr SWeaponRule kCloseRules[] = {
    {CC_FiberWire_01, -1, 0.5f, 0, 39, 4},          {CC_FiberWire_01, -1, 0.5f, 41, 0xFFFFFFFFu, 5},
    {CC_Knife_Bowie_01, -1, 0.65f, 21, 64, 8},      {CC_Knife_Kitchen_01, -1, 0.65f, 21, 79, 7},
    {CC_Sword_Marine_01, -1, 0.75f, 21, 69, 11},    {CC_HedgeCutter_01, CC_HedgeCutter_Used_01, 0.65f, 21, 79, 6},
    {CC_Pitchfork_01, -1, 0.65f, 16, 44, 9},        {CC_Pitchfork_01, -1, 0.65f, 46, 79, 10},
};
constexpr SWeaponRule kToolRules[] = {
    {CC_BaseballBat_01, CC_BaseballBat_Used_01, 0.75f, 26, 79, 18},
    {CC_FireExtinguisher_01, CC_FireExtinguisher_Used_01, 0.65f, 21, 69, 15},
    {CC_NailFile_01, -1, 0.65f, 16, 54, 17},
    {CC_PickAxe_01, CC_PickAxe_Used_01, 0.75f, 31, 84, 13},
    {CC_StunGun_01, -1, 0.75f, 16, 64, 19},
    {CC_Hammer_01, CC_Hammer_Used_01, 0.75f, 21, 74, 14},
    {CC_Screwdriver_01, CC_Screwdriver_Used_01, 0.65f, 21, 59, 16},
};

template <size_t N>
uint32_t WeaponRule(const SWeaponRule (&rules)[N], int pw, float pk, float humans, uint32_t n)
{
    // The first row that fits wins. The share must be exceeded, not met: with 20 humans and a
    // share of 0.5, 10 kills fail and 11 pass. The test on weapon2 keeps a preferred weapon of -1
    // from matching the rows that have no second kind.
    for (const SWeaponRule& r : rules)
        if ((pw == r.weapon || (r.weapon2 >= 0 && pw == r.weapon2)) && pk > r.share * humans && n >= r.lo && n <= r.hi)
            return r.rating;
    return 0;
}

uint32_t LevelControlKills(int kind, void* context)
{
    // `context` must be the level control; a plain function pointer cannot carry it otherwise.
    return static_cast<const ZTK3LevelControl*>(context)->GetWeaponKills(kind);
}

}  // namespace

float ZRatingSystem::CalcStatForRating(uint32_t count, float weight)
{
    // Counts above 33 would read past the table, so they cost the same as 33.
    return m_afRatingCalcIndex[count < 33u ? count : 33u] * weight;
}

uint32_t ZRatingSystem::CalculateRating(sStatStruct* s) const
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    const int difficulty = game ? game->GetDifficulty() : 0;
    uint32_t bodies = s->bodies_found;
    // Found bodies of targets count only from difficulty 2 up, and they join the other bodies
    // before the lookup, so both share one flattening curve.
    if (difficulty >= 2)
        bodies += s->target_bodies_found;
    float noise = CalcStatForRating(s->frisk_failed, 6.0f);
    noise = noise + CalcStatForRating(s->cover_blown, 6.0f);
    noise = noise + CalcStatForRating(bodies, 6.0f);
    noise = noise + CalcStatForRating(s->sedated_bodies_found, 6.0f);
    noise = noise + CalcStatForRating(s->witnesses, 8.0f);
    noise = noise + CalcStatForRating(s->caught_on_tape, 10.0f);
    if (difficulty == 3) {
        // A flat 5 points however many weapons were left, unlike the counted items above.
        if (s->custom_weapons_left_on_level != 0)
            noise = noise + 5.0f;
        if (s->suit_left_on_level != 0)
            noise = noise + 5.0f;
    }
    // The cap comes before the class and the score. It keeps the class within 6 and the factor 100
    // - noise from going negative; two negative factors would multiply to a good score.
    if (noise > 100.0f)
        noise = 100.0f;
    // The record keeps the whole part, while the class is taken from the unrounded value.
    s->noise = uint32_t(noise);
    s->noise_rating = RatingClass(noise);

    float violence = CalcStatForRating(s->innocents_killed, 12.0f);
    violence = violence + CalcStatForRating(s->innocents_wounded, 6.0f);
    violence = violence + CalcStatForRating(s->enemies_killed, 6.0f);
    violence = violence + CalcStatForRating(s->enemies_wounded, 3.0f);
    violence = violence + CalcStatForRating(s->policemen_killed, 9.0f);
    violence = violence + CalcStatForRating(s->policemen_wounded, 5.0f);
    if (violence > 100.0f)
        violence = 100.0f;
    s->violence = uint32_t(violence);
    s->violence_rating = RatingClass(violence);

    // Ranges from 0 to 10,000. One blown cover (noise 6) and one innocent killed (violence 12)
    // give 94 x 88 = 8272.
    const float score = (100.0f - noise) * (100.0f - violence);
    s->rating_score = uint32_t(score);
    return s->rating_score;
}

uint32_t ZRatingSystem::CalculateSpecialRating(sStatStruct* s) const
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ZTK3LevelControl* level = game ? game->GetLevelControl() : nullptr;
    // Without a level the kill counts read 0, so the sniper and syringe rules cannot hold.
    if (!level)
        return CalculateSpecialRating(s, 0, nullptr, nullptr);
    return CalculateSpecialRating(s, level->m_iActorCount, &LevelControlKills, level);
}

uint32_t ZRatingSystem::CalculateSpecialRating(sStatStruct* s, uint32_t humans,
                                               uint32_t (*kills)(int, void*), void* context) const
{
    const auto killsOf = [&](int kind) { return kills ? kills(kind, context) : 0u; };
    const float h = float(humans);
    const int pw = s->preferred_weapon;
    const float pk = float(s->preferred_weapon_kills);
    // CalculateRating must have filled the noise for this record first, since each rule tests it.
    const uint32_t n = s->noise;
    uint32_t rating = 0;
    const uint32_t sniper = killsOf(Custom_SniperRifle) + killsOf(Sniper) + killsOf(SniperRifle_Browning_01) +
                            killsOf(SniperRifle_Dragunov_01) + killsOf(SniperRifle_SakoTRG_01);
    const uint32_t syringes = killsOf(CC_Syringe_Anastetic_01) + killsOf(CC_Syringe_HeartAttack_01) +
                              killsOf(CC_Syringe_Laxative_01) + killsOf(CC_Syringe_Poison_01);
    // The chain's order is the priority when several styles fit. The sniper, accident and syringe
    // rules look at totals and ignore the preferred weapon; the others require it.
    if (pw == Gun_NailGun_01 && pk > 0.8f * h && n >= 21 && n <= 79)
        rating = 1;
    else if (float(sniper) > 0.5f * h && n >= 31 && n <= 79)
        rating = 2;
    else if (float(s->accident_kills) > 0.5f * h && n >= 21 && n <= 69)
        rating = 3;
    else if ((rating = WeaponRule(kCloseRules, pw, pk, h, n)) != 0) {
    } else if (float(syringes) > 0.65f * h && n >= 16 && n <= 54)
        rating = 12;
    else
        rating = WeaponRule(kToolRules, pw, pk, h, n);
    // When no rule holds, the value already in the record stays and is returned.
    if (rating != 0)
        s->special_rating = rating;
    return s->special_rating;
}

const char* ZRatingSystem::GetRatingName(uint32_t violenceRating, uint32_t noiseRating, uint32_t specialRating) const
{
    char key[96];
    // A special rating replaces the grid name. In the grid key violence comes first, so violence 1
    // and noise 2 read "1x2", the reverse of the money table's index order.
    if (specialRating != 0)
        SDL_snprintf(key, sizeof key, "NewsPaper/Statistics/Rating/SpecialRating%u", specialRating);
    else
        SDL_snprintf(key, sizeof key, "NewsPaper/Statistics/Rating/%ux%u", violenceRating, noiseRating);
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    const char* text = texts ? texts->GetResourceText(key) : nullptr;
    return text ? text : "** ERROR **";
}

int32_t ZRatingSystem::GetRatingMoney(uint32_t violenceRating, uint32_t noiseRating, uint32_t specialRating) const
{
    // A special rating outside the table pays 0 and does not fall back to the grid.
    if (specialRating != 0)
        return specialRating < uint32_t(kSpecialRatings) ? kSpecialMoney[specialRating] : 0;
    if (noiseRating > 6 || violenceRating > 6)
        return 0;
    return kTableMoney[noiseRating][violenceRating];
}
