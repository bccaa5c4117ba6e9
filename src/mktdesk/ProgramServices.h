#pragma once
// The start-up, exit and teardown steps of the real program, over the subsystems' own
// services.

#include "src/mktdesk/MktdeskApp.h"

#include "platform/core/WinDef.h"

namespace mktdesk {

struct FrameParts;

// Registers the program's pages and resources and gives the parts the main frame is made of,
// as the program makes them.
FrameParts ProgramFrameParts();

class ProgramServices : public StartupServices {
public:
    ProgramServices() = default;
    ~ProgramServices() override;

    bool CreateInstanceMutex() override;
    bool InitSockets() override;
    void CreateEventCenter() override;
    void StartGdiplus() override;
    bool LoadRichEdit() override;
    void CreateOccManager() override;
    CFrameWnd* ConstructFrame() override;
    void CreateRadars() override;
    void ReadConfiguration() override;
    void CreateWorkingFolders() override;
    void LoadIndices() override;
    void LoadSystemSettings() override;
    void CreateDownloadThreads() override;
    bool StartModuleThread() override;
    void PointDuiLibAtSkins() override;
    void InitCom() override {}
    bool CreateFrameWindow(CFrameWnd* frame) override;
    void ShowFrameMaximised(CFrameWnd* frame) override;
    void TellOccManager(CFrameWnd* frame) override;
    void ShowMessage(const char* text, UINT type) override;
    void ExitServices() override;
    void DestroyRadars() override;
    void JoinModuleThread() override;
    void DeleteDownloadThreads() override;
    void DeleteFloatingWindows() override;
    void FreeSharedData() override;

    // Closes the single-instance lock (before a new instance is started).
    static void CloseInstanceMutex();

private:
    ULONG_PTR m_gdiplusToken = 0;
    bool m_bModuleThread = false;
};

}  // namespace mktdesk
