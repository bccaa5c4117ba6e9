/*
 * Runs the open and save dialogs over the caller's OPENFILENAME and wraps them in CFileDialog.
 * RunFileDialog checks the structure, builds a FileDialogState, asks the common-dialog responder
 * first and shows a dialog window only when there is no reply. In the window, FileDialogProc hands
 * events to Refill, Enter and Commit, which share that state through a pointer stored in the
 * dialog. Both routes write their result through FillResult, and CFileDialog's getters later read
 * it back from the same buffer. Failures are left in a per-thread error code that each run resets
 * at its start.
 */
#include "platform/afx/FileDialog.h"

#include "platform/core/CodePage.h"
#include "platform/core/Collections.h"
#include "platform/core/FileFind.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Mbcs.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/afx/Button.h"
#include "platform/afx/ComboBox.h"
#include "platform/afx/Edit.h"
#include "platform/user/Input.h"
#include "platform/afx/ListBox.h"
#include "platform/user/MessageLoop.h"
#include "platform/afx/MessageBox.h"
#include "platform/afx/Static.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)

namespace platform::ui {

namespace {

// Set by RunFileDialog and FillResult, read by CommDlgExtendedError. Being thread_local, it must
// be read on the thread that ran the dialog.
thread_local DWORD t_lastError = 0;

constexpr int kPath = 1001;
constexpr int kUp = 1002;
constexpr int kList = 1003;
constexpr int kName = 1004;
constexpr int kType = 1005;

using Filter = std::vector<std::pair<std::string, std::string>>;

// "description\0patterns\0...\0\0" (a description without patterns is dropped).
Filter ParseFilter(LPCSTR filter) {
    Filter out;
    if (!filter) return out;
    const char* p = filter;
    // Each round reads one pair and steps past both NULs: "Text\0*.txt\0\0" gives the pair Text
    // and *.txt, then p stands on the last NUL and the loop ends. The guard stops the loop after
    // 256 pairs.
    for (int guard = 0; *p && guard < 256; ++guard) {
        std::string description = p;
        p += description.size() + 1;
        if (!*p) break;
        std::string patterns = p;
        p += patterns.size() + 1;
        out.emplace_back(description, patterns);
    }
    return out;
}

// Walks whole GBK characters because the second byte of a double-byte character can have the value
// of a backslash. The last separator is dropped: "\docs\a.txt" gives "\docs". Both "a.txt" and
// "\a.txt" give an empty string, so this result alone can't tell a file in the root from a bare
// name.
std::string Folder(const std::string& path) {
    size_t cut = std::string::npos;
    for (size_t i = 0; i < path.size(); i += platform::GbkCharLen(path, i)) {
        if (path[i] == '\\' || path[i] == '/') cut = i;
    }
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string NamePart(const std::string& path) {
    size_t start = 0;
    for (size_t i = 0; i < path.size(); i += platform::GbkCharLen(path, i)) {
        if (path[i] == '\\' || path[i] == '/') start = i + 1;
    }
    return path.substr(start);
}

// A plain byte search works here, since '.' is below the range of GBK second bytes. A leading or
// trailing dot doesn't count, so ".profile" and "name." both have no extension.
bool HasExtension(const std::string& name) {
    size_t dot = name.rfind('.');
    return dot != std::string::npos && dot > 0 && dot + 1 < name.size();
}

bool IsFolder(const std::string& path) {
    DWORD a = ::GetFileAttributes(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const std::string& path) {
    return ::GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '\\') return folder + name;
    return folder + "\\" + name;
}

// Patterns are separated by ';' and one match is enough. Leading spaces are removed, so "*.txt;
// *.doc" tests "*.txt" and then "*.doc". Empty pieces are skipped, and an empty list matches
// nothing.
bool MatchesAny(const std::string& name, const std::string& patterns) {
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t semi = patterns.find(';', start);
        std::string one =
            patterns.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
        while (!one.empty() && one.front() == ' ') one.erase(one.begin());
        if (!one.empty() && platform::MatchesFindMask(name, one)) return true;
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
    return false;
}

// Puts the chosen paths into the caller's structure. False (with the error set) when the buffer
// is too small.
bool FillResult(OPENFILENAME* ofn, const std::vector<std::string>& paths, int filterIndex) {
    if (paths.empty() || !ofn->lpstrFile || ofn->nMaxFile == 0) {
        t_lastError = CDERR_INITIALIZATION;
        return false;
    }
    std::string block;
    WORD offset;
    if (paths.size() == 1) {
        block = paths[0];
        offset = static_cast<WORD>(block.size() - NamePart(block).size());
        block.push_back('\0');
    } else {
        // Folder, then every name, each ending with a NUL, and a last NUL.
        std::string folder = Folder(paths[0]);
        block = folder;
        block.push_back('\0');
        // The offset skips the folder and its NUL, so the byte before the first name is NUL. In a
        // single path that byte, if there is one, belongs to the path; GetPathName and
        // GetNextPathName tell the two layouts apart by it.
        offset = static_cast<WORD>(folder.size() + 1);
        for (const std::string& p : paths) {
            block += NamePart(p);
            block.push_back('\0');
        }
    }
    block.push_back('\0');
    // A single path has had two NULs appended but needs only one, hence the - 1: the 11 characters
    // of "\docs\a.txt" take 12 bytes. Folder "\docs" with a.txt and b.txt takes 6 + 6 + 6 + 1 =
    // 19.
    size_t needed = paths.size() == 1 ? block.size() - 1 : block.size();
    if (needed > ofn->nMaxFile) {
        // The size needed goes into the first two bytes, as the dialog reports it.
        if (ofn->nMaxFile >= 2) {
            auto n = static_cast<WORD>(std::min<size_t>(needed, 0xFFFF));
            std::memcpy(ofn->lpstrFile, &n, sizeof n);
        }
        t_lastError = FNERR_BUFFERTOOSMALL;
        return false;
    }
    std::memcpy(ofn->lpstrFile, block.data(), needed);
    ofn->nFileOffset = offset;
    std::string name = NamePart(paths[0]);
    size_t dot = name.rfind('.');
    // Index of the first character after the dot, or 0 when there is no extension or there are
    // several paths. For "\docs\a.txt" the name starts at 6 and its dot is at 1, which gives 6 + 1
    // + 1 = 8.
    ofn->nFileExtension = (paths.size() == 1 && dot != std::string::npos && dot + 1 < name.size())
                              ? static_cast<WORD>(offset + dot + 1)
                              : 0;
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        // One byte is held back for the NUL, and the cut moves back to a character boundary so
        // that a shortened title does not end in half a double-byte character.
        size_t n = std::min<size_t>(name.size(), ofn->nMaxFileTitle - 1);
        n = CharBoundaryAtOrBefore(name, n);
        std::memcpy(ofn->lpstrFileTitle, name.data(), n);
        ofn->lpstrFileTitle[n] = '\0';
    }
    if (filterIndex > 0) ofn->nFilterIndex = static_cast<DWORD>(filterIndex);
    t_lastError = 0;
    return true;
}

// Working state of one dialog run. It lives on RunFileDialog's stack and the window holds only a
// pointer to it, which works because DialogBoxIndirectParam returns after the dialog has ended.
struct FileDialogState {
    OPENFILENAME* ofn = nullptr;
    bool save = false;
    std::string folder;
    Filter filter;
    int filterIndex = 0;    // 0-based
    std::string typedMask;  // a name with wildcards filters the list
    bool multi() const { return (ofn->Flags & OFN_ALLOWMULTISELECT) != 0; }
};

std::string ItemText(HWND list, int i) {
    int n = static_cast<int>(::SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
    if (n < 0) return std::string();
    std::string text(static_cast<size_t>(n) + 1, '\0');
    ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(n));
    return text;
}

// A listed folder shows as "[name]"; its item data is 1.
std::string EntryName(HWND list, int i) {
    std::string t = ItemText(list, i);
    // The item data decides, not the brackets, so a file really named "[a]" keeps them.
    if (::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) == 1 && t.size() >= 2)
        return t.substr(1, t.size() - 2);
    return t;
}

// The folder as a person knows it on this system: its native path, not the Windows form the
// program works with.
std::string ShownFolder(const std::string& folder) {
    // Used for display only: the path box is read-only and its text is not parsed back into a
    // folder. An empty folder is shown as the root.
    const std::string native = platform::ToNativePath(folder.empty() ? std::string("\\") : folder);
    return platform::Utf8ToGbk(native.empty() ? std::string("/") : native);
}

void Refill(HWND dlg, FileDialogState* s) {
    HWND list = ::GetDlgItem(dlg, kList);
    ::SetDlgItemText(dlg, kPath, ShownFolder(s->folder).c_str());
    ::SendMessage(list, LB_RESETCONTENT, 0, 0);
    std::vector<std::string> folders, files;
    WIN32_FIND_DATA fd{};
    HANDLE find = ::FindFirstFile(Join(s->folder, "*").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        // A typed mask takes precedence over the chosen filter, and "*.*" serves when the caller
        // gave no filter.
        std::string patterns = !s->typedMask.empty() ? s->typedMask
                               : s->filterIndex < static_cast<int>(s->filter.size())
                                   ? s->filter[static_cast<size_t>(s->filterIndex)].second
                                   : std::string("*.*");
        do {
            std::string name = fd.cFileName;
            if (name == "." || name == "..") continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                folders.push_back(name);
            else if (MatchesAny(name, patterns))
                files.push_back(name);
        } while (::FindNextFile(find, &fd));
        ::FindClose(find);
    }
    auto byName = [](const std::string& a, const std::string& b) {
        return platform::CompareNoCaseGbk(a, b) < 0;
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    // The list box is created without LBS_SORT, so items stay in the order they are added: folders
    // first, then files, each group sorted by name ignoring case.
    for (const std::string& f : folders) {
        LRESULT i = ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("[" + f + "]").c_str()));
        ::SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(i), 1);
    }
    for (const std::string& f : files)
        ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
    ::EnableWindow(::GetDlgItem(dlg, kUp), !Folder(s->folder).empty() || s->folder.size() > 1);
}

