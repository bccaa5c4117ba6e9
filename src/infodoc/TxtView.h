#pragma once
// CTxtView: the company-information text panel view. Built for now as a placeholder panel that
// names itself and records the panel-view protocol calls it gets. The flag says where it lives:
// true inside a layout pane, false as a page of its own.

#include "src/shellhost/PlaceholderPage.h"

class CTxtView : public CPlaceholderPage {
public:
    explicit CTxtView(bool embedded);

    bool IsEmbedded() const { return m_bEmbedded; }

private:
    bool m_bEmbedded;
};
