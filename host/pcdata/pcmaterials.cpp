// Parsing a PC material member: a header of three tables, 48-byte instance and class records,
// and trees of 16-byte entries whose tags are stored as little-endian words. Every offset is
// checked against the member; what cannot be read is skipped, entry by entry.
#include "host/pcdata/pcmaterials.h"
#include "engine/foundation/lebytes.h"

#include <SDL3/SDL_stdinc.h>
#include <cstddef>
#include <cstdlib>

namespace {

// PC material data is turned into an array of SPcMaterial records indexed by material number.
// PcParseMaterials checks the header, allocates the array and calls Instance for each nonzero
// record offset. Instance sets the defaults, works out the kind from the type and class names, and
// passes each child of the BIND container to Binding. Binding picks the handling by tag and finds
// the target field by name in the tables below, while SReader does the bounds checks on the way.
// PcFindMaterial then looks records up, and PcFreeMaterials releases them.
constexpr uint32_t kMaxChildren = 65536;
constexpr size_t kRecord = 48;
constexpr size_t kEntry = 16;
// The values of SEntry::type. They decide whether `data` holds floats, characters, integers or
// child entries.
constexpr uint32_t kFloats = 0, kText = 1, kIntegers = 2, kContainer = 3;

// Packs the first character into the highest byte, so "NAME" is 0x4E414D45. As the file's words
// are little-endian, those bytes stand in the member in reverse order.
constexpr uint32_t Tag(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
}

// `data` is an offset from the start of the member, except for a single float or integer (count
// 1), where it is the value itself.
struct SEntry {
    uint32_t tag;
    uint32_t data;
    uint32_t count;
    uint32_t type;
};

struct SReader {
    const uint8_t* pData;
    size_t lSize;

    // Comparing the length with what is left after the offset avoids a sum that could wrap. With a
    // size of 100, offset 96 and length 4 pass, while length 8 fails.
    bool Inside(uint64_t offset, uint64_t length) const { return offset <= lSize && length <= lSize - offset; }

    // Does no check of its own; callers must have covered the four bytes with Inside or a checked
    // header range.
    uint32_t Word(size_t offset) const { return ReadLE32(pData + offset); }

    bool Entry(uint64_t offset, SEntry* entry) const
    {
        if (!Inside(offset, kEntry))
            return false;
        const size_t at = static_cast<size_t>(offset);
        *entry = {Word(at), Word(at + 4), Word(at + 8), Word(at + 12)};
        return true;
    }

    // The first child of a container (of 1-65536 children) with `tag`.
    bool Child(const SEntry& parent, uint32_t tag, SEntry* child) const
    {
        if (parent.type != kContainer || parent.count < 1 || parent.count > kMaxChildren)
            return false;
        for (uint32_t i = 0; i < parent.count; ++i) {
            // An entry outside the member ends the search as not found. `child` is overwritten on
            // each step, so it means something only when the result is true.
            if (!Entry(uint64_t(parent.data) + uint64_t(i) * kEntry, child))
                return false;
            if (child->tag == tag)
                return true;
        }
        return false;
    }

    // The buffer always ends up terminated, and is empty when the entry is no text or its bytes
    // lie outside the member. `capacity` must be at least 1.
    void Text(const SEntry& entry, char* buffer, size_t capacity) const
    {
        buffer[0] = '\0';
        if (entry.type != kText || !Inside(entry.data, entry.count))
            return;
        size_t n = 0;
        // Text ends at a zero byte, at the entry's count or at the buffer's end, whichever comes
        // first. A count of 40 with a 32-byte buffer gives at most 31 characters.
        const size_t limit = entry.count < capacity - 1 ? entry.count : capacity - 1;
        for (; n < limit && pData[entry.data + n]; ++n)
            buffer[n] = static_cast<char>(pData[entry.data + n]);
        buffer[n] = '\0';
    }

