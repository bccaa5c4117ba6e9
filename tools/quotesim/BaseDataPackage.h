#pragma once
// The base-data package of the web server ("/newhqdata/HqBaseFile.zip") and a small zip
// writer for it and for the broken packages tests need (entries named "../x", absolute names,
// a cut archive). Entries are stored without compression; names are written as given (GBK,
// '/' separators; a name ending in '/' is a folder).

#include <string>
#include <vector>

namespace quotesim {

class HttpServer;

constexpr const char* kBaseDataPackagePath = "/newhqdata/HqBaseFile.zip";

struct PackageEntry {
    std::string name;
    std::string data;
};

// A zip archive holding the entries in order.
std::string BuildZip(const std::vector<PackageEntry>& entries);

// A small tree of base data relative to the data folder: base files and block folders.
std::vector<PackageEntry> DefaultBaseDataPackage();

// Serves the archive at kBaseDataPackagePath (any query).
void InstallBaseDataPackage(HttpServer& server, std::string archive);

}  // namespace quotesim
