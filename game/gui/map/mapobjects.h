// The scene routines that put level objects on the in-game map: CMapObject gives its geom an
// icon, CMapText a text label, CMapGroup registers its group as the map model of a part of the
// level. Without a map in the game data they leave the map alone.
#pragma once

#include "engine/foundation/rtstring.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"
#include "game/gui/map/mapicons.h"

#include <cstdint>

class CIngameMap;

// The game data's map, or null.
CIngameMap* GameIngameMap();

class CMapObject : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;
    void Init() override;
    void Init2() override;
    int Command(unsigned short id, void* data) override;
    void LoadSave(ISerializerStream& stream, bool save) override;
    void CopyData(ZEventBase*) override {}
    void Show(bool show);

    SIconInstance m_Instance;
    static void SetIcon(CMapObject& o, const int32_t& v) { o.m_Instance.m_eType = v; }
    static void GetIcon(CMapObject& o, int32_t& v) { v = o.m_Instance.m_eType; }
    static void SetVisible(CMapObject& o, const bool& v) { o.m_Instance.m_bVisible = v ? 1 : 0; }
    static void GetVisible(CMapObject& o, bool& v) { v = o.m_Instance.m_bVisible != 0; }
};

class CMapText : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;
    void Init2() override;
    bool PostLoad(ISerializerStream& stream) override;
    int Command(unsigned short id, void* data) override;
    void LoadSave(ISerializerStream& stream, bool save) override;
    void CopyData(ZEventBase*) override {}
    void Show(bool show);

    SMapText m_Text;
    // "Size" is given in percent and kept as the factor.
    static void SetSize(CMapText& o, const float& v) { o.m_Text.m_fSize = v / 100.0f; }
    static void GetSize(CMapText&, float& v) { v = 0.0f; }
};

class CMapGroup : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;
    void Init2() override;
    void End() override;
    void CopyData(ZEventBase*) override {}

    ZRTString m_sMapName;
    ZGEOMREF m_rWorldGroup;
};
