/*
 * Registers the class and links its two fields, script file first and then the geom list, into a
 * property chain for the scene stream, with the base class's property info attached.
 */
#include "engine/objects/zloadersetup.h"

#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"

KVN_GEOM_CLASS_DEFINE(ZLoader_Sequence_Setup, 0x20011B, "ZSTDOBJ")

namespace {
const bool s_bRegistered = ZRegisterGeomClass<ZLoader_Sequence_Setup>();
const RTP::ZPropertyBase s_Geoms = {nullptr, nullptr, RTP::kSceneStream, RTP::kMember<&ZLoader_Sequence_Setup::m_Geoms>};
const RTP::ZPropertyBase s_Script = {&s_Geoms, nullptr, RTP::kSceneStream,
                                     RTP::kMember<&ZLoader_Sequence_Setup::m_ScriptFile>};
}  // namespace

const RTP::ZPropertyInfo ZLoader_Sequence_Setup::Info = {&s_Script, &ZSTDOBJ::Info, "ZLoader_Sequence_Setup"};