// Moves the open dialog to another folder. The mask is cleared before Refill reads it, so a typed
// "*.txt" does not carry over into the new folder.
void Enter(HWND dlg, FileDialogState* s, const std::string& folder) {
    s->folder = folder;
    s->typedMask.clear();
    Refill(dlg, s);
}

// Splits the typed names: one name, or "a" "b" quoted names of a multiple selection.
std::vector<std::string> TypedNames(const std::string& text) {
    std::vector<std::string> names;
    if (text.find('"') == std::string::npos) {
        std::string t = text;
        while (!t.empty() && t.back() == ' ') t.pop_back();
        while (!t.empty() && t.front() == ' ') t.erase(t.begin());
        if (!t.empty()) names.push_back(t);
        return names;
    }
    // Only text between pairs of quotes counts: "a.txt" "b.txt" gives two names, empty quotes give
    // none, and an opening quote without a partner ends the scan.
    size_t i = 0;
    while (true) {
        size_t open = text.find('"', i);
        if (open == std::string::npos) break;
        size_t close = text.find('"', open + 1);
        if (close == std::string::npos) break;
        if (close > open + 1) names.push_back(text.substr(open + 1, close - open - 1));
        i = close + 1;
    }
    return names;
}

int Ask(HWND dlg, const std::string& text, UINT type) {
    char caption[128];
    ::GetWindowText(dlg, caption, sizeof caption);
    return ::MessageBox(dlg, text.c_str(), caption, type);
}

