#include "engine/render/render.h"

void ZRender::Update()
{
    if (BeginScene())
        EndScene();
    Flip();
}

void ZRender::PixelAspectXY(float* x, float* y)
{
    const unsigned sy = GetSizeY();
    *x = sy ? float(GetSizeX()) / float(sy) * 0.75f : 0.75f;
    *y = 0.75f;
}
