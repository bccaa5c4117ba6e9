#pragma once
// The updater's dialogs, one modal chain: server choice (CCheckServerDialog), check and
// download (CPatcherDlg), unpacking (CUnpackAllFileDlg), backup and installation
// (CUpdateFilesDlg); CErrorInfoTipDlg shows errors of the download phase with their notes and
// links, CAboutDlg the program's name. See PatcherDialog.h for how they listen to the engine.

#include "src/patcher/PatcherDialog.h"

#include <string>

class CCheckServerDialog : public patcher::CPatcherDialog {
public:
    CCheckServerDialog();
    // The address the user chose with button 1 (empty until then).
    const CString& ChosenAddress() const { return m_strAddress; }

    // How long button 2 waits for a cancelled server-list fetch.
    static constexpr int kCancelWaitMs = 2000;

protected:
    // CDialog overrides
    BOOL OnInitDialog() override;
    // Button 1: the chosen server's address, then the download dialog (before returning).
    void OnOK() override;
    // Button 2: cancels the fetch, clears the listener and waits for the worker.
    void OnCancel() override;
    LRESULT OnEngineNotice(int nCode, const CString& strText) override;

private:
    void ShowState(const CString& text);

    CString m_strAddress;
    bool m_bClosing = false;
};

class CPatcherDlg : public patcher::CPatcherDialog {
public:
    explicit CPatcherDlg(const char* serverAddress);

protected:
    // CDialog overrides
    BOOL OnInitDialog() override;
    // "立即更新": the check and download again.
    void OnOK() override;
    // "退出更新": ends the dialog; a running worker goes on and its reports find no window.
    void OnCancel() override;
    void OnClose() override;
    void OnSysCommand(UINT nID, LPARAM lParam) override;
    void OnPaint() override;
    // WM_QUERYDRAGICON: the dialog's icon.
    const platform::ui::MessageTable* GetMessageTable() const override;
    LRESULT OnEngineNotice(int nCode, const CString& strText) override;
    // The check and download ended: after a failure, its one message.
    void OnWorkerEnded() override;

private:
    void StartUpdate();
    LRESULT OnQueryDragIcon(WPARAM wParam, LPARAM lParam);

    CString m_strServerAddress;
    HICON m_hIcon = nullptr;
};

class CUnpackAllFileDlg : public patcher::CPatcherDialog {
public:
    explicit CUnpackAllFileDlg(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnClose() override;
    LRESULT OnEngineNotice(int nCode, const CString& strText) override;
    void OnWorkerEnded() override;

private:
    void CloseDialog();
};

class CUpdateFilesDlg : public patcher::CPatcherDialog {
public:
    explicit CUpdateFilesDlg(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    // Closing by the user is refused once installing began (the Close command is gone).
    void OnCancel() override;
    void OnClose() override;
    void OnOK() override;
    LRESULT OnEngineNotice(int nCode, const CString& strText) override;
    void OnRestoreFinished() override;
    void OnWorkerEnded() override;

private:
    // "ExeName" of the program folder, started when it is a plain safe name of a file there.
    void StartMainProgram();

    bool m_bNoClose = false;
    bool m_bRestoring = false;
    bool m_bAnswered = false;  // the installation's end was asked about (success or failure)
};

class CErrorInfoTipDlg : public patcher::CPatcherDialog {
public:
    CErrorInfoTipDlg(const char* errorMessage, const char* notes, CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    // The notes' links.
    const platform::ui::MessageTable* GetMessageTable() const override;
    BOOL OnNotesLink(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnEngineNotice(int, const CString&) override { return 0; }

private:
    CString m_strErrorMessage;
    CString m_strNotes;
};

class CAboutDlg : public patcher::CPatcherDialog {
public:
    explicit CAboutDlg(CWnd* pParent = nullptr);

protected:
    LRESULT OnEngineNotice(int, const CString&) override { return 0; }
};
