/*
 * Lets the user pick a folder and returns it as a memory block holding a tag and the path.
 * SHBrowseForFolder sets the start folder, asks the common-dialog responder, and runs a modal
 * dialog only when no reply comes. FolderProc drives that dialog: Fill lists a folder, Selected
 * turns the list selection into a path, Enter moves elsewhere and Callback reports to the caller,
 * all over one FolderState. A table of blocks and sizes, guarded by one mutex, decides what may be
 * freed or read as a path.
 */
#include "platform/controls/FolderDialog.h"

#include "platform/core/FileFind.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Mbcs.h"
#include "platform/core/Process.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/user/Input.h"
#include "platform/controls/ListBox.h"
#include "platform/user/MessageLoop.h"
#include "platform/controls/Static.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Blocks from CoTaskMemAlloc, with their sizes; only these are freed or read as item lists.
std::mutex& BlockMutex() {
    static std::mutex m;
    return m;
}

std::map<void*, size_t>& Blocks() {
    // The map is allocated once and never destroyed, so a block freed during static destruction
    // still finds it.
    static auto* blocks = new std::map<void*, size_t>;
    return *blocks;
}

// Tag at the front of each item list; the path follows it directly, with its terminator.
constexpr char kPidlMagic[8] = {'M', 'K', 'P', 'I', 'D', 'L', '1', '\0'};

class ShellMalloc final : public IMalloc {
public:
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    LPVOID Alloc(SIZE_T bytes) override { return CoTaskMemAlloc(bytes); }
    // Always moves to a new block, copying the smaller of the two sizes: going from 10 bytes to 4
    // copies 4. When the allocation fails the old block stays valid and null is returned. A block
    // missing from the table has size 0, so nothing is copied from it and it is not freed.
    LPVOID Realloc(LPVOID block, SIZE_T bytes) override {
        LPVOID fresh = CoTaskMemAlloc(bytes);
        if (fresh && block) {
            std::memcpy(fresh, block, std::min(bytes, GetSize(block)));
            CoTaskMemFree(block);
        }
        return fresh;
    }
    void Free(LPVOID block) override { CoTaskMemFree(block); }
    // Takes the block mutex itself, so it must not be called with that mutex held. An unknown
    // block gives 0.
    SIZE_T GetSize(LPVOID block) override {
        std::lock_guard guard(BlockMutex());
        auto it = Blocks().find(block);
        return it == Blocks().end() ? 0 : it->second;
    }
};

// Builds tag, path and terminator in one block and stores it in *out; a 3-byte path needs 8 + 3 +
// 1 = 12 bytes. If the allocation fails *out is left as it was, so callers set it to null first.
// The caller owns the block.
std::string NewPidlFor(const std::string& path, PIDLIST_ABSOLUTE* out) {
    size_t bytes = sizeof kPidlMagic + path.size() + 1;
    auto* block = static_cast<char*>(CoTaskMemAlloc(bytes));
    if (!block) return path;
    std::memcpy(block, kPidlMagic, sizeof kPidlMagic);
    std::memcpy(block + sizeof kPidlMagic, path.c_str(), path.size() + 1);
    *out = reinterpret_cast<PIDLIST_ABSOLUTE>(block);
    return path;
}

}  // namespace

LPVOID CoTaskMemAlloc(SIZE_T bytes) {
    // A request for 0 bytes still gets a block of its own, but the table records the size asked
    // for, 0.
    void* p = std::malloc(std::max<SIZE_T>(bytes, 1));
    if (!p) return nullptr;
    std::lock_guard guard(BlockMutex());
    Blocks()[p] = bytes;
    return p;
}

void CoTaskMemFree(LPVOID block) {
    if (!block) return;
    {
        std::lock_guard guard(BlockMutex());
        // The entry goes before the memory does. After free, another thread could be given the
        // same address, and a late erase would remove its new entry.
        if (!Blocks().erase(block)) return;  // not ours: left alone
    }
    std::free(block);
}

HRESULT SHGetMalloc(IMalloc** malloc) {
    if (!malloc) return E_POINTER;
    // One shared object for the whole process, which is why AddRef and Release keep no count.
    static ShellMalloc shell;
    *malloc = &shell;
    return S_OK;
}

