#pragma once
// Resources per library: string tables, bitmaps, icons, cursors, menus and dialog templates
// found by id (or name) in the library that owns them, as the system's libraries load them
// from their own resource sections. Each library is a module handle (HINSTANCE) that
// GetModuleHandle("name.dll") also answers; two libraries may use the same id for different
// things. Entries are filled in code or from image files under the program folder.
//
// AfxGetResourceHandle is the library searched when code asks without naming one (the
// executable's at start-up); libraries switch it around their own dialogs with
// AfxSetResourceHandle, as MFC extension libraries do.

#include "platform/user/Msg.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Resource types (the RT_ numbers).
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#endif

using HRSRC = struct HRSRC__*;

HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
// The library holding a resource: the current resource library first, then the executable,
// then every other library in registration order.
HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax);
HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HINSTANCE instance, HRSRC resource);
BOOL FreeResource(HGLOBAL data);

namespace platform::ui {

// A dialog template as code: the caption, the size in dialog units, the font, and the
// controls with class, id, text, rectangle (dialog units) and style. Dialogs create their
// controls from it before OnInitDialog.
struct DialogItemTemplate {
    std::string className;  // "Button", "Edit", "Static", ... or a registered class
    UINT id = 0;
    std::string text;  // GBK
    RECT rect{};       // dialog units
    DWORD style = 0;
    DWORD exStyle = 0;
};

struct DialogTemplate {
    std::string caption;  // GBK
    RECT rect{};          // dialog units
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string fontName;  // GBK face name, "" for the system font
    int fontSize = 9;
    std::vector<DialogItemTemplate> items;
};

// The resource library of that name ("deskcore.dll"), created on first use; null: the
// executable's. The handle stays valid for the life of the process.
HINSTANCE ResourceLibrary(const char* name);

// Filling a library.
void SetStringResource(HINSTANCE library, UINT id, std::string_view gbk);
// An image resource (type RT_BITMAP, RT_ICON or RT_CURSOR) as file bytes (BMP, PNG, ICO, CUR).
void SetImageResource(HINSTANCE library, LPCSTR type, LPCSTR nameOrId, std::string bytes);
// The same from a Windows-style path (usually under the program folder), read when loaded.
void SetImageResourceFile(HINSTANCE library, LPCSTR type, LPCSTR nameOrId, std::string windowsPath);
void SetDialogTemplate(HINSTANCE library, LPCSTR nameOrId, DialogTemplate dialog);
// Any other resource (menus, raw data) as an object the loading code knows how to read.
void SetResourceObject(HINSTANCE library, LPCSTR type, LPCSTR nameOrId, std::shared_ptr<const void> object);
void SetRawResource(HINSTANCE library, LPCSTR type, LPCSTR nameOrId, std::string bytes);

// Finding (in exactly that library; null library: the current resource library).
const std::string* FindStringResource(HINSTANCE library, UINT id);
const DialogTemplate* FindDialogTemplate(HINSTANCE library, LPCSTR nameOrId);
std::shared_ptr<const void> FindResourceObject(HINSTANCE library, LPCSTR type, LPCSTR nameOrId);

// Installs the CString::LoadString and image lookups (done when the window layer starts).
void InstallResourceHooks();

// Makes a library (by name, as ResourceLibrary) the current resource module for a scope and
// restores the previous one on every way out.
class ScopedResourceLibrary {
public:
    explicit ScopedResourceLibrary(const char* name) : m_previous(AfxGetResourceHandle()) {
        AfxSetResourceHandle(ResourceLibrary(name));
    }
    // The same for a library's module handle as its own registration gives it.
    explicit ScopedResourceLibrary(HINSTANCE library) : m_previous(AfxGetResourceHandle()) {
        AfxSetResourceHandle(library);
    }
    ~ScopedResourceLibrary() { AfxSetResourceHandle(m_previous); }
    ScopedResourceLibrary(const ScopedResourceLibrary&) = delete;
    ScopedResourceLibrary& operator=(const ScopedResourceLibrary&) = delete;

private:
    HINSTANCE m_previous;
};

}  // namespace platform::ui
