// The indicator model (parameters, copies, arrays, the index's day bars), the record format,
// the indicator files with their container, and the registry: order, loading rules, the
// damaged-file rules and the user file's save.

#include "FormulaTestUtil.h"

#include "src/formulakit/IndicatorParamFile.h"
#include "src/formulakit/ParodyFile.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalState.h"
#include "src/basekit/Crypto.h"

#include "platform/controls/ControlBase.h"
#include "platform/controls/MessageBox.h"
#include "platform/core/File.h"
#include "platform/core/Path.h"
#include "platform/core/UserFile.h"

#include <sys/stat.h>

namespace {

using namespace formulatest;
using namespace formulakit;

// A record stream as written by Save.
std::string SaveRecord(const CIndicator& indicator, int longSource) {
    cParodyFile stream;
    indicator.Save(&stream, longSource);
    return stream.m_strBuf;
}

// Reads a record from bytes (memory mode).
void LoadRecord(CIndicator& indicator, const std::string& bytes, int longSource) {
    cParodyFile stream;
    stream.m_strBuf = bytes;
    stream.m_bMemory = 1;
    indicator.Load(&stream, longSource);
}

CIndicator* FullIndicator(const char* name, short type = 0) {
    CIndicator* ind = NewIndicator(name, {{"K", "SMA(RSV,M1,1)"}, {"D", "SMA(K,M2,1)"}}, type);
    ind->m_strDesc = "随机指标";
    ind->m_strSource = "K:SMA(RSV,M1,1);D:SMA(K,M2,1);";
    ind->m_nPlace = 255;  // the charts keep any byte here
    ind->m_bPassword = 1;
    ind->m_strPassword = "secret";
    ind->m_strUsage = "usage";
    ind->m_strParamTip = "N\r\nM1";
    ind->m_strAxeText = "20;80";
    ind->m_SysIndex = 0;
    ind->m_SubType = 2;
    ind->m_arExp[0]->m_nStyle = 255;
    ind->m_arExp[0]->m_nColor = 0x00FF00;
    ind->m_arExp[0]->m_nWidth = 2;
    CParam* p = NewParam("M1", 3);
    p->m_nMin = 1;
    p->SetParam(6, 5);
    ind->m_arParam.Add(p);
    CAxeValue* a = new CAxeValue;
    a->m_nValue = 20;
    a->m_bCritical = 1;
    ind->m_arAxe.Add(a);
    CAxeValue* b = new CAxeValue;
    b->m_nValue = 80;
    ind->m_arAxe.Add(b);
    return ind;
}

// A plain indicator file body: reserved, count, marker, records.
std::string FileBody(const std::vector<const CIndicator*>& indicators, int longSource, short reserved = 0) {
    cParodyFile stream;
    const short count = static_cast<short>(indicators.size());
    stream.Write(&reserved, 2);
    stream.Write(&count, 2);
    stream.Write("myok\0\0\0\0", 8);
    for (const CIndicator* ind : indicators) ind->Save(&stream, longSource);
    return stream.m_strBuf;
}

std::string Contain(const std::string& body) {
    cParodyFile stream;
    stream.m_strBuf = body;
    EXPECT_TRUE(stream.Encrypt());
    return stream.m_strBuf;
}

std::vector<std::string> RegistryKeys() {
    std::vector<std::string> keys;
    for (INT_PTR i = 0; i < g_MyIndicatorArray.GetSize(); ++i) {
        const CIndicator* ind = g_MyIndicatorArray[i];
        keys.push_back(std::string(ind->m_strName.GetString()) + std::to_string(ind->m_MainType));
    }
    return keys;
}

class IndicatorFileTest : public testing::Test {
protected:
    void SetUp() override {
        WriteConfigKeys();
        g_MyRemoveIndicators();
        std::filesystem::remove_all(Native(CString(g_MyExePath) + "defineuser"));
        std::filesystem::create_directories(Native(CString(g_MyExePath) + "defineuser\\indi"));
        m_savedVersion = g_MySysVerType;
        m_savedGjs = g_UseGJSHQ;
        g_MySysVerType = 1;
        g_UseGJSHQ = 0;
        m_messages.clear();
        platform::g_exceptionReporter = &IndicatorFileTest::Report;
    }
    void TearDown() override {
        platform::g_exceptionReporter = nullptr;
        g_MyRemoveIndicators();
        g_MySysVerType = m_savedVersion;
        g_UseGJSHQ = m_savedGjs;
    }

    static int Report(LPCSTR message, UINT) {
        m_messages.push_back(message);
        return 1;
    }

    static CString IndiFile(const char* name) { return CString(g_MyExePath) + "defineuser\\indi\\" + name; }

