#pragma once
// What the selection dialogs share besides their trees and panel: dates of the pickers,
// the period box, and storing and showing the result group.

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/WinDef.h"

class CComboBox;
class CListCtrl;
class CWnd;

namespace condselect {

// Today's local date, yyyymmdd.
LONG LocalToday();
// The yyyymmdd number of a picker's date, and the date at 00:00:00 of a yyyymmdd number.
LONG DateOf(const SYSTEMTIME& time);
SYSTEMTIME Midnight(LONG date);
// Fills a period box with the ten periods and selects 日线.
void FillPeriodBox(CComboBox& box);
// The two columns of a condition list, 编号 narrower by shift and 条件列表 wider by shift than
// half the list, with grid lines and whole-row selection.
void AddConditionColumns(CListCtrl& list, int shift);
// Appends a row numbered from 1 with the condition's text.
void AppendConditionRow(CListCtrl& list, const CString& text);

// Writes the hits as the group 自定义\<group>; on failure tells the user and returns false.
bool StoreResultGroup(CWnd* owner, const CString& group, CDWordArray& ids);
// Makes the main window's quote table show 自定义\<group> (nothing without a main view).
void ShowResultGroup(const CString& group);

}  // namespace condselect
