#pragma once
// `tobin --bench`: frame-time percentiles of a scripted flight through the full sky.
int RunBench(int width, int height);