    static inline std::vector<std::string> m_messages;
    int m_savedVersion = 0;
    int m_savedGjs = 0;
};

// ---------------------------------------------------------------- model

TEST_F(IndicatorFileTest, ParameterValuesPerPeriod) {
    CParam p;
    p.m_nDefault = 9;
    p.SetParam(3, 0);
    for (short period : {0, 11, -1, 3}) EXPECT_EQ(p.GetParam(period), 9) << period;
    p.SetParam(3, 14);
    EXPECT_EQ(p.GetParam(3), 14);
    p.SetParam(0, 5);
    p.SetParam(11, 5);
    EXPECT_EQ(p.GetParam(1), 9);
    CParam q = p;
    EXPECT_TRUE(q == p);
    q.SetParam(10, 1);
    EXPECT_FALSE(q == p);
}

TEST_F(IndicatorFileTest, CopiesAreDeepAndDiffer) {
    std::unique_ptr<CIndicator> source(FullIndicator("KDJ"));
    source->m_bDecimal = 0;
    source->m_bIndexData = 1;
    source->m_IsEditable = 0;
    source->m_nPeriod = 6;
    source->m_bFromEdition = 1;
    source->AllocMem(10);

    CIndicator assigned;
    assigned.m_arExp.Add(new CExpression("OLD", "1"));
    assigned = *source;
    EXPECT_EQ(assigned.m_arExp.GetSize(), 2);  // replaced
    EXPECT_EQ(assigned.m_arExp[0]->m_strExp, "SMA(RSV,M1,1)");
    EXPECT_EQ(assigned.m_arExp[0]->m_nStyle, 255);
    EXPECT_EQ(assigned.m_arExp[0]->m_pValue, nullptr);  // no arrays until AllocMem
    EXPECT_EQ(assigned.m_arAxe.GetSize(), 2);
    EXPECT_EQ(assigned.m_arAxe[1]->m_nValue, 80);
    EXPECT_EQ(assigned.m_arAxe[0]->m_bCritical, 1);
    EXPECT_NE(assigned.m_arParam[0], source->m_arParam[0]);
    EXPECT_TRUE(*assigned.m_arParam[0] == *source->m_arParam[0]);
    EXPECT_EQ(assigned.m_bDecimal, 0);
    EXPECT_EQ(assigned.m_bIndexData, 1);
    EXPECT_EQ(assigned.m_IsEditable, 0);
    EXPECT_EQ(assigned.m_nPeriod, 6);
    EXPECT_EQ(assigned.m_strParamTip, "");  // not taken
    EXPECT_EQ(assigned.m_bFromEdition, 0);
    EXPECT_EQ(assigned.m_nPlace, 255);
    EXPECT_EQ(assigned.m_strPassword, "secret");

    CIndicator copied;
    copied.m_arExp.Add(new CExpression("OLD", "1"));
    copied.Copy(source.get());
    EXPECT_EQ(copied.m_arExp.GetSize(), 3);  // appended
    EXPECT_EQ(copied.m_arExp[0]->m_strName, "OLD");
    EXPECT_EQ(copied.m_arAxe.GetSize(), 2);
    EXPECT_EQ(copied.m_bDecimal, 1);
    EXPECT_EQ(copied.m_nPeriod, 1);
    copied.Copy(nullptr);
    EXPECT_EQ(copied.m_arExp.GetSize(), 3);

    // Find compares exactly.
    CIndicator named;
    named.m_arExp.Add(new CExpression("MA1", "1"));
    named.m_arExp.Add(new CExpression("ma1", "2"));
    EXPECT_EQ(named.Find("MA1"), named.m_arExp[0]);
    EXPECT_EQ(named.Find("ma1"), named.m_arExp[1]);
    EXPECT_EQ(named.Find("MA"), nullptr);
}

TEST_F(IndicatorFileTest, ArraysGrowKeepingValues) {
    CExpression line("X", "C");
    line.AllocMem(50);
    for (int i = 0; i < 50; ++i) line.m_pValue[i] = static_cast<float>(i + 1);
    line.m_fExtra[2] = 7;
    line.AllocMem(100);
    EXPECT_EQ(line.m_pValue[49], 50.0f);
    EXPECT_EQ(line.m_pValue[50], 0.0f);
    EXPECT_EQ(line.m_fExtra[2], 0.0f);
    line.AllocMem(50);
    EXPECT_EQ(line.m_pValue[0], 0.0f);  // smaller: starts from zero
    line.AllocMem(0);
    EXPECT_EQ(line.m_pValue, nullptr);
    EXPECT_EQ(line.m_pDrawRec, nullptr);

    // Without arrays Calc computes nothing.
    BoundIndicator bound;
    bound.Add("X", "C");
    bound.indicator().AllocMem(0);
    EXPECT_EQ(bound.indicator().Calc(0, 12), 1);
    EXPECT_FALSE(bound.indicator().m_arExp[0]->m_bValid);
    // No bars: Calc refuses.
    CIndicator unbound;
    EXPECT_EQ(unbound.Calc(0, 5), 0);

    // Styled lines get hit records; Change forgets the result.
    BoundIndicator styled;
    styled.Add("S", "C")->m_nStyle = 3;
    styled.Calc("S");
    CExpression* s = styled.indicator().m_arExp[0];
    EXPECT_EQ(s->m_bHitTest, 1);
    ASSERT_NE(s->m_pHitRec, nullptr);
    s->Change();
    EXPECT_EQ(s->m_nFirst, 30000);
    EXPECT_EQ(s->m_bValid, 0);
    EXPECT_EQ(s->m_pValue[3], 0.0f);
}

TEST_F(IndicatorFileTest, IndexDayBarsAlignByDate) {
    // The Shanghai composite's day file holds the first and the third day only.
    std::vector<CHisDay> index = {Bar(20240102, 1, 2, 0.5f, 1.5f), Bar(20240104, 3, 4, 2.5f, 3.5f)};
    index[0].m_dwRiseFall = 7;
    WriteProgramFile(
        CString(g_MyExePath) + "data\\day\\sh\\000001.day",
        std::string(reinterpret_cast<const char*>(index.data()), index.size() * sizeof(CHisDay)) + "xx");
    std::vector<CHisDay> bars = {Bar(20240102, 9, 9, 9, 9), Bar(20240103, 9, 9, 9, 9),
                                 Bar(20240104, 9, 9, 9, 9)};
    CIndicator ind;
    ind.m_pBars = bars.data();
    ind.m_nBars = 3;
    ASSERT_EQ(ind.LoadIndexDay(1), 1);
    EXPECT_EQ(ind.m_pIndexDay[0].m_fClose, 1.5f);
    EXPECT_EQ(ind.m_pIndexDay[0].m_dwRiseFall, 7u);
    EXPECT_EQ(ind.m_pIndexDay[1].m_lDate, 0);
    EXPECT_EQ(ind.m_pIndexDay[2].m_fClose, 3.5f);
    // No Shenzhen file: 0 and a zero buffer.
    EXPECT_EQ(ind.LoadIndexDay(0), 0);
    ASSERT_NE(ind.m_pIndexDay, nullptr);
    EXPECT_EQ(ind.m_pIndexDay[0].m_fClose, 0.0f);
}

TEST_F(IndicatorFileTest, PasswordsCompareWithoutShortcuts) {
    CIndicator ind;
    ind.m_strPassword = "abc";
    EXPECT_TRUE(ind.CheckPassword("abc"));
    EXPECT_FALSE(ind.CheckPassword("abd"));
    EXPECT_FALSE(ind.CheckPassword("abcd"));
    EXPECT_FALSE(ind.CheckPassword(""));
    EXPECT_FALSE(ind.CheckPassword(nullptr));
}

// ---------------------------------------------------------------- records

TEST_F(IndicatorFileTest, RecordSizesAndRoundTrips) {
    CIndicator empty;
    EXPECT_EQ(SaveRecord(empty, 0).size(), 4013u);
    EXPECT_EQ(SaveRecord(empty, 1).size(), 12205u);
    std::unique_ptr<CIndicator> full(FullIndicator("KDJ", 2));
    full->m_strName = "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ";  // 40 characters
    for (int longSource : {0, 1}) {
        const std::string bytes = SaveRecord(*full, longSource);
        EXPECT_EQ(bytes.size(), static_cast<size_t>((longSource ? 12205 : 4013) + 2 * 552 + 58 + 2 * 2));
        CIndicator back;
        LoadRecord(back, bytes, longSource);
        EXPECT_EQ(back.m_strName, "ABCDEFGHIJABCDEFGHIJABCDEFGHIJA");  // 31 characters
        EXPECT_EQ(back.m_strDesc, full->m_strDesc);
        EXPECT_EQ(back.m_strSource, full->m_strSource);
        EXPECT_EQ(back.m_nPlace, 255);
        EXPECT_EQ(back.m_bPassword, 1);
        EXPECT_EQ(back.m_strPassword, "secret");
        EXPECT_EQ(back.m_strParamTip, "N\r\nM1");
        EXPECT_EQ(back.m_strAxeText, "20;80");
        EXPECT_EQ(back.m_MainType, 2);
        EXPECT_EQ(back.m_SubType, 2);
        ASSERT_EQ(back.m_arExp.GetSize(), 2);
        EXPECT_EQ(back.m_arExp[0]->m_nStyle, 255);
        EXPECT_EQ(back.m_arExp[0]->m_nColor, 0x00FF00);
        EXPECT_EQ(back.m_arExp[0]->m_nWidth, 2);
        EXPECT_EQ(back.m_arExp[1]->m_strExp, "SMA(K,M2,1)");
        ASSERT_EQ(back.m_arParam.GetSize(), 1);
        EXPECT_TRUE(*back.m_arParam[0] == *full->m_arParam[0]);
        ASSERT_EQ(back.m_arAxe.GetSize(), 2);
        EXPECT_EQ(back.m_arAxe[0]->m_bCritical, 0);  // not stored
    }
    // The width is not recorded: a short record read as a long one misreads what follows.
    CIndicator wrong;
    LoadRecord(wrong, SaveRecord(*full, 0), 1);
    EXPECT_EQ(wrong.m_arExp.GetSize(), 0);
    EXPECT_NE(wrong.m_strUsage, "usage");
}

TEST_F(IndicatorFileTest, TruncatedRecordsReadEmptyFields) {
    std::unique_ptr<CIndicator> full(FullIndicator("KDJ"));
    const std::string bytes = SaveRecord(*full, 0);
    CIndicator head;
    LoadRecord(head, bytes.substr(0, 100), 0);
    EXPECT_EQ(head.m_strName, "KDJ");
    EXPECT_EQ(head.m_strDesc, "");  // the field lies beyond the buffer
    EXPECT_EQ(head.m_arExp.GetSize(), 0);
    CIndicator partial;
    LoadRecord(partial, bytes.substr(0, 4013 + 552 + 10), 0);
    ASSERT_EQ(partial.m_arExp.GetSize(), 2);  // the count was read
    EXPECT_EQ(partial.m_arExp[0]->m_strExp, "SMA(RSV,M1,1)");
    EXPECT_EQ(partial.m_arExp[1]->m_strName, "");
    EXPECT_EQ(partial.m_arParam.GetSize(), 0);
}

// ---------------------------------------------------------------- files and registry

TEST_F(IndicatorFileTest, ContainerRoundTripAndPlainFormReadAlike) {
    std::unique_ptr<CIndicator> a(FullIndicator("AAA"));
    const std::string body = FileBody({a.get()}, 1);
    const std::string container = Contain(body);
    EXPECT_EQ(container.substr(0, 4), std::string("qvm\0", 4));
    uint32_t length = 0;
    std::memcpy(&length, container.data() + 4, 4);
    EXPECT_EQ(length, container.size() - 8);
    EXPECT_EQ(length % 16, 0u);

    for (const std::string& bytes : {body, container}) {
        g_MyRemoveIndicators();
        WriteProgramFile(IndiFile("kelvobase.dat"), bytes);
        IndicatorFileOptions options;
        options.longSource = true;
        EXPECT_EQ(ReadIndicatorFile(IndiFile("kelvobase.dat"), options), FileReadResult::Loaded);
        ASSERT_EQ(g_MyIndicatorArray.GetSize(), 1);
        EXPECT_EQ(g_MyIndicatorArray[0]->m_strSource, a->m_strSource);
        EXPECT_EQ(g_MyIndicatorArray[0]->m_arExp.GetSize(), 2);
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(IndicatorFileTest, RegistryOrderAndFirstWins) {
    // System file (short fields): MA of type 0 and type 1, KDJ.
    std::unique_ptr<CIndicator> ma0(NewIndicator("MA", {{"MA1", "MA(C,5)"}}));
    std::unique_ptr<CIndicator> ma1(NewIndicator("MA", {{"S", "C>MA(C,5)"}}, 1));
    std::unique_ptr<CIndicator> kdj(NewIndicator("KDJ", {{"K", "1"}}));
    ma0->m_SysIndex = 1;
    WriteProgramFile(g_MyGetFilePath(FILE_SINDI), FileBody({ma0.get(), ma1.get(), kdj.get()}, 0));
    // Edition file of an ordinary edition: KDJ again (loses), MA2 (group 6, from the edition).
    std::unique_ptr<CIndicator> kdj2(NewIndicator("KDJ", {{"K", "2"}}));
    std::unique_ptr<CIndicator> ma2(NewIndicator("MA2", {{"X", "1"}}));
    WriteProgramFile(IndiFile("kelvobase.dat"), Contain(FileBody({kdj2.get(), ma2.get()}, 1)));
    // User file: MA2 again (loses) and the user's own.
    std::unique_ptr<CIndicator> ma2u(NewIndicator("MA2", {{"X", "3"}}));
    std::unique_ptr<CIndicator> mine(NewIndicator("MINE", {{"X", "4"}}));
    WriteProgramFile(g_MyGetFilePath(FILE_UINDI), Contain(FileBody({ma2u.get(), mine.get()}, 1)));

    g_MyInitIndicator();
    EXPECT_EQ(GetUserFileState(), UserFileState::Loaded);
    // Keys compare as texts: MA1 sorts before MA20.
    EXPECT_EQ(RegistryKeys(), (std::vector<std::string>{"KDJ0", "MA0", "MA1", "MA20", "MINE0"}));
    EXPECT_EQ(g_MyGetIndicator("KDJ", 0)->m_arExp[0]->m_strExp, "1");
    EXPECT_EQ(g_MyGetIndicator("MA", 1)->m_arExp[0]->m_strName, "S");
    EXPECT_EQ(g_MyGetIndicator("MA2", 0)->m_arExp[0]->m_strExp, "1");
    EXPECT_EQ(g_MyGetIndicator("MA2", 0)->m_SubType, 6);
    EXPECT_EQ(g_MyGetIndicator("MA2", 0)->m_bFromEdition, 1);
    EXPECT_EQ(g_MyGetIndicatorPos("MINE", 0), 4);
    EXPECT_EQ(g_MyGetIndicatorPos("MINE", 1), -1);
    EXPECT_EQ(g_MyGetIndicator("NONE", 0), nullptr);

    // Adding a registered key changes nothing; the caller keeps the object.
    CIndicator duplicate;
    duplicate.m_strName = "KDJ";
    EXPECT_EQ(g_MyAddIndicator(&duplicate), 0);
    EXPECT_EQ(g_MyIndicatorArray.GetSize(), 5);
    g_MyRemoveIndicatorByPos("MA", 1);
    g_MyRemoveIndicatorByPos("MA", 7);
    EXPECT_EQ(RegistryKeys(), (std::vector<std::string>{"KDJ0", "MA0", "MA20", "MINE0"}));
    EXPECT_TRUE(m_messages.empty());

    // The user file gets the user's indicators only: not built-in, not from an edition.
    g_MySaveIndicator();
    g_MyRemoveIndicators();
    IndicatorFileOptions user;
    user.longSource = true;
    ASSERT_EQ(ReadIndicatorFile(g_MyGetFilePath(FILE_UINDI), user), FileReadResult::Loaded);
    EXPECT_EQ(RegistryKeys(), (std::vector<std::string>{"KDJ0", "MINE0"}));
    struct stat st {};
    ASSERT_EQ(stat(Native(g_MyGetFilePath(FILE_UINDI)).c_str(), &st), 0);
}

// The parameters the user sets for an indicator the user's formula file does not hold (a
// system or edition one) are kept in the parameter file when the user confirms them, and are the
// indicator's again at the next start; a formula of the user's own keeps them in its own file.
TEST_F(IndicatorFileTest, ParametersOfOtherIndicatorsAreKeptAcrossStarts) {
    std::unique_ptr<CIndicator> macd(NewIndicator("MACD", {{"DIF", "EMA(CLOSE,SHORT)-EMA(CLOSE,LONG)"}}));
    macd->m_SysIndex = 1;
    for (const auto& [name, value] : {std::pair{"SHORT", 12}, std::pair{"LONG", 26}, std::pair{"MID", 9}})
        macd->m_arParam.Add(NewParam(name, static_cast<short>(value)));
    WriteProgramFile(g_MyGetFilePath(FILE_SINDI), FileBody({macd.get()}, 0));
    std::unique_ptr<CIndicator> mine(NewIndicator("MINE", {{"X", "MA(CLOSE,P)"}}));
    mine->m_arParam.Add(NewParam("P", 3));
    WriteProgramFile(g_MyGetFilePath(FILE_UINDI), Contain(FileBody({mine.get()}, 1)));
    g_MyInitIndicator();
    constexpr short kDay = 6;
    ASSERT_EQ(g_MyGetIndicator("MACD", 0)->m_arParam[0]->GetParam(kDay), 12);

    // As the chart's 调整指标参数 leaves the registered indicator once confirmed.
    const auto confirm = [](const char* name, short value) {
        CIndicator* registered = g_MyGetIndicator(name, 0);
        registered->m_arParam[0]->SetParam(kDay, value);
        return KeepIndicatorChange(nullptr, *registered);
    };
    EXPECT_TRUE(confirm("MACD", 8));
    EXPECT_TRUE(confirm("MINE", 4));
    const std::filesystem::path params = Native(IndicatorParamFilePath());
    EXPECT_EQ(std::filesystem::file_size(params), 8u + 3u * sizeof(IndicatorParamRecord))
        << "the user's own formula keeps its values in the formula file";

    // The next start: the system file as shipped, the user's values on it.
    g_MyRemoveIndicators();
    g_MyInitIndicator();
    const CIndicator* loaded = g_MyGetIndicator("MACD", 0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_arParam[0]->GetParam(kDay), 8);
    EXPECT_EQ(loaded->m_arParam[0]->GetParam(kDay + 1), 12) << "other periods keep the default";
    EXPECT_EQ(loaded->m_arParam[1]->GetParam(kDay), 26);
    EXPECT_EQ(g_MyGetIndicator("MINE", 0)->m_arParam[0]->GetParam(kDay), 4);

    // A second change replaces the first; nothing piles up.
    EXPECT_TRUE(confirm("MACD", 10));
    EXPECT_EQ(std::filesystem::file_size(params), 8u + 3u * sizeof(IndicatorParamRecord));
    g_MyInitIndicator();
    EXPECT_EQ(g_MyGetIndicator("MACD", 0)->m_arParam[0]->GetParam(kDay), 10);

    // Cut inside its last record: the whole records stay, the file is kept aside and said.
    const std::string whole = testsupport::ReadBytes(params);
    testsupport::WriteBytes(params, whole.substr(0, whole.size() - 30));
    platform::TakeUserFileNotices();
    g_MyInitIndicator();
    EXPECT_EQ(g_MyGetIndicator("MACD", 0)->m_arParam[0]->GetParam(kDay), 10);
    EXPECT_EQ(testsupport::ReadBytes(Native(IndicatorParamFilePath() + ".bak")),
              whole.substr(0, whole.size() - 30));
    EXPECT_EQ(std::filesystem::file_size(params), 8u + 2u * sizeof(IndicatorParamRecord));
    EXPECT_EQ(platform::TakeUserFileNotices().size(), 1u);
}

TEST_F(IndicatorFileTest, EditionTables) {
    std::unique_ptr<CIndicator> x(NewIndicator("X", {{"X", "1"}}));
    std::unique_ptr<CIndicator> y(NewIndicator("Y", {{"Y", "1"}}, 1));
    std::unique_ptr<CIndicator> z(NewIndicator("Z", {{"Z", "1"}}));
    z->m_SubType = 3;
    WriteProgramFile(IndiFile("kelvodunmobase.dat"), FileBody({x.get()}, 1));
    WriteProgramFile(IndiFile("qvmuindi.dat"), FileBody({z.get()}, 1));
    WriteProgramFile(IndiFile("morracustomindi.dat"), FileBody({x.get(), y.get()}, 1));
    WriteProgramFile(IndiFile("kelvoQuorix.dat"), FileBody({x.get()}, 1));

    g_MySysVerType = 700;
    g_MyInitIndicator();
    EXPECT_EQ(RegistryKeys(), (std::vector<std::string>{"X0", "Z0"}));
    EXPECT_EQ(g_MyGetIndicator("Z", 0)->m_SubType, 3);  // group as stored
    EXPECT_EQ(g_MyGetIndicator("Z", 0)->m_bFromEdition, 1);

    g_MySysVerType = 30;  // kelvobase (missing) and the custom file: group 6 for type 0 only
    g_MyInitIndicator();
    EXPECT_EQ(g_MyGetIndicator("X", 0)->m_SubType, 6);
    EXPECT_EQ(g_MyGetIndicator("Y", 1)->m_SubType, 0);

    g_MySysVerType = 301;  // header only
    g_MyInitIndicator();
    EXPECT_TRUE(RegistryKeys().empty());
}

TEST_F(IndicatorFileTest, DamagedFilesStopOnlyThemselves) {
    std::unique_ptr<CIndicator> sys(NewIndicator("SYS", {{"X", "1"}}));
    std::unique_ptr<CIndicator> mine(NewIndicator("MINE", {{"X", "2"}}));
    WriteProgramFile(g_MyGetFilePath(FILE_SINDI), FileBody({sys.get()}, 0));
    // The edition file is a container whose cipher text is damaged.
    std::string damaged = Contain(FileBody({sys.get()}, 1));
    damaged[damaged.size() - 3] ^= 0x5A;
    WriteProgramFile(IndiFile("kelvobase.dat"), damaged);
    WriteProgramFile(g_MyGetFilePath(FILE_UINDI), Contain(FileBody({mine.get()}, 1)));

    g_MyInitIndicator();
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "非法指标文件，请更新最新版本!");
    // The user file after the damaged one is still read.
    EXPECT_EQ(RegistryKeys(), (std::vector<std::string>{"MINE0", "SYS0"}));
}

// What the user is told of a damaged or unreadable user file, and where the file went.
struct AsideCase {
    const char* what;
    std::string bytes;
};

TEST_F(IndicatorFileTest, ADamagedUserFileIsKeptAsideAndTheNewWorkSavedInAFreshOne) {
    std::unique_ptr<CIndicator> mine(NewIndicator("MINE", {{"X", "2"}}));
    std::string badMarker = FileBody({mine.get()}, 1);
    badMarker[4] = 'X';
    std::string cipherDamaged = Contain(FileBody({mine.get()}, 1));
    cipherDamaged[cipherDamaged.size() - 3] ^= 0x5A;
    std::string random(20000, '\0');
    for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 2654435761u) >> 13);
    const std::vector<AsideCase> cases = {
        {"bad marker", badMarker}, {"damaged cipher text", cipherDamaged}, {"random bytes", random}};
    const CString user = g_MyGetFilePath(FILE_UINDI);
    for (size_t n = 0; n < cases.size(); ++n) {
        SCOPED_TRACE(cases[n].what);
        const CString aside = n == 0 ? user + ".bak" : user + ".bak" + CString(std::to_string(n + 1).c_str());
        WriteProgramFile(user, cases[n].bytes);
        m_messages.clear();
        platform::TakeUserFileNotices();
        g_MyInitIndicator();
        // The system's own words stay; the notice names the file and where it was kept.
        EXPECT_TRUE(m_messages.empty());
        const std::vector<platform::UserFileNotice> notices = platform::TakeUserFileNotices();
        ASSERT_EQ(notices.size(), 1u);
        const std::string& said = notices[0].text;
        EXPECT_EQ(said.rfind("非法指标文件，请更新最新版本!", 0), 0u) << said;
        EXPECT_NE(said.find(platform::ShownPath(user.GetString())), std::string::npos) << said;
        EXPECT_NE(said.find(platform::ShownPath(aside.GetString()) + "。"), std::string::npos) << said;
        // The damaged file is whole under its new name (an earlier one is never replaced), and
        // the formulas written now reach a fresh file.
        EXPECT_EQ(testsupport::ReadBytes(Native(aside)), cases[n].bytes);
        EXPECT_FALSE(std::filesystem::exists(Native(user)));
        EXPECT_EQ(GetUserFileState(), UserFileState::Absent);
        g_MyAddIndicator(NewIndicator("NEW", {{"X", "3"}}));
        EXPECT_TRUE(SaveUserIndicators().saved);
        m_messages.clear();
        g_MyInitIndicator();
        EXPECT_TRUE(m_messages.empty());
        EXPECT_TRUE(platform::TakeUserFileNotices().empty());
        EXPECT_EQ(RegistryKeys(), (std::vector<std::string>{"NEW0"}));
    }
}

