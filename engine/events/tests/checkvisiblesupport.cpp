/*
 * Registers the logging test seer during static initialisation, so tests can create it by class
 * number.
 */
#include "engine/events/tests/checkvisiblesupport.h"

namespace kvntest {

KVN_GEOM_CLASS_DEFINE(STestSeer, STestSeer::kClass, "ZActor")

namespace {

const bool s_bTestSeerRegistered = ZRegisterGeomClass<STestSeer>();

}  // namespace

}  // namespace kvntest
