#include "src/legacyctl/TitleButton.h"

#include "src/legacyctl/LegacyResources.h"

namespace legacyctl {

CTitleButton::CTitleButton() : m_clrGradientTop(ColorRecord()[0]), m_clrGradientBottom(ColorRecord()[1]) {}

CTitleButton::Colours CTitleButton::StripColours() const {
    return {m_clrGradientTop, m_clrGradientBottom, ColorRecord()[4]};
}

}  // namespace legacyctl

void COwnerDrawBtn::OnLButtonDown(UINT nFlags, CPoint point) {
    CButton::OnLButtonDown(nFlags, point);
}