TEST_F(IndicatorFileTest, AnUnreadableUserFileIsNamedKeptAsideAndTheNewWorkSaved) {
    std::unique_ptr<CIndicator> mine(NewIndicator("MINE", {{"X", "2"}}));
    const std::string good = Contain(FileBody({mine.get()}, 1));
    const CString user = g_MyGetFilePath(FILE_UINDI);
    WriteProgramFile(user, good);
    std::filesystem::permissions(Native(user), std::filesystem::perms::none);
    platform::TakeUserFileNotices();
    {
        const testsupport::WithoutFileOverride asUser;
        g_MyInitIndicator();
    }
    const std::vector<platform::UserFileNotice> notices = platform::TakeUserFileNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].text.find("用户公式文件 " + platform::ShownPath(user.GetString()) + " 无法读取"),
              std::string::npos)
        << notices[0].text;
    EXPECT_NE(notices[0].text.find(platform::ShownPath((user + ".bak").GetString())), std::string::npos)
        << notices[0].text;
    // Kept with its bits: whoever restores the permissions finds the formulas in it.
    std::filesystem::permissions(Native(user + ".bak"), std::filesystem::perms::owner_read);
    EXPECT_EQ(testsupport::ReadBytes(Native(user + ".bak")), good);
    g_MyAddIndicator(NewIndicator("NEW", {{"X", "3"}}));
    EXPECT_TRUE(SaveUserIndicators().saved);
    g_MyInitIndicator();
    EXPECT_EQ(RegistryKeys(), (std::vector<std::string>{"NEW0"}));
}

