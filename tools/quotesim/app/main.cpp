// quotesim: the loopback peer as a program, for running the terminal by hand.
//
//   quotesim [--quote PORT] [--gjs PORT] [--http PORT] [--https PORT] [--proxy PORT]
//            [--proxy-user NAME --proxy-password TEXT] [--seed N] [--stocks N]
//            [--date YYYYMMDD] [--time HHMM] [--minute-steps N]
//            [--fault "RULE"]... [--seconds N] [--demo-login] [--authority FILE]
//            [--update FOLDER]
//
// Every server listens on 127.0.0.1; port 0 picks a free one, a negative port leaves the
// server out. The market trades on --date (today unless given; a weekend trades as the Friday
// before it) from --time on: unless given, the local time when it lies in the trading hours
// of a trading day, else a session from 10:00. The market clock moves one step every three
// seconds, --minute-steps steps a minute (20 unless given: the clock keeps pace with time). The HTTPS server
// (off unless asked for) answers as the HTTP one, with a certificate for 127.0.0.1 issued by a test
// authority made at start; --authority writes that authority's certificate (PEM) to FILE, for a client
// that is to trust it. --demo-login makes the web login page sign the shipped demonstration account in by
// itself. Fault rules (see Faults.h) apply to both frame servers. --update serves the demonstration update
// (see DemoUpdate.h) on the HTTP server and points the program folder FOLDER at it: its update.ini
// at the server list, its config_keys.ini at the key made for this run. Runs until SIGINT or SIGTERM, or
// for the given number of seconds.

#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/DemoLogin.h"
#include "tools/quotesim/DemoUpdate.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/PopMessages.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/ProxyServer.h"

#include "platform/core/Time.h"

#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <chrono>
#include <thread>
#include <vector>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) {
    g_stop = 1;
}

struct Options {
    long quotePort = 17709;
    long gjsPort = 17710;
    long httpPort = 18080;
    long httpsPort = -1;
    long proxyPort = -1;
    std::string proxyUser;
    std::string proxyPassword;
    unsigned long long seed = 1;
    unsigned long stocks = 300;
    std::vector<std::string> faults;
    long seconds = 0;
    bool demoLogin = false;
    long date = 0;
    long time = -1;
    long minuteSteps = 20;
    std::string authorityFile;
    std::string updateFolder;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: quotesim [--quote PORT] [--gjs PORT] [--http PORT] [--https PORT] [--proxy PORT]\n"
                 "                [--proxy-user NAME --proxy-password TEXT] [--seed N] [--stocks N]\n"
                 "                [--date YYYYMMDD] [--time HHMM] [--minute-steps N]\n"
                 "                [--fault \"RULE\"]... [--seconds N] [--demo-login] [--authority FILE]\n"
                 "                [--update FOLDER]\n");
}

bool ParseLong(const char* text, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end && *end == '\0' && *text != '\0';
}

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--demo-login") {
            o.demoLogin = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        long number = 0;
        bool isNumber = ParseLong(value, number);
        if (arg == "--quote" && isNumber)
            o.quotePort = number;
        else if (arg == "--gjs" && isNumber)
            o.gjsPort = number;
        else if (arg == "--http" && isNumber)
            o.httpPort = number;
        else if (arg == "--https" && isNumber)
            o.httpsPort = number;
        else if (arg == "--proxy" && isNumber)
            o.proxyPort = number;
        else if (arg == "--proxy-user")
            o.proxyUser = value;
        else if (arg == "--proxy-password")
            o.proxyPassword = value;
        else if (arg == "--seed" && isNumber && number >= 0)
            o.seed = static_cast<unsigned long long>(number);
        else if (arg == "--stocks" && isNumber && number > 0)
            o.stocks = static_cast<unsigned long>(number);
        else if (arg == "--fault")
            o.faults.push_back(value);
        else if (arg == "--authority")
            o.authorityFile = value;
        else if (arg == "--update" && *value)
            o.updateFolder = value;
        else if (arg == "--seconds" && isNumber && number >= 0)
            o.seconds = number;
        else if (arg == "--date" && isNumber && number >= 19900101 && number <= 20991231 &&
                 number / 100 % 100 >= 1 && number / 100 % 100 <= 12 && number % 100 >= 1 &&
                 number % 100 <= 31)
            o.date = number;
        else if (arg == "--time" && isNumber && number >= 0 && number <= 2359 && number % 100 < 60)
            o.time = number;
        else if (arg == "--minute-steps" && isNumber && number >= 1 && number <= 1200)
            o.minuteSteps = number;
        else
            return false;
    }
    for (long port : {o.quotePort, o.gjsPort, o.httpPort, o.httpsPort, o.proxyPort}) {
        if (port > 65535) return false;
    }
    return true;
}

