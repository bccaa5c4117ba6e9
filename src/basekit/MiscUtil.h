#pragma once
// Small shared helpers of the base library: a tolerant float comparison and background sound.

namespace util {

// 1 when b - 0.00001 < a < b + 0.00001 (strict, computed in extended precision), else 0;
// a NaN argument gives 0.
int FloatCompare(float a, float b);

// Plays the sound file `count` times in a row on a thread of its own and returns at once.
// A null file name, or a count of 0 (or one that is negative as a signed number), plays
// nothing. A file that cannot be played is skipped silently (no default sound).
void AsyncPlaySound(const char* fileName, unsigned int count);

}  // namespace util