TEST_F(IndicatorFileTest, ASaveThatCannotWriteTellsWhichFileAndWhy) {
    g_MyInitIndicator();
    ASSERT_EQ(GetUserFileState(), UserFileState::Absent);
    // A folder where the file should be: it cannot be replaced.
    const CString user = g_MyGetFilePath(FILE_UINDI);
    std::filesystem::create_directories(Native(user));
    g_MyAddIndicator(NewIndicator("NEW", {{"X", "3"}}));
    const platform::ui::ScopedMessageBoxResponder answer(
        [](const platform::ui::MessageBoxInfo&) { return IDOK; });
    platform::ui::TakeMessageBoxLog();
    platform::TakeUserFileNotices();
    EXPECT_FALSE(SaveUserIndicatorsOrSay(nullptr));
    // Said once, by the user-file writer, with the other notices of the user's files.
    EXPECT_TRUE(platform::ui::TakeMessageBoxLog().empty());
    const std::vector<platform::UserFileNotice> notices = platform::TakeUserFileNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].text.find(platform::ShownPath(user.GetString())), std::string::npos)
        << notices[0].text;
    EXPECT_NE(notices[0].text.find("拒绝访问"), std::string::npos) << notices[0].text;
    std::filesystem::remove(Native(user));
    EXPECT_TRUE(SaveUserIndicatorsOrSay(nullptr));
    EXPECT_TRUE(platform::ui::TakeMessageBoxLog().empty());
    EXPECT_TRUE(platform::TakeUserFileNotices().empty());
}

