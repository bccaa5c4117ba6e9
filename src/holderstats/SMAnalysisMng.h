#pragma once
// CSMAnalysisMng: the major-shareholder analysis panel view. Built for now as a placeholder
// panel that records its calls; "set_show_in_flag 1" is the side-tab variant.

#include "src/shellhost/PlaceholderPage.h"

class CSMAnalysisMng : public CPlaceholderPage {
public:
    CSMAnalysisMng();

    void set_show_in_flag(int flag);
    int get_show_in_flag() const { return m_nShowIn; }

private:
    int m_nShowIn = 0;
};
