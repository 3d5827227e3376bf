// ZNotorietySystem: the campaign's notoriety rules from "Notoriety.xml", read again at every level
// change: what a security tape and each witness add to a mission's notoriety, the witness caps
// of the difficulties and what the bribes take off. Everything is zero until a file names it; a
// file overwrites only what it names.
#pragma once

#include "engine/foundation/xmlreader.h"

#include <cstddef>
#include <cstdint>

struct sStatStruct;
class ZLevelLinking;

// The state of the notoriety rules: 32-bit signed words in this order.
struct sNotorietyModifiers {
    int32_t CaughtOnTapeDisguised;
    int32_t CaughtOnTapeNotDisguised;
    int32_t Witness1;
    int32_t Witness2;
    int32_t Witness3;
    int32_t Witness4;
    int32_t Witnessx;  // each witness after the fourth, up to the difficulty's cap
    int32_t MaxWitnessesNormal;
    int32_t MaxWitnessesExpert;
    int32_t MaxWitnessesProfessional;
    int32_t BribeInnocent;
    int32_t BribePolice;
    int32_t NewIdentity;
};
static_assert(sizeof(sNotorietyModifiers) == 13 * 4);
static_assert(offsetof(sNotorietyModifiers, Witnessx) == 6 * 4);
static_assert(offsetof(sNotorietyModifiers, NewIdentity) == 12 * 4);

// Reads the elements of "Notoriety.xml", one per field, named as the field, with the integer in
// its "value".
class ZNotorietySystemXMLReader : public SimpleXML {
public:
    explicit ZNotorietySystemXMLReader(sNotorietyModifiers* modifiers) : m_pModifiers(modifiers) {}
    // Parses the text (changed in place); false when the reader stopped before its end.
    bool XMLParse(char* text, int length);
    void startElement(const char* name, const char** attributes) override;

private:
    sNotorietyModifiers* m_pModifiers;
};

class ZNotorietySystem {
public:
    static constexpr const char* kFileName = "Notoriety.xml";
    static constexpr int kMaxNotoriety = 100;

    // The difficulty comes from the campaign record; without one the rules answer as on rookie.
    explicit ZNotorietySystem(const ZLevelLinking* linking = nullptr) : m_pLinking(linking) {}
    virtual ~ZNotorietySystem() = default;

    // Reads the file over the current values; false (nothing changed) without a file to read.
    bool LoadSettings();
    // Reads a rules text over the current values; false when the reader stopped early.
    bool LoadSettingsText(const char* text, size_t length);

    // The mission's notoriety from the notoriety counted during it, the tape and the witnesses,
    // 0 to 100, written into the statistics' notoriety and returned; 0 on rookie and in the
    // tutorial level.
    int CalculateNotoriety(sStatStruct* statistics) const;

    sNotorietyModifiers m_Modifiers{};

private:
    const ZLevelLinking* m_pLinking;
};
