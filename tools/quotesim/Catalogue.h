#pragma once
// The answers the simulator gives out of the box. Every feature that adds a request type
// registers its handler in these functions, so the quotesim program and the tests that want
// the whole simulator get it; tests that need one odd answer register their own handler on
// their own server instead.

namespace quotesim {

class FrameServer;
class HttpServer;
class Market;

void InstallQuoteMessages(FrameServer& server, Market& market);
void InstallPreciousMetalsMessages(FrameServer& server, Market& market);
void InstallHttpRoutes(HttpServer& server, Market& market);

}  // namespace quotesim
