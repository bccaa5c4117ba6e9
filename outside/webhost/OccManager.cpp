/*
 * Keeps one borrowed pointer to the installed control-site manager, which the browser reads for
 * each page request, and clears it on destruction.
 */
#include "outside/webhost/OccManager.h"

namespace {
COccManager* g_installed = nullptr;  // the user-interface thread's
}

COccManager::~COccManager() {
    if (g_installed == this) g_installed = nullptr;
}

CmyCustomOccManager::~CmyCustomOccManager() = default;

void AfxEnableControlContainer(COccManager* pOccManager) {
    g_installed = pOccManager;
}

namespace webhost {
COccManager* InstalledOccManager() {
    return g_installed;
}
}  // namespace webhost