    void ChildString(const SEntry& parent, uint32_t tag, char* buffer, size_t capacity) const
    {
        buffer[0] = '\0';
        SEntry child;
        if (Child(parent, tag, &child))
            Text(child, buffer, capacity);
    }

    // Gives the first integer: the data word itself for a count of 1, otherwise the word at the
    // offset. On failure `out` is not touched, so callers can preset a default.
    bool Integer(const SEntry& entry, uint32_t* out) const
    {
        if (entry.type != kIntegers || entry.count == 0)
            return false;
        if (entry.count == 1) {
            *out = entry.data;
            return true;
        }
        if (!Inside(entry.data, 4))
            return false;
        *out = Word(entry.data);
        return true;
    }

    bool ChildInt(const SEntry& parent, uint32_t tag, uint32_t* out) const
    {
        SEntry child;
        return Child(parent, tag, &child) && Integer(child, out);
    }

    // Up to four floats of a float entry into `values` (the rest untouched).
    bool Floats(const SEntry& entry, float* values) const
    {
        if (entry.type != kFloats || entry.count == 0)
            return false;
        if (entry.count == 1) {
            SDL_memcpy(values, &entry.data, 4);
            return true;
        }
        // A count of 6 reads four floats and a count of 3 reads three. `values` must therefore
        // have room for four, however many the caller wants.
        const uint32_t n = entry.count < 4 ? entry.count : 4;
        if (!Inside(entry.data, uint64_t(n) * 4))
            return false;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t bits = Word(entry.data + 4 * i);
            SDL_memcpy(&values[i], &bits, 4);
        }
        return true;
    }

    bool ChildFloats(const SEntry& parent, uint32_t tag, float* values) const
    {
        SEntry child;
        return Child(parent, tag, &child) && Floats(child, values);
    }

    // The first float of a float child: inline, or the first word at its offset.
    bool ChildFirstFloat(const SEntry& parent, uint32_t tag, float* value) const
    {
        SEntry child;
        if (!Child(parent, tag, &child) || child.type != kFloats || child.count == 0)
            return false;
        // Only one float is ever written, so a plain float variable will do as the target, which
        // ChildFloats would overrun on a longer entry.
        uint32_t bits = child.data;
        if (child.count > 1) {
            if (!Inside(child.data, 4))
                return false;
            bits = Word(child.data);
        }
        SDL_memcpy(value, &bits, 4);
        return true;
    }
};

// The member's name is also the text that a binding's NAME is compared with, so renaming a member
// of SPcMaterial stops its bindings from being found.
#define FIELD(name) {#name, offsetof(SPcMaterial, name)}

struct SField {
    const char* pszName;
    size_t lOffset;
};

// Binding writes one byte to each of these, so the members must be single-byte flags.
const SField s_aBools[] = {
    FIELD(BumpEnabled),       FIELD(SpecularEnabled),     FIELD(IlluminationEnabled), FIELD(ReflectionEnabled),
    FIELD(WobbleEnabled),     FIELD(ScrollEnabled),       FIELD(AlphaFadeEnabled),    FIELD(ParallaxEnabled),
    FIELD(BumpDetailEnabled), FIELD(RimLightingEnabled),  FIELD(SubSurfaceEnabled),   FIELD(MirrorEnabled),
    FIELD(MirrorMaskEnabled), FIELD(Reflection2DEnabled), FIELD(Refraction2DEnabled),
};

// Each of these members receives four floats.
const SField s_aColours[] = {
    FIELD(v4DiffuseColor),    FIELD(v4SpecularColor), FIELD(v4ReflectionColor),     FIELD(v4IlluminationColor),
    FIELD(v4RimLightColor),   FIELD(v4SubSurfaceColor), FIELD(v4AnisoColor),        FIELD(gm_vReflection2DColor),
    FIELD(gm_vRefraction2DColor),
};

struct SVector {
    const char* pszName;
    size_t lOffset;
    // How many floats the member holds. Binding copies only that many of the four it read, which
    // keeps neighbouring members intact.
    unsigned lComponents;
};