// OK: checks the typed names and ends the dialog with them.
void Commit(HWND dlg, FileDialogState* s) {
    // Each early return leaves the dialog open with nothing written to the caller's structure;
    // only the two EndDialog calls at the end close it.
    HWND list = ::GetDlgItem(dlg, kList);
    char typed[2048];
    ::GetDlgItemText(dlg, kName, typed, sizeof typed);
    std::vector<std::string> names = TypedNames(typed);
    if (names.empty()) {
        int sel = static_cast<int>(::SendMessage(list, LB_GETCARETINDEX, 0, 0));
        if (sel >= 0 && ::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0) == 1) {
            Enter(dlg, s, Join(s->folder, EntryName(list, sel)));
            return;
        }
        ::MessageBeep(0);
        return;
    }
    if (names.size() == 1) {
        const std::string& n = names[0];
        if (n.find_first_of("*?") != std::string::npos) {
            s->typedMask = n;
            Refill(dlg, s);
            return;
        }
        std::string full = (n[0] == '\\' || n[0] == '/') ? n : Join(s->folder, n);
        if (IsFolder(full)) {
            // The name box is emptied after entering, or the next OK would look for the same name
            // inside the new folder.
            Enter(dlg, s, full);
            ::SetDlgItemText(dlg, kName, "");
            return;
        }
    }
    std::vector<std::string> paths;
    for (std::string n : names) {
        std::string full = (n[0] == '\\' || n[0] == '/') ? n : Join(s->folder, n);
        // The extension is added only if the name has none and nothing exists under the name as
        // typed: with "txt", an existing "readme" is kept, while a new one becomes "readme.txt".
        // This must come before the checks below, which test the final name.
        if (s->ofn->lpstrDefExt && *s->ofn->lpstrDefExt && !HasExtension(NamePart(full)) && !Exists(full))
            full += std::string(".") + s->ofn->lpstrDefExt;
        DWORD flags = s->ofn->Flags;
        if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !Folder(full).empty() &&
            !IsFolder(Folder(full))) {
            Ask(dlg, full + "\n路径不存在。\n请检查路径是否正确。", MB_OK | MB_ICONWARNING);
            return;
        }
        bool exists = Exists(full);
        if ((flags & OFN_FILEMUSTEXIST) && !exists) {
            Ask(dlg, full + "\n找不到文件。\n请检查文件名是否正确，然后重试。", MB_OK | MB_ICONWARNING);
            return;
        }
        if (s->save && exists && (flags & OFN_OVERWRITEPROMPT) &&
            Ask(dlg, full + " 已存在。\n要替换它吗?", MB_YESNO | MB_ICONWARNING) != IDYES)
            return;
        if (!exists && (flags & OFN_CREATEPROMPT) &&
            Ask(dlg, full + "\n该文件不存在。\n要创建该文件吗?", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        paths.push_back(full);
    }
    // The filter index goes back to its 1-based form. IDABORT tells RunFileDialog to keep the
    // error set by FillResult; with IDCANCEL it would be cleared.
    if (!FillResult(s->ofn, paths, s->filterIndex + 1)) {
        ::EndDialog(dlg, IDABORT);
        return;
    }
    ::EndDialog(dlg, IDOK);
}