TEST_F(IndicatorFileTest, CountBeyondTheRecordsEndsWithTheData) {
    // The header announces three records; the file holds one and the start of a second.
    std::unique_ptr<CIndicator> a(NewIndicator("AAA", {{"X", "1"}}));
    std::unique_ptr<CIndicator> b(NewIndicator("BBB", {{"X", "2"}}));
    std::string body = FileBody({a.get(), b.get()}, 0);
    const short three = 3;
    std::memcpy(body.data() + 2, &three, 2);
    body.resize(12 + 4013 + 552 + 100);
    for (const std::string& bytes : {body, Contain(body)}) {
        g_MyRemoveIndicators();
        WriteProgramFile(g_MyGetFilePath(FILE_SINDI), bytes);
        EXPECT_EQ(ReadIndicatorFile(g_MyGetFilePath(FILE_SINDI), IndicatorFileOptions{}),
                  FileReadResult::Loaded);
        // The cut record keeps the fields it could read; nothing is made up from later bytes.
        EXPECT_EQ(RegistryKeys(), (std::vector<std::string>{"AAA0", "BBB0"}));
        EXPECT_EQ(g_MyGetIndicator("BBB", 0)->m_arExp.GetSize(), 0);
    }
}

TEST_F(IndicatorFileTest, GarbageFilesLoadWithoutHarm) {
    uint32_t seed = 99;
    const auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<char>(seed >> 24);
    };
    for (int round = 0; round < 40; ++round) {
        std::string bytes = round % 2 ? std::string("qvm\0", 4) : std::string("\0\0\xff\x7fmyok\0\0\0\0", 12);
        const int length = 50 + round * 997;
        for (int i = 0; i < length; ++i) bytes += next();
        if (round % 4 == 1) {
            const uint32_t announced = static_cast<uint32_t>(length + (round % 8 == 1 ? 100 : -1));
            std::memcpy(bytes.data() + 4, &announced, 4);
        }
        WriteProgramFile(g_MyGetFilePath(FILE_SINDI), bytes);
        g_MyRemoveIndicators();
        ReadIndicatorFile(g_MyGetFilePath(FILE_SINDI), IndicatorFileOptions{});
        for (INT_PTR i = 0; i < g_MyIndicatorArray.GetSize(); ++i) {
            EXPECT_LT(g_MyIndicatorArray[i]->m_strName.GetLength(), 32);
            EXPECT_LT(g_MyIndicatorArray[i]->m_strSource.GetLength(), 2048);
        }
    }
}

