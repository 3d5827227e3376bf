// A text block that shows one game value chosen by its Text: the money, the briefing's intel
// price, the selected weapon's upgrade and detail names, the upgrade purchase dialog, the
// non-concealable weapon warning and the damaged-profile warning. Names ending in "*" match as
// patterns, the others whole; both ignore case.
#pragma once

#include "engine/foundation/zstring.h"
#include "game/gui/menus/menutextblocks.h"

class ZShowVar : public ZTK3FormatTextBlock {
public:
    enum EKind {
        kNone,
        kTeskerMoney,
        kBriefingMoney,
        kCostIntel,
        kWeaponUpgrades,
        kWeaponDetails,
        kEquipDialog,
        kNonConcealable,
        kCorruptWarning,
    };
    static constexpr int kIntelPrice = 3500;

    // The kind a Text names.
    static EKind KindOf(const char* text);
    // The text of the kind before icon codes are replaced; value gets the value it shows.
    static void TextOf(EKind kind, zstring& out, int& value);
    // The hint number of a sub-window name: its first decimal number, 0 without one.
    static int HintNumber(const char* name);
    // The intel price for the named hint sub-window: empty without one or once its hint is bought.
    static void IntelPriceText(const char* subWindow, zstring& out);

    void SetText() override;
    // Sets the text again when the shown value changed (money, selected weapon, detail kind).
    void Update(bool selected) override;

    int m_iLastValue = 0;
};
