// The local market files of a stock as its readers and merges find them on disk: day bars
// (loaded and aggregated by a data holder, or the newest record), extended day records,
// big-order records, the review (replay) file, the 1203-byte stock record, the merges of
// fresh day and five-minute records into an existing file, and the line splitting of texts.
//
// Input: byte 0 chooses the file and reader, byte 1 a variant (period, holder limits), the
// rest the file's bytes (for the merges: the old file, then the fresh records, split at the
// point byte 1 gives).

#include "tests/fuzz/FuzzSupport.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/DataMng.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockRecords.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/File.h"
#include "platform/core/Path.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr EM_PERIOD_TYPE kPeriods[] = {EM_PERIOD_DAY, EM_PERIOD_WEEK, EM_PERIOD_MONTH, EM_PERIOD_YEAR};

CStock* NewStock() {
    CStock* stock = new CStock;
    stock->m_cMarket = 1;
    stock->m_lCode = 600000;
    stock->SetName("浦发银行");
    stock->Init();
    g_MyInsetStock(stock);
    return stock;
}

void LoadHolder(CStock* stock, EM_DATA_TYPE type, uint8_t variant) {
    CDataMng* holder = stock->RequestData(type, kPeriods[variant % 4]);
    if (!holder) return;
    if (type == EM_DATA_DAY && (variant & 4)) {
        // Reload with limits and a date range, as the period charts ask.
        holder->m_nSkip = static_cast<short>(variant >> 5);
        holder->m_nMax = static_cast<short>((variant & 8) ? 3 : -1);
        holder->m_lStartDate = (variant & 16) ? 20200101 : -1;
        holder->RequestData();
    }
    for (int i = 0; i < holder->m_nCount && type == EM_DATA_DAY; ++i) (void)holder->GetDays()[i].m_fClose;
    stock->FreeData(holder);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    appstate::InitExePath();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t mode = data[0] % 9;
    const uint8_t variant = data[1];
    const std::string_view bytes = fuzz::Bytes(data + 2, size - 2);
    CStock* stock = NewStock();

    switch (mode) {
        case 0:  // day file through a data holder
            fuzz::WriteNativeFile(fuzz::Native(stock->GetDayFilePath()), bytes);
            LoadHolder(stock, EM_DATA_DAY, variant);
            break;
        case 1:  // newest day record
            fuzz::WriteNativeFile(fuzz::Native(stock->GetDayFilePath()), bytes);
            delete stock->GetDay();
            break;
        case 2: {  // extended day records
            fuzz::WriteNativeFile(fuzz::Native(stock->GetExtDayFilePath()), bytes);
            int count = 0;
            std::unique_ptr<CExtDay[]> days(stock->GetExtDay(&count));
            fuzz::Require(count == 0 || static_cast<size_t>(count) * sizeof(CExtDay) <= bytes.size(),
                          "extended day records come from the file");
            break;
        }
        case 3:  // big-order records
            fuzz::WriteNativeFile(fuzz::Native(stock->GetBigBarFilePath()), bytes);
            stock->LoadBigBar(1);
            break;
        case 4:  // review file; half of the inputs carry the current trading date
            if (bytes.size() >= 4 && (variant & 1)) std::memcpy(&g_MyCurTradeDate, bytes.data(), 4);
            fuzz::WriteNativeFile(fuzz::Native(stock->GetReplayFilePath()), bytes);
            LoadHolder(stock, EM_DATA_REVIEW, 0);
            break;
        case 5: {  // the stock record
            const std::string path = fuzz::ProgramFolder() + "stock.dat";
            fuzz::WriteNativeFile(path, bytes);
            CFile file;
            if (file.Open(platform::FromNativePath(path).c_str(), CFile::modeRead)) {
                CStock loaded;
                while (loaded.Load(file)) (void)loaded.GetName();
            }
            break;
        }
        case 6:    // fresh day records merged into the day file
        case 7: {  // fresh five-minute records merged into the five-minute file
            const size_t split = bytes.size() * variant / 255;
            const CString path = mode == 6 ? stock->GetDayFilePath() : stock->GetMin5FilePath();
            fuzz::WriteNativeFile(fuzz::Native(path), bytes.substr(0, split));
            const std::string fresh(bytes.substr(split));
            if (mode == 6)
                stock->SaveDayEx(path, fresh.data(), static_cast<int>(fresh.size()));
            else
                stock->SaveMin5DataEx(path, fresh.data(), static_cast<int>(fresh.size()));
            break;
        }
        case 8: {  // text split into display lines
            std::unique_ptr<char[]> text(new char[bytes.size() > 0 ? bytes.size() : 1]);
            std::memcpy(text.get(), bytes.data(), bytes.size());
            CStringArray lines;
            CStock::Txt2Line(lines, text.get(), static_cast<LONG>(bytes.size()));
            for (INT_PTR i = 0; i < lines.GetSize(); ++i) (void)lines[i].GetLength();
            break;
        }
    }
    g_MyRemoveStocks();
    return 0;
}

