// The menu elements after a mission and between missions: the notoriety bar, the bribes with
// their preview of the notoriety, the breakdown of the mission's sums and statistics, the
// account and rating, the noise and violence gauges and the generic price texts; and the money
// text they share (FormatDollar).
#pragma once

#include "engine/foundation/zstring.h"
#include "game/gui/menus/menutextblocks.h"
#include "game/gui/xmlmenu/displayelements.h"
#include "game/gui/xmlmenu/navigator.h"
#include "game/gui/xmlmenu/optionelements.h"

struct sStatStruct;
class ZMenuElements;
class ZMoneySystem;

// The digits of an amount grouped by three with commas, after "$" and, when negative is true and
// the amount is not 0, "-": ("1234567", true) gives "-$1,234,567". Characters other than digits
// are kept in place; at most 63 characters are read.
zstring FormatDollar(const char* text, bool negative);
// The same for a number; the sign of the number is dropped (the caller says by negative).
zstring FormatDollar(int amount, bool negative);
// Groups the digits of the amount at the end of a text by three from the right ("$1234567"
// gives "$1,234,567"); at most 255 characters.
zstring GroupTrailingAmount(const char* text);

// The statistics of the last completed level (zero without a campaign).
sStatStruct PostMissionStats();

class ZGuiNoterietyIndicator : public ZXMLFrame {
public:
    static constexpr int kFullWidth = 87;
    // The bar width of a notoriety (0 to 100), or -1 when the bar is hidden (notoriety 0).
    static int BarWidth(int notoriety);
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void CalcValue();
    // The bar for the campaign's notoriety with the chosen bribes applied for the moment.
    void CalcNoterietyIndicator(bool civi, bool police, bool identity);
    // The width last drawn, -1 when hidden.
    int m_iShownWidth = -1;
    ZMenuElements* m_pElements = nullptr;
    void readParams(const char** attributes, ZMenuElements* elements) override;

private:
    void ShowWidth(int width);
};

class ZGuiVoiceIndicator : public ZXMLFrame {
public:
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void ReleaseResources(ZResourceManager* resources) override;
    int16_t m_iSavedWidth = 0;
};

// The bribes: 0 civilian, 1 police, 2 identity.
class ZGuiToggleBribes : public ZGUIToggle {
public:
    explicit ZGuiToggleBribes(int kind) : m_iKind(kind) {}
    static const char* const kNames[3];
    void readParams(const char** attributes, ZMenuElements* elements) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void Update(bool selected) override;
    void OptionChanged() override;
    void SetActive(bool active) override;
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    void FocusUpdate() override;
    bool Chosen() { return GetOptionValue() != 0; }

    int m_iKind;
    bool m_bInSetup = false;
    bool m_bPendingChange = false;
    ZMenuElements* m_pElements = nullptr;
};

class ZGuiToggleBribesCivi : public ZGuiToggleBribes {
public:
    ZGuiToggleBribesCivi() : ZGuiToggleBribes(0) {}
};
class ZGuiToggleBribesPolice : public ZGuiToggleBribes {
public:
    ZGuiToggleBribesPolice() : ZGuiToggleBribes(1) {}
};
class ZGuiToggleBribesIdentity : public ZGuiToggleBribes {
public:
    ZGuiToggleBribesIdentity() : ZGuiToggleBribes(2) {}
};

// Reads the three bribe toggles of the menus and redraws the notoriety bar; missing elements are
// skipped.
void UpdateIndicator(ZMenuElements* elements);
// The chosen bribes: civi and police only while active, identity always.
void ChosenBribes(ZMenuElements* elements, bool& civi, bool& police, bool& identity);

class ZBribesNavigator : public ZNavigator {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    // The statistics and campaign changes of the chosen bribes (the scene change aside).
    static void ApplyBribes(bool civi, bool police, bool identity);
    ZMenuElements* m_pElements = nullptr;
};

class ZPostMissionTextBlock : public ZTK3FormatTextBlock {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    void SetText() override;
    zstring m_ID;
};

class ZMissionBreakDown : public ZTK3FormatTextBlock {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void SetText() override;
    // The objective an id colours by (1 to 3), 0 for other ids.
    static int ObjectiveOf(const char* id);
    // min(innocents, 20) x InnocentDamageControl + min(policemen, 20) x PoliceDamageControl +
    // custom weapons x RetrieveWeapons + ReplacementSuit for a suit left.
    static int GetExpenses(const sStatStruct& s, const ZMoneySystem* money);
    int GetExpenses() const;
    // The text of an id over statistics (the money system and the campaign of the game data).
    void TextOf(const sStatStruct& s, zstring& out) const;
    zstring m_ID;
    bool m_bObjectiveCompleted = false;
    ZMenuElements* m_pElements = nullptr;
};

class ZLevelPerformance : public ZGraphic {
public:
    ZLevelPerformance(const char* option, const char* fill) : m_pOption(option), m_pFill(fill) {}
    void readParams(const char** attributes, ZMenuElements* elements) override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    // The level value: the cheat option read with "%d" when set, else the statistic / 10.
    int LevelValue(int statistic) const;
    // The graphic for a level value.
    const char* GraphicFor(int level) const { return m_iPos < level ? m_pFill : "LevelPerformance_IndicatorFrame*"; }
    const char* m_pOption;
    const char* m_pFill;
    bool m_bNoise = true;
    int m_iPos = 0;
};

class ZLevelPerformanceNoise : public ZLevelPerformance {
public:
    ZLevelPerformanceNoise() : ZLevelPerformance("Cheat_Noise", "LevelPerformance_IndicatorBlood*") {}
};
class ZLevelPerformanceViolence : public ZLevelPerformance {
public:
    ZLevelPerformanceViolence() : ZLevelPerformance("Cheat_Violence", "LevelPerformance_IndicatorViolence*")
    {
        m_bNoise = false;
    }
};

class ZTextBlockGeneric : public ZTK3FormatTextBlock {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    void SetText() override;
    void Update(bool) override {}
    zstring m_ID;
};
