// The dialog camera's framing: candidate camera places beside the line between two speakers,
// scored by how far they had to move forward before a thick line to each speaker was clear.
#pragma once

namespace DialogCamera {

// The smallest hit fraction of five lines from `from` to `to` lengthened by r (the middle one
// and four moved by ±r along the box's x and y axes), tested against one collision box around
// them (at most 32 strips); 1 when all are clear.
float ChkFatLine(const float* from, const float* to, float r);

// A candidate 60 units to the side (side 1: +x of the line frame, side 0: -x) and 40 behind
// `from`, turned by ∓fov/4 off the line to `to`, moved forward in 10-unit steps until the thick
// lines to both speakers are clear. Its score (50 - 10k) × 0.02 for step k, 0 with the place 50
// ahead when no step is clear. mat gets the view, pos the place.
float CalcCamPos(float* pos, float* mat, const float* from, const float* to, int side, float fovRadians);

// Which pair of candidates frames the speakers: 1 or 2. A is the first speaker's place, x the
// x axis of the frame along the line from A to B.
int ChoosePair(float score1, float score2, const float* a, const float* x);

}  // namespace DialogCamera
