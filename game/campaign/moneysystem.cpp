/*
 * Loads the price table from XML and answers money questions from it. Both loaders run the same
 * reader, whose startElement writes straight into m_Prices, so the order of elements matters:
 * objective rewards and upgrade prices go to the level or tier selected before them. The
 * calculations leave the table unchanged and combine it with the mission statistics, the campaign
 * record and the briefing control.
 */
#include "game/campaign/moneysystem.h"

#include "game/campaign/levellinking.h"
#include "game/campaign/rulefiles.h"
#include "game/campaign/tk3briefingcontrol.h"

#include <SDL3/SDL_log.h>

#include <cstring>
#include <vector>

namespace {

struct SMoneyPrice {
    const char* name;
    size_t offset;
};

// One token gives both the element name and the field offset, so renaming a field of sPricesStruct
// also changes the element read from the file. ExtraBriefing, for example, becomes its own name
// with offset 352 (88 words of 4 bytes).
#define KVN_PRICE(name) {#name, offsetof(sPricesStruct, name)}
constexpr SMoneyPrice kMoneyPrices[] = {
    KVN_PRICE(ExtraBriefing),        KVN_PRICE(AdditionalInfo),       KVN_PRICE(PlaceClothbundle),
    KVN_PRICE(PlaceHandgun),         KVN_PRICE(PlaceSilencedHandgun), KVN_PRICE(PlaceSMG),
    KVN_PRICE(PlaceExtraSyringes),   KVN_PRICE(DisablingAlarms),      KVN_PRICE(GuardsNotFrisking),
    KVN_PRICE(RetrieveWeapons),      KVN_PRICE(ReplacementSuit),      KVN_PRICE(InnocentDamageControl),
    KVN_PRICE(PoliceDamageControl),  KVN_PRICE(RetrieveVideotapes),   KVN_PRICE(BribeInnocent),
    KVN_PRICE(BribePolice),          KVN_PRICE(NewIdentity),
};
#undef KVN_PRICE

// Counts are charged at most this many.
constexpr uint32_t kMaxChargedKills = 20;

// Widened before multiplying: 20 kills at 200000000 make 4000000000, which 32 signed bits can't
// hold.
int32_t MoneyCharge(uint32_t count, int32_t price)
{
    return RuleClampToInt32(int64_t(count) * int64_t(price));
}

}  // namespace

bool ZMoneySystemXMLReader::XMLParse(char* text, int length)
{
    if (!text || length <= 0)
        return false;
    RuleTextBlankDeclaration(text, length);
    return XML_Parse(text, length, 0);
}

void ZMoneySystemXMLReader::startElement(const char* name, const char** attributes)
{
    if (!name || !attributes)
        return;
    // The selection lasts until the next "Level" element, since nothing resets it when the element
    // closes.
    if (std::strcmp(name, "Level") == 0) {
        m_iLevel = ZLevelLinking::LevelNameToNum(GetAttr(attributes, "name"));
        return;
    }
    if (std::strcmp(name, "Objective") == 0) {
        const int32_t number = RuleTextInt(GetAttr(attributes, "number"));
        // Both indices are checked before the write, as they come from the file. Objective 3 of
        // level 2 lands in ObjectiveRewards[2][2]; a reward without a valid level is ignored.
        if (m_iLevel >= 0 && m_iLevel < sPricesStruct::kLevels && number >= 1 && number <= sPricesStruct::kObjectives)
            m_pPrices->ObjectiveRewards[m_iLevel][number - 1] = RuleTextInt(GetAttr(attributes, "reward"));
        return;
    }
    if (std::strcmp(name, "Tier") == 0) {
        const char* number = GetAttr(attributes, "number");
        // A missing number drops the selection, while a number outside 1 to 5 leaves the earlier
        // one in place.
        if (!number) {
            m_iTier = -1;
            return;
        }
        const int32_t n = RuleTextInt(number);
        if (n < 1 || n > sPricesStruct::kTiers)
            return;
        m_iTier = n - 1;
        m_pPrices->TierThresholds[m_iTier] = RuleTextDecimalToInt(GetAttr(attributes, "value"));
        return;
    }
    if (std::strcmp(name, "UpgradePrice") == 0) {
        if (m_iTier >= 0 && m_iTier < sPricesStruct::kTiers)
            m_pPrices->UpgradePrices[m_iTier] = RuleTextDecimalToInt(GetAttr(attributes, "value"));
        return;
    }
    // Reached only by names not handled above; a name that is not in the table is ignored.
    for (const SMoneyPrice& price : kMoneyPrices) {
        if (std::strcmp(price.name, name) == 0) {
            const int32_t value = RuleTextDecimalToInt(GetAttr(attributes, "value"));
            std::memcpy(reinterpret_cast<unsigned char*>(m_pPrices) + price.offset, &value, sizeof value);
            return;
        }
    }
}

