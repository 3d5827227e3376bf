/*
 * Gives the test classes their class keys and base names, describes the routine's one saved
 * property, and registers all three through namespace-scope objects, before any test runs.
 */
#include "engine/scene/tests/geomtestsupport.h"

namespace kvntest {

KVN_GEOM_CLASS_DEFINE(STestGeom, STestGeom::kClass, "ZSTDOBJ")
KVN_GEOM_CLASS_DEFINE(STestLight, STestLight::kClass, "ZLIGHT")

namespace {

// Serves both entries of s_ValueOps, as Exchange takes the value by reference. The cast adjusts no
// pointer, so the object must really be an STestRoutine.
void ExchangeValue(const RTP::ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
{
    stream.Exchange(stream.GetToken(node.m_pName), reinterpret_cast<STestRoutine&>(object).m_iValue);
}
const RTP::ZPropertyOps s_ValueOps = {&ExchangeValue, &ExchangeValue};
const RTP::ZPropertyBase s_Value = {nullptr, nullptr, 3, &s_ValueOps};
ZRoutineRegistration<STestRoutine> s_RoutineRegistration("ZGEOM_GeomTestRoutine", "GeomTestRoutine", "ZGEOM", 0x20);

}  // namespace

const RTP::ZPropertyInfo STestRoutine::Info = {&s_Value, &ZEventBase::Info, "STestRoutine"};

namespace {
const bool s_bGeomRegistered = ZRegisterGeomClass<STestGeom>();
const bool s_bLightRegistered = ZRegisterGeomClass<STestLight>();
}  // namespace

}  // namespace kvntest