#define VECTOR(name, n) {#name, offsetof(SPcMaterial, name), n}

const SVector s_aVectors[] = {
    VECTOR(v4BumpScale, 2),          VECTOR(v4SpecularPower, 1),        VECTOR(vSpecularLevel, 1),
    VECTOR(vReflectionLevel, 1),     VECTOR(vParallaxScale, 1),         VECTOR(vParallaxBias, 1),
    VECTOR(v4BumpDetailScale, 2),    VECTOR(vBumpDetailTileFactor, 2),  VECTOR(fRimLightPower, 1),
    VECTOR(fRimLightStrength, 1),    VECTOR(fSubSurfaceTransparency, 1), VECTOR(fWobbleWaveLength, 1),
    VECTOR(fWobbleUSpeed, 1),        VECTOR(fWobbleVSpeed, 1),          VECTOR(fWobblePosAmplitude, 1),
    VECTOR(fWobbleNorAmplitude, 1),  VECTOR(gm_vAlphaFadeDistScaleOffset, 4),
    VECTOR(gm_vAlphaFadeAngleScaleOffset, 4), VECTOR(gm_vMirrorBumpScale, 2), VECTOR(gm_vReflection2DScale, 1),
    VECTOR(gm_vRefraction2DScale, 1), VECTOR(gm_vFresnelMin, 1),        VECTOR(gm_vFresnelMax, 1),
    VECTOR(gm_vFresnelPow, 1),       VECTOR(ScatterWidth, 1),           VECTOR(ScatterHeight, 1),
    VECTOR(ScatterRandomHeight, 1),
};

// Marks a texture without address flags. Zero would not do, as it can be a real member offset.
constexpr size_t kNoAddress = ~size_t(0);

struct STexture {
    const char* pszName;
    size_t lOffset;
    size_t lAddress;
};

#define TEXTURE(name, address) {#name, offsetof(SPcMaterial, name), offsetof(SPcMaterial, address)}
#define TEXTURE_ONLY(name) {#name, offsetof(SPcMaterial, name), kNoAddress}

const STexture s_aTextures[] = {
    TEXTURE(mapDiffuse, diffuseAddress),
    TEXTURE(mapNormal, normalAddress),
    TEXTURE(mapSpecularMask, specularMaskAddress),
    TEXTURE(mapIllumination, illuminationAddress),
    TEXTURE_ONLY(mapEnvironment),
    TEXTURE(mapReflectionMask, reflectionMaskAddress),
    TEXTURE_ONLY(mapReflectionFallOff),
    TEXTURE(mapParallax, parallaxAddress),
    TEXTURE(mapNormalDetail, normalDetailAddress),
    TEXTURE(mapTranslucency, translucencyAddress),
    TEXTURE(gm_mapRefraction2DMask, refraction2DMaskAddress),
    TEXTURE_ONLY(gm_mapReflection2DMask),
    TEXTURE(mapMirrorMask, mirrorMaskAddress),
    TEXTURE(mapMirrorColor, mirrorColorAddress),
    TEXTURE_ONLY(anisoMap),
};

// Works on any row type with a pszName. The match is exact, case included, and an unknown name
// gives null, which callers treat as a binding to ignore.
template <typename T, size_t N>
const T* Named(const T (&table)[N], const char* name)
{
    for (const T& row : table) {
        if (SDL_strcmp(row.pszName, name) == 0)
            return &row;
    }
    return nullptr;
}

uint8_t* At(SPcMaterial* record, size_t offset)
{
    return reinterpret_cast<uint8_t*>(record) + offset;
}

