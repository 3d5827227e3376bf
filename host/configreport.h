// Reporting the values of a settings document that were not taken as written.
#pragma once

#include "host/modjson.h"

// One warning per scalar member of the document's sections whose value the record does not hold
// as written (a wrong kind, out of range, a name it does not know): its key, the value read and the
// value used. Called once the document has been read into the record.
void ConfigReportReplacedValues(const SModJson* root);