// Succeeds only for a block in the table that carries the tag; on FALSE the path buffer is
// untouched. The lock covers the lookup alone, so the caller must keep the block alive until the
// call returns.
BOOL SHGetPathFromIDList(PCIDLIST_ABSOLUTE pidl, LPSTR path) {
    if (!pidl || !path) return FALSE;
    size_t size;
    {
        std::lock_guard guard(BlockMutex());
        auto it = Blocks().find(const_cast<ITEMIDLIST*>(pidl));
        if (it == Blocks().end()) return FALSE;
        size = it->second;
    }
    auto* bytes = reinterpret_cast<const char*>(pidl);
    // The size is tested first so that memcmp never reads past a short block. The smallest block
    // accepted is the tag plus one byte, which is an empty path.
    if (size < sizeof kPidlMagic + 1 || std::memcmp(bytes, kPidlMagic, sizeof kPidlMagic) != 0) return FALSE;
    const char* text = bytes + sizeof kPidlMagic;
    // The search for the terminator stops at the end of the block, and the copy below adds its own
    // terminator.
    size_t n = strnlen(text, size - sizeof kPidlMagic);
    if (n >= static_cast<size_t>(MAX_PATH)) return FALSE;
    std::memcpy(path, text, n);
    path[n] = '\0';
    return TRUE;
}

namespace platform::ui {

namespace {

constexpr int kTitle = 1201;
constexpr int kCurrent = 1202;
constexpr int kList = 1203;
constexpr int kName = 1204;
constexpr int kStatus = 1205;

// State of one dialog run. It lives on the stack of SHBrowseForFolder, and bi belongs to that
// function's caller. The folder member is the one being listed; chosen is filled in only when OK
// is pressed.
struct FolderState {
    BROWSEINFO* bi = nullptr;
    std::string folder;
    std::string chosen;
};

// Cuts at the last backslash: "\a\b" gives "\a", and "\a" gives "\". A path without a backslash
// gives an empty string, which Enter turns into "\". The scan steps by whole GBK characters
// because the second byte of one can equal the backslash.
std::string Parent(const std::string& path) {
    size_t cut = std::string::npos;
    for (size_t i = 0; i < path.size(); i += platform::GbkCharLen(path, i)) {
        if (path[i] == '\\') cut = i;
    }
    if (cut == std::string::npos) return std::string();
    return cut == 0 ? std::string("\\") : path.substr(0, cut);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '\\') return folder + name;
    return folder + "\\" + name;
}

// The part after the last backslash, found by whole GBK characters as in Parent. A path without
// one is returned whole, and "\" gives an empty string.
std::string LastName(const std::string& path) {
    size_t start = 0;
    for (size_t i = 0; i < path.size(); i += platform::GbkCharLen(path, i)) {
        if (path[i] == '\\') start = i + 1;
    }
    return path.substr(start);
}

// Only BFFM_SELCHANGED carries an item list; other messages pass 0. The list is freed as soon as
// the callback returns, so the callback must copy whatever it wants to keep.
void Callback(HWND dlg, FolderState* s, UINT msg, const std::string& path) {
    if (!s->bi->lpfn) return;
    PIDLIST_ABSOLUTE pidl = nullptr;
    if (msg == BFFM_SELCHANGED) NewPidlFor(path, &pidl);
    s->bi->lpfn(dlg, msg, reinterpret_cast<LPARAM>(pidl), s->bi->lParam);
    if (pidl) CoTaskMemFree(pidl);
}

void Fill(HWND dlg, FolderState* s) {
    ::SetDlgItemText(dlg, kCurrent, s->folder.c_str());
    HWND list = ::GetDlgItem(dlg, kList);
    ::SendMessage(list, LB_RESETCONTENT, 0, 0);
    if (!Parent(s->folder).empty()) ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("[..]"));
    std::vector<std::string> names;
    WIN32_FIND_DATA fd{};
    HANDLE find = ::FindFirstFile(JoinPath(s->folder, "*").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string n = fd.cFileName;
            bool dir = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            // In a do-while loop, continue jumps to the condition, so FindNextFile still advances.
            if (n == "." || n == "..") continue;
            // The brackets mark folders. Selected and the double-click handling rely on them to
            // tell a folder from a file.
            if (dir || (s->bi->ulFlags & BIF_BROWSEINCLUDEFILES)) names.push_back(dir ? "[" + n + "]" : n);
        } while (::FindNextFile(find, &fd));
        ::FindClose(find);
    }
    // Sorts the names as shown, brackets included. The "[..]" entry was added earlier and so stays
    // ahead of them.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return platform::CompareNoCaseGbk(a, b) < 0;
    });
    for (const std::string& n : names)
        ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
    ::SetDlgItemText(dlg, kName, LastName(s->folder).c_str());
}