// A user file shorter than a record is checked like any other: a header-only one is sound and
// said nothing of; one of bytes no writer makes is set aside and said, and the user's next
// formulas are saved.
TEST_F(IndicatorFileTest, AShortUserFileIsCheckedLikeAnyOther) {
    const std::string headerOnly = Contain(FileBody({}, 1));
    EXPECT_EQ(headerOnly.size(), 8u + 16u);
    const CString user = g_MyGetFilePath(FILE_UINDI);
    WriteProgramFile(user, headerOnly);
    platform::TakeUserFileNotices();
    g_MyInitIndicator();
    EXPECT_TRUE(platform::TakeUserFileNotices().empty());
    EXPECT_EQ(GetUserFileState(), UserFileState::Loaded);
    EXPECT_EQ(testsupport::ReadBytes(Native(user)), headerOnly);

    WriteProgramFile(user, std::string(100, 'z'));
    g_MyInitIndicator();
    EXPECT_TRUE(m_messages.empty());
    const std::vector<platform::UserFileNotice> notices = platform::TakeUserFileNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].keptAs, std::string(user.GetString()) + ".bak");
    EXPECT_EQ(testsupport::ReadBytes(Native(user + ".bak")), std::string(100, 'z'));
    g_MyAddIndicator(NewIndicator("NEW", {{"X", "3"}}));
    g_MySaveIndicator();
    g_MyInitIndicator();
    EXPECT_EQ(RegistryKeys(), (std::vector<std::string>{"NEW0"}));

    // Before g_MyInitIndicator has run nothing is saved (a fresh process state is NotLoaded;
    // the state here is that of the last load, so remove the file and check it is written).
    std::filesystem::remove(Native(g_MyGetFilePath(FILE_UINDI)));
    g_MyInitIndicator();
    EXPECT_EQ(GetUserFileState(), UserFileState::Absent);
    g_MyAddIndicator(NewIndicator("NEW2", {{"X", "3"}}));
    g_MySaveIndicator();
    EXPECT_TRUE(std::filesystem::exists(Native(g_MyGetFilePath(FILE_UINDI))));
}

