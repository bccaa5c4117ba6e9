// Window shapes set with SetWindowRgn. The region object belongs to the drawing layer; the
// window owns the handle from then on and asks it about points for hit testing.
#include "platform/gdi/GdiObject.h"
#include "platform/user/UiInternal.h"

namespace platform::ui {

bool PointInWindowRegion(HRGN rgn, int x, int y) {
    auto r = gdi::LookupAs<gdi::RegionObject>(rgn, gdi::Kind::Region);
    return !r || r->region.Contains(x, y);
}

void DeleteWindowRegion(HRGN rgn) {
    gdi::Unregister(rgn);
}

int CopyWindowRegion(HRGN dst, HRGN src) {
    auto d = gdi::LookupAs<gdi::RegionObject>(dst, gdi::Kind::Region);
    auto s = gdi::LookupAs<gdi::RegionObject>(src, gdi::Kind::Region);
    if (!d || !s) return 0;
    d->region = s->region;
    return d->region.Complexity();
}

// The window's shape in window coordinates, if it has one.
bool WindowShape(HRGN rgn, Region* out) {
    auto r = gdi::LookupAs<gdi::RegionObject>(rgn, gdi::Kind::Region);
    if (!r) return false;
    *out = r->region;
    return true;
}

}  // namespace platform::ui
