// The render module base, ZRenderBaseDll, reached through g_pRenderDll: the engine module that
// owns the primitive store, the loaded scene's prim buffer (with its run-time area) and texture buffer, the ragdoll container of
// the pushed scene and the renderer's option record. Texture decoding, GPU meshes and drawing
// belong to the desktop subclass.
#pragma once

#include "engine/foundation/enginemodule.h"

#include <cstdint>

class ZPrimControlBase;
class ZOldDrawBase;
class ISerializerStream;
class ZBoneModifyBase;
class ZRagdollContainer;
class ZTextureBase;

// The renderer's engine options (ParseOptions).
struct SRenderOptions {
    uint32_t m_lAnisotropy = 0;
    uint32_t m_lAntialias = 0;
    uint8_t m_bDebugVideo = 0;
    uint8_t m_bDisableDXT = 0;
    uint8_t m_bDisableHWTnL = 0;
    uint8_t m_bDisableMultiTexture = 0;
    uint8_t m_bDisableNVExt = 0;
    uint8_t m_bDisablePAL = 0;
    uint8_t m_bVSync = 1;
    uint8_t m_bDisableWBuffer = 0;
    uint8_t m_bDisableEMBM = 0;
    uint8_t m_bTripleBuffering = 0;
    float m_fGamma = 1.0f;
    uint8_t m_bShowFrameRate = 0;
    float m_fPostFilterLOD = 2.0f;
    uint8_t m_bStereoView = 0;
    uint8_t m_bTrilinearFiltering = 1;
};

class ZRenderBaseDll : public ZDllBase {
public:
    ZRenderBaseDll();
    ~ZRenderBaseDll() override;

    bool CleanupBeforeCloseDown() override { return false; }
    void Init() override;
    // The ragdoll container of the scene, then one texture level up.
    void PushScene(const char* name) override;
    // Deletes the ragdoll container, fades once when armed, one texture level down. The
    // scene's prim and texture buffers go with the scene here too.
    void PopScene() override;

    virtual void FinalizeTextureBuffer() {}
    virtual unsigned CalcTextureBufferLength() { return 0; }
    virtual unsigned CalcTextureBuffer() { return 0; }
    virtual void ParseOptions();
    virtual unsigned PackPrimBuffer(void** out, const void* /*data*/, unsigned /*size*/)
    {
        if (out)
            *out = nullptr;
        return 0;
    }
    virtual void RestorePrimBuffer() {}
    virtual void* SetupWindow() { return nullptr; }
    virtual void SetActiveAxis(unsigned axis) { m_lActiveAxis = axis; }
    // Frees the prim buffer, the prim control and the texture buffer.
    virtual void Cleanup();
    virtual void InitPrimPack();
    virtual void CreatePrimControl();
    // Releases the queued prims inside `buffer` (a prim file of `length` bytes) and packs it;
    // the packed length, or `length` when the queue is empty. 0 when the buffer's header or
    // handle table does not lie inside it (nothing is changed then).
    virtual unsigned CompactPrimBuffer(void* buffer, unsigned length);
    // Takes over a buffer allocated with new[]: `length` bytes, the file's data followed by the
    // run-time area. False (with one log line, the buffer not taken) when its header, handle
    // table or blocks do not lie inside it.
    virtual bool InstallPrimBuffer(void* buffer, unsigned length);
    virtual void SetGlobalMessage(const char* /*text*/) {}
    virtual void InitTexturePack();
    virtual unsigned CompactTextureBuffer(void* /*buffer*/, unsigned length) { return length; }
    virtual void InstallTextureBuffer(void* buffer, unsigned length);
    virtual void FreeTextureData(unsigned /*textureId*/) {}
    virtual void InitMaterialPack() {}
    virtual void InstallShaders() {}
    virtual void InstallMaterialBuffer() {}
    virtual void SetPopSceneFade(float time, unsigned colour);
    // The texture of an id; the base keeps no texture table.
    virtual ZTextureBase* GetTexture(unsigned /*id*/) { return nullptr; }
    virtual unsigned ReserveTexture() { return 0; }
    virtual void UpdateTexture() {}
    virtual ZBoneModifyBase* CreateBoneModifier(int boneCount);
    virtual void InitBoneModifier();
    virtual ZRagdollContainer* GetRagdollContainer() { return m_pRagdollContainer; }
    virtual void CalcRoutsTable() {}
    virtual void SetTextureLevel(int /*level*/) {}
    virtual void* GetTextureData();

    // The run-time prims in a saved game. Loaded values outside the run-time area set
    // "bLoadGameFailed" and leave the area as it was.
    virtual void ExchangeObject(ISerializerStream& stream);

    // A copy of `size` bytes in the run-time area: persistent at the front, temporary at the
    // back; the new handle. Fatal without a prim buffer or when the area is exhausted.
    uint32_t AddRunTimePrim(const void* data, unsigned size, bool persistent);

    // Whether a prim file of `length` bytes (within a buffer of `capacity`) has a header,
    // handle table and blocks inside it; logs one line when not.
    static bool PrimFileBounded(const unsigned char* buffer, unsigned length);

    unsigned m_lActiveAxis = 0;
    ZPrimControlBase* m_pPrimControl = nullptr;  // the primitive store, owned
    unsigned char* m_pPrimBuffer = nullptr;
    unsigned char* m_pPrimBufferEnd = nullptr;
    unsigned char* m_pRunTimeFront = nullptr;
    unsigned char* m_pRunTimeBack = nullptr;
    unsigned char* m_pTextureBuffer = nullptr;
    unsigned char* m_pTextureBufferEnd = nullptr;
    unsigned char* m_pTextureDataEnd = nullptr;
    ZRagdollContainer* m_pRagdollContainer = nullptr;
    int m_iTextureLevel = -1;
    SRenderOptions m_Options;
    unsigned m_lPopSceneFadeColour = 0;
    float m_fPopSceneFadeTime = 0.0f;
    uint8_t m_bPopSceneFade = 0;

private:
    void FreePrimBuffer();
    void FreeTextureBuffer();
    // The data end of the installed buffer (its header's word at byte 8).
    unsigned char* DataEnd() const;
};

extern ZRenderBaseDll* g_pRenderDll;
