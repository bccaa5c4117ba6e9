#pragma once
// The terminal's command ids (WM_COMMAND from its menus, accelerators, tool bars and tab strips)
// and the private messages its windows send and post to each other. Every library that sends or
// handles one names it from here; a number is written once, in this header.
//
// Ranges are First/Last pairs, both ends included. One number can stand for different items in
// different pop-up menus (the menus reach different windows); a name says what the number means
// where it is listed.

#include "platform/core/WinDef.h"

namespace appstate {

// ---- Main menu: 系统 ---------------------------------------------------------------------------

constexpr UINT kCmdConnectQuotes = 30000;     // 连接行情主站
constexpr UINT kCmdDisconnectQuotes = 30001;  // 断开行情主站
constexpr UINT kCmdConnectMetals = 32946;     // 连接贵金属行情
constexpr UINT kCmdDisconnectMetals = 32947;  // 断开贵金属行情
constexpr UINT kCmdUpdater = 30003;           // 自动升级
constexpr UINT kCmdHistoryDownload = 33045;   // 盘后数据下载
constexpr UINT kCmdSystemState = 32782;       // 系统状态信息
constexpr UINT kCmdSystemComponents = 32791;  // 系统组件
constexpr UINT kCmdSettings = 30004;          // 系统设置
constexpr UINT kCmdMyInfo = 30026;            // 我的信息
constexpr UINT kCmdTrading = 30041;           // 交易委托 (F12): starts the trading program
constexpr UINT kCmdChooseTrading = 30040;     // chooses the trading program
constexpr UINT kCmdExit = 30005;              // 退出系统 (Alt+F4)

// ---- Main menu: 特色 ---------------------------------------------------------------------------

constexpr UINT kCmdFormulaManager = 30042;      // 公式统管器 (Ctrl+F)
constexpr UINT kCmdConditionSelection = 32943;  // 条件选股
constexpr UINT kCmdSmartSelection = 33054;      // 智能选股 (Ctrl+T)
constexpr UINT kCmdSelectionManager = 35101;    // 选股管理器
constexpr UINT kCmdMarketMonitor = 35111;       // 市场监控
constexpr UINT kCmdHotSpots = 32847;            // 热点渗透 (a web pane)
constexpr UINT kCmdPatternSelection = 32850;    // 形态选股 (a web pane)
constexpr UINT kCmdAuctionMonitor = 32887;      // 竞价监控 (a web pane)

// 定制面板: the custom-layout commands of the child view.
constexpr UINT kCmdLayoutEditSave = 40001;     // 编辑/保存/退出版面
constexpr UINT kCmdLayoutNew = 40002;          // 新建空白版面
constexpr UINT kCmdLayoutDelete = 40003;       // 删除当前版面
constexpr UINT kCmdLayoutBar = 40004;          // 显示版面切换区
constexpr UINT kCmdLayoutRename = 40005;       // 重命名当前版面
constexpr UINT kCmdLayoutStartUp = 40006;      // 设置启动版面
constexpr UINT kCmdLayoutDoubleClick = 40007;  // 双击切换 (how a click in a layout switches the stock)
constexpr UINT kCmdLayoutSingleClick = 40008;  // 单击切换
constexpr UINT kCmdLayoutFirst = kCmdLayoutEditSave;
constexpr UINT kCmdLayoutLast = kCmdLayoutSingleClick;

// The saved custom layouts of the frame's layouts menu: 2001 + the layout's index.
constexpr UINT kCmdSavedLayoutFirst = 2001;
constexpr UINT kCmdSavedLayoutLast = 3001;

// ---- Main menu: 分析 ---------------------------------------------------------------------------

constexpr UINT kCmdIntraday = 30008;         // 分时走势 (F5)
constexpr UINT kCmdPeriodChart = 30009;      // K线分析 (F5)
constexpr UINT kCmdTicks = 30010;            // 分时成交 (F1)
constexpr UINT kCmdDayDetails = 30011;       // 日线明细 (F1)
constexpr UINT kCmdVolumeByPrice = 30012;    // 成交分布 (F2)
constexpr UINT kCmdDrawingTools = 30013;     // 画线工具 (Alt+F12): shows or hides the drawing tool bar
constexpr UINT kCmdOverlayIndex = 30014;     // 叠加对应大盘
constexpr UINT kCmdOverlayStock = 30015;     // 叠加品种 / 叠加指定股票
constexpr UINT kCmdOverlayRemove = 30016;    // 删除叠加股票
constexpr UINT kCmdOverlayIndustry = 33067;  // 叠加对应行业
constexpr UINT kCmdMultiStock = 30017;       // 多股同列 (Ctrl+M)
constexpr UINT kCmdCompanyInfo = 30020;      // 公司资讯 (F10)
constexpr UINT kCmdReplay = 30034;           // 历史回放 (F8)
constexpr UINT kCmdNextPage = 30036;         // 下一页面 (Ctrl+9, Ctrl+Tab)
constexpr UINT kCmdFullScreen = 30046;       // full screen on and off (Ctrl+P)
constexpr UINT kCmdInfoMine = 30044;         // 信息地雷: the information-mine window on and off

// The main quote page's period-chart styles: 30224 + style (K线, 美国线, 收盘线, and H).
constexpr UINT kCmdChartStyleCandles = 30225;  // K
constexpr UINT kCmdChartStyleBars = 30226;     // B
constexpr UINT kCmdChartStyleClose = 30227;    // P
constexpr UINT kCmdChartStyleH = 30228;        // H
constexpr UINT kCmdChartStyleBase = 30224;
constexpr UINT kCmdChartStyleFirst = kCmdChartStyleCandles;
constexpr UINT kCmdChartStyleLast = kCmdChartStyleH;

// The index charts the main quote page opens (typed "03", "04", "00", ...).
constexpr UINT kCmdIndexChartFirst = 30150;
constexpr UINT kCmdIndexChartLast = 30159;
constexpr UINT kCmdIndexChartShanghai = 30150;  // "03"
constexpr UINT kCmdIndexChartShenzhen = 30151;  // "04"
constexpr UINT kCmdIndexChartTyped00 = 30153;   // "00"

// The chart settings the main quote page takes: the days of the multi-day intraday chart
// (30199 + days), the ex-rights mode (30210 + mode) and the period of the period chart.
constexpr UINT kCmdMultiDayFirst = 30200;
constexpr UINT kCmdMultiDayLast = 30209;
constexpr UINT kCmdExRightsNone = 30210;      // 不复权
constexpr UINT kCmdExRightsBackward = 30211;  // 后复权
constexpr UINT kCmdExRightsForward = 30212;   // 前复权
constexpr UINT kCmdExRightsFirst = kCmdExRightsNone;
constexpr UINT kCmdExRightsLast = kCmdExRightsForward;
constexpr UINT kCmdPeriodMinute1 = 30213;
constexpr UINT kCmdPeriodMinute5 = 30214;
constexpr UINT kCmdPeriodMinute15 = 30215;
constexpr UINT kCmdPeriodMinute30 = 30216;
constexpr UINT kCmdPeriodMinute60 = 30217;
constexpr UINT kCmdPeriodDay = 30218;
constexpr UINT kCmdPeriodWeek = 30219;
constexpr UINT kCmdPeriodMonth = 30220;
constexpr UINT kCmdPeriodQuarter = 30221;
constexpr UINT kCmdPeriodYear = 30222;
constexpr UINT kCmdPeriodFirst = kCmdPeriodMinute1;
constexpr UINT kCmdPeriodLast = kCmdPeriodYear;
constexpr UINT kCmdChartSettingFirst = kCmdMultiDayFirst;
constexpr UINT kCmdChartSettingLast = kCmdPeriodLast;

// The main quote page's own menu items (the drawing tools among them), which it enables itself.
constexpr UINT kCmdPageItemFirst = 30300;
constexpr UINT kCmdPageItemLast = 30320;
// The drawing tools: the pointer, then one per kind of drawing; the rest are spare.
constexpr UINT kCmdDrawPointer = 30301;
constexpr UINT kCmdDrawToolFirst = 30301;
constexpr UINT kCmdDrawToolLast = 30319;

// ---- Main menu: 报价 ---------------------------------------------------------------------------

constexpr UINT kCmdQuoteTable = 30035;       // 行情报价
constexpr UINT kCmdFavourites = 30066;       // 自选股
constexpr UINT kCmdAddToFavourites = 30028;  // 加入自选股 (Alt+Z)
constexpr UINT kCmdAddToGroup = 30029;       // 加入板块 (Ctrl+Z)
constexpr UINT kCmdDeleteFromGroup = 30030;  // 从当前板块删除 (Del)
constexpr UINT kCmdGroupsOfStock = 30031;    // 所属板块 (Ctrl+R)
constexpr UINT kCmdPreciousMetals = 33983;   // 贵金属行情 (also the futures tab of the tab strip)
constexpr UINT kCmdSwitchColumns = 30006;    // 切换报价栏目 (Tab)
constexpr UINT kCmdNextBoard = 30007;        // 股票类型切换 ([ and ])

// 沪深综合排名: the quote table's rankings (typed "61" to "612"). The bond lists ("65", "66",
// 30084 and 30085) rank nothing in the quote table, so the menu offers no item for them.
constexpr UINT kCmdRankingShanghaiA = 30080;  // 上证A股
constexpr UINT kCmdRankingShanghaiB = 30081;  // 上证B股
constexpr UINT kCmdRankingShenzhenA = 30082;  // 深证A股
constexpr UINT kCmdRankingShenzhenB = 30083;  // 深证B股
constexpr UINT kCmdRankingA = 30086;          // 沪深A股
constexpr UINT kCmdRankingSme = 30087;        // 中小板
constexpr UINT kCmdRankingFunds = 30088;      // 沪深基金
constexpr UINT kCmdRankingWarrants = 30089;   // 权证
constexpr UINT kCmdRankingChiNext = 30090;    // 创业板
constexpr UINT kCmdRankingFirst = kCmdRankingShanghaiA;
constexpr UINT kCmdRankingLast = kCmdRankingChiNext;

// The quote table's market lists (the board menus of the quote table and the layouts).
constexpr UINT kCmdMarketShanghaiA = 30050;   // 上证A股
constexpr UINT kCmdMarketShanghaiB = 30051;   // 上证B股
constexpr UINT kCmdMarketShenzhenA = 30052;   // 深证A股
constexpr UINT kCmdMarketShenzhenB = 30053;   // 深证B股
constexpr UINT kCmdMarketA = 30056;           // 沪深A股
constexpr UINT kCmdMarketB = 30057;           // 沪深B股
constexpr UINT kCmdMarketFunds = 30059;       // 沪深基金
constexpr UINT kCmdMarketAllStocks = 30060;   // 所有股票
constexpr UINT kCmdMarketAllIndexes = 30061;  // 所有指数
constexpr UINT kCmdMarketSme = 30062;         // 中小企业
constexpr UINT kCmdMarketChiNext = 30065;     // 创业板
constexpr UINT kCmdMarketFirst = kCmdMarketShanghaiA;
constexpr UINT kCmdMarketLast = kCmdMarketChiNext;
constexpr UINT kCmdMarketIndustryIndexes = 34004;  // the industry indexes' board

// The ranking-grid pop-up pane: 30110 + i, and "open" (F5 in the quote table's menu).
constexpr UINT kCmdRankingGridFirst = 30110;
constexpr UINT kCmdRankingGridLast = 30122;
constexpr UINT kCmdRankingGrid = 32862;

// ---- Main menu: 资讯 ---------------------------------------------------------------------------

constexpr UINT kCmdInfoCentre = 32905;      // 资讯中心
constexpr UINT kCmdTodayNews = 32860;       // 今日新闻
constexpr UINT kCmdDailyReview = 33053;     // 每日综述
constexpr UINT kCmdHotBlockReport = 33039;  // 热点板块报告

// ---- Main menu: 显示 ---------------------------------------------------------------------------

constexpr UINT kCmdStatusBar = 32778;         // 状态栏
constexpr UINT kCmdToolBar = 32779;           // the tool bar (always enabled)
constexpr UINT kCmdScrollInfoBar = 32780;     // 滚动资讯栏
constexpr UINT kCmdQuoteInformation = 32781;  // 报价信息

// ---- Main menu: 帮助 ---------------------------------------------------------------------------

constexpr UINT kCmdOnlineHelp = 30027;      // 联机帮助
constexpr UINT kCmdContact = 30025;         // 联系我们
constexpr UINT kCmdChangePassword = 30091;  // 修改密码
constexpr UINT kCmdOfficialSite = 32854;    // 官方网站
constexpr UINT kCmdDisclaimer = 57664;      // 免责条款

// ---- Tool-bar menu (特色功能) ------------------------------------------------------------------

constexpr UINT kCmdPersonalCentre = 35109;  // 个人中心 (web page type 20)
constexpr UINT kCmdInfoSelection = 32888;   // 资讯精选 (web page type 28)
constexpr UINT kCmdDeepData = 35103;        // 深度资料 (web page type 15)
constexpr UINT kCmdLiveQuotes = 35500;      // 行情直播 (web page type 31)

// ---- The child view's further commands (tab strips, scroll bar buttons, typed input) -----------

constexpr UINT kCmdPopupMessages = 32775;  // the pop-up message list
constexpr UINT kCmdTradeLog = 32774;       // the trade log on and off
constexpr UINT kCmdSpotQuotes = 32917;     // starts the spot-price program
constexpr UINT kCmdChooseSpot = 32920;     // chooses the spot-price program
constexpr UINT kCmdBlockMonitor = 32879;   // 板块监控 (a workspace of the custom layout)
constexpr UINT kCmdMarketHot = 35114;      // the market-hot workspace
constexpr UINT kCmdStockPage37 = 32867;    // the page of view type 37 with the current stock

// The main quote page in a quote sort mode: the index, the stock sorted, the stock by type 4.
constexpr UINT kCmdMainPageIndexSorted = 32870;
constexpr UINT kCmdMainPageSorted = 32873;
constexpr UINT kCmdMainPageSortedBy4 = 32878;

// The web pop-up panes.
constexpr UINT kCmdWebPane = 32856;      // named by the view-type configuration
constexpr UINT kCmdAccountInfo = 32864;  // 帐号信息

// Pages of the web services, each opening the view type named.
constexpr UINT kCmdValueRadar = 35102;         // type 14 (价值雷达)
constexpr UINT kCmdValueRadarTitled = 32885;   // type 14, with its title on top
constexpr UINT kCmdDragonTiger = 35104;        // type 16 (龙虎榜单)
constexpr UINT kCmdDragonTiger2 = 32896;       // type 16
constexpr UINT kCmdStrategies = 35110;         // type 21 (操盘策略)
constexpr UINT kCmdStrategies2 = 32859;        // type 21
constexpr UINT kCmdGenericViewer = 35113;      // type 24
constexpr UINT kCmdStarChart = 32845;          // type 27 (星空图)
constexpr UINT kCmdExecutiveWatch = 32890;     // type 41 (高管监控)
constexpr UINT kCmdWebPage40 = 32891;          // type 40, with its title on top
constexpr UINT kCmdWebPage32 = 35501;          // type 32
constexpr UINT kCmdResearchVisits = 32908;     // type 34 (机构调研), with its title on top
constexpr UINT kCmdWebPage35 = 32911;          // type 35
constexpr UINT kCmdOneClickSelection = 35502;  // type 36
constexpr UINT kCmdWebPage39 = 32886;          // type 39, with its title on top
constexpr UINT kCmdWebPage51 = 32923;
constexpr UINT kCmdWebPage52 = 32926;
constexpr UINT kCmdWebPage53 = 32928;
constexpr UINT kCmdWebPage54 = 32931;
constexpr UINT kCmdWebPage55 = 32934;
constexpr UINT kCmdWebPage56 = 32937;
constexpr UINT kCmdWebPage57 = 32940;
constexpr UINT kCmdWebPage58 = 32948;
constexpr UINT kCmdWebPage59 = 32949;
constexpr UINT kCmdWebPage60 = 32950;
constexpr UINT kCmdWebPage61 = 32951;
// Type 62 in the child view; the frame's combined-selection dialog under the same number.
constexpr UINT kCmdCombinedSelection = 32952;

// Items that do nothing here but stay enabled.
constexpr UINT kCmdReservedIndexBoard = 32805;  // 指数保留位置
constexpr UINT kCmdReserved32807 = 32807;
constexpr UINT kCmdReserved32811 = 32811;
constexpr UINT kCmdReserved32876 = 32876;
constexpr UINT kCmdReserved32894 = 32894;
constexpr UINT kCmdReserved32897 = 32897;
constexpr UINT kCmdReserved35112 = 35112;

// The market radar and the user alert.
constexpr UINT kCmdRadarSwitch = 33032;
constexpr UINT kCmdRadarSettings = 33033;
constexpr UINT kCmdRadarShow = 33034;
constexpr UINT kCmdUserRadarSwitch = 33035;
constexpr UINT kCmdUserRadarSettings = 33036;
constexpr UINT kCmdUserRadarShow = 33037;
constexpr UINT kCmdRadarFirst = kCmdRadarSwitch;
constexpr UINT kCmdRadarLast = kCmdUserRadarShow;

// The trading-software packages: launchers and the read-me.
constexpr UINT kCmdPackageQuotes2 = 33068;   // package entry 2
constexpr UINT kCmdPackageTrading1 = 33069;  // package entry 1
constexpr UINT kCmdPackageTrading4 = 33070;  // package entry 4
constexpr UINT kCmdPackageReadme = 33071;
constexpr UINT kCmdPackageQuotes3 = 33072;  // package entry 3

// The frame's commands to the custom login dialog: run the servers' speed test (after the
// login), and run it again with the network choice (after a restart request).
constexpr UINT kCmdLoginSpeedTest = 3385;
constexpr UINT kCmdRestartSpeedTest = 3386;

// The index module's context menu: switches between an index and its partner.
constexpr UINT kCmdIndexPartner = 34000;

// ---- Private messages -------------------------------------------------------------------------
// Numbers above WM_USER (1024) the windows of the terminal send or post to each other.

constexpr UINT kMsgPaneLeftDragged = 1080;  // a pane view's left edge was dragged
constexpr UINT kMsgPaneTopDragged = 1081;   // a pane view's top edge was dragged
constexpr UINT kMsgBaseDataReady = 1122;    // the base-data files are in: reload them
constexpr UINT kMsgBaseDataMissing = 1123;  // the base-data update failed and there are none
constexpr UINT kMsgEventCentre = 1124;      // the event centre's posted event (WM_USER + 100)
constexpr UINT kMsgHistoryProgress = 1125;  // progress text of the history download (WM_USER + 101)
constexpr UINT kMsgWebClose = 1126;         // a web page closes its pop-up
constexpr UINT kMsgWebFillAccount = 1129;   // a web page asks for the saved account
constexpr UINT kMsgMyInfo = 1131;           // 我的信息 from a web page
constexpr UINT kMsgShowStock = 1134;        // a web page opens a stock
constexpr UINT kMsgNewsReply = 1147;        // a news or notice reply is stored (WM_USER + 123)
constexpr UINT kMsgWebPage = 1148;          // a web page opens another page
constexpr UINT kMsgWebIgnored1223 = 1223;   // web-page messages the frame takes and drops
constexpr UINT kMsgServerChosen = 1224;     // the server chooser is done; also a web page's live quotes
constexpr UINT kMsgMinimiseLogin = 1225;    // the login page minimises its window
constexpr UINT kMsgLoginFinished = 1226;    // the login page is done
constexpr UINT kMsgWebUserQuery = 1227;     // the login page asks for its user
constexpr UINT kMsgWebIgnored1228 = 1228;
constexpr UINT kMsgWebIgnored1229 = 1229;
constexpr UINT kMsgLoginStep = 1230;  // the login page's user is ready
constexpr UINT kMsgRestart = 1231;    // restart the program
constexpr UINT kMsgUserCode = 1232;   // the login page's user code
constexpr UINT kMsgWebIgnored1233 = 1233;
constexpr UINT kMsgRestartSpeedTest = 1234;   // run the servers' speed test again
constexpr UINT kMsgDateChanged = 1374;        // a date control's date changed
constexpr UINT kMsgOpenStock = 1376;          // open a stock (the status bar's stock click)
constexpr UINT kMsgRegisterPopupView = 1377;  // a pop-up pane's view joins the child view's list
constexpr UINT kMsgTitleText = 1378;          // the frame's top title text
constexpr UINT kMsgHideInfoBar = 1379;        // the information bar goes
constexpr UINT kMsgLayoutsChanged = 1380;     // the saved layouts changed: rebuild the menu
constexpr UINT kMsgLayoutsMenu = 1381;        // show the layouts menu at (wParam, lParam)
constexpr UINT kMsgGroupMenu = 1384;          // show the group menu of a page (lParam)
constexpr UINT kMsgForcedOffLine = 1385;      // the server forced the session off line
constexpr UINT kMsgUserFileNotices = 1391;    // user files were found damaged or not written: say so
constexpr UINT kMsgStartHeartbeat = 2592;     // the frame starts its heartbeat
constexpr UINT kMsgApplyStatusHeight = 1037;  // the stock status bar takes its height (WM_USER + 13)
constexpr UINT kMsgTransferProgress = 1466;   // the trading-software download's progress (WM_USER + 0x1BA)
constexpr UINT kMsgTransferFinished = 1467;   // the trading-software download ended (WM_USER + 0x1BB)

// ---- Views' own commands and messages ----------------------------------------------------------
// Items of the charts' and the quote table's own pop-up menus. Some share a number with a main
// menu item above; the pop-up menu reaches its view directly, so the two never meet.

// Both charts' right-click menus.
constexpr UINT kCmdPreviousStock = 30500;      // 上一股票
constexpr UINT kCmdNextStock = 30501;          // 下一股票
constexpr UINT kCmdPressureSupport = 30073;    // 短线压力或支撑价位
constexpr UINT kCmdConditionAlert = 33038;     // 设置条件预警
constexpr UINT kCmdOpenPriceAxis = 30502;      // 以开盘价做为起点坐标
constexpr UINT kCmdPriceLimitAxis = 33055;     // 涨跌停坐标
constexpr UINT kCmdAuctionChart = 33056;       // 集合竞价走势
constexpr UINT kCmdIntradayRepaint = 33020;    // the intraday chart repaints
constexpr UINT kCmdConceptReserved = 32808;    // 概念保留位置
constexpr UINT kCmdRangeStatsHistory = 33017;  // 区间历史数据统计 (the period chart's range menu)
constexpr UINT kCmdRangeStatsFunds = 33018;    // 区间资金数据统计; the main quote page's 区间统计

// The intraday chart's main-pane indicator.
constexpr UINT kCmdChooseMainIndicator = 40011;  // 选择主图指标
constexpr UINT kCmdDeleteMainIndicator = 40012;  // 删除主图指标

// The period chart's panes and indicators.
constexpr UINT kCmdChooseIndicator = 30100;       // 选择指标
constexpr UINT kCmdEditIndicatorFormula = 30101;  // 修改指标公式
constexpr UINT kCmdIndicatorParameters = 30102;   // 调整指标参数
constexpr UINT kCmdIndicatorFirst = kCmdChooseIndicator;
constexpr UINT kCmdIndicatorLast = kCmdIndicatorParameters;
constexpr UINT kCmdIndicatorNotes = 32781;   // 指标用法注释 (the main menu's 报价信息 elsewhere)
constexpr UINT kCmdAxisLinear = 30230;       // 普通坐标
constexpr UINT kCmdAxisPercent = 30231;      // 百分比坐标
constexpr UINT kCmdAxisLogarithmic = 30232;  // 对数坐标
constexpr UINT kCmdAxisFirst = kCmdAxisLinear;
constexpr UINT kCmdAxisLast = kCmdAxisLogarithmic;
constexpr UINT kCmdPaneCountFirst = 30235;  // 一个窗口 (Alt+1) ... 六个窗口 (Alt+6)
constexpr UINT kCmdPaneCountLast = 30240;
constexpr UINT kCmdBuySellSignals = 32779;      // BS信号买卖点 (the tool bar's number in the main menu)
constexpr UINT kCmdExpertDrawing = 32793;       // 专家绘图
constexpr UINT kCmdRangeStatistics = 32798;     // 区间统计
constexpr UINT kCmdHistoryRecall = 32799;       // 历史同步回忆
constexpr UINT kCmdPeriodChartRepaint = 33019;  // the period chart repaints
constexpr UINT kCmdColouredKLines = 33061;      // 五彩K线指示 (Ctrl+K)
constexpr UINT kCmdTradeSystem = 33062;         // 交易系统指示 (Ctrl+E)
constexpr UINT kCmdDeleteExpertSigns = 33063;   // 删除指示 (Ctrl+H)
constexpr UINT kCmdExpertFirst = kCmdColouredKLines;
constexpr UINT kCmdExpertLast = kCmdDeleteExpertSigns;

// A period chart pane's own menu.
constexpr UINT kCmdPaneSetIndicator = 34301;   // 设置 (the pane's indicator)
constexpr UINT kCmdPaneSetParameters = 34302;  // 设置 ... 参数
constexpr UINT kCmdPaneAnalysis = 34310;       // 分析指标 (Ctrl+I)

// The period chart's page menu.
constexpr UINT kCmdTemplateReserved = 32788;  // 模板保留
constexpr UINT kCmdStockHomePage = 33065;     // 个股首页 (F9)
constexpr UINT kCmdBatchOperation = 33016;    // 批量操作 (the quote table's too)

// The quote table's boards.
constexpr UINT kCmdMarketConceptIndexes = 34007;  // 概念指数
constexpr UINT kCmdMarketBoard5 = 30054;          // the board of typed shortcut 5 (type mask 0x30)
constexpr UINT kCmdMarketBoard6 = 30055;          // the board of typed shortcut 6 (type mask 0x30000)
constexpr UINT kCmdMarketHShares = 30064;         // H股
constexpr UINT kCmdLayoutIndustries = 30067;      // 行业 (a layout cell's first industry group)
constexpr UINT kCmdLayoutRegions = 30068;         // 地区
constexpr UINT kCmdLayoutConcepts = 30069;        // 概念
constexpr UINT kCmdLayoutBrandIndustry = 30070;   // the industry indexes' board in a layout cell
constexpr UINT kCmdLayoutConceptIndexes = 30071;  // 概念指数 in a layout cell
constexpr UINT kCmdLayoutUserClass = 30072;       // the first group of class 自定义
constexpr UINT kCmdRegionReserved = 32806;        // 地区保留位置
constexpr UINT kCmdStyleReserved = 32809;         // 风格保留位置

}  // namespace appstate