// Sets the values that stay in force where no binding replaces them. Members not named here start
// as zero, such as blendMode and the texture slots.
void Defaults(SPcMaterial* m)
{
    SDL_zerop(m);
    // Separates this record from an unused slot, which PcFindMaterial reports as null.
    m->present = 1;
    m->alphaRef = 254;
    m->fogEnable = 1;
    m->opacity = 1.0f;
    for (int i = 0; i < 4; ++i) {
        m->v4DiffuseColor[i] = m->v4SpecularColor[i] = m->v4ReflectionColor[i] = m->v4IlluminationColor[i] = 1.0f;
    }
    m->v4BumpScale[0] = m->v4BumpScale[1] = 1.0f;
    m->vSpecularLevel = 1.0f;
    m->vReflectionLevel = 1.0f;
    m->gm_vMirrorBumpScale[0] = m->gm_vMirrorBumpScale[1] = 1.0f;
    m->gm_vFresnelPow = 1.0f;
}

// The type is looked at before the class. Type "Old" with class "Glass" gives 6, while "Standard"
// with "Glass" gives 4. "Standard" with an unlisted class gives 1, and an unlisted type and class
// give 0.
uint8_t Kind(const char* type, const char* cls)
{
    auto is = [](const char* a, const char* b) { return SDL_strcmp(a, b) == 0; };
    if (is(type, "Sprites"))
        return 7;
    if (is(type, "StaticShadow")) {
        if (is(cls, "StaticShadowTextureShadow"))
            return 9;
        if (is(cls, "StaticShadowTextureAdditive"))
            return 14;
        return 8;
    }
    if (is(type, "WaterSurface"))
        return 10;
    if (is(type, "ScatterMaterial"))
        return 11;
    if (is(type, "Old"))
        return 6;
    static const struct {
        const char* pszClass;
        uint8_t kind;
    } kClasses[] = {{"Glow", 2}, {"SkinCloth", 3}, {"Glass", 4}, {"Mirror", 5}, {"GlassSurface", 12}, {"Anisotropic", 13}};
    for (const auto& row : kClasses) {
        if (is(cls, row.pszClass))
            return row.kind;
    }
    return is(type, "Standard") ? 1 : 0;
}

// The result is the place in the list plus one: "TRANS" gives 1, "ADD" gives 3 and an unlisted
// name gives 9. Zero never comes from here, so it keeps meaning that no blending was enabled.
uint8_t BlendMode(const char* text)
{
    static const char* const kModes[] = {"TRANS",          "TRANS_ON_OPAQUE",    "ADD",    "ADD_ON_OPAQUE",
                                         "ADD_BEFORE_TRANS", "TRANSADD_ON_OPAQUE", "SHADOW", "STATICSHADOW"};
    for (uint8_t i = 0; i < 8; ++i) {
        if (SDL_strcmp(text, kModes[i]) == 0)
            return static_cast<uint8_t>(i + 1);
    }
    return 9;
}

// Without the limit the cast would wrap, turning 300 into 44; here it becomes 255.
uint8_t Clamp255(uint32_t v)
{
    return static_cast<uint8_t>(v > 255 ? 255 : v);
}

// Bits 0 and 1 describe U, bits 2 and 3 describe V: the lower of each pair for a mode other than
// tiled or mirrored, the upper for mirrored. A mirrored U with an unlisted V mode gives 2 + 4 = 6.
// A missing child counts as tiled.
uint8_t AddressFlags(const SReader& reader, const SEntry& binding)
{
    char text[32];
    uint8_t flags = 0;
    SEntry child;
    if (reader.Child(binding, Tag("ULIT"), &child)) {
        reader.Text(child, text, sizeof text);
        if (SDL_strcmp(text, "MIRRORED") == 0)
            flags |= 2;
        else if (SDL_strcmp(text, "TILED") != 0)
            flags |= 1;
    }
    if (reader.Child(binding, Tag("VLIT"), &child)) {
        reader.Text(child, text, sizeof text);
        if (SDL_strcmp(text, "MIRRORED") == 0)
            flags |= 8;
        else if (SDL_strcmp(text, "TILED") != 0)
            flags |= 4;
    }
    return flags;
}

