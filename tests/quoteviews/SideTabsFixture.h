#pragma once
// The side tabs' fixture: the quote panels' child view and stock table, a host window for the
// tab under test, and (unless a test asks for the real ones) placeholder panels in place of
// every panel a side tab makes, so what each panel is told can be read from its records.

#include "PanelsFixture.h"
#include "ShellhostTest.h"

#include "src/holderstats/SMAnalysisMng.h"
#include "src/panelbase/PlaceholderPage.h"

#include <string>
#include <vector>

class CTabWnd;

namespace sidetest {

// A panel that records its calls, named by the class it stands in for.
class Placeholder : public CPlaceholderPage {
public:
    explicit Placeholder(const char* className) : CPlaceholderPage("panel", className, "test") {}
};

// The shareholder panel as itself, counting the data requests it is given.
class RecordingHolders : public CSMAnalysisMng {
public:
    void RequestData() override {
        ++requests;
        CSMAnalysisMng::RequestData();
    }
    int requests = 0;
};

// The strip's captions (GBK, as the literals of the tests).
std::vector<std::string> Captions(CTabWnd& strip);

class SideTabsFixture : public paneltest::PanelsFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual bool UsePlaceholders() const { return true; }

    shelltest::HostWnd pageHost;

private:
    LONG m_savedHQType = 1;
    DWORD m_savedColors[64] = {};
};

}  // namespace sidetest
