/*
 * Presets a query to full length, leaving vectors and hit data uninitialised.
 */
#include "engine/foundation/collide.h"

COLI::COLI() : m_fFraction(1.0f), m_rGeom(0), m_bAcceptBackFaces(1) {}
