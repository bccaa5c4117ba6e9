#pragma once
// g_MyFormatBigNumber: a large value as a short text with a Chinese unit (万, 亿, 万亿), with as
// many decimals (two at most) as fit into a width. The chart libraries compile this file in.

// Writes the text into `buffer` and returns it; null (buffer untouched) for values below 10000
// and from 10000000272564224 on. The buffer must hold the text of 0 decimals plus a few bytes
// more than `width`; 64 bytes hold every text this function writes.
const char* g_MyFormatBigNumber(char* buffer, int width, double value);
