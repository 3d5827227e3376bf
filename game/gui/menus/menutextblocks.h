// The game's one-line menu texts made from the game's state: the header of the open window, the
// profile's name, the save device's numbers, the chosen save game, the save limit, the weapons
// packed for the mission, a text given by the game's code and single statistics of the level.
// Most use their Text attribute as the key of a localized format of "AllLevels/Interface".
#pragma once

#include "engine/foundation/zstring.h"
#include "game/gui/xmlmenu/displayelements.h"

class ZColorSet;
struct sStatStruct;

// The standard equipment every mission packs (lock pick, bombs, fibre wire, syringes, suitcase,
// vest, painkillers, binoculars, adrenaline, coin).
bool IsItemUpgradeOrDefault(int kind);
// The localized text of a key under a folder; empty when there is none.
const char* MenuLocalText(const char* folder, const char* key);
// The colour set of that name in the game's menu definitions ("Green", "Yellow", "Info" ...);
// the fallback when there is none of that name.
ZColorSet* MenuNamedColorSet(const char* name, ZColorSet* fallback);
// The text of statistic id of a level's statistics; "<Invalid Stat.ValueString>" for an id
// outside 0 to 10.
void MenuStatValueText(zstring& out, int id, const sStatStruct& stats);

// The base of the game's text blocks: the localized format of Text.
class ZTK3FormatTextBlock : public ZTextBlock {
public:
    const char* Format() const { return MenuLocalText("AllLevels/Interface", m_Text.c_str()); }
    // Sets the text on the block's text group; m_Shown keeps it.
    void Show(const char* text);
    zstring m_Shown;
    bool m_bShown = false;
};

class ZHeader : public ZTK3FormatTextBlock {
public:
    void SetText() override;
};

class ZProfileName : public ZTK3FormatTextBlock {
public:
    void SetText() override;
};

class ZSaveGameSizeTextBlock : public ZTK3FormatTextBlock {
public:
    void SetText() override;
};

class ZMissingSpaceGameSizeTextBlock : public ZTK3FormatTextBlock {
public:
    void SetText() override;
};

class ZProfileTextBlock : public ZTK3FormatTextBlock {
public:
    void SetText() override;
};

class ZMaxProfileTextBlock : public ZTK3FormatTextBlock {
public:
    void SetText() override;
};

class ZSaveGameTextBlock : public ZTK3FormatTextBlock {
public:
    void SetText() override;
};

class ZLimitSaveGameTextBlock : public ZTK3FormatTextBlock {
public:
    void SetText() override;
};

class ZSaveGameCountTextBlock : public ZTK3FormatTextBlock {
public:
    void SetText() override;
    void Update(bool selected) override;
    int m_iShownCount = 0;
};

class ZSelectedWeapons : public ZTK3FormatTextBlock {
public:
    void SetText() override;
    void Update(bool) override { SetText(); }
};

class ZBuildID : public ZTK3FormatTextBlock {
public:
    void SetText() override {}
};

class ZGeneralTextBlock : public ZTK3FormatTextBlock {
public:
    using ZTextBlock::SetText;
    void SetText(const char* text) { m_Kept = text ? text : ""; }
    void Update(bool) override;
    zstring m_Kept;
};

class ZMenuStatValueString : public ZTK3FormatTextBlock {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    void Update(bool) override;
    int m_iId = 0;
};
