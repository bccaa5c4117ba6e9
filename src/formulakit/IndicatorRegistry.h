#pragma once
// The process-wide indicator registry and the indicator files.
//
// g_MyIndicatorArray owns every registered indicator and is kept in ascending order of the key
// "name followed by the type code in decimal" (KDJ of type 0 has the key KDJ0), compared byte
// by byte; no two indicators share a key. The charts, the selection dialogs and the keyboard
// search read it directly. User-interface thread only: other threads work on copies.
//
// Files, read in this order by g_MyInitIndicator (the first indicator of a key wins):
//   defineuser\indi\sindi.dat     system indicators, 2048-byte formula fields
//   defineuser\indi\<edition>.dat edition files of the running edition, 10240-byte fields
//   defineuser\indi\uindi.dat     the user's indicators, 10240-byte fields, enciphered
// A system or edition file whose header marker is not "myok" (a damaged or undecipherable one
// included) is reported with a message box and skipped; the files after it are still read.
// The user file is a user file (platform/core/UserFile.h): every whole record of it is taken
// (of a container cut short, the records in its whole cipher blocks), and a damaged or
// unreadable one is set aside as "uindi.dat.bak" (".bak2"... when taken) and said; a damaged
// one is written again from its whole records. The user's new formulas then go to that file or
// a fresh one. The user file is rewritten (always atomically) whenever the user confirms a
// change of the formulas (SaveUserIndicatorsOrSay) and at exit, never while a damaged one could
// not be moved aside.

#include "src/formulakit/Indicator.h"

#include "platform/core/Collections.h"
#include "platform/core/CString.h"

extern CTypedPtrArray<CPtrArray, CIndicator*> g_MyIndicatorArray;

// Loads the system, edition and user files into an empty registry.
void g_MyInitIndicator();
// Writes the user's indicators (editable, not built-in, not from an edition file) to the user
// file, enciphered (formulakit::SaveUserIndicators, which says why nothing was written).
void g_MySaveIndicator();
// Inserts the indicator at its sorted place, builds its pinyin initials and returns its
// index; the registry owns it from then on. When its key is registered already, nothing
// changes, the existing index is returned and the caller keeps the indicator.
int g_MyAddIndicator(CIndicator* indicator);
// Index of the indicator of that name and type; -1 when none.
int g_MyGetIndicatorPos(const char* name, short type);
// The registered indicator of that name and type; null when none.
CIndicator* g_MyGetIndicator(const char* name, short type);
// Deletes the indicator of that name and type and removes it from the registry.
void g_MyRemoveIndicatorByPos(const char* name, short type);
// Deletes every registered indicator and empties the registry.
void g_MyRemoveIndicators();
// The code of a type or group name: types 0-3, groups 0-8, selection groups 20-25; -1 else.
short g_MyGetIndicatorType(const char* text);
// Rebuilds the indicator's pinyin initials from its name (the rules of the group names).
void g_MyMakeIndicatorPY(CIndicator* indicator);

namespace formulakit {

// Moves a registered indicator whose name changed to the place its key now sorts to. False
// when it is not registered, or when its new key is another's (it then stays where it was).
bool ResortIndicator(CIndicator* indicator);

// Display name of group 7, the index family of the formula collection.
extern const char* const kIndexFamilyGroupName;

// What the last g_MyInitIndicator found of the user file.
enum class UserFileState {
    NotLoaded,  // g_MyInitIndicator has not run: the file must not be overwritten
    Absent,     // no user file
    Loaded,     // read (or too short to hold a record)
    Damaged,    // present but unreadable, and it could not be moved aside: never overwritten
};
UserFileState GetUserFileState();

// Writes the user file from the registry. Nothing is written when the user file was not read
// (and is still in place), when the container key is missing, or when the file cannot be
// replaced; reason then says why in a sentence for the user.
struct SaveOutcome {
    bool saved = false;
    CString path;
    CString reason;
    bool said = false;  // the file could not be written: the user-file writer said so
};
SaveOutcome SaveUserIndicators();
// The same, at a user's confirmation (确定 in the editor, an import, a delete): when nothing
// could be written, a message box over owner names the file and says why. True when written.
bool SaveUserIndicatorsOrSay(HWND owner);

// Reads one indicator file into the registry with the formula-field width and the
// adjustments the edition table gives its records (headerOnly: the marker is compared and no
// record loaded). A bad marker shows the message box.
struct IndicatorFileOptions {
    bool longSource = false;
    bool headerOnly = false;
    short subType = -1;              // >= 0: the records get this group
    bool subTypeOfTechOnly = false;  // ... only those of type 0
    bool fromEdition = false;        // the records get m_bFromEdition
    bool reportBadMarker = true;     // a bad marker shows the message box
};
enum class FileReadResult { Missing, Loaded, BadMarker };
FileReadResult ReadIndicatorFile(const char* path, const IndicatorFileOptions& options);

// Installs the formula engine for the stock table's indicator fields (CStock::CalcIndValue).
// g_MyInitIndicator does it too.
void InstallIndicatorEngine();

}  // namespace formulakit