// A user file cut short (a disk that filled, a copy broken off) keeps every formula whose record
// is whole, in the container's whole cipher blocks or in a plain file: the file is set aside
// whole, said, and written again from those formulas, so that they stay whatever comes next.
TEST_F(IndicatorFileTest, AUserFileCutShortKeepsItsWholeFormulas) {
    std::unique_ptr<CIndicator> a(NewIndicator("AAA", {{"X", "CLOSE"}}));
    std::unique_ptr<CIndicator> b(NewIndicator("BBB", {{"Y", "OPEN"}}));
    std::unique_ptr<CIndicator> c(NewIndicator("CCC", {{"Z", "HIGH"}}));
    const std::string body = FileBody({a.get(), b.get(), c.get()}, 1);
    const size_t record = SaveRecord(*a, 1).size();
    const std::string container = Contain(body);
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> kept;
    } cases[] = {
        {"container cut inside the third record",
         container.substr(0, 8 + 12 + 2 * record + 500),
         {"AAA0", "BBB0"}},
        {"container cut inside the first record", container.substr(0, 6000), {}},
        {"container missing its last bytes", container.substr(0, container.size() - 5), {"AAA0", "BBB0"}},
        {"plain file cut inside the second record", body.substr(0, 12 + record + 40), {"AAA0"}},
    };
    const CString user = g_MyGetFilePath(FILE_UINDI);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::filesystem::remove_all(Native(CString(g_MyExePath) + "defineuser\\indi"));
        WriteProgramFile(user, k.bytes);
        platform::TakeUserFileNotices();
        g_MyInitIndicator();
        EXPECT_EQ(RegistryKeys(), k.kept);
        EXPECT_EQ(testsupport::ReadBytes(Native(user + ".bak")), k.bytes);
        const std::vector<platform::UserFileNotice> notices = platform::TakeUserFileNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].text.find(platform::ShownPath((user + ".bak").GetString())), std::string::npos)
            << notices[0].text;
        // What was whole is in the file now, whole; the next start reads it without a word.
        EXPECT_EQ(std::filesystem::exists(Native(user)), !k.kept.empty());
        g_MyInitIndicator();
        EXPECT_EQ(RegistryKeys(), k.kept);
        EXPECT_TRUE(platform::TakeUserFileNotices().empty());
        if (!k.kept.empty()) {
            const CIndicator* first = g_MyGetIndicator("AAA", 0);
            ASSERT_NE(first, nullptr);
            ASSERT_EQ(first->m_arExp.GetSize(), 1);
            EXPECT_EQ(first->m_arExp[0]->m_strExp, "CLOSE");
        }
        // The user's next formula joins them.
        g_MyAddIndicator(NewIndicator("NEW", {{"N", "LOW"}}));
        EXPECT_TRUE(SaveUserIndicators().saved);
        g_MyInitIndicator();
        std::vector<std::string> after = k.kept;
        after.push_back("NEW0");
        EXPECT_EQ(RegistryKeys(), after);
    }
}

