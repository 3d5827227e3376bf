// ZMoneySystem: the campaign's money rules from "Money.xml", read again at every level change:
// each level's objective rewards, the tier thresholds of the money earned, the weapon-upgrade
// price of each tier, the prices of the services sold between missions and the expenses charged
// after a mission. Everything is zero until a file names it; a file overwrites only what it
// names. Money sums are taken in 64 bits and brought back into int32.
#pragma once

#include "engine/foundation/xmlreader.h"

#include <cstddef>
#include <cstdint>

struct sStatStruct;
class ZLevelLinking;
class ZTK3BriefingControl;

// The whole state of the money rules: 32-bit signed words in this order.
struct sPricesStruct {
    static constexpr int kLevels = 13;
    static constexpr int kObjectives = 6;
    static constexpr int kTiers = 5;

    int32_t ObjectiveRewards[kLevels][kObjectives];  // by level number, objectives 1 to 6
    int32_t TierThresholds[kTiers];                  // money earned for tiers 1 to 5
    int32_t UpgradePrices[kTiers];                   // a weapon upgrade in tiers 1 to 5
    int32_t ExtraBriefing;
    int32_t AdditionalInfo;
    int32_t PlaceClothbundle;
    int32_t PlaceHandgun;
    int32_t PlaceSilencedHandgun;
    int32_t PlaceSMG;
    int32_t PlaceExtraSyringes;
    int32_t DisablingAlarms;
    int32_t GuardsNotFrisking;
    int32_t RetrieveWeapons;        // per custom weapon left in the level
    int32_t ReplacementSuit;        // for a suit left in the level
    int32_t InnocentDamageControl;  // per innocent killed (at most 20)
    int32_t PoliceDamageControl;    // per policeman killed (at most 20)
    int32_t RetrieveVideotapes;
    int32_t BribeInnocent;
    int32_t BribePolice;
    int32_t NewIdentity;
};
static_assert(sizeof(sPricesStruct) == 105 * 4);
static_assert(offsetof(sPricesStruct, TierThresholds) == 78 * 4);
static_assert(offsetof(sPricesStruct, ExtraBriefing) == 88 * 4);
static_assert(offsetof(sPricesStruct, NewIdentity) == 104 * 4);

// Reads the elements of "Money.xml" over a prices record: "Level" (attribute "name") selects the
// level of the following "Objective" elements ("number" 1 to 6, "reward"); "Tier" ("number" 1 to
// 5, "value") sets a threshold and selects the tier of the following "UpgradePrice" ("value");
// one element per price name with its "value".
class ZMoneySystemXMLReader : public SimpleXML {
public:
    explicit ZMoneySystemXMLReader(sPricesStruct* prices) : m_pPrices(prices) {}
    // Parses the text (changed in place); false when the reader stopped before its end.
    bool XMLParse(char* text, int length);
    void startElement(const char* name, const char** attributes) override;

private:
    sPricesStruct* m_pPrices;
    int m_iLevel = -1;  // the selected level number, -1 none
    int m_iTier = -1;   // the selected tier index, -1 none
};

class ZMoneySystem {
public:
    static constexpr const char* kFileName = "Money.xml";

    // The difficulty and the money earned come from the campaign record, the objectives from the
    // briefing control; without them the rules answer as on rookie with nothing earned.
    explicit ZMoneySystem(const ZLevelLinking* linking = nullptr, const ZTK3BriefingControl* briefing = nullptr)
        : m_pLinking(linking), m_pBriefing(briefing)
    {
    }
    virtual ~ZMoneySystem() = default;

    // Reads the file over the current values; false (nothing changed) without a file to read.
    bool LoadSettings();
    // Reads a rules text over the current values; false when the reader stopped early.
    bool LoadSettingsText(const char* text, size_t length);

    // The rewards of the completed objectives of the statistics' level: objective 1, then 2 to 6
    // until the first one the level does not have. A completed objective 7 pays nothing: the
    // table has six rewards a level.
    int CalculateObjectiveMoney(const sStatStruct* statistics) const;
    // 0 to 4 by the money earned so far against the thresholds of tiers 2 to 5, compared unsigned.
    int GetCurrentTier() const;
    // The upgrade price of a tier index (0 to 4); 0 for any other index.
    int UpgradePrice(int tier) const;
    // The three expenses together; each is 0 on rookie.
    int CalculateExpenses(const sStatStruct* statistics) const;
    int CalculateDamageControlExpense(const sStatStruct* statistics) const;
    int CalculateRetrieveWeaponsExpense(const sStatStruct* statistics) const;
    int CalculateReplacemenSuitExpense(const sStatStruct* statistics) const;

    sPricesStruct m_Prices{};

private:
    bool IsRookie() const;
    const ZLevelLinking* m_pLinking;
    const ZTK3BriefingControl* m_pBriefing;
};
