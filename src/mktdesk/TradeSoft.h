#pragma once
// The trading-software downloader: the list of separate trading and quote programs from
// "tradedl.ini" in the program folder, the installed program of an entry (through its
// uninstall record in the registry), and downloading and installing a missing one.
//
// Nothing downloaded is started or unpacked unverified. Every entry names the size and SHA-256
// of its download ("sha256%d" = "<size>,<64 hex digits>", the hash-line form of the signed
// update, which delivers tradedl.ini with the program). An entry without a well-formed hash,
// without a usable address, with an unsafe pack name or setup path is refused with a message
// before anything is downloaded. The transfer counts only with a 2xx status, the listed size
// and the listed hash (TradeTransfer.h); otherwise nothing is kept and nothing runs.
//
// Addresses: https (certificates checked by the HTTP layer), plain http only to the loopback
// host. Downloads: a program ending in "exe" (exactly, lower case) is made owner-executable and
// started by path with no arguments; a ".zip" is unpacked through CInfoZip into a folder of the
// same name (the unpacker refuses absolute, ".." and link entries, whole) and the entry's setup
// program inside it is started the same way; ".rar" is refused with a message; any other ending
// starts nothing.

#include "platform/core/CString.h"

#include <map>
#include <memory>
#include <optional>

namespace mktdesk {

struct TradeSoftEntry {
    CString name;     // display name
    CString exe;      // the program file, relative to the install folder
    CString guid;     // the name of the program's uninstall key
    CString install;  // the value under that key that holds the install folder
    CString dlurl;    // the download address of the installer or archive
    CString pack;     // the download's file name: "pack%d" followed by the last four characters of dlurl
    CString setup;    // the program to start inside an unpacked archive, relative to its folder
    CString sha256;   // "<size>,<64 hex digits>" of the download
};

// What the downloader does on the desktop; tests replace it.
class TradeSoftDesktop {
public:
    virtual ~TradeSoftDesktop() = default;
    // A message box with the information icon.
    virtual void Tell(const CString& text) = 0;
    // The download dialog: transfers url into file and checks it against hashLine. true only
    // when the file is there, complete and verified.
    virtual bool Download(const CString& url, const CString& file, const CString& hashLine) = 0;
    // Starts a program by absolute path with no arguments; false when it cannot be started.
    virtual bool Start(const CString& path) = 0;
};

// The real desktop: message boxes, the download dialog, the process layer.
std::unique_ptr<TradeSoftDesktop> MakeRealTradeSoftDesktop();

// Starts a program by absolute Windows-style path with no arguments, through the process layer
// (an argument vector, never a shell or the desktop's opener).
bool StartProgramByPath(const char* path);

// True for an address the downloader fetches: https, or http to the loopback host.
bool IsDownloadAddress(const char* url);

class TradeSoftList {
public:
    // The process-wide list, read from ProgramFolder()\tradedl.ini at the first call.
    static TradeSoftList& Instance();

    TradeSoftList();
    ~TradeSoftList();
    TradeSoftList(const TradeSoftList&) = delete;
    TradeSoftList& operator=(const TradeSoftList&) = delete;

    // Reads the list from an ini file (Windows-style path); a missing file gives no entries.
    void Load(const char* iniPath);

    // The full path of the installed program of entry i, or empty when it is not installed.
    // A number without an entry is looked up with empty fields (an empty entry is added).
    CString InstalledPath(int i);
    // Starts the installed program when there is one; otherwise downloads and installs the
    // entry. The result of the start, or none when nothing was started.
    std::optional<bool> DownloadAndInstall(int i);
    // Unpacks or starts a verified download (file: Windows-style path).
    std::optional<bool> InstallDownloaded(const CString& file, const TradeSoftEntry& entry);

    const CString& Readme() const { return m_readme; }
    const std::map<int, TradeSoftEntry>& Entries() const { return m_entries; }

    // The program folder without a trailing backslash.
    static CString ProgramFolder();
    // ProgramFolder() + "\tradepack\", created when it is not a folder.
    static CString DownloadFolder();
    // Unpacks archive into folder (both Windows-style); true only when every step succeeded.
    static bool UnzipTo(const char* archive, const char* folder);

    // Replaces the desktop (tests); null restores the real one.
    void SetDesktop(std::unique_ptr<TradeSoftDesktop> desktop);

private:
    TradeSoftDesktop& Desktop();
    // Why an entry cannot be downloaded and installed; empty when it can.
    CString RefusalOf(const TradeSoftEntry& entry) const;

    std::map<int, TradeSoftEntry> m_entries;
    CString m_readme;
    std::unique_ptr<TradeSoftDesktop> m_pDesktop;
};

}  // namespace mktdesk
