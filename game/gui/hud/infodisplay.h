// ZInfoDisplay ("InfoDisplay"): hint texts on the HUD with an exclamation mark and a tick-off
// mark, and the list of the last 30 infos, warnings and hints (newest first) that the pause
// menu's info list shows.
#pragma once

#include "game/gui/hud/simpledisplay.h"

#include <cstdint>

// Where the info display draws its marks for a position (HUD pixels), and which are visible.
struct SInfoMarkPlaces {
    bool m_bMark = false;
    bool m_bTick = false;
    float m_afMark[2] = {};
    float m_afTick[2] = {};
};

class ZInfoDisplay : public ZSimpleDisplay {
public:
    static constexpr int kMaxInfos = 30;
    enum EInfoType : int32_t { kInfo = 0, kWarning = 1, kHint = 2 };

    struct sInfoStruct {
        int32_t m_iInfoType;
        char m_szText[512];
        int32_t m_iSoundId;
        int32_t m_iActiveOsdElement;
        float m_fTimeAdded;
    };
    static_assert(sizeof(sInfoStruct) == 528);

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;
    void Init2() override;
    void FrameUpdate() override;
    bool AllClear() override;

    void AddInfo(const char* text, float time, bool sound);
    void AddWarning(const char* text, float time, bool sound);
    void AddHint(const char* text, float time, bool queued, int element, bool sound, const char* tutorialKey);
    void Add(const char* label, const char* text, float time, int type, int element, bool sound,
             const char* tutorialKey);
    // Draw modes: text and marks, the text only, the marks only.
    enum EDrawMode : int { kDrawAll = 0, kDrawText = 1, kDrawMarks = 2 };
    void Draw(ZDrawBuffer* buffer, ZCameraSpace* space, const float* matrix, const float* pos, int mode);
    SInfoMarkPlaces MarkPlaces(const float* pos, bool compassHidden) const;
    void ShowTickoffMark(bool show, float time);
    void ShowExclamationMark(bool show, float time, bool sound);
    void LoadSave(ISerializerStream& stream, bool save) override;

    int Count() const { return m_iCount; }
    const sInfoStruct& Entry(int i) const { return m_aInfos[i]; }

    zstring m_aLabels[3];
    ZGEOMREF m_rSymbol2;        // the exclamation mark
    ZGEOMREF m_rTickoffMark;
    ZGEOM* m_pSymbol = nullptr;
    ZGEOM* m_pTickoffMark = nullptr;
    bool m_bQueue = true;
    float m_fTickTarget = 0.0f, m_fTickCurrent = 0.0f, m_fTickDisplayTime = 0.0f, m_fTickShowTime = 0.0f;
    float m_fMarkTarget = 0.0f, m_fMarkCurrent = 0.0f, m_fMarkDisplayTime = 0.0f, m_fMarkShowTime = 0.0f;
    bool m_bTickFadingIn = false, m_bTickFadingOut = false;
    bool m_bMarkFadingIn = false, m_bMarkFadingOut = false;
    bool m_bHintShown = false;

private:
    struct SLoadCopy;
    // Inserts newest first by the time key (ticks of the game clock); false when full.
    bool Insert(const sInfoStruct& entry, int32_t key);
    int m_iCount = 0;
    sInfoStruct m_aInfos[kMaxInfos] = {};
    int32_t m_alKeys[kMaxInfos] = {};
};
