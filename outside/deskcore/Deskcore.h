#pragma once
// deskcore: the maker's skinned dialog base and controls.
//
//   CBeautifulDialog                 dialog with a skinned caption band and frame
//   CmyXPButton                      push button (and group box)
//   CXPEditBox                       edit field
//   CCheckBoxBase, CXPCheckBox       check box with its own colours and font size
//   CXPRadioBox                      radio button with SetCheck(check, clear group)
//   CXPCombox                        combo box
//   CListCtrlBase, CBeautifulListCtrl  list control (striped report rows)
//   CStaticBase                      static text with its own colours and border
//   CMyTreeCtrl                      tree control
//
// Each control is the platform's control of its kind toward its dialog (messages,
// notifications, data exchange with DDX_Control); only the drawing is the skin's.

#include "outside/deskcore/BeautifulDialog.h"
#include "outside/deskcore/BeautifulListCtrl.h"
#include "outside/deskcore/CheckBoxBase.h"
#include "outside/deskcore/MyTreeCtrl.h"
#include "outside/deskcore/StaticBase.h"
#include "outside/deskcore/XPButton.h"
#include "outside/deskcore/XPCombox.h"
#include "outside/deskcore/XPEditBox.h"
