#include "src/valueplots/ValueAxis.h"

double ValueAxis::ValueToPixel(double value) const {
    const double span = step * count;
    if (span == 0) return origin;  // an axis without intervals has every value at its origin
    const double offset = (value - start) / span * extent;
    return forward ? origin + offset : origin - offset;
}

double ValueAxis::PixelToValue(double pixel) const {
    if (extent == 0) return start;
    const double along = forward ? pixel - origin : origin - pixel;
    return along / extent * step * count + start;
}

double ValueAxis::Tick(int k) const {
    if (count == 0) return origin;
    const double offset = k * (extent / count);
    return forward ? origin + offset : origin - offset;
}

void ValueAxis::SetRange(double newStart, double newStep) {
    if (!(newStep > 0)) return;
    start = newStart;
    step = newStep;
}

void ValueAxis::SetPixels(double newOrigin, double newExtent) {
    if (!(newOrigin >= 0) || !(newExtent >= 1)) return;
    origin = newOrigin;
    extent = newExtent;
}
