#include "tools/quotesim/Catalogue.h"

#include "tools/quotesim/BaseDataPackage.h"
#include "tools/quotesim/BigOrders.h"
#include "tools/quotesim/ContentPages.h"
#include "tools/quotesim/Company.h"
#include "tools/quotesim/DataServer.h"
#include "tools/quotesim/DataSets.h"
#include "tools/quotesim/F10Texts.h"
#include "tools/quotesim/HolderFiles.h"
#include "tools/quotesim/HotNews.h"
#include "tools/quotesim/PoolDatabases.h"
#include "tools/quotesim/PopAnnouncements.h"
#include "tools/quotesim/PoolStocks.h"
#include "tools/quotesim/DayRecords.h"
#include "tools/quotesim/DayTicks.h"
#include "tools/quotesim/DayBars.h"
#include "tools/quotesim/FieldValues.h"
#include "tools/quotesim/FundFlow.h"
#include "tools/quotesim/GroupStat.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/GjsQuotes.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/LevelTwo.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/MarketTrades.h"
#include "tools/quotesim/MetalsDayMinutes.h"
#include "tools/quotesim/MetalsMinutes.h"
#include "tools/quotesim/MetalsPeriods.h"
#include "tools/quotesim/NewsFeeds.h"
#include "tools/quotesim/Minutes.h"
#include "tools/quotesim/NewsCorpus.h"
#include "tools/quotesim/NewsList.h"
#include "tools/quotesim/OneClickPicks.h"
#include "tools/quotesim/PeriodBars.h"
#include "tools/quotesim/PreciousMetals.h"
#include "tools/quotesim/PreciousRanking.h"
#include "tools/quotesim/PriceLevels.h"
#include "tools/quotesim/QuoteSession.h"
#include "tools/quotesim/ReplayDay.h"
#include "tools/quotesim/TradePack.h"
#include "tools/quotesim/Snapshot.h"
#include "tools/quotesim/Ticks.h"
#include "tools/quotesim/WebPages.h"
#include "tools/quotesim/ZongHeRank.h"

#include <mutex>

namespace quotesim {

// Each feature adds the message types it sends.
void InstallQuoteMessages(FrameServer& server, Market& market) {
    // Login, time, code list, heartbeat and the speed test's load query.
    InstallQuoteSession(server, market);
    // The index tickers' field values, a standing request answered after every market step.
    InstallFieldValues(server, market);
    // The quote table's snapshot pages, a standing request answered with updates.
    InstallSnapshot(server, market);
    // The tick lists' latest trades, pushed after every step that adds trades.
    InstallTicks(server, market);
    // The big-order list's records of the current trade date.
    InstallBigOrders(server, market);
    // The real-time broadcast's large trades of the whole market, pushed after every step.
    InstallMarketTrades(server, market);
    // The daily-bar list's bars.
    InstallDayBars(server, market);
    // The volume-by-price table's levels (2011), answered again after every step.
    InstallPriceLevels(server, market);
    // The intraday chart's minutes (2006), one-minute bars (2115) and call auction (2120).
    InstallMinutes(server, market);
    // The fund-flow daily records (2203); their series ride on 2006 with kinds 12, 13 and 14.
    InstallFundFlow(server, market);
    // The history window's trades of a past day (2110), answered once.
    InstallDayTicks(server, market);
    // The K-line chart's period data (2012): day and five-minute pages, then pushes.
    InstallPeriodData(server, market);
    // The values of chosen fields for every stock (2118), in packets of 500 rows.
    InstallGroupStat(server, market);
    // 3203: the day's snapshots for the replay
    InstallReplayDay(server, market);
    // The market panorama's rankings (2010).
    InstallZongHeRank(server, market);
    // The general data viewer's data sets (2160), answered again after every step.
    InstallDataSets(server, market);
    // The level-2 panels' depth with queues (2301) and each order (2302), pushed after every step.
    InstallLevelTwo(server, market);
}

void InstallPreciousMetalsMessages(FrameServer& server, Market& market) {
    // Login, code list and time of the precious-metals server.
    InstallPreciousMetalsSession(server, {}, &market);
    // The commodity ranking (2004 with sub-kind 804), answered again after every market step.
    InstallPreciousRanking(server, market);
    // The quote panels' records (801, 806; the ranking still answered) and tick answers (2007).
    InstallGjsQuotes(server, market);
    // The intraday minutes (2006) and snapshot (2004/802); the other 2004 kinds stay answered.
    InstallMetalsMinutes(server, market);
    // The volume-by-price levels (2011); the 807 quote after them is a 2004 kind above.
    InstallGjsPriceLevels(server, market);
    // The K-line chart's period pages (2012, 2115), day records (3808) and series (3809, 38013).
    InstallMetalsPeriods(server, market);
    // The spot intraday chart's minute prices of one trading day (3806) and a past day's ticks
    // (3812).
    InstallMetalsDayMinutes(server, market);
}

void InstallHttpRoutes(HttpServer& server, Market& market) {
    // The data server: synthetic day records for every stock; files are added by the caller.
    static DataServer dataServer;
    dataServer.SetSyntheticDays(true);
    InstallDayRecords(dataServer, market);  // the market's stocks as their day bars show them
    // The company-information texts of every share, and their finance reports as records.
    InstallF10Texts(dataServer, market);
    InstallReportFiles(dataServer, market);
    // The shareholder databases of every share, under the installation's key.
    InstallHolderFiles(dataServer, market, HolderDbKey());
    // The stock-pool databases of the selection models.
    InstallPoolDatabases(dataServer, market, static_cast<int>(market.TradeDate()));
    // The stock pool's file, dated on the sessions' trading date.
    InstallPoolStocks(dataServer, market, market.TradeDate());
    // The information mine's hot-news databases and news texts, dated from the same trading date;
    // the day's news comes out as the market clock passes it.
    InstallHotNews(dataServer, static_cast<int32_t>(market.TradeDate()), "", [&market] {
        std::lock_guard<std::mutex> lock(market.Mutex());
        return market.ClockTime();
    });
    // The pop-up messages' announcement database.
    InstallPopAnnouncements(dataServer);
    dataServer.Install(server);
    // The base-data package the terminal fetches after its first login.
    // With the market's ex-rights events and tradable shares.
    std::vector<PackageEntry> package = DefaultBaseDataPackage();
    AddExRightsFiles(package, market);
    // And the market's blocks: industries, regions, concepts and the industry indices.
    AddBlockFiles(package, market);
    InstallBaseDataPackage(server, BuildZip(package));
    // The web service's pages for the embedded browsers.
    InstallWebPages(server, &market);
    // The content pages with addresses of their own: the auction monitor, the news articles,
    // the diagnosis pages and the service's home page.
    InstallContentPages(server, market);
    // The stock-information pages of the general data viewer.
    InstallStockInfoPages(server, market);
    // The news list of the information bar's ticker.
    // Its items are the service's articles of the day, with their times of the trading day.
    NewsListOptions ticker;
    ticker.articles = [&market] { return MarketNews(market); };
    InstallNewsList(server, ticker);
    // The market panorama's three news feeds.
    InstallNewsFeeds(server);
    // The three levels of one-click stock picking.
    InstallOneClickPicks(server);
    // The trading-software packages of the terminal's downloader.
    InstallDemoTradePacks(server);
}

}  // namespace quotesim
