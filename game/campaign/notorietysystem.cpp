/*
 * Loads the notoriety modifiers from XML and turns a mission's statistics into its final
 * notoriety. The reader matches element names against a table of field offsets and writes each
 * value straight into m_Modifiers, so settings must be loaded before CalculateNotoriety gives
 * anything but the mission's own count within its limits. The difficulty from the campaign record
 * decides whether notoriety counts at all and which witness cap applies.
 */
#include "game/campaign/notorietysystem.h"

#include "game/campaign/campaignrecord.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/rulefiles.h"

#include <SDL3/SDL_log.h>

#include <cstring>
#include <vector>

namespace {

struct SNotorietyField {
    const char* name;
    size_t offset;
};

// The field's identifier doubles as its XML element name, so renaming a member changes which
// element fills it.
#define KVN_MODIFIER(name) {#name, offsetof(sNotorietyModifiers, name)}
constexpr SNotorietyField kNotorietyFields[] = {
    KVN_MODIFIER(CaughtOnTapeDisguised), KVN_MODIFIER(CaughtOnTapeNotDisguised), KVN_MODIFIER(Witness1),
    KVN_MODIFIER(Witness2),              KVN_MODIFIER(Witness3),                 KVN_MODIFIER(Witness4),
    KVN_MODIFIER(Witnessx),              KVN_MODIFIER(MaxWitnessesNormal),       KVN_MODIFIER(MaxWitnessesExpert),
    KVN_MODIFIER(MaxWitnessesProfessional), KVN_MODIFIER(BribeInnocent),         KVN_MODIFIER(BribePolice),
    KVN_MODIFIER(NewIdentity),
};
#undef KVN_MODIFIER

}  // namespace

bool ZNotorietySystemXMLReader::XMLParse(char* text, int length)
{
    if (!text || length <= 0)
        return false;
    RuleTextBlankDeclaration(text, length);
    return XML_Parse(text, length, 0);
}

void ZNotorietySystemXMLReader::startElement(const char* name, const char** attributes)
{
    if (!name || !attributes)
        return;
    // Elements that match no field, such as an enclosing root element, are passed over without
    // error.
    for (const SNotorietyField& field : kNotorietyFields) {
        if (std::strcmp(field.name, name) == 0) {
            const int32_t value = RuleTextInt(GetAttr(attributes, "value"));
            std::memcpy(reinterpret_cast<unsigned char*>(m_pModifiers) + field.offset, &value, sizeof value);
            return;
        }
    }
}

bool ZNotorietySystem::LoadSettingsText(const char* text, size_t length)
{
    if (!text || length == 0 || length > size_t(kRuleFileMaxSize))
        return false;
    // The reader changes the text it parses and needs its end marked.
    std::vector<char> buffer(text, text + length);
    buffer.push_back('\0');
    ZNotorietySystemXMLReader reader(&m_Modifiers);
    return reader.XMLParse(buffer.data(), int(length));
}

bool ZNotorietySystem::LoadSettings()
{
    std::vector<char> text;
    const int32_t length = RuleFileRead(kFileName, text);
    if (length <= 0)
        return false;
    ZNotorietySystemXMLReader reader(&m_Modifiers);
    // After a syntax error the modifiers already read stay in force, and the result is still true
    // because a file was found.
    if (!reader.XMLParse(text.data(), length))
        SDL_Log("campaign: %s: syntax error; the rest of the file is not read", kFileName);
    return true;
}

// The sum is taken in 64 bits and limited to 0..100: a negative sum (negative modifiers from the
// file) gives 0, not the 100 an unsigned comparison would make of it. A difficulty outside 1 to 3
// counts as rookie, whose record the campaign uses for it.
int ZNotorietySystem::CalculateNotoriety(sStatStruct* statistics) const
{
    if (!statistics)
        return 0;
    const int difficulty = m_pLinking ? m_pLinking->GetDifficulty() : 0;
    // The stored count is cleared too, so what was counted during the mission is lost here.
    if (difficulty < 1 || difficulty > 3 || statistics->current_level == 0) {
        statistics->notoriety = 0;
        return 0;
    }
    const sNotorietyModifiers& m = m_Modifiers;
    // The notoriety counted during the mission is a signed count.
    int64_t notoriety = int32_t(statistics->notoriety);
    if (statistics->caught_on_tape == 1)
        notoriety += m.CaughtOnTapeDisguised;
    else if (statistics->caught_on_tape == 2)
        notoriety += m.CaughtOnTapeNotDisguised;
    const int64_t w = statistics->witnesses;
    int64_t d = 0;
    // The steps add up rather than replace each other: three witnesses cost Witness1 + Witness2 +
    // Witness3.
    if (w >= 1)
        d += m.Witness1;
    if (w >= 2)
        d += m.Witness2;
    if (w >= 3)
        d += m.Witness3;
    if (w >= 4)
        d += m.Witness4;
    if (w >= 5) {
        const int64_t cap = difficulty == 1 ? m.MaxWitnessesNormal
                          : difficulty == 2 ? m.MaxWitnessesExpert
                                            : m.MaxWitnessesProfessional;
        // The cap counts all witnesses, including the first four. With 10 witnesses, a cap of 8
        // and Witnessx 2, the extra part is 2 * (8 - 4) = 8.
        const int64_t counted = w < cap ? w : cap;
        d += int64_t(m.Witnessx) * (counted - 4);
    }
    const int64_t sum = d + notoriety;
    const int result = sum < 0 ? 0 : sum > kMaxNotoriety ? kMaxNotoriety : int(sum);
    // The result replaces the count it was computed from, so call this once per mission record: a
    // count of 5 with 36 added becomes 41, and a second call would make it 77.
    statistics->notoriety = uint32_t(result);
    return result;
}
