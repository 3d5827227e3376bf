// The on-screen display's saved block, and the info and weapon displays' blocks, read into live
// displays, which then run. The first byte picks the road: (byte >> 1) % 3 of 1 or 2 reads the
// rest as the info or the weapon display's block; otherwise, even, the rest is a packed stream
// of the display as a save file would hold it; odd, the rest gives a block (two display refs
// naming live, stale and made-up geoms, six tension counts, the flags, the briefing control's
// flags and one changed objective text or path) written with the packed writer, so the load sees
// well-formed streams with impossible contents. Whatever is read, the counts stay within
// 0..4096, the display refs name a geom or nothing, and the briefing control's texts fit its
// buffers.
#include "fuzz/savefuzzscene.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/zstream.h"
#include "engine/scene/zstdobj.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/hud/infodisplay.h"
#include "game/gui/hud/osd.h"
#include "game/gui/hud/weapondisplay.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct SOsdFuzzScene : kvnfuzz::SSaveFuzzScene {
    SOsdFuzzScene()
    {
        g_pGameData = &m_Game;
        m_pOsd = static_cast<ZOSD*>(m_pDb->m_pRoot->CreateGeom("OSD", ZOSD::kClass, false));
        m_pInfo = static_cast<ZInfoDisplay*>(m_pDb->m_pRoot->AddEvent("InfoDisplay"));
        m_pWeapon = static_cast<ZWeaponDisplay*>(m_pDb->m_pRoot->AddEvent("WeaponDisplay"));
        m_lLive = m_pDb->m_pRoot->CreateGeom("Weapon", ZSTDOBJ::m_OldClassInfo.m_lKey, false)->GetRef();
        ZGEOM* gone = m_pDb->m_pRoot->CreateGeom("Gone", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        m_lStale = gone->GetRef();
        gone->Delete();
    }
    unsigned long RefFrom(uint8_t b, const uint8_t*& at, const uint8_t* end) const
    {
        switch (b % 4) {
        case 0:
            return 0;
        case 1:
            return m_lLive;
        case 2:
            return m_lStale;
        default: {
            uint32_t raw = 0;
            kvnfuzz::Take(at, end, raw);
            return raw;
        }
        }
    }
    ZTK3GameData m_Game;
    ZOSD* m_pOsd = nullptr;
    ZInfoDisplay* m_pInfo = nullptr;
    ZWeaponDisplay* m_pWeapon = nullptr;
    unsigned long m_lLive = 0;
    unsigned long m_lStale = 0;
};