INT_PTR FileDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer, hence the check under WM_COMMAND for
    // notifications that arrive earlier.
    auto* s = reinterpret_cast<FileDialogState*>(::GetWindowLongPtr(dlg, DWLP_USER));
    switch (msg) {
        case WM_INITDIALOG: {
            s = reinterpret_cast<FileDialogState*>(lParam);
            ::SetWindowLongPtr(dlg, DWLP_USER, lParam);
            HWND type = ::GetDlgItem(dlg, kType);
            for (const auto& [description, patterns] : s->filter)
                ::SendMessage(type, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(description.c_str()));
            if (s->filter.empty())
                ::SendMessage(type, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("所有文件 (*.*)"));
            ::SendMessage(type, CB_SETCURSEL, static_cast<WPARAM>(s->filterIndex), 0);
            if (s->ofn->lpstrFile && *s->ofn->lpstrFile)
                ::SetDlgItemText(dlg, kName, NamePart(s->ofn->lpstrFile).c_str());
            Refill(dlg, s);
            ::SetFocus(::GetDlgItem(dlg, kName));
            ::SendDlgItemMessage(dlg, kName, EM_SETSEL, 0, -1);
            return FALSE;
        }
        case WM_COMMAND: {
            if (!s) return FALSE;
            int id = LOWORD(wParam);
            UINT code = HIWORD(wParam);
            HWND list = ::GetDlgItem(dlg, kList);
            switch (id) {
                case IDOK:
                    Commit(dlg, s);
                    return TRUE;
                case IDCANCEL:
                    ::EndDialog(dlg, IDCANCEL);
                    return TRUE;
                case kUp: {
                    std::string up = Folder(s->folder);
                    if (!up.empty()) Enter(dlg, s, up);
                    return TRUE;
                }
                case kType:
                    if (code == CBN_SELCHANGE) {
                        s->filterIndex =
                            static_cast<int>(::SendMessage(::GetDlgItem(dlg, kType), CB_GETCURSEL, 0, 0));
                        s->typedMask.clear();
                        Refill(dlg, s);
                    }
                    return TRUE;
                case kList:
                    if (code == LBN_SELCHANGE) {
                        // The name box is rebuilt from the whole selection, skipping folders. In
                        // multiple mode each name is quoted, as in "a.txt" "b.txt", the form
                        // TypedNames splits.
                        std::string names;
                        int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
                        int chosen = 0;
                        for (int i = 0; i < count; ++i) {
                            if (::SendMessage(list, LB_GETSEL, static_cast<WPARAM>(i), 0) <= 0) continue;
                            if (::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) == 1) continue;
                            std::string n = EntryName(list, i);
                            names += s->multi() ? "\"" + n + "\" " : n;
                            ++chosen;
                        }
                        if (s->multi() && chosen == 1) names = TypedNames(names)[0];
                        if (chosen > 0) ::SetDlgItemText(dlg, kName, names.c_str());
                    } else if (code == LBN_DBLCLK) {
                        int i = static_cast<int>(::SendMessage(list, LB_GETCARETINDEX, 0, 0));
                        if (i < 0) return TRUE;
                        if (::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) == 1) {
                            Enter(dlg, s, Join(s->folder, EntryName(list, i)));
                        } else {
                            ::SetDlgItemText(dlg, kName, EntryName(list, i).c_str());
                            // Commit reads the name box, so the box is filled first; a
                            // double-click thus goes through the same checks as OK.
                            Commit(dlg, s);
                        }
                    }
                    return TRUE;
                default:
                    return FALSE;
            }
        }
        default:
            return FALSE;
    }
}

