#pragma once
// The demonstration update: an update service on the HTTP server that offers the installed
// program a newer version, so that 自动升级 can be tried from end to end by hand
// (`quotesim --update FOLDER`, which scripts/run starts).
//
// The list is signed with a key pair made for this run (MakeRandomUpdateSigningKey): its
// private half stays in this process's memory and ends with it, its public half is written into
// the program folder's config_keys.ini ([patcher] UpdatePublicKey), and update.ini's
// ProxyServer is pointed at this server's list. No key kept in the repository signs anything:
// the shipped settings trust no key, and a folder whose key an earlier run wrote trusts nothing
// any more once that run has ended.

#include "tools/quotesim/UpdateServer.h"

#include <string>

namespace quotesim {

class HttpServer;

// The version the demonstration offers ("[1.10]" of the list).
constexpr const char* kDemoUpdateVersion = "1.10";

// The demonstration's update: its notes, a text file and a small package of version 1.10
// (under data\demo of the program folder), the list signed with the given private seed.
UpdateServerConfig DemoUpdateConfig(const std::string& signingSeedHex);

struct DemoUpdate {
    UpdateServerConfig config;  // as installed
    std::string publicKeyHex;   // as written into the folder's config_keys.ini
    std::string listAddress;    // as written into the folder's update.ini (ProxyServer)
};

// Installs the demonstration update on the running server, signed with a new random key, and
// points the program folder (native path) at it. False, with the reason in `error`, when no key
// could be made or the folder's settings could not be written; the server is then unchanged.
bool InstallDemoUpdate(HttpServer& server, const std::string& programFolderNative, DemoUpdate* installed,
                       std::string* error);

}  // namespace quotesim
