// ZFRAME: a window object that draws a rectangular frame of nine pieces (four corners, four
// edges stretched along the sides, the stretched centre) around an inner area. ZCUSTOMFRAME
// cuts the nine pieces out of one texture by six border measures instead.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/zgeomref.h"
#include "game/gui/toolkit/winobj.h"

class ZFRAME : public ZWINOBJ {
public:
    static constexpr unsigned kClass = 0x200045;
    static constexpr int kPieces = 9;

    using ZWINOBJ::ZWINOBJ;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void CopyData(const ZGEOM* source) override;
    void PostClassInit() override;

    // Stores the inner size and rebuilds; nothing when it is unchanged.
    virtual void SetSize(int width, int height);
    // The inner size is the outer one less a piece on each side.
    virtual void SetOuterSize(int width, int height);
    // Builds one quad for each piece that names an object (pieces never set are left out).
    virtual void CreateGeometry();

    // The refs in table order; fewer than nine: the last fills the rest; an empty table
    // changes nothing; refs past the ninth are not used.
    void SetPieces(const REFTAB& refs);
    static void GetPiecesProperty(ZFRAME&, REFTAB32&);
    static void SetPiecesProperty(ZFRAME& o, const REFTAB32& refs) { o.SetPieces(refs); }

    ZGEOMREF m_arPieces[kPieces] = {};
    int32_t m_iPieceSize = 8;
    int32_t m_iInnerWidth = 0;
    int32_t m_iInnerHeight = 0;

    static const RTP::ZPropertyInfo Info;

protected:
    // The texture of a piece and, for a picture, its picture size into size (else unchanged).
    static uint16_t PieceTexture(ZGEOM* piece, int32_t& size);
    // count quads (null for none, or with a log line when there is no sprite memory).
    SSpriteArrayElementUV* AllocQuads(uint32_t count);
    // Hands the elements to CreateWinFaces and finishes the object.
    void FinishGeometry(SSpriteArrayElementUV* elements, const uint16_t* textures, uint32_t count, uint32_t drawWord);
};

class ZCUSTOMFRAME : public ZFRAME {
public:
    static constexpr unsigned kClass = 0x20004F;

    using ZFRAME::ZFRAME;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void CopyData(const ZGEOM* source) override;
    void SetOuterSize(int width, int height) override;
    void CreateGeometry() override;
    virtual void GetOuterSize(int& width, int& height) const;

    // Left width, source centre width, right width; top height, source middle height, bottom.
    int32_t m_aiHorizontal[3] = {};
    int32_t m_aiVertical[3] = {};

    static const RTP::ZPropertyInfo Info;
};
