#pragma once
// Template and control numbers of the selection dialogs.

#include "platform/core/WinDef.h"

namespace condselect {

constexpr const char* kLibraryName = "condselect.dll";

constexpr UINT kSmartTemplate = 403;       // CAutoSelectDialog
constexpr UINT kNarrowTemplate = 6004;     // CAutoSelectDialog2
constexpr UINT kCompositeTemplate = 6005;  // CSynthesisDialog

constexpr UINT kIdPeriod = 1054;
constexpr UINT kIdConditionTree = 1197;
constexpr UINT kIdBeginDate = 1246;
constexpr UINT kIdProgress = 1321;
constexpr UINT kIdFormulaTabs = 1327;
constexpr UINT kIdCompare = 1333;
constexpr UINT kIdSecondLine = 1334;
constexpr UINT kIdScopeTree = 1340;
constexpr UINT kIdAddCondition = 1341;
constexpr UINT kIdConditionList = 1342;
constexpr UINT kIdJoinExpression = 1344;
constexpr UINT kIdVarPeriod = 1345;
constexpr UINT kIdAdjust = 1346;
constexpr UINT kIdEndDate = 1347;
constexpr UINT kIdHistory = 1350;
constexpr UINT kIdResultText = 1355;
constexpr UINT kIdDelCondition = 4280;
constexpr UINT kIdAndButton = 4281;
constexpr UINT kIdOrButton = 4282;
constexpr UINT kIdRun = 4284;
constexpr UINT kIdRunIntoGroup = 4285;
constexpr UINT kIdSaveRule = 4290;
constexpr UINT kIdLoadRule = 4293;
constexpr UINT kIdShowResult = 6003;
constexpr UINT kIdCancelRun = 6004;
constexpr UINT kIdUsage = 6008;
constexpr UINT kIdViewFormula = 6009;
constexpr UINT kIdFirstLine = 6014;
constexpr UINT kIdAllAnd = 6016;
constexpr UINT kIdAllOr = 6017;
constexpr UINT kIdNote = 6018;

// The selection-over message (WM_USER + 123).
constexpr UINT kMsgSelOver = 0x0400 + 123;
// The poll timer of a run.
constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMs = 1000;
// The group the hits are stored as, and its class.
constexpr const char* kResultClass = "自定义";
constexpr const char* kResultGroup = "智能选股";

}  // namespace condselect