DialogTemplate FileDialogTemplate(bool save, DWORD flags, const char* title) {
    DialogTemplate t;
    t.caption = title && *title ? title : save ? "另存为" : "打开";
    t.fontName = "宋体";
    t.fontSize = 9;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE | DS_CENTER;
    t.rect = DlgRect(0, 0, 300, 180);
    auto add = [&](const char* cls, int id, const char* text, RECT r, DWORD style) {
        t.items.push_back(DialogItemTemplate{cls, static_cast<UINT>(id), text, r, style | WS_VISIBLE, 0});
    };
    // The order of the items matters: in a Windows dialog the tab order follows it, and the
    // mnemonic of a static label moves the focus to the control after it.
    add("Static", IDC_STATIC, "查找范围(&I):", DlgRect(7, 8, 50, 10), SS_LEFT);
    add("Edit", kPath, "", DlgRect(60, 6, 190, 12), ES_AUTOHSCROLL | ES_READONLY | WS_BORDER);
    add("ListBox", kList, "", DlgRect(7, 24, 286, 108),
        LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP |
            ((flags & OFN_ALLOWMULTISELECT) ? LBS_EXTENDEDSEL : 0));
    add("Static", IDC_STATIC, "文件名(&N):", DlgRect(7, 142, 50, 10), SS_LEFT);
    add("Edit", kName, "", DlgRect(60, 140, 170, 12), ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
    add("Static", IDC_STATIC, "文件类型(&T):", DlgRect(7, 160, 50, 10), SS_LEFT);
    add("ComboBox", kType, "", DlgRect(60, 158, 170, 100), CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    add("Button", IDOK, save ? "保存(&S)" : "打开(&O)", DlgRect(240, 139, 53, 14),
        BS_DEFPUSHBUTTON | WS_TABSTOP);
    add("Button", IDCANCEL, "取消", DlgRect(240, 157, 53, 14), BS_PUSHBUTTON | WS_TABSTOP);
    add("Button", kUp, "向上", DlgRect(255, 5, 38, 14), BS_PUSHBUTTON | WS_TABSTOP);
    return t;
}

BOOL RunFileDialog(OPENFILENAME* ofn, bool save) {
    t_lastError = 0;
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) {
        t_lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    FileDialogState s;
    s.ofn = ofn;
    s.save = save;
    s.filter = ParseFilter(ofn->lpstrFilter);
    // nFilterIndex is 1-based: 2 becomes 1, while 0 or a number past the last filter selects the
    // first.
    s.filterIndex = ofn->nFilterIndex > 0 && ofn->nFilterIndex <= s.filter.size()
                        ? static_cast<int>(ofn->nFilterIndex) - 1
                        : 0;
    std::string initialFile = ofn->lpstrFile;
    // The start folder is, in order of preference, the caller's initial folder, the folder of the
    // initial file name, and the program's folder.
    if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir)
        s.folder = ofn->lpstrInitialDir;
    else if (!Folder(initialFile).empty())
        s.folder = Folder(initialFile);
    else
        s.folder = platform::ProgramFolder();
    while (s.folder.size() > 1 && s.folder.back() == '\\') s.folder.pop_back();

    CommonDialogRequest request;
    request.kind = save ? CommonDialogRequest::Kind::Save : CommonDialogRequest::Kind::Open;
    request.owner = ofn->hwndOwner;
    request.title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
    request.initialFolder = s.folder;
    request.initialFile = initialFile;
    request.filter = s.filter;
    request.filterIndex = s.filterIndex + 1;
    request.defaultExtension = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    request.flags = ofn->Flags;
    // A reply ends the run without a window. Commit's prompts and existence checks are not run on
    // this route; the flags are only passed on in the request.
    if (auto reply = AskCommonDialogResponder(request)) {
        if (reply->cancel || reply->answer.paths.empty()) return FALSE;
        std::vector<std::string> paths;
        for (std::string p : reply->answer.paths) {
            if (p.empty()) continue;
            if (p[0] != '\\' && p[0] != '/') p = Join(s.folder, p);
            if (!request.defaultExtension.empty() && !HasExtension(NamePart(p)))
                p += "." + request.defaultExtension;
            paths.push_back(p);
        }
        int index = reply->answer.filterIndex > 0 ? reply->answer.filterIndex : s.filterIndex + 1;
        return FillResult(ofn, paths, index) ? TRUE : FALSE;
    }

    DialogTemplate t = FileDialogTemplate(save, ofn->Flags, ofn->lpstrTitle);
    INT_PTR r =
        ::DialogBoxIndirectParam(nullptr, &t, ofn->hwndOwner, &FileDialogProc, reinterpret_cast<LPARAM>(&s));
    if (r == IDOK) return TRUE;
    // Only IDABORT carries an error; any other result apart from IDOK reads as a cancel with code
    // 0.
    if (r != IDABORT) t_lastError = 0;
    return FALSE;
}

}  // namespace

}  // namespace platform::ui

