#include "tools/quotesim/Catalogue.h"

#include "tools/quotesim/DataServer.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/Market.h"

namespace quotesim {

// No message types are answered yet: each one is added with the feature that sends it.
void InstallQuoteMessages(FrameServer&, Market&) {}

void InstallPreciousMetalsMessages(FrameServer&, Market&) {}

void InstallHttpRoutes(HttpServer& server, Market&) {
    // The data server: synthetic day records for every stock; files are added by the caller.
    static DataServer dataServer;
    dataServer.SetSyntheticDays(true);
    dataServer.Install(server);
}

}  // namespace quotesim
