#pragma once
// The settable row height of the owner-drawn list controls (CListCtrlColor, the message list of
// the notices): the height a row measures, and making the list measure its rows again.

#include "platform/user/Msg.h"

class CWnd;

namespace widgets {

// A list control measures its rows only when its window position changes: this sends it a
// WM_WINDOWPOSCHANGED with its present size, so it asks for their height again. Nothing for a
// control without a window.
void RemeasureListRows(CWnd* list);

// Answers WM_MEASUREITEM: `height` when it is positive; otherwise the list's own height stays.
// Nothing for a null record.
void MeasureListRow(LPMEASUREITEMSTRUCT item, int height);

}  // namespace widgets