BOOL GetOpenFileName(LPOPENFILENAME ofn) {
    return platform::ui::RunFileDialog(ofn, false);
}
BOOL GetSaveFileName(LPOPENFILENAME ofn) {
    return platform::ui::RunFileDialog(ofn, true);
}
DWORD CommDlgExtendedError() {
    return platform::ui::t_lastError;
}

// ---------------------------------------------------------------------------------------
// CFileDialog.

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog) {
    m_ofn.lStructSize = sizeof m_ofn;
    // The structure points into this object's own arrays, so the results last as long as the
    // object, and a copied m_ofn would still refer to these arrays.
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof m_szFileName;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
    // Only the pointer is kept, so the caller's string must stay alive until DoModal has returned.
    m_ofn.lpstrDefExt = lpszDefExt;
    if (lpszFileName) {
        size_t n = platform::ui::CharBoundaryAtOrBefore(
            lpszFileName, std::min<size_t>(std::strlen(lpszFileName), MAX_PATH - 1));
        std::memcpy(m_szFileName, lpszFileName, n);
        m_szFileName[n] = '\0';
    }
    if (lpszFilter) {
        // "a|b|c|d||" becomes "a\0b\0c\0d\0\0".
        std::string f = lpszFilter;
        for (char& c : f) {
            if (c == '|') c = '\0';
        }
        // The length is passed because the text now holds NULs; a constructor that stops at the
        // first NUL would keep only "a". The member owns the text that lpstrFilter points to.
        m_strFilter = CString(f.data(), static_cast<int>(f.size()));
        m_ofn.lpstrFilter = m_strFilter.GetString();
    }
}

