// ZLoader_Sequence_SDL: the renderer's loading-screen player. While a main or hideout scene
// loads it plays the loading sequence of the loading-screen ZIP (or of the PC scene ZIP, its
// textures and prims converted on the way): pictures of textured tiles that slide and fade along
// key frames in time and with the load progress, each step drawn as a 2D frame and presented.
#pragma once

#include "engine/render/loaderplayer.h"
#include "host/gpu/loaderkeys.h"

#include <cstddef>
#include <cstdint>

struct SDL_GPUTexture;
struct SDL_GPUCommandBuffer;
struct SDL_GPUCopyPass;
class FsZip_t;

constexpr uint32_t kLoaderTextureSlots = 2048;

// Where the sequence comes from: an opened loading-screen ZIP, or the path of a PC scene ZIP.
struct SLoaderArchive {
    FsZip_t* m_pFs;
    const char* m_pZipPath;
};

struct SLoaderTileSDL {
    SDL_GPUTexture* m_pTexture;
    float m_fX, m_fY, m_fWidth, m_fHeight;
};

class ZLoader_Sequence_SDL : public ZLoader_Sequence_Player_Base {
public:
    ~ZLoader_Sequence_SDL() override;
    void Start() override;
    void Finish() override;
    void Progress(float progress) override;

    // Reads and installs the sequence of an archive (the scene's name checks already passed).
    bool Open(const SLoaderArchive& archive, const char* zipPath);
    void Draw();
    void Release();
    // Steps the time by the clock (at most 0.1 s a step).
    void Advance();
    SDL_GPUTexture* TextureForId(uint32_t id, const uint8_t* textures, size_t size);

    bool m_bActive = false;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    float m_fTime = 0.0f;
    float m_fProgress = 0.0f;
    float m_fHoldTime = 0.0f;
    float m_fTotalTime = 0.0f;
    uint64_t m_lLastStep = 0;
    uint32_t m_lPictures = 0;
    uint32_t m_lKeys = 0;
    SLoaderKeySDL* m_pKeys = nullptr;             // pictures x keys
    uint32_t* m_pPictureTiles = nullptr;          // pictures x (first tile, tile count)
    SDL_GPUTexture* m_apTextures[kLoaderTextureSlots] = {};
    bool m_abTextureTried[kLoaderTextureSlots] = {};
    SDL_GPUCommandBuffer* m_pInstallCommands = nullptr;
    SDL_GPUCopyPass* m_pInstallCopy = nullptr;
    SLoaderTileSDL* m_pTiles = nullptr;
    uint32_t m_lTileCount = 0;

private:
    bool Install(const SLoaderArchive& archive, const uint8_t* prm, size_t prmSize, uint32_t table, void* info);
};

// The single player (made on first call).
ZLoader_Sequence_Player_Base* LoaderSequenceCreate();
ZLoader_Sequence_SDL* LoaderSequenceSDL();
// A copy of an archive member in a buffer rounded up to 16 bytes (SDL_free), or null.
uint8_t* LoaderLoadZipMember(const SLoaderArchive& archive, const char* name, size_t* length);
// The clock the sequence paces itself by (nanoseconds; null: SDL's tick counter).
void LoaderSequenceSetClock(uint64_t (*clock)());
uint64_t LoaderSequenceNow();
// Whether the scene file name asks for a loading screen ("main" or "hideout", any case).
bool LoaderSceneWanted(const char* sceneFile);
