// The campaign record (campaignrecord.h) in a profile document: the header's keys, one object
// per difficulty, the button pairs, the options and the statistics records.
#pragma once

#include "game/campaign/campaignrecord.h"
#include "host/modjson.h"

constexpr int kProfileSchemaVersion = 1;

// Writes the header's members into the document (an object), each key keeping its position
// when the document already holds it; "schema_version" is always 1.
bool WriteProfileHeaderFields(SModJson* document, const sProfileHeader& header);
// False (the header untouched) when the document is not an object or its "profile_name" is
// missing or empty; otherwise the header is zeroed, its button pairs set to -1, and filled.
bool ReadProfileHeaderFields(const SModJson* document, sProfileHeader& header);
// The same without the newer-schema line: for readers that only test whether the header reads
// (a writer about to refuse, the legacy slot migration).
bool ReadProfileHeaderFieldsQuietly(const SModJson* document, sProfileHeader& header);

// The statistics record: {} when all zero, else every key in record order.
SModJson* StatToJson(const sStatStruct& record);
void StatFromJson(const SModJson* object, sStatStruct& record);

// "rookie", "normal", "expert", "professional" for the index clamped to 0..3.
const char* ProfileDifficultyName(int difficulty);
