#pragma once
// ValueAxis maps values to pixels along one axis of a value chart: `count` intervals of `step`
// from `start`, laid over `extent` pixels from the pixel `origin`. A forward axis grows with
// the value (left to right); a backward one shrinks (a vertical axis with its origin at the
// bottom). Charts turn the pixel results into coordinates with platform::PixelOf when they draw:
// values from a client's data may be absurd (infinite, not a number).

struct ValueAxis {
    int count = 1;
    double start = 0.0;
    double step = 1.0;
    double origin = 0.0;
    double extent = 1.0;
    bool forward = true;

    double ValueToPixel(double value) const;
    double PixelToValue(double pixel) const;
    // Pixel of tick k (0 <= k <= count).
    double Tick(int k) const;
    // Stores both only when step > 0.
    void SetRange(double newStart, double newStep);
    // Stores both only when origin >= 0 and extent >= 1 (a window too small keeps the old ones).
    void SetPixels(double newOrigin, double newExtent);
};
