#pragma once
// The general data viewer CommonViewerView. Stand-in: a CPlaceholderPage that names itself and
// records the panel-view protocol calls it gets (typed text included). The constructor flag is
// kept as given (layouts and the child view pass true).

#include "src/panelbase/PlaceholderPage.h"

class CommonViewerView : public CPlaceholderPage {
public:
    explicit CommonViewerView(bool flag);

    bool Flag() const { return m_bFlag; }

private:
    bool m_bFlag;
};
