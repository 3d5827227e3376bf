/*
 * Registers the message-logging routine as CommandWatch through the constructor of a file-local
 * static object.
 */
#include "game/objects/tests/commandwatch.h"

namespace {

const ZRoutineRegistration<kvntest::CCommandWatch> s_CommandWatchRegistration("ZGEOM_CommandWatch", "CommandWatch",
                                                                              "ZGEOM", 0x20);

}  // namespace
