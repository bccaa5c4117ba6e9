#pragma once
// CValueplotsApp: the library's application object. It holds nothing and none of the charts
// uses it. Here every library shares the program's one application slot, so the object is made
// when a facade first creates a chart, after the program's own application object exists,
// instead of while the library is loading, where it would take the program's place.

#include "platform/afx/App.h"

class CValueplotsApp : public CWinApp {
public:
    CValueplotsApp() : CWinApp(nullptr) {}

    // CWinApp overrides
    BOOL InitInstance() override;
};

// The library's application object, made on the first call.
CValueplotsApp& ValueplotsApp();
