// The hub's texture member converter: the PC texture member converted into a console texture
// file, the scene's surface material descriptors written into its records, and the pad button
// icons appended.
#include "host/pcdata/pcconverter.h"
#include "host/pcdata/pcmaterials.h"
#include "host/pcdata/pcpad.h"
#include "host/pcdata/pctextures.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdlib>

namespace {

constexpr uint32_t kDescriptorIds = 2048;

// Each texture id takes the surface material descriptor that most present materials with that
// diffuse map carry (the first met on a tie); returns how many records were written.
uint32_t ApplySurfaceMaterials(const SPcMaterials& materials, uint8_t* file, size_t size)
{
    uint32_t* chosen = static_cast<uint32_t*>(SDL_calloc(kDescriptorIds, sizeof(uint32_t)));
    uint16_t* votes = static_cast<uint16_t*>(SDL_calloc(kDescriptorIds, sizeof(uint16_t)));
    uint32_t applied = 0;
    if (chosen && votes) {
        const SPcMaterial* records = materials.records;
        for (uint32_t i = 0; i < materials.slots; ++i) {
            const SPcMaterial& m = records[i];
            if (m.present != 1 || m.mapDiffuse < 1 || m.mapDiffuse >= kDescriptorIds || m.surfaceMaterial < 2)
                continue;
            uint32_t count = 0;
            for (uint32_t j = 0; j < materials.slots; ++j) {
                const SPcMaterial& o = records[j];
                if (o.present == 1 && o.mapDiffuse == m.mapDiffuse && o.surfaceMaterial == m.surfaceMaterial)
                    ++count;
            }
            if (count > votes[m.mapDiffuse]) {
                chosen[m.mapDiffuse] = m.surfaceMaterial;
                votes[m.mapDiffuse] = uint16_t(SDL_min(count, 0xffffu));
            }
        }
        for (uint32_t id = 1; id < kDescriptorIds; ++id) {
            if (chosen[id] < 2)
                continue;
            if (uint8_t* record = PcTexturesFindRecord(file, size, id)) {
                SDL_memcpy(record + 80, &chosen[id], 4);
                ++applied;
            }
        }
    }
    SDL_free(chosen);
    SDL_free(votes);
    return applied;
}

}  // namespace

bool ConvertTextures(const uint8_t* data, size_t size, FnPcReadSibling readSibling, void* context, uint8_t** out,
                     size_t* outSize)
{
    SPcTexturesReport report;
    SDL_zero(report);
    if (!PcConvertTextures(data, size, out, outSize, &report)) {
        SDL_Log("pc data: textures rejected: %s", report.szError);
        return false;
    }
    size_t matSize = 0;
    uint8_t* mat = readSibling ? readSibling(context, "MAT", &matSize) : nullptr;
    if (mat && matSize && *out && *outSize) {
        SPcMaterials materials;
        char error[128];
        if (PcParseMaterials(mat, matSize, &materials, error, sizeof error)) {
            const uint32_t applied = ApplySurfaceMaterials(materials, *out, *outSize);
            if (applied)
                SDL_Log("pc data: applied %u surface material descriptors from .MAT to textures", applied);
        }
        PcFreeMaterials(&materials);
    }
    std::free(mat);
    if (!PcPadGlyphsAddTexture(out, outSize))
        SDL_Log("pc data: the pad button icons were not added to the textures");
    return true;
}