// ---------------------------------------------------------------------------- seeds

namespace {

// Day or minute bars; minute stamps (yymmddhhmm) pass 2^31 and are stored as the same bytes.
std::string Days(std::initializer_list<uint32_t> dates) {
    std::string out;
    float price = 10.0f;
    for (uint32_t date : dates) {
        CHisDay day{};
        day.m_lDate = static_cast<LONG>(date);
        day.m_fOpen = price;
        day.m_fHigh = price + 0.5f;
        day.m_fLow = price - 0.4f;
        day.m_fClose = price + 0.1f;
        day.m_fAmount = 1.5e8f;
        day.m_fVolume = 1.2e6f;
        day.m_fPreClose = price;
        out.append(reinterpret_cast<const char*>(&day), sizeof day);
        price += 0.2f;
    }
    return out;
}

std::string Seed(uint8_t mode, uint8_t variant, const std::string& bytes) {
    return std::string{static_cast<char>(mode), static_cast<char>(variant)} + bytes;
}

}  // namespace

std::vector<std::string> fuzz::SeedInputs() {
    const std::string days = Days({20231229, 20240102, 20240103, 20240104, 20240105, 20240108, 20240109});
    CExtDay ext{};
    ext.m_dwDate = 20240102;
    for (int i = 0; i < 64; ++i) ext.m_fValue[i] = static_cast<float>(i);
    std::string bigBars;
    for (int i = 0; i < 4; ++i) {
        CBigBar bar{};
        bar.m_lKey1 = 93000 + i / 2;
        bar.m_lKey2 = i;
        bar.m_fAmount = 1e6f * static_cast<float>(i + 1);
        bar.m_cDirection = static_cast<signed char>(i % 2 ? -1 : 1);
        bigBars.append(reinterpret_cast<const char*>(&bar), sizeof bar);
    }
    ReplayHead head{20240102, {1, 2, 3, 4}};
    std::string replay(reinterpret_cast<const char*>(&head), sizeof head);
    replay += std::string(2 * stockdb::kReplayRecordSize, '\x05');
    std::string record(stockdb::kStockRecordSize, '\0');
    record[0] = 1;
    record.replace(1, 4, "\xC0\x27\x09\x00", 4);  // 600000
    return {
        Seed(0, 0, days),
        Seed(0, 1, days),                   // weeks
        Seed(0, 0x3E, days),                // months, limits and a date range
        Seed(1, 0, days + "\x01\x02\x03"),  // a partial record at the end
        Seed(2, 0, std::string(reinterpret_cast<const char*>(&ext), sizeof ext)),
        Seed(3, 0, bigBars),
        Seed(4, 1, replay),
        Seed(5, 0, record + record),
        Seed(6, 128, Days({20240102, 20240103, 20240104}) + Days({20240103, 20240110})),
        Seed(7, 100, Days({2401020935, 2401020940}) + Days({2401020940, 2401020945})),
        Seed(8, 0, "公司简介\t主营业务：银行\r\n" + std::string(100, 'x') + "\n\n第三行"),
    };
}