INT_PTR CFileDialog::DoModal() {
    if (!m_ofn.hwndOwner) {
        CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
        m_ofn.hwndOwner = SafeHwnd(parent);
    }
    BOOL ok = m_bOpenFileDialog ? ::GetOpenFileName(&m_ofn) : ::GetSaveFileName(&m_ofn);
    // Cancel and failure both give IDCANCEL; CommDlgExtendedError tells them apart by a non-zero
    // code.
    return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const {
    // The multi-select flag alone is not enough, since one chosen file is stored as a plain path
    // even then; the NUL before nFileOffset shows the list layout. Before DoModal the offset is 0
    // and the initial name is returned.
    if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) && m_ofn.lpstrFile && m_ofn.nFileOffset > 0 &&
        m_ofn.lpstrFile[m_ofn.nFileOffset - 1] == '\0') {
        // A multiple selection: the first path.
        POSITION pos = GetStartPosition();
        return GetNextPathName(pos);
    }
    return CString(m_ofn.lpstrFile ? m_ofn.lpstrFile : "");
}

CString CFileDialog::GetFileName() const {
    std::string path = GetPathName().GetString();
    return CString(platform::ui::NamePart(path).c_str());
}

// Gives the text after the last dot, without the dot: "a.tar.gz" gives "gz".
CString CFileDialog::GetFileExt() const {
    std::string name = GetFileName().GetString();
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? CString() : CString(name.substr(dot + 1).c_str());
}

// Drops only the last extension: "a.tar.gz" gives "a.tar", and ".profile" gives an empty title.
CString CFileDialog::GetFileTitle() const {
    std::string name = GetFileName().GetString();
    size_t dot = name.rfind('.');
    return CString((dot == std::string::npos ? name : name.substr(0, dot)).c_str());
}

CString CFileDialog::GetFolderPath() const {
    std::string path = GetPathName().GetString();
    return CString(platform::ui::Folder(path).c_str());
}

BOOL CFileDialog::GetReadOnlyPref() const {
    return (m_ofn.Flags & OFN_READONLY) ? TRUE : FALSE;
}

// A position is a raw pointer into lpstrFile, so the buffer must stay unchanged while a walk is
// under way. An empty buffer gives a null position at once.
POSITION CFileDialog::GetStartPosition() const {
    return m_ofn.lpstrFile && *m_ofn.lpstrFile ? reinterpret_cast<POSITION>(m_ofn.lpstrFile) : nullptr;
}

// Trace for "\docs", a.txt and b.txt with nFileOffset 6: the first call starts at the base, jumps
// to index 6 and returns "\docs\a.txt", leaving pos at 12. The second reads b.txt, finds the
// closing NUL at 18 and sets pos to null, which ends the walk.
CString CFileDialog::GetNextPathName(POSITION& pos) const {
    const char* p = reinterpret_cast<const char*>(pos);
    if (!p || !m_ofn.lpstrFile) {
        pos = nullptr;
        return CString();
    }
    const char* base = m_ofn.lpstrFile;
    bool multi =
        (m_ofn.Flags & OFN_ALLOWMULTISELECT) && m_ofn.nFileOffset > 0 && base[m_ofn.nFileOffset - 1] == '\0';
    if (!multi) {
        pos = nullptr;
        return CString(base);
    }
    std::string folder = base;
    if (p == base) p = base + m_ofn.nFileOffset;
    std::string name = p;
    const char* next = p + name.size() + 1;
    pos = *next ? reinterpret_cast<POSITION>(const_cast<char*>(next)) : nullptr;
    std::string sep = (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) ? "" : "\\";
    return CString((folder + sep + name).c_str());
}
