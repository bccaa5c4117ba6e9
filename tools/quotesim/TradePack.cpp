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
        // Packages are large and fetched again and again: one copy, shared by every answer.
        auto bytes = std::make_shared<const std::string>(file.bytes);
        const int status = file.status;
        server.Route(TradePackRoute(file.name), [bytes, status](const HttpRequestInfo&) {
            if (status != 200) return HttpReply{status, "error " + std::to_string(status), "text/plain"};
            HttpReply reply;
            reply.sharedBody = bytes;
            return reply;
        });
    }
}

void InstallDemoTradePacks(HttpServer& server) {
    const std::string program = "#!/bin/sh\ntouch \"$(dirname \"$0\")/started.txt\"\n";
    InstallTradePack(server, {{"demo_quote.zip", MakeZipArchive({{"setup/run.sh", program, 0100755}})},
                              {"demo_trade.exe", program}});
}

}  // namespace quotesim