bool ZMoneySystem::LoadSettingsText(const char* text, size_t length)
{
    // The size limit also guards the narrowing of length to int in the parse call.
    if (!text || length == 0 || length > size_t(kRuleFileMaxSize))
        return false;
    // The reader changes the text it parses and needs its end marked.
    std::vector<char> buffer(text, text + length);
    buffer.push_back('\0');
    ZMoneySystemXMLReader reader(&m_Prices);
    return reader.XMLParse(buffer.data(), int(length));
}

bool ZMoneySystem::LoadSettings()
{
    std::vector<char> text;
    const int32_t length = RuleFileRead(kFileName, text);
    if (length <= 0)
        return false;
    ZMoneySystemXMLReader reader(&m_Prices);
    // A syntax error is logged but still returns true: values written before the error stay, and
    // the remaining fields keep what they held.
    if (!reader.XMLParse(text.data(), length))
        SDL_Log("campaign: %s: syntax error; the rest of the file is not read", kFileName);
    return true;
}

// A hidden objective still exists: it pays when it is completed.
int ZMoneySystem::CalculateObjectiveMoney(const sStatStruct* statistics) const
{
    if (!statistics || !m_pBriefing)
        return 0;
    const uint32_t level = statistics->current_level;
    if (level >= uint32_t(sPricesStruct::kLevels) || !m_pBriefing->ObjectiveExists(1, int(level), true))
        return 0;
    const uint8_t completed = m_pBriefing->m_lObjectiveCompletedFlags;
    int64_t money = 0;
    for (int k = 1; k <= sPricesStruct::kObjectives; ++k) {
        // The first missing objective ends the sum. With objectives 1 and 3 completed for 1000 and
        // 2000, the result is 3000 if the level has objective 2, but 1000 if it doesn't, even
        // though the flag for 3 is set.
        if (k > 1 && !m_pBriefing->ObjectiveExists(k, int(level), true))
            return RuleClampToInt32(money);
        if ((completed >> (k - 1)) & 1u)
            money += m_Prices.ObjectiveRewards[level][k - 1];
    }
    // Objective 7 has no reward of its own (the table holds six a level), so it adds nothing.
    return RuleClampToInt32(money);
}

int ZMoneySystem::GetCurrentTier() const
{
    // With thresholds 0, 100, 200, 300 and 400, earning 250 stops at index 3 and gives tier 2;
    // exactly 300 gives tier 3. The first threshold is never compared. An all-zero table gives
    // tier 4, as does a negative total, which turns into a huge unsigned number.
    const uint32_t earned = m_pLinking ? uint32_t(m_pLinking->GetTeskerTotalMoney()) : 0u;
    for (int tier = 1; tier < sPricesStruct::kTiers; ++tier)
        if (earned < uint32_t(m_Prices.TierThresholds[tier]))
            return tier - 1;
    return sPricesStruct::kTiers - 1;
}

int ZMoneySystem::UpgradePrice(int tier) const
{
    return tier >= 0 && tier < sPricesStruct::kTiers ? m_Prices.UpgradePrices[tier] : 0;
}

// A difficulty outside 1 to 3 counts as rookie, whose record the campaign uses for it.
bool ZMoneySystem::IsRookie() const
{
    const int difficulty = m_pLinking ? m_pLinking->GetDifficulty() : 0;
    return difficulty < 1 || difficulty > 3;
}

int ZMoneySystem::CalculateExpenses(const sStatStruct* statistics) const
{
    // The first term is widened so that the whole sum is 64-bit; three clamped expenses could
    // still overflow together.
    return RuleClampToInt32(int64_t(CalculateDamageControlExpense(statistics)) +
                            CalculateRetrieveWeaponsExpense(statistics) + CalculateReplacemenSuitExpense(statistics));
}

int ZMoneySystem::CalculateDamageControlExpense(const sStatStruct* statistics) const
{
    if (!statistics || IsRookie())
        return 0;
    // Innocents and policemen are capped separately: 25 innocents and 3 policemen are charged as
    // 20 and 3.
    const uint32_t innocents = statistics->innocents_killed < kMaxChargedKills ? statistics->innocents_killed : kMaxChargedKills;
    const uint32_t police = statistics->policemen_killed < kMaxChargedKills ? statistics->policemen_killed : kMaxChargedKills;
    return RuleClampToInt32(int64_t(MoneyCharge(innocents, m_Prices.InnocentDamageControl)) +
                            MoneyCharge(police, m_Prices.PoliceDamageControl));
}

int ZMoneySystem::CalculateRetrieveWeaponsExpense(const sStatStruct* statistics) const
{
    if (!statistics || IsRookie())
        return 0;
    // Unlike kills, the weapon count has no cap; only the product is clamped.
    return MoneyCharge(statistics->custom_weapons_left_on_level, m_Prices.RetrieveWeapons);
}

int ZMoneySystem::CalculateReplacemenSuitExpense(const sStatStruct* statistics) const
{
    if (!statistics || IsRookie())
        return 0;
    return MoneyCharge(statistics->suit_left_on_level, m_Prices.ReplacementSuit);
}