void RenderStates(const SReader& reader, const SEntry& binding, SPcMaterial* m)
{
    uint32_t value = 0;
    // Mode and opacity are read only when blending is on; otherwise blendMode stays 0 and opacity
    // stays 1, whatever the binding contains. The other states do not depend on it.
    if (reader.ChildInt(binding, Tag("BENA"), &value) && value) {
        char text[32];
        reader.ChildString(binding, Tag("BMOD"), text, sizeof text);
        m->blendMode = BlendMode(text);
        float opacity;
        if (reader.ChildFirstFloat(binding, Tag("OPAC"), &opacity))
            m->opacity = opacity;
    }
    if (reader.ChildInt(binding, Tag("ATST"), &value))
        m->alphaTest = value ? 1 : 0;
    if (reader.ChildInt(binding, Tag("AREF"), &value))
        m->alphaRef = Clamp255(value);
    if (reader.ChildInt(binding, Tag("FENA"), &value))
        m->fogEnable = value ? 1 : 0;
    if (reader.ChildInt(binding, Tag("ZBIA"), &value))
        m->zBias = Clamp255(value);
    float offset;
    if (reader.ChildFirstFloat(binding, Tag("ZOFF"), &offset))
        m->zOffset = offset;
    SEntry cull;
    if (reader.Child(binding, Tag("CULL"), &cull)) {
        char text[32];
        reader.Text(cull, text, sizeof text);
        if (SDL_strcmp(text, "OneSided") == 0)
            m->cullMode = 1;
        else if (SDL_strcmp(text, "TwoSided") == 0)
            m->cullMode = 2;
    }
}

void Texture(const SReader& reader, const SEntry& binding, const char* name, uint32_t enable, SPcMaterial* m)
{
    const STexture* row = Named(s_aTextures, name);
    if (!row)
        return;
    uint32_t id = 0;
    // The record array of textures is addressed by ids up to 2047; a disabled binding, a missing
    // id or a larger one all become 0.
    if (!enable || !reader.ChildInt(binding, Tag("TXID"), &id) || id > 2047)
        id = 0;
    const bool diffuse = row->lOffset == offsetof(SPcMaterial, mapDiffuse);
    const uint8_t flags = id ? AddressFlags(reader, binding) : 0;
    const uint16_t slot = static_cast<uint16_t>(id);
    // The slot is written even when the id is 0, so a later binding of the same name can clear an
    // earlier texture.
    SDL_memcpy(At(m, row->lOffset), &slot, sizeof slot);
    // A diffuse binding without a texture leaves the address flags and the NotTiled bytes as they
    // were. For other textures the flags are reset to 0.
    if (diffuse && id == 0)
        return;
    if (row->lAddress != kNoAddress)
        *At(m, row->lAddress) = flags;
    if (diffuse) {
        // Either U bit counts, so a mirrored U (flags 2) also sets this; the V bits work the same
        // way with mask 12.
        m->diffuseUNotTiled = (flags & 3) ? 1 : 0;
        m->diffuseVNotTiled = (flags & 12) ? 1 : 0;
    }
    // A reference has its top bit set and so exceeds 2047, which made `id` 0 above. The number is
    // therefore read again, and the whole word is kept, top bit included.
    if (row->lOffset == offsetof(SPcMaterial, mapEnvironment)) {
        uint32_t reference = 0;
        if (enable && reader.ChildInt(binding, Tag("TXID"), &reference) && (reference & 0x80000000u))
            m->environmentReference = reference;
    }
}

