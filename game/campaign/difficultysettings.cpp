/*
 * Fills four difficulty records from an XML settings file and hands out copies with the mods'
 * changes applied. A table ties each setting's name to its byte offset and type; the XML reader
 * looks elements up in it and writes the parsed attribute values straight into the records it was
 * given. Defaults are set first, in the constructor, so a setting or difficulty that the file
 * leaves out keeps its earlier value. Both loaders parse a private copy of the text, because
 * parsing changes it in place.
 */
#include "game/campaign/difficultysettings.h"
#include "game/campaign/rulefiles.h"

#include "engine/foundation/sysfile.h"
#include "host/mods/moddifficulty.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cctype>
#include <charconv>
#include <cstring>
#include <vector>

namespace {

enum EKind { kFloat, kInt, kBool };

struct SField {
    const char* name;
    size_t offset;
    EKind kind;
};

// The element name and the member name are the same token, so renaming a member of
// sDifficultySettings also changes the name looked up in the file.
#define KVN_FIELD(name, kind) {#name, offsetof(sDifficultySettings, name), kind}
// The kind must match the member's declared type: it decides how many bytes are copied to the
// offset, so kFloat on a bool member would overwrite the three bytes after it.
constexpr SField kFields[] = {
    KVN_FIELD(StandDownTime, kFloat),
    KVN_FIELD(FollowTrailTime, kFloat),
    KVN_FIELD(HuntTargetTrackTime, kFloat),
    KVN_FIELD(SeeThroughDisguiseDistance, kFloat),
    KVN_FIELD(SeeThroughDisguiseSpeed, kFloat),
    KVN_FIELD(ForgetDisguiseSpeed, kFloat),
    KVN_FIELD(RunSuspiciousRange, kFloat),
    KVN_FIELD(AccuracyModifier, kFloat),
    KVN_FIELD(BurstLength, kFloat),
    KVN_FIELD(ROFMultiplier, kFloat),
    KVN_FIELD(AimSpeed, kFloat),
    KVN_FIELD(DrawSpeedMultiplier, kFloat),
    KVN_FIELD(ShotHearingRange, kFloat),
    KVN_FIELD(ScreamHearingRange, kFloat),
    KVN_FIELD(CheckFootstepsBehindRange, kFloat),
    KVN_FIELD(ActorRelaxedVisionRange, kFloat),
    KVN_FIELD(ActorRelaxedFOV, kFloat),
    KVN_FIELD(ActorAlertVisionRange, kFloat),
    KVN_FIELD(ActorAlertFOV, kFloat),
    KVN_FIELD(FallingDamageMultiplier, kFloat),
    KVN_FIELD(UseCoverPercentage, kFloat),
    KVN_FIELD(BleedToDeathTime, kFloat),
    KVN_FIELD(CivilianAttackTKPercentage, kFloat),
    KVN_FIELD(CivilianHideTime, kFloat),
    KVN_FIELD(LockPickTimeMultiplier, kFloat),
    KVN_FIELD(FriskIntrusionDecayTime, kFloat),
    KVN_FIELD(SmallWeaponVisibleMultiplierCivilian, kFloat),
    KVN_FIELD(SmallWeaponVisibleMultiplierGuard, kFloat),
    KVN_FIELD(TeskerHitpoints, kInt),
    KVN_FIELD(GuardHitpoints, kInt),
    KVN_FIELD(CivilianHitpoints, kInt),
    KVN_FIELD(TargetHitpoints, kInt),
    KVN_FIELD(AutoAim, kBool),
    KVN_FIELD(HeadshotsAgainstTesker, kBool),
    KVN_FIELD(MoneyMultiplier, kFloat),
    KVN_FIELD(MaxMoneyMultiplier, kFloat),
};
#undef KVN_FIELD

constexpr const char* kDifficultyNames[ZTK3DifficultySettings::kDifficulties] = {"Rookie", "Normal", "Expert",
                                                                                 "Professional"};

// The number at the start of the text, as the C conversions read it: leading blanks and a plus
// sign are skipped and text without a number is 0. The decimal separator is always ".", whatever
// the process's locale.
const char* NumberStart(const char* text, const char** end)
{
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v')
        ++text;
    // std::from_chars takes no leading plus, so it is skipped here and "+5" is read as 5. "+-5"
    // keeps its plus, fails to parse and gives 0.
    if (*text == '+' && text[1] != '-')
        ++text;
    *end = text + std::strlen(text);
    return text;
}

float ParseFloat(const char* text)
{
    const char* end;
    const char* start = NumberStart(text, &end);
    float value = 0.0f;
    // A "0x" prefix starts a hexadecimal number, as for the C conversions.
    const bool negative = *start == '-';
    const char* digits = start + (negative ? 1 : 0);
    const auto hexDigit = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    // std::from_chars reads hexadecimal digits without a prefix, so the sign and "0x" are taken
    // off first and the sign is put back after: "-0x1.8p1" parses "1.8p1" as 3 and gives -3. A
    // "0x" with no digit after it falls through to the decimal read, which stops at the x and
    // gives 0.
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X') &&
        (hexDigit(digits[2]) || (digits[2] == '.' && hexDigit(digits[3])))) {
        const std::from_chars_result r = std::from_chars(digits + 2, end, value, std::chars_format::hex);
        return r.ec == std::errc() ? (negative ? -value : value) : 0.0f;
    }
    const std::from_chars_result r = std::from_chars(start, end, value, std::chars_format::general);
    // Text after the number is ignored, so "12abc" is 12; a value too large for a float, such as
    // "1e99", gives 0 and not infinity.
    return r.ec == std::errc() ? value : 0.0f;
}

