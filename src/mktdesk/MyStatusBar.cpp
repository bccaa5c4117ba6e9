/*
 * Returning TRUE tells Windows that no background erasing is needed, avoiding flicker.
 */
#include "src/mktdesk/MyStatusBar.h"

BOOL CMyStatusBar::OnEraseBkgnd(CDC*) {
    return TRUE;
}