// The folder the list's selection names (the current one when nothing or "[..]" is selected).
std::string Selected(HWND dlg, FolderState* s) {
    HWND list = ::GetDlgItem(dlg, kList);
    int i = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
    if (i < 0) return s->folder;
    // Room for the two brackets around a name.
    char text[MAX_PATH + 2];
    ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    std::string t = text;
    // Must be tested before the brackets are stripped, or the entry would turn into a folder
    // called "..".
    if (t == "[..]") return s->folder;
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') t = t.substr(1, t.size() - 2);
    return JoinPath(s->folder, t);
}

void Enter(HWND dlg, FolderState* s, const std::string& folder) {
    s->folder = folder.empty() ? "\\" : folder;
    // The new folder is listed before the callback hears of it, so a callback that changes the
    // controls acts on the new contents.
    Fill(dlg, s);
    Callback(dlg, s, BFFM_SELCHANGED, s->folder);
}

INT_PTR FolderProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The pointer is null until WM_INITDIALOG has stored it, hence the null checks in the cases
    // below.
    auto* s = reinterpret_cast<FolderState*>(::GetWindowLongPtr(dlg, DWLP_USER));
    switch (msg) {
        case WM_INITDIALOG:
            s = reinterpret_cast<FolderState*>(lParam);
            ::SetWindowLongPtr(dlg, DWLP_USER, lParam);
            ::SetDlgItemText(dlg, kTitle, s->bi->lpszTitle ? s->bi->lpszTitle : "");
            Fill(dlg, s);
            // The state is stored and the list filled by now, because the callback may answer with
            // BFFM_SETSELECTION, which comes back into this procedure and uses both.
            Callback(dlg, s, BFFM_INITIALIZED, s->folder);
            return TRUE;
        case BFFM_SETSELECTION: {
            if (!s || !lParam) return TRUE;
            // A nonzero wParam means lParam is a path string; zero means it is an item list. An
            // item list that is refused leaves the path empty, and the test below then ignores the
            // request.
            std::string path = wParam ? std::string(reinterpret_cast<LPCSTR>(lParam)) : std::string();
            if (!wParam) {
                char buffer[MAX_PATH];
                if (SHGetPathFromIDList(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), buffer)) path = buffer;
            }
            while (path.size() > 1 && path.back() == '\\') path.pop_back();
            DWORD a = ::GetFileAttributes(path.c_str());
            if (!path.empty() && a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY))
                Enter(dlg, s, path);
            return TRUE;
        }
        case BFFM_SETSTATUSTEXT:
            if (s) ::SetDlgItemText(dlg, kStatus, lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
            return TRUE;
        case BFFM_ENABLEOK:
            ::EnableWindow(::GetDlgItem(dlg, IDOK), lParam != 0);
            return TRUE;
        case WM_COMMAND: {
            if (!s) return FALSE;
            int id = LOWORD(wParam);
            UINT code = HIWORD(wParam);
            if (id == kList && code == LBN_DBLCLK) {
                HWND list = ::GetDlgItem(dlg, kList);
                // A negative index means nothing is selected and text stays unset, so each test
                // below checks i first.
                int i = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
                char text[MAX_PATH + 2];
                if (i >= 0)
                    ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                // This comes before the test for '[', which "[..]" would pass too. Double-clicking
                // a file matches neither and does nothing.
                if (i >= 0 && std::string(text) == "[..]")
                    Enter(dlg, s, Parent(s->folder));
                else if (i >= 0 && text[0] == '[')
                    Enter(dlg, s, Selected(dlg, s));
                return TRUE;
            }
            if (id == kList && code == LBN_SELCHANGE) {
                // Selecting an entry updates the name and tells the callback, but the listed
                // folder stays the same.
                std::string sel = Selected(dlg, s);
                ::SetDlgItemText(dlg, kName, LastName(sel).c_str());
                Callback(dlg, s, BFFM_SELCHANGED, sel);
                return TRUE;
            }
            if (id == IDOK) {
                std::string chosen = Selected(dlg, s);
                if (s->bi->ulFlags & BIF_EDITBOX) {
                    // A name typed into the edit is taken in the current folder.
                    char typed[MAX_PATH];
                    ::GetDlgItemText(dlg, kName, typed, sizeof typed);
                    // The name field holds the last part of the selection until the user edits it,
                    // so only a differing, non-empty text replaces the choice. In folder "\a",
                    // typing "b" gives "\a\b", while "\c" is taken as a full path.
                    std::string t = typed;
                    if (!t.empty() && t != LastName(chosen))
                        chosen = t[0] == '\\' ? t : JoinPath(s->folder, t);
                }
                s->chosen = chosen;
                ::EndDialog(dlg, IDOK);
                return TRUE;
            }
            if (id == IDCANCEL) {
                ::EndDialog(dlg, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        }
        default:
            return FALSE;
    }
}

DialogTemplate FolderTemplate(UINT flags) {
    DialogTemplate t;
    t.caption = "浏览文件夹";
    t.fontName = "宋体";
    t.fontSize = 9;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE | DS_CENTER;
    t.rect = DlgRect(0, 0, 220, 200);
    // Adds WS_VISIBLE to every item, so an item meant to be hidden must have it removed
    // afterwards.
    auto add = [&](const char* cls, int id, const char* text, RECT r, DWORD style) {
        t.items.push_back(DialogItemTemplate{cls, static_cast<UINT>(id), text, r, style | WS_VISIBLE, 0});
    };
    add("Static", kTitle, "", DlgRect(7, 5, 206, 20), SS_LEFT | SS_NOPREFIX);
    add("Edit", kCurrent, "", DlgRect(7, 27, 206, 12), ES_AUTOHSCROLL | ES_READONLY | WS_BORDER);
    add("ListBox", kList, "", DlgRect(7, 43, 206, 110),
        LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP);
    if (flags & BIF_EDITBOX) {
        add("Static", IDC_STATIC, "文件夹(&F):", DlgRect(7, 160, 40, 10), SS_LEFT);
        add("Edit", kName, "", DlgRect(50, 158, 163, 12), ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
    } else {
        // The name field exists even without BIF_EDITBOX, only hidden and out of the tab order, so
        // code that sets its text needs no special case.
        add("Edit", kName, "", DlgRect(50, 158, 163, 12), ES_AUTOHSCROLL | WS_BORDER);
        t.items.back().style &= ~WS_VISIBLE;
    }
    if (flags & BIF_STATUSTEXT) add("Static", kStatus, "", DlgRect(7, 176, 100, 10), SS_LEFT | SS_NOPREFIX);
    add("Button", IDOK, "确定", DlgRect(110, 180, 50, 14), BS_DEFPUSHBUTTON | WS_TABSTOP);
    add("Button", IDCANCEL, "取消", DlgRect(163, 180, 50, 14), BS_PUSHBUTTON | WS_TABSTOP);
    return t;
}

}  // namespace

}  // namespace platform::ui

