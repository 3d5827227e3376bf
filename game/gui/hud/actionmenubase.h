// ZActionMenuBase: a HUD context menu: at most 42 text entries sorted by a key (highest first,
// ties in the order they came), an implicit Cancel entry, a focus bar and a key prompt, all
// drawn by the menu itself under the shared fade. Its lines come from the menus' line pool.
// The menu never acts on an entry: GetFocused hands it back to the GUI manager.
#pragma once

#include "engine/foundation/proptypes.h"
#include "engine/foundation/zstring.h"
#include "engine/scene/zgeomref.h"
#include "game/gui/hud/actionmenufade.h"
#include "game/gui/hud/hudmenuentry.h"

class ZAction;
class ZCameraSpace;
class ZColorSet;
class ZDrawBuffer;
class ZGEOM;
class ZLINEOBJ;
class ZWINGROUP;

class ZActionMenuBase : public ZActionMenuFade {
public:
    using sActionEntry = SActionEntry;
    static constexpr int kEntries = 42;
    static constexpr uint32_t kTextColour = 0xFFECECEC;

    ~ZActionMenuBase() override;

    virtual void UpdateEntryList() {}
    virtual void CheckSetRemainingActions() = 0;
    virtual bool IgnoreAction(ZAction* action) = 0;

    int GetEventPriority() override { return 1; }
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;
    void Init() override;
    void PostInit() override;
    void PostInit2() override;
    void CopyData(ZEventBase*) override {}
    void FrameUpdate() override;
    void End() override;
    void SetVisibility(float visibility) override;
    void SetModified(bool changed) override;

    bool Open();
    void Close();
    bool FocusDown();
    bool FocusUp();
    SActionEntry GetFocused(bool force);
    void ClearLastRetrieved();
    void Draw(ZDrawBuffer* buffer, ZCameraSpace* space, const float* matrix, const float* unused);

    // A line of the pool at (5, 5) at the current alpha, attached to the text group: with the
    // colour set unless plain.
    virtual ZLINEOBJ* GetLineObject(bool plain);
    virtual void ReleaseLine(ZLINEOBJ* line);
    virtual int FreeLines() const;
    // The player's hand items, hidden geoms and items the player owns are not offered.
    bool IgnoreObject(ZGEOM* geom) const;
    void UpdateAllEntryPos();
    // Takes entry i out, its lines cleared and given back.
    void RemoveEntry(int index);
    // Every entry but the last (Cancel).
    void RemoveAllButCancel();
    // Adds an entry whose lines the menu took; a full list gives them back (-1).
    int AddEntry(const SActionEntry& entry, float key);
    // The text upper-cased onto both lines of an entry.
    void SetEntryText(SActionEntry& entry, const char* text);
    int Count() const { return m_Entries.Count(); }
    const SActionEntry& Entry(int i) const { return m_Entries[i]; }

    // The focus bar's place (x + 32 + shift, y - 2 + 16 focus) and which cursor draws.
    void FocusBarPos(float out[2]) const;
    ZWINOBJ* FocusBarCursor() const;
    // The prompt alpha the list asks for (140 with only Cancel).
    uint8_t PromptAlpha() const { return m_Entries.Count() > 1 ? 254 : 140; }

    ZStackArrayInsert<kEntries, SActionEntry, float> m_Entries;
    bool m_bDirty = true;
    bool m_bSkipNextFrame = false;
    bool m_bListChanged = false;
    ZColorSet* m_pColorSet = nullptr;
    ZWINGROUP* m_pTextGroup = nullptr;
    // The scene properties, in their order.
    ZGEOMREF m_rClosedCursor;
    ZGEOMREF m_rOpenCursor;
    ZGEOMREF m_rPromptSprite;
    ZGEOMREF m_rKeyBackground;
    ZGEOMREF m_rKeyLine;
    ZGEOMREF m_rKeyShadow;
    float m_fBaseX = 0.0f;
    float m_fBaseY = 0.0f;
    ZGEOMREF m_rTextGroup;

    float m_fTextShift = 0.0f;
    int m_iFocus = 0;
    SActionEntry m_LastRetrieved;
    // The action menu places its entries itself (ForceUpdateEntryList).
    bool m_bOwnerPositions = false;
    // The key prompt's input action ("ActionMenuOpen", "PickupMenuOpen").
    const char* m_pszKeyAction = nullptr;
    zstring m_WorkText;

protected:
    void ConvertInputRefs();
};
