#pragma once
// The update server on the loopback HTTP peer: the server-list file, the signed list of
// updated files ("updatefiles.ini" with its "FILE_HASHES" section and the detached Ed25519
// signature "updatefiles.ini.sig"), and the files it names, plain or zip archives.
//
// Layout below the server's base address (config.basePath):
//   <listPath>                 "[SERVERS]" name=address lines (address "" = this update server)
//   <basePath>/updatefiles.ini          config.updateFiles plus the generated hash section
//   <basePath>/updatefiles.ini.sig      128 hexadecimal digits
//   <basePath>/<listed path>            every file, at the path the list names it by
//
// Faults are data too: a file served with other bytes than were hashed, a list changed after
// signing, no signature, a listed file that is not served (404). A truncated body is the
// HttpServer's own fault (SetFault with cutAfter on UpdateFileRoute).
//
//   quotesim::HttpServer http;
//   http.Start();
//   quotesim::UpdateServerConfig update;
//   update.signingSeedHex = quotesim::MakeUpdateSigningKey("test").seedHex;
//   update.updateFiles = "[1.1]\r\n1=data/a.dat\r\n";
//   update.files = {{"data/a.dat", "new bytes"}};
//   quotesim::InstallUpdateServer(http, update);

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quotesim {

class HttpServer;

struct UpdateServerFile {
    std::string listedPath;  // as named in the list ("data/base/a.zip"), GBK
    std::string bytes;
};

struct UpdateServerConfig {
    std::string listPath = "/update/serverlist.ini";
    // Name and base address of each server in the list; an empty address stands for this
    // server's own BaseUrl() + basePath.
    std::vector<std::pair<std::string, std::string>> servers = {{"loopback", ""}};
    std::string basePath = "/update";
    std::string updateFiles;  // the list without its hash section (GBK, CR LF lines)
    std::vector<UpdateServerFile> files;
    std::string signingSeedHex;  // the Ed25519 private seed; empty: the list is not signed

    bool publishHashes = true;           // add the "FILE_HASHES" section
    bool publishSignature = true;        // serve "updatefiles.ini.sig"
    bool tamperList = false;             // change the list after signing it
    std::set<std::string> tamperFiles;   // listed paths served with one byte changed
    std::set<std::string> missingFiles;  // listed paths listed and hashed but answered with 404
    uint32_t listDelayMs = 0;            // the server list answers only after this pause
    std::string errorNotes;              // when set, the list gains "[ERROR_RAISE]" text=<this>
};

// Error notes with one web link and one file: link (the updater opens only the first), with
// "\r\n" as the line break the updater's notes use.
constexpr const char* kErrorNotesWithLinks =
    "升级失败时请访问 http://127.0.0.1/help/update.html 查看说明\\r\\n"
    "本地说明: file:///etc/hostname";

struct UpdateSigningKey {
    std::string seedHex;       // 64 hexadecimal digits: the private seed
    std::string publicKeyHex;  // 64 hexadecimal digits: what config_keys.ini holds
};

// A signing key derived from a label (the same label gives the same key).
UpdateSigningKey MakeUpdateSigningKey(std::string_view label);
// A signing key from the system's random source, a new one at every call: its private half
// lives only in the memory of the process that made it. Both halves empty on failure.
UpdateSigningKey MakeRandomUpdateSigningKey();
// The hexadecimal Ed25519 signature of bytes.
std::string SignUpdateList(const std::string& seedHex, std::string_view bytes);
std::string Sha256Hex(std::string_view bytes);

// The list as served: updateFiles plus "[FILE_HASHES]" with "<path>=<size>,<sha256>" lines.
std::string BuildUpdateFilesIni(const UpdateServerConfig& config);
// The route of a listed file (for SetFault).
std::string UpdateFileRoute(const UpdateServerConfig& config, const std::string& listedPath);

// Registers the routes of the configuration on the server (which may already be running).
void InstallUpdateServer(HttpServer& server, const UpdateServerConfig& config);

// A zip archive of stored (uncompressed) entries, for fixtures: names are used as given, so
// malicious ones ("../x", "/abs") can be made. unixMode 0 records no Unix mode; 0120777 makes
// a symbolic link whose target is the bytes; a name ending in '/' is a folder.
struct ZipItem {
    std::string name;
    std::string bytes;
    uint32_t unixMode = 0100644;
};
std::string MakeZipArchive(const std::vector<ZipItem>& items);

}  // namespace quotesim
