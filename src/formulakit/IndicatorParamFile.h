#pragma once
// The user's own values of the parameters of indicators that the user's formula file does not
// hold (the system's and the edition's indicators, whose files the program never rewrites):
// set through 调整指标参数, written when the user confirms, applied when the registry is loaded.
//
// File "defineuser\indi\uparam.dat", little-endian: an 8-byte header ("IPRM", u16 version 1,
// u16 reserved 0), then one 86-byte record per parameter up to the end of the file (no count
// field: n = (length - 8) / 86):
//   indicator name  32 bytes, zero-terminated GBK
//   indicator type  i16 (the registry's type code)
//   parameter name  32 bytes, zero-terminated GBK
//   values          10 x i16, per period code 1..10 (0: the default applies)
// Parameters are found again by name, so a system indicator whose parameters change order keeps
// the user's values. It is a user file (platform/core/UserFile.h): the whole records of a
// damaged one are kept, the file set aside and said.

#include "platform/core/CString.h"

#include <cstdint>

class CIndicator;

namespace formulakit {

#pragma pack(push, 1)
struct IndicatorParamRecord {
    char szIndicator[32];
    int16_t nType;
    char szParam[32];
    int16_t nValue[10];
};
#pragma pack(pop)
static_assert(sizeof(IndicatorParamRecord) == 86, "a parameter record is 86 bytes");

// The file's path (the program folder's defineuser\indi\uparam.dat).
CString IndicatorParamFilePath();

// Gives the registered indicators the values the file keeps (g_MyInitIndicator does it last).
void ApplyIndicatorParams();

// Keeps the current values of the indicator's parameters in the file, in place of what it kept
// for that indicator before. False when the file could not be written (the writer says so).
bool SaveIndicatorParams(const CIndicator& indicator);

// Whether the indicator's changes are kept in the user's formula file (a formula of the user's
// own); the others keep their parameters in the parameter file.
bool IsKeptInUserFile(const CIndicator& indicator);

// Keeps a change the user confirmed to a registered indicator: a formula of the user's own goes
// to the user's formula file (SaveUserIndicatorsOrSay), the parameters of any other to the
// parameter file. A failure is said to the user over owner.
bool KeepIndicatorChange(HWND owner, const CIndicator& registered);

}  // namespace formulakit