template <class T>
std::string OsdSaved(T& osd)
{
    kvnfuzz::SStringOut out;
    {
        ZPackedOutput stream(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        osd.LoadSave(stream, true);
        stream.End();
    }
    return out.m_Data;
}

template <class T>
void OsdLoad(T& osd, const uint8_t* data, size_t size)
{
    kvnfuzz::SBytesIn source(data, size);
    ZInputStream in(source);
    ZPackedInput stream(in, nullptr);
    osd.LoadSave(stream, false);
}

// A block with the input's values, written by the display's own save.
std::string OsdImageFrom(SOsdFuzzScene& scene, const uint8_t* at, const uint8_t* end)
{
    ZOSD& osd = *scene.m_pOsd;
    const ZGEOMREF weapon = osd.m_rWeaponDisplay, info = osd.m_rInfoDisplay;
    int32_t counts[ZOSD::kTensionLevels];
    for (int i = 0; i < ZOSD::kTensionLevels; ++i)
        counts[i] = osd.m_aiTension[i];
    uint8_t kinds = 0;
    kvnfuzz::Take(at, end, kinds);
    osd.m_rWeaponDisplay = ZGEOMREF(scene.RefFrom(kinds & 15, at, end));
    osd.m_rInfoDisplay = ZGEOMREF(scene.RefFrom(kinds >> 4, at, end));
    for (int32_t& count : osd.m_aiTension)
        kvnfuzz::Take(at, end, count);
    uint8_t flags = 0;
    kvnfuzz::Take(at, end, flags);
    osd.m_bPickupMenuDisabled = flags & 1;
    osd.m_bActionMenuDisabled = flags & 2;
    osd.m_bDropDisplayDisabled = flags & 4;
    osd.m_bDrawActionMenu = flags & 8;
    osd.m_bForcedBriefingIsOver = flags & 16;
    ZTK3BriefingControl& briefing = scene.m_Game.m_BriefingControl;
    kvnfuzz::Take(at, end, briefing.m_lObjectiveCompletedFlags);
    kvnfuzz::Take(at, end, briefing.m_lObjectiveHiddenFlags);
    uint8_t slot = 0;
    kvnfuzz::Take(at, end, slot);
    char** buffers = (slot & 8) ? briefing.m_apChangedPaths : briefing.m_apChangedTexts;
    char*& text = buffers[slot % ZTK3BriefingControl::kObjectives];
    if (!text)
        text = new char[ZTK3BriefingControl::kTextSize];
    const size_t length = std::min<size_t>(size_t(end - at), ZTK3BriefingControl::kTextSize - 1);
    std::memcpy(text, at, length);
    text[length] = '\0';
    std::string bytes = OsdSaved(osd);
    osd.m_rWeaponDisplay = weapon;
    osd.m_rInfoDisplay = info;
    for (int i = 0; i < ZOSD::kTensionLevels; ++i)
        osd.m_aiTension[i] = counts[i];
    return bytes;
}

bool NamesGeomOrNothing(const ZGEOMREF& ref)
{
    return ref.m_rRef == 0 || ZGEOM::RefToPtr(ref.m_rRef) != nullptr;
}

bool Visibility(float v)
{
    return v >= 0.0f && v <= 1.0f;
}

// A display's block: loaded, checked, run for some frames and saved back to the same bytes.
template <class T>
void DisplayRoad(T& display, const uint8_t* data, size_t size)
{
    OsdLoad(display, data, size);
    if (!Visibility(display.m_fCurrentVisibility) || !Visibility(display.m_fTargetVisibility) ||
        display.m_szTargetText.length() > size_t(ZSimpleDisplay::kMaxText) ||
        display.m_sTotalString.length() > size_t(ZSimpleDisplay::kMaxText))
        __builtin_trap();
    if constexpr (sizeof(T) == sizeof(ZInfoDisplay)) {
        if (display.Count() < 0 || display.Count() > ZInfoDisplay::kMaxInfos)
            __builtin_trap();
        for (int i = 0; i < display.Count(); ++i)
            if (std::strlen(display.Entry(i).m_szText) > size_t(ZSimpleDisplay::kMaxText))
                __builtin_trap();
    }
    for (int i = 0; i < 4; ++i)
        display.FrameUpdate();
    const std::string again = OsdSaved(display);
    OsdLoad(display, reinterpret_cast<const uint8_t*>(again.data()), again.size());
    if (OsdSaved(display) != again)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SOsdFuzzScene s_Scene;
    if (size < 1 || size > (1u << 16) || !s_Scene.m_pOsd)
        return 0;
    ZOSD& osd = *s_Scene.m_pOsd;
    const int road = (data[0] >> 1) % 3;
    if (road == 1 && s_Scene.m_pInfo) {
        DisplayRoad(*s_Scene.m_pInfo, data + 1, size - 1);
        return 0;
    }
    if (road == 2 && s_Scene.m_pWeapon) {
        DisplayRoad(*s_Scene.m_pWeapon, data + 1, size - 1);
        return 0;
    }
    const std::string stream = (data[0] & 1) ? OsdImageFrom(s_Scene, data + 1, data + size)
                                             : std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
    OsdLoad(osd, reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
    for (int32_t count : osd.m_aiTension)
        if (count < 0 || count > 4096)
            __builtin_trap();
    if (!NamesGeomOrNothing(osd.m_rWeaponDisplay) || !NamesGeomOrNothing(osd.m_rInfoDisplay))
        __builtin_trap();
    const ZTK3BriefingControl& briefing = s_Scene.m_Game.m_BriefingControl;
    for (int i = 0; i < ZTK3BriefingControl::kObjectives; ++i)
        for (const char* text : {briefing.m_apChangedTexts[i], briefing.m_apChangedPaths[i]})
            if (text && strnlen(text, ZTK3BriefingControl::kTextSize) >= size_t(ZTK3BriefingControl::kTextSize))
                __builtin_trap();
    // The display runs on what it read: tension raised and released past its counts, frames.
    for (int level = 0; level < ZOSD::kTensionLevels; ++level) {
        osd.ReleaseTension(level);
        osd.SetTension(level);
        osd.IncreaseTension(level, 7.0f);
    }
    for (int i = 0; i < 3; ++i)
        osd.ClassFrameUpdate();
    // A save of what was loaded loads back to the same bytes.
    const std::string again = OsdSaved(osd);
    OsdLoad(osd, reinterpret_cast<const uint8_t*>(again.data()), again.size());
    if (OsdSaved(osd) != again)
        __builtin_trap();
    return 0;
}
