#include "tools/quotesim/TradePack.h"

#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/UpdateServer.h"

namespace quotesim {

std::string TradePackRoute(const std::string& name) {
    return "/tradepack/" + name;
}

std::string TradePackHashLine(const std::string& bytes) {
    return std::to_string(bytes.size()) + "," + Sha256Hex(bytes);
}

std::string TradePackProgram(const std::string& markerPath) {
    // The marker path is single-quoted for the script; a quote inside it is closed and escaped.
    std::string quoted = "'";
    for (char c : markerPath) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    return "#!/bin/sh\necho started > " + quoted + "\n";
}

void InstallTradePack(HttpServer& server, const std::vector<TradePackFile>& files) {
    for (const TradePackFile& file : files) {
        server.Route(TradePackRoute(file.name), [file](const HttpRequestInfo&) {
            if (file.status != 200)
                return HttpReply{file.status, "error " + std::to_string(file.status), "text/plain"};
            return HttpReply{200, file.bytes};
        });
    }
}

void InstallDemoTradePacks(HttpServer& server) {
    const std::string program = "#!/bin/sh\ntouch \"$(dirname \"$0\")/started.txt\"\n";
    InstallTradePack(server, {{"demo_quote.zip", MakeZipArchive({{"setup/run.sh", program, 0100755}})},
                              {"demo_trade.exe", program}});
}

}  // namespace quotesim
