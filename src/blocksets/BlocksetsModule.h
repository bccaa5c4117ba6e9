#pragma once
// The group library as a resource library: "blocksets.dll" in the platform's per-library
// resource registry, holding the dialog templates of its own dialogs (the keyboard search bar
// 144, the progress dialog 130, the mark-text dialog 9007), and the window layer's answer to
// the group operations' prompts ("组名太长！", the overwrite question), which it installs with
// blocksets::SetPromptHandler.
//
// ModuleHandle registers all of it on first use; every window class of this library calls it
// while it is constructed, as an extension library registers itself when it is loaded.
// CModuleResources makes the library the current resource library for a scope.

#include "platform/core/WinDef.h"

namespace blocksets {

constexpr UINT IDD_INPUTBAR = 144;
constexpr UINT IDD_SCHEDULE = 130;
constexpr UINT IDD_MARKTEXT = 9007;

// Control ids of the templates.
constexpr UINT IDC_INPUT_LIST = 1049;
constexpr UINT IDC_INPUT_EDIT = 1058;
constexpr UINT IDC_SCHEDULE_TEXT = 1001;
constexpr UINT IDC_SCHEDULE_PROGRESS = 1016;
constexpr UINT IDC_MARKTEXT_EDIT = 9003;

// The library's module handle; registers the library on the first call.
HINSTANCE ModuleHandle();

// The prompt handler ModuleHandle installs: a message box owned by the active window, caption
// "信息" when none is given.
int ShowPromptBox(const char* text, const char* caption, UINT style);

// The library is the current resource library while this lives; the previous one comes back.
class CModuleResources {
public:
    CModuleResources();
    ~CModuleResources();
    CModuleResources(const CModuleResources&) = delete;
    CModuleResources& operator=(const CModuleResources&) = delete;

private:
    HINSTANCE m_hOld;
};

}  // namespace blocksets
