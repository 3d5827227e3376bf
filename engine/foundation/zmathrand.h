// Random directions and integer ranges from the system object's random numbers.
#pragma once

void vrand(float* out);             // random unit 3-vector; (1, 0, 0) when the draw is near zero
int RandomRange(int lo, int hi);  // normally in [lo, hi]; computed in float, truncated toward zero
