// Vector natives of the script class Math (vectors passed by the script as pointers to three
// floats). Only the distance so far; the other rows still answer their failure values.
#pragma once

// The distance between two points.
float Math__Vdist(const float* a, const float* b);