int32_t ParseInt(const char* text)
{
    const char* end;
    const char* start = NumberStart(text, &end);
    int32_t value = 0;
    // Reading stops at the first character that is no decimal digit, so "60.5" gives 60 and "0x10"
    // gives 0; a value beyond 32 bits also gives 0.
    const std::from_chars_result r = std::from_chars(start, end, value, 10);
    return r.ec == std::errc() ? value : 0;
}

}  // namespace

bool ZDifficultySettingsXMLReader::XMLParse(char* text, int length)
{
    if (!text || length <= 0)
        return false;
    // The reader knows elements only: a byte-order mark and the XML declaration are blanked.
    RuleTextBlankDeclaration(text, length);
    return XML_Parse(text, length, 0);
}

void ZDifficultySettingsXMLReader::startElement(const char* name, const char** attributes)
{
    if (!name || !attributes)
        return;
    // Names are matched with exact case, and an element that is not in the table is ignored.
    for (const SField& field : kFields) {
        if (std::strcmp(field.name, name) != 0)
            continue;
        switch (field.kind) {
        case kFloat:
            ReadFloats(field.offset, attributes);
            break;
        case kInt:
            ReadInts(field.offset, attributes);
            break;
        case kBool:
            ReadBools(field.offset, attributes);
            break;
        }
        return;
    }
}

void ZDifficultySettingsXMLReader::ReadFloats(size_t offset, const char** attributes)
{
    for (int d = 0; d < ZTK3DifficultySettings::kDifficulties; ++d)
        if (const char* value = GetAttr(attributes, kDifficultyNames[d])) {
            // Only difficulties present as attributes are written: an AimSpeed element with just
            // Rookie="0.5" and Expert="0.3" changes records 0 and 2, at byte 40 of each.
            const float f = ParseFloat(value);
            std::memcpy(reinterpret_cast<unsigned char*>(&m_pRecords[d]) + offset, &f, sizeof f);
        }
}

void ZDifficultySettingsXMLReader::ReadInts(size_t offset, const char** attributes)
{
    for (int d = 0; d < ZTK3DifficultySettings::kDifficulties; ++d)
        if (const char* value = GetAttr(attributes, kDifficultyNames[d])) {
            const int32_t i = ParseInt(value);
            std::memcpy(reinterpret_cast<unsigned char*>(&m_pRecords[d]) + offset, &i, sizeof i);
        }
}

void ZDifficultySettingsXMLReader::ReadBools(size_t offset, const char** attributes)
{
    for (int d = 0; d < ZTK3DifficultySettings::kDifficulties; ++d)
        if (const char* value = GetAttr(attributes, kDifficultyNames[d])) {
            // Only the exact lower-case "true" sets the flag; "True" or "1" stores false, while a
            // missing attribute leaves the old value.
            const bool b = std::strcmp(value, "true") == 0;
            std::memcpy(reinterpret_cast<unsigned char*>(&m_pRecords[d]) + offset, &b, sizeof b);
        }
}

void ZTK3DifficultySettings::SetDefaultValues()
{
    for (sDifficultySettings& record : m_aSettings)
        record = sDifficultySettings();
}

bool ZTK3DifficultySettings::LoadSettingsText(const char* text, size_t length)
{
    // The reader changes the text it parses and needs its end marked.
    std::vector<char> buffer(text, text + length);
    buffer.push_back('\0');
    ZDifficultySettingsXMLReader reader(m_aSettings);
    return reader.XMLParse(buffer.data(), int(length));
}

bool ZTK3DifficultySettings::LoadSettings()
{
    m_bLoaded = true;
    if (!g_pSysFile)
        return false;
    const int32_t size = g_pSysFile->GetSize(kFileName, false);
    if (size <= 0)
        return false;
    if (size > kMaxFileSize) {
        SDL_Log("campaign: %s holds %d bytes, more than a settings file may (%d); not read", kFileName, size,
                kMaxFileSize);
        return false;
    }
    // The extra zero byte ends the text even when fewer bytes are read than the size promised.
    std::vector<char> buffer(size_t(size) + 1, '\0');
    const int32_t read = g_pSysFile->Load(kFileName, buffer.data(), size, 0, false);
    if (read <= 0 || read > size) {
        SDL_Log("campaign: %s could not be read", kFileName);
        return false;
    }
    ZDifficultySettingsXMLReader reader(m_aSettings);
    // A syntax error still counts as loaded: the settings read before it are already in the
    // records and stay there.
    if (!reader.XMLParse(buffer.data(), read))
        SDL_Log("campaign: %s: syntax error; the rest of the file is not read", kFileName);
    return true;
}

sDifficultySettings ZTK3DifficultySettings::GetDifficultySettings(int difficulty) const
{
    // The mods get a local copy, so their changes do not pile up in m_aSettings over repeated
    // calls.
    sDifficultySettings record = m_aSettings[difficulty >= 0 && difficulty < kDifficulties ? difficulty : 0];
    PortModApplyDifficulty(record);
    return record;
}