TEST_F(IndicatorFileTest, WithoutTheKeyContainersAreNeitherReadNorWritten) {
    std::unique_ptr<CIndicator> mine(NewIndicator("MINE", {{"X", "2"}}));
    WriteProgramFile(g_MyGetFilePath(FILE_UINDI), Contain(FileBody({mine.get()}, 1)));
    std::filesystem::remove(testsupport::ProgramFolder() / "config_keys.ini");
    const std::string before = testsupport::ReadBytes(Native(g_MyGetFilePath(FILE_UINDI)));
    g_MyInitIndicator();
    EXPECT_EQ(GetUserFileState(), UserFileState::Damaged);
    g_MySaveIndicator();
    EXPECT_EQ(testsupport::ReadBytes(Native(g_MyGetFilePath(FILE_UINDI))), before);
    cParodyFile stream;
    stream.m_strBuf = "abc";
    EXPECT_FALSE(stream.Encrypt());
    EXPECT_EQ(stream.m_strBuf, "abc");
}

TEST_F(IndicatorFileTest, TypeNames) {
    EXPECT_EQ(g_MyGetIndicatorType("技术指标"), 0);
    EXPECT_EQ(g_MyGetIndicatorType("五彩K线"), 3);
    EXPECT_EQ(g_MyGetIndicatorType("特色指标"), 6);
    EXPECT_EQ(g_MyGetIndicatorType(kIndexFamilyGroupName), 7);
    EXPECT_EQ(g_MyGetIndicatorType("K 线选股"), 23);
    EXPECT_EQ(g_MyGetIndicatorType("K线选股"), -1);
    EXPECT_EQ(g_MyGetIndicatorType("自定选股"), 25);
    EXPECT_EQ(g_MyGetIndicatorType(""), -1);
}

TEST_F(IndicatorFileTest, PinyinOfNames) {
    CIndicator* ind = NewIndicator("Kdj9", {});
    g_MyAddIndicator(ind);
    ASSERT_EQ(ind->m_arPinyin.GetSize(), 1);
    EXPECT_EQ(ind->m_arPinyin[0], "KDJ9");
}

}  // namespace