// The market clock of a run: the date and time given, else today and now when now is a trading
// time, else today from 10:00 (all on the exchange's clock).
void SetMarketClock(quotesim::Market& market, const Options& o) {
    const std::tm local = platform::ExchangeTm(std::time(nullptr));
    const uint32_t today =
        static_cast<uint32_t>((local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday);
    const uint32_t date = o.date > 0 ? static_cast<uint32_t>(o.date) : today;
    uint32_t hhmm = 1000;
    if (o.time >= 0) {
        hhmm = static_cast<uint32_t>(o.time);
    } else {
        const uint32_t clock = static_cast<uint32_t>(local.tm_hour * 100 + local.tm_min);
        const bool weekday = local.tm_wday != 0 && local.tm_wday != 6;
        const bool trading = (clock >= 930 && clock <= 1130) || (clock >= 1300 && clock <= 1500);
        if (o.date == 0 && weekday && trading) hhmm = clock;
    }
    market.SetStepsPerMinute(static_cast<uint32_t>(o.minuteSteps));
    market.SetClock(date, hhmm);
    std::printf("market %u from %02u:%02u, %ld steps a minute\n", market.TradeDate(), hhmm / 100, hhmm % 100,
                o.minuteSteps);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        Usage();
        return 2;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    quotesim::Market market(options.seed, options.stocks);
    SetMarketClock(market, options);
    quotesim::FrameServer quote(quotesim::FrameFlavor::Quote);
    quotesim::FrameServer gjs(quotesim::FrameFlavor::PreciousMetals);
    quotesim::HttpServer http;
    quotesim::HttpServer https(quotesim::HttpScheme::HttpsTestAuthority);
    quotesim::ProxyOptions proxyOptions;
    proxyOptions.user = options.proxyUser;
    proxyOptions.password = options.proxyPassword;
    quotesim::ProxyServer proxy(proxyOptions);

    quotesim::InstallQuoteMessages(quote, market);
    quotesim::InstallPreciousMetalsMessages(gjs, market);
    quotesim::InstallHttpRoutes(http, market);
    quotesim::InstallHttpRoutes(https, market);
    // The pop-up messages' service: only the program serves it, so that the toast it brings
    // shows in a demonstration and stays out of the scripted sessions of the tests.
    // A new message every ten minutes of the wall clock, so that every session meets one.
    quotesim::PopMessageOptions messages;
    messages.timeStep = 600;
    messages.now = [] { return static_cast<int64_t>(std::time(nullptr)); };
    quotesim::InstallPopMessages(http, messages);
    quotesim::InstallPopMessages(https, messages);
    if (options.demoLogin) {
        quotesim::InstallDemoLogin(http);
        quotesim::InstallDemoLogin(https);
    }
    for (const std::string& text : options.faults) {
        if (!quote.AddFault(text) || !gjs.AddFault(text)) {
            std::fprintf(stderr, "quotesim: fault rule not understood: %s\n", text.c_str());
            return 2;
        }
    }

    bool ok = true;
    auto start = [&ok](const char* what, long port, auto& server) {
        if (port < 0) return;
        if (server.Start(static_cast<uint16_t>(port))) {
            std::printf("%s 127.0.0.1:%u\n", what, static_cast<unsigned>(server.Port()));
        } else {
            std::fprintf(stderr, "quotesim: cannot listen for the %s server on port %ld\n", what, port);
            ok = false;
        }
    };
    start("quote", options.quotePort, quote);
    start("gjs", options.gjsPort, gjs);
    start("http", options.httpPort, http);
    start("https", options.httpsPort, https);
    start("proxy", options.proxyPort, proxy);
    if (ok && options.httpsPort >= 0 && !options.authorityFile.empty()) {
        std::FILE* file = std::fopen(options.authorityFile.c_str(), "wb");
        const std::string pem = https.AuthorityPem();
        if (!file || std::fwrite(pem.data(), 1, pem.size(), file) != pem.size()) {
            std::fprintf(stderr, "quotesim: cannot write the test authority to %s\n",
                         options.authorityFile.c_str());
            ok = false;
        } else {
            std::printf("authority %s\n", options.authorityFile.c_str());
        }
        if (file) std::fclose(file);
    }
    if (ok && !options.updateFolder.empty()) {
        quotesim::DemoUpdate demo;
        std::string why;
        if (options.httpPort < 0) {
            std::fprintf(stderr, "quotesim: --update needs the HTTP server\n");
            ok = false;
        } else if (!quotesim::InstallDemoUpdate(http, options.updateFolder, &demo, &why)) {
            std::fprintf(stderr, "quotesim: no demonstration update: %s\n", why.c_str());
            ok = false;
        } else {
            std::printf(
                "update %s offers version %s, signed with a key made for this run (its public half in "
                "%s/config_keys.ini)\n",
                demo.listAddress.c_str(), quotesim::kDemoUpdateVersion, options.updateFolder.c_str());
        }
    }
    std::fflush(stdout);
    if (!ok) return 1;

    auto started = std::chrono::steady_clock::now();
    auto stepped = started;
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The market moves every few seconds; standing requests are answered after each step.
        if (std::chrono::steady_clock::now() - stepped >= std::chrono::seconds(3)) {
            stepped = std::chrono::steady_clock::now();
            market.Advance();
        }
        if (options.seconds > 0 &&
            std::chrono::steady_clock::now() - started >= std::chrono::seconds(options.seconds))
            break;
    }
    proxy.Stop();
    https.Stop();
    http.Stop();
    gjs.Stop();
    quote.Stop();
    return 0;
}