PIDLIST_ABSOLUTE SHBrowseForFolder(LPBROWSEINFO bi) {
    if (!bi) return nullptr;
    platform::ui::FolderState s;
    s.bi = bi;
    s.folder = platform::ProgramFolder();
    if (bi->pidlRoot) {
        char root[MAX_PATH];
        if (SHGetPathFromIDList(bi->pidlRoot, root)) s.folder = root;
    }
    platform::ui::CommonDialogRequest request;
    request.kind = platform::ui::CommonDialogRequest::Kind::Folder;
    request.owner = bi->hwndOwner;
    request.title = bi->lpszTitle ? bi->lpszTitle : "";
    request.initialFolder = s.folder;
    request.flags = bi->ulFlags;
    std::string chosen;
    // A reply replaces the dialog completely. A cancel or an empty path list returns null, as
    // Cancel does.
    if (auto reply = platform::ui::AskCommonDialogResponder(request)) {
        if (reply->cancel || reply->answer.paths.empty()) return nullptr;
        chosen = reply->answer.paths.front();
    } else {
        platform::ui::DialogTemplate t = platform::ui::FolderTemplate(bi->ulFlags);
        INT_PTR r = ::DialogBoxIndirectParam(nullptr, &t, bi->hwndOwner, &platform::ui::FolderProc,
                                             reinterpret_cast<LPARAM>(&s));
        if (r != IDOK) return nullptr;
        chosen = s.chosen;
    }
    // The same limit as in SHGetPathFromIDList, so the list returned here can be read back by it.
    if (chosen.size() >= static_cast<size_t>(MAX_PATH)) return nullptr;
    if (bi->pszDisplayName) {
        std::string name = platform::ui::LastName(chosen);
        // The name is part of a path already shorter than MAX_PATH, so this limit does not cut it.
        size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
        std::memcpy(bi->pszDisplayName, name.data(), n);
        bi->pszDisplayName[n] = '\0';
    }
    // Stays null if the block cannot be allocated, which the caller sees as a cancel.
    PIDLIST_ABSOLUTE pidl = nullptr;
    NewPidlFor(chosen, &pidl);
    return pidl;
}
