#pragma once
// The trading-software packages that the terminal's downloader fetches: files served under
// "/tradepack/", each with its own status, plus the fixtures the tests need (a zip holding a
// setup program, a bare program, the hash line "<size>,<sha256>" a list names them by).
// Misbehaviour (a cut body, no Content-Length, slow pieces) is the HttpServer's SetFault on
// TradePackRoute(name).
//
//   quotesim::InstallTradePack(http, {{"quote.zip", quotesim::MakeZipArchive(...)},
//                                     {"broken.exe", "", 500}});
//   // http.BaseUrl() + quotesim::TradePackRoute("quote.zip")

#include <string>
#include <vector>

namespace quotesim {

class HttpServer;

struct TradePackFile {
    std::string name;  // served at TradePackRoute(name)
    std::string bytes;
    int status = 200;  // any other status answers with a short error text
};

std::string TradePackRoute(const std::string& name);
// "<size>,<64 hex digits>" of bytes.
std::string TradePackHashLine(const std::string& bytes);
// A program that writes "started" into the file markerPath (native) when run with no
// arguments: a shell script the kernel runs through its "#!" line, no shell in between.
std::string TradePackProgram(const std::string& markerPath);

void InstallTradePack(HttpServer& server, const std::vector<TradePackFile>& files);
// The demonstration packages of the quotesim program: a quote program in an archive and a
// trading program, whose start writes a marker beside themselves.
void InstallDemoTradePacks(HttpServer& server);

}  // namespace quotesim
