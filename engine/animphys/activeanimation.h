// Animation::ActiveAnimation: one animation played by a boned body: its entry, where it is, and
// the callbacks due at frames. Callbacks are geom members kept with the ref of the geom that owns
// them (0: the playing body), in a table sorted by frame whose storage comes from one shared
// pool; they survive saved games as per-class callback ids (animcallbackids.h).
#pragma once

#include <cstdint>

#include "engine/scene/geom.h"

class ISerializerStream;
class ZLNKOBJ;
class ZPoolAllocator;
class ZPoolAllocLinkSortRefTab;

namespace Animation {

struct Header;

class ActiveAnimation {
public:
    // Callback type bits.
    enum : uint16_t { kFireOnDestroy = 0x1, kRearm = 0x2 };

    void Create(ZLNKOBJ* body);
    void AddCallBack(float frame, ZAnimCallBack callback, unsigned long argument, uint16_t type, unsigned long target);
    void AddCallBackAlways(float frame, ZAnimCallBack callback, unsigned long argument);
    void AddMetaKeyCallBack(uint32_t id, ZAnimCallBack callback, unsigned long argument, uint16_t type,
                            unsigned long target);
    void AddMetaKeyCallBack(const char* name, ZAnimCallBack callback, unsigned long argument, uint16_t type);
    void UpdateCallBacks();
    void Destroy(bool fire);
    void LoadSave(ISerializerStream& stream, bool saving);

    // Pending callbacks (0 without a table).
    int CallBackCount() const;

    // The one pool every callback table lives in.
    static ZPoolAllocator& s_AnimationCallbackAllocator;

    Header* header = nullptr;
    float Frame = 0.0f;
    float StartFrame = 0.0f;
    float EndFrame = 0.0f;
    float Blend = 0.0f;
    float DFrame = 0.0f;
    int32_t Mode = 0;
    int32_t SequenceId = 0;
    float m_fRemCallBackFrame = -1.0f;
    ZLNKOBJ* lnk = nullptr;
    ZPoolAllocLinkSortRefTab* callbacks = nullptr;

private:
    bool EnsureTable(float frame);
    void FreeTable();
};

}  // namespace Animation
