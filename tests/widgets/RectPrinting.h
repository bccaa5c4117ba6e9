#pragma once
// Rectangles print as their four edges in failure messages.

#include "platform/core/Geometry.h"

#include <ostream>

inline void PrintTo(const CRect& rc, std::ostream* os) {
    *os << "(" << rc.left << ", " << rc.top << ", " << rc.right << ", " << rc.bottom << ")";
}
