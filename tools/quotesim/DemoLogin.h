#pragma once
// Demonstration sign-in: the web login page signs the shipped demonstration account in by
// itself as soon as it has loaded, so that the terminal started by scripts/run comes up without
// typing. Every other page of the service is unchanged.

#include <string>

namespace quotesim {

class HttpServer;

// Installs the page address over the web pages installed before (call after InstallWebPages),
// which answer every other query as they did.
void InstallDemoLogin(HttpServer& server);

// True when the raw query asks for the web login page.
bool IsLoginPageQuery(const std::string& query);

}  // namespace quotesim