void Binding(const SReader& reader, const SEntry& binding, SPcMaterial* m)
{
    char name[64];
    reader.ChildString(binding, Tag("NAME"), name, sizeof name);
    uint32_t enable = 0;
    // A binding without an ENAB child counts as disabled.
    if (!reader.ChildInt(binding, Tag("ENAB"), &enable))
        enable = 0;
    if (binding.tag == Tag("BOOL")) {
        uint32_t value = 0;
        const SField* field = Named(s_aBools, name);
        if (enable && field && reader.ChildInt(binding, Tag("VALU"), &value))
            *At(m, field->lOffset) = value ? 1 : 0;
    } else if (binding.tag == Tag("COLO")) {
        // A colour with only three floats keeps 1 as its fourth component.
        float vector[4] = {1, 1, 1, 1};
        const SField* field = Named(s_aColours, name);
        if (enable && field && reader.ChildFloats(binding, Tag("VALU"), vector)) {
            SDL_memcpy(At(m, field->lOffset), vector, sizeof vector);
            if (field->lOffset == offsetof(SPcMaterial, v4DiffuseColor))
                m->hasDiffuseColor = 1;
        }
    } else if (binding.tag == Tag("FLTV")) {
        // Components the entry lacks become 0, not the value from Defaults: a single 0.5 for
        // v4BumpScale stores 0.5 and 0.
        float vector[4] = {0, 0, 0, 0};
        const SVector* field = Named(s_aVectors, name);
        if (enable && field && reader.ChildFloats(binding, Tag("VALU"), vector))
            SDL_memcpy(At(m, field->lOffset), vector, field->lComponents * sizeof(float));
    } else if (binding.tag == Tag("RSTA")) {
        // Applied whatever ENAB says, unlike the other bindings.
        RenderStates(reader, binding, m);
    } else if (binding.tag == Tag("SCRL")) {
        // Four floats although two are kept, because ChildFloats may write up to four.
        float speed[4] = {0, 0, 0, 0};
        if (enable && reader.ChildFloats(binding, Tag("SPED"), speed)) {
            m->scrollSpeed[0] = speed[0];
            m->scrollSpeed[1] = speed[1];
            m->scrollPresent = 1;
        }
    } else if (binding.tag == Tag("TEXT")) {
        Texture(reader, binding, name, enable, m);
    }
}

// Reads one instance into its record; false when the record itself lies outside the member.
bool Instance(const SReader& reader, uint32_t record, uint32_t classTable, uint32_t classCount, SPcMaterials* table,
              SPcMaterial* m)
{
    if (!reader.Inside(record, kRecord))
        return false;
    Defaults(m);
    char type[32] = "";
    const uint32_t typeAt = reader.Word(record);
    // The type name is a field of 32 bytes, of which at most 31 are taken. If it lies outside the
    // member, the type stays empty and the class alone decides the kind.
    if (reader.Inside(typeAt, 32)) {
        size_t n = 0;
        for (; n < 31 && reader.pData[typeAt + n]; ++n)
            type[n] = static_cast<char>(reader.pData[typeAt + n]);
        type[n] = '\0';
    }
    m->word12 = reader.Word(record + 12);
    m->byte16 = static_cast<uint8_t>(reader.Word(record + 16));
    m->byte20 = static_cast<uint8_t>(reader.Word(record + 20));
    const uint32_t surface = reader.Word(record + 24);
    // Surface numbers 0 and 1 both become 1; larger ones are kept.
    m->surfaceMaterial = surface < 2 ? 1 : surface;
    char cls[32] = "";
    const uint32_t classNumber = reader.Word(record + 4);
    if (classNumber < classCount) {
        const uint32_t classRecord = reader.Word(classTable + 4 * size_t(classNumber));
        SEntry root;
        // A class that cannot be read is no error: `cls` stays empty, and Kind goes by the type.
        if (classRecord && reader.Inside(classRecord, kRecord) && reader.Entry(reader.Word(classRecord + 28), &root) &&
            root.tag == Tag("CLAS"))
            reader.ChildString(root, Tag("NAME"), cls, sizeof cls);
    }
    // Set before the entry tree is checked, so an instance with an unreadable tree is still
    // present, with its kind and the defaults.
    m->kind = Kind(type, cls);
    SEntry root;
    if (!reader.Entry(reader.Word(record + 28), &root) || root.tag != Tag("INST") || root.type != kContainer ||
        root.count < 1 || root.count > kMaxChildren)
        return true;
    reader.ChildString(root, Tag("NAME"), m->name, sizeof m->name);
    SEntry bind;
    if (!reader.Child(root, Tag("BIND"), &bind) || bind.type != kContainer || bind.count > kMaxChildren)
        return true;
    // Counts instances whose BIND container was found, which can be fewer than the records marked
    // present.
    ++table->count;
    for (uint32_t i = 0; i < bind.count; ++i) {
        SEntry binding;
        if (!reader.Entry(uint64_t(bind.data) + uint64_t(i) * kEntry, &binding) || binding.type != kContainer)
            continue;
        Binding(reader, binding, m);
    }
    return true;
}

