#include "src/valueplots/ValueplotsApp.h"

BOOL CValueplotsApp::InitInstance() {
    CWinApp::InitInstance();
    return TRUE;
}

CValueplotsApp& ValueplotsApp() {
    static CValueplotsApp app;
    return app;
}
