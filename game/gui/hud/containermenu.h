// ZContainerMenu: the HUD list of the items that can be put into, or taken out of, a container
// the player carries; rebuilt every frame while it is open, so items that leave vanish at once.
// ZDropDisplay: one line with a key prompt naming what the drop button would drop: the item in
// the right or left hand, or the drop-body text while the player drags or carries a body.
#pragma once

#include "engine/foundation/proptypes.h"
#include "engine/foundation/zstring.h"
#include "engine/scene/zgeomref.h"
#include "game/gui/hud/actionmenufade.h"
#include "game/gui/hud/hudmenuentry.h"

class ZCameraSpace;
class ZColorSet;
class ZDrawBuffer;
class ZGEOM;
class ZItemContainer;
class ZLINEOBJ;
class ZWINGROUP;

class ZContainerMenu : public CWinEvent<ZWINDOW> {
public:
    using sContainerEntry = SContainerEntry;
    static constexpr int kEntries = 42;

    ~ZContainerMenu() override;
    int GetEventPriority() override { return 1; }
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;
    void Init() override;
    void PostInit2() override;
    void CopyData(ZEventBase*) override {}
    void FrameUpdate() override;
    void End() override;

    void Open(bool place, ZGEOM* container);
    void Close() { m_bOpen = false; }
    bool FocusDown();
    bool FocusUp();
    SContainerEntry GetFocused();
    void Draw(ZDrawBuffer* buffer, ZCameraSpace* space, const float* matrix, const float* unused);
    void AddEntry(ZGEOM* item);
    void CreatePlaceEntries();
    void CreateRetrieveEntries();
    void UpdateAllEntryPos();
    void ConvertInputRefs();
    // The x of the rows and cursor beyond the base (20 with the PC layout) and the cursor's rise.
    static float RowShift(bool pcLayout) { return pcLayout ? 20.0f : 0.0f; }
    static float CursorRise(bool pcLayout) { return pcLayout ? 1.0f : 2.0f; }

    virtual ZLINEOBJ* GetLineObject(bool plain);
    virtual void ReleaseLine(ZLINEOBJ* line);
    void RemoveAllButCancel();
    int Count() const { return m_Entries.Count(); }
    const SContainerEntry& Entry(int i) const { return m_Entries[i]; }

    ZStackArrayInsert<kEntries, SContainerEntry, float> m_Entries;
    bool m_bDisabled = false;
    bool m_bOpen = false;
    int m_iFocus = 0;
    ZWINOBJ* m_pCursor = nullptr;
    bool m_bPlaceMode = true;
    ZItemContainer* m_pContainer = nullptr;
    zstring m_WorkText;
    ZWINGROUP* m_pTextGroup = nullptr;
    ZColorSet* m_pColorSet = nullptr;
    // The scene properties, in their order.
    float m_fBaseX = 0.0f;
    float m_fBaseY = 0.0f;
    ZGEOMREF m_rCursor;
    ZGEOMREF m_rTextGroup;
};

class ZDropDisplay : public ZActionMenuFade {
public:
    int GetEventPriority() override { return 1; }
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;
    void Init() override;
    void Init2() override;
    void CopyData(ZEventBase*) override {}
    void FrameUpdate() override;
    void SetVisibility(float visibility) override;
    void SetModified(bool changed) override;
    void ConvertInputRefs();
    void Draw(ZDrawBuffer* buffer, ZCameraSpace* space, const float* matrix, const float* unused);
    // The text for this frame from the player's hands and body.
    void UpdateText();
    void HideText();
    void ShowText(const char* key);

    ZLINEOBJ* m_pText = nullptr;
    ZLINEOBJ* m_pShadow = nullptr;
    float m_vBarPos[3] = {};
    float m_vTextPos[3] = {};
    float m_vPromptPos[3] = {};
    float m_fXOffset = 0.0f;
    ZGEOM* m_pLastRight = nullptr;
    ZGEOM* m_pLastLeft = nullptr;
    bool m_bBodyMode = false;
    bool m_bShown = false;
    zstring m_WorkText;
    // The scene properties, in their order.
    ZGEOMREF m_rText;
    ZGEOMREF m_rShadow;
    ZGEOMREF m_rBar;
    ZGEOMREF m_rPrompt;
    ZGEOMREF m_rKeyBackground;
    ZGEOMREF m_rKeyLine;
    ZGEOMREF m_rKeyShadow;
    float m_fBaseX = 0.0f;
    float m_fBaseY = 0.0f;
};