// Releases and zeroes the whole set, so a failed parse leaves no partly filled records behind.
bool Fail(SPcMaterials* materials, const char* message, char* errorText, size_t errorCapacity)
{
    PcFreeMaterials(materials);
    if (errorText && errorCapacity)
        SDL_strlcpy(errorText, message, errorCapacity);
    return false;
}

}  // namespace

bool PcParseMaterials(const uint8_t* data, size_t size, SPcMaterials* materials, char* errorText,
                      size_t errorCapacity)
{
    if (!materials)
        return false;
    // Overwrites the struct without freeing it, so a filled one must go through PcFreeMaterials
    // before it is parsed into again.
    SDL_zerop(materials);
    if (errorText && errorCapacity)
        errorText[0] = '\0';
    if (!data || size < 16)
        return Fail(materials, "material member too small", errorText, errorCapacity);
    const SReader reader{data, size};
    // Class record offsets lie from a to b and instance record offsets from b to c, four bytes
    // each. With a = 16, b = 48 and c = 80 there are 8 of each.
    const uint32_t a = reader.Word(0), b = reader.Word(4), c = reader.Word(12);
    // The ordering is tested first, which keeps the subtractions here and the counts below from
    // wrapping.
    if (!(a <= b && b <= c && a <= size && b - a <= size - a && b <= size && c - b <= size - b))
        return Fail(materials, "material tables out of range", errorText, errorCapacity);
    // Allocated zeroed and at full size, so material numbers without an instance have present = 0.
    materials->records = static_cast<SPcMaterial*>(SDL_calloc(kPcMaterialRecords, sizeof(SPcMaterial)));
    if (!materials->records)
        return Fail(materials, "out of memory", errorText, errorCapacity);
    materials->slots = kPcMaterialRecords;
    // Instances beyond the array's size are ignored rather than treated as an error.
    uint32_t instances = (c - b) / 4;
    if (instances > kPcMaterialRecords)
        instances = kPcMaterialRecords;
    for (uint32_t k = 0; k < instances; ++k) {
        const uint32_t record = reader.Word(b + 4 * size_t(k));
        // A zero offset is a gap: the slot stays unused and the later materials keep their
        // numbers.
        if (record == 0)
            continue;
        if (!Instance(reader, record, a, (b - a) / 4, materials, &materials->records[k]))
            return Fail(materials, "material instance record out of range", errorText, errorCapacity);
    }
    return true;
}

// The pointer leads into the array and is valid until PcFreeMaterials. Null covers a missing set,
// a number out of range and an unused slot alike.
const SPcMaterial* PcFindMaterial(const SPcMaterials* materials, uint32_t index)
{
    if (!materials || !materials->records || index >= materials->slots || materials->records[index].present == 0)
        return nullptr;
    return &materials->records[index];
}

void PcFreeMaterials(SPcMaterials* materials)
{
    if (!materials)
        return;
    SDL_free(materials->records);
    // Clearing the pointer and counts makes a second call harmless and lets PcFindMaterial answer
    // null afterwards.
    SDL_zerop(materials);
}
