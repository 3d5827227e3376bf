// The plain record of a scene object, one per slot of the geom buffer's record table.
// So far it holds only the local transform and the parent link that the hierarchy transforms
// walk; the name, control words, bounds and the other links are not here yet.
#pragma once

class ZBaseGeom {
public:
    float m_Mat[9];         // local orientation, rows stored z, y, x (engine/foundation/zmathmatrix.h)
    float m_Pos[3];         // local position, directly after the matrix
    ZBaseGeom* m_pParent;   // null for a record without parent
};
