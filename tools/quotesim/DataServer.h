#pragma once
// The data server's answers on the HTTP peer: "/isapi/IsapiSvr.dll?<request>&<arguments>".
//
//   GetFileByPath&<encoded path>&<local size>&<local time>&<extra>&<tick>
//       a stored file: 12-byte head (i32 compressed size, u32 raw size, i32 file time, all
//       little-endian) and the zlib stream; compressed and raw size 0 when the caller's copy has
//       the same size and a time not older than the file's; 404 for an unknown path.
//   GetHisDayByDate / GetHisDayextByDate / GetHis5MinByDate&<market><code6>&<from>&<to>&<tick>
//       the stored records of that stock whose date (for 5-minute bars the date of the stamp
//       yymmddhhmm, in this century) lies in [from, to], in the stored order; 0/0 when none.
//   GetHisMinByDate&<market><code6>&<yyyymmdd>&<local size>&<local time>&<tick>
//       the stored minute file of that stock and date (SetMinuteFile), answered as a stored file
//       (HisMinute.cpp); 404 when none is stored.
//
// Scripted answers (SetRawAnswer) replace the whole body of one request, for the broken cases:
// oversized or negative sizes, a body that is not a whole number of records, ... Faults of the
// transfer itself (short body, slow pieces) are HttpServer faults on kPath.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace quotesim {

class HttpServer;

class DataServer {
public:
    static constexpr const char* kPath = "/isapi/IsapiSvr.dll";
    enum Kind { kDay = 1, kDayExt = 2, kMin5 = 3 };

    // Registers the handler of kPath on the server; the object must outlive the server's use.
    void Install(HttpServer& server);

    void SetFile(const std::string& serverPath, std::string bytes, int32_t fileTime);
    // The minute file of one stock (stock field as below) for a trading date yyyymmdd.
    void SetMinuteFile(int stockField, int date, std::string bytes, int32_t fileTime);
    // Records of one stock (stock field: market digit * 1000000 + code) for a kind.
    void SetHistory(int kind, int stockField, std::string records);
    // The whole reply body (status 200) for every request whose first argument is key (a server
    // path, after decoding, or a stock field as decimal text) of that request name.
    void SetRawAnswer(const std::string& request, const std::string& key, std::string body, int status = 200);
    // Deterministic day records for every weekday in [from, to] (yyyymmdd) of every stock
    // without stored records (used by the quotesim program).
    void SetSyntheticDays(bool on) { m_synthetic = on; }
    // Records of a stock without stored ones, made on request (kind, stock field); an empty
    // answer falls through to the synthetic days. Called under the server's lock.
    void SetHistorySource(std::function<std::string(int kind, int stockField)> source) {
        m_historySource = std::move(source);
    }

    // Makes files on request: a GetFileByPath for a path not stored asks each source in turn
    // (under the server's lock); the first that gives the file's bytes and time has them stored,
    // or, for a source whose files change as the market clock moves (AskEachTime), answers with
    // them and is asked again by the next request. For files that are costly to make and seldom
    // asked for. Setting a source under a name again replaces it and forgets the files the old
    // one made.
    using FileSource =
        std::function<bool(const std::string& serverPath, std::string& bytes, int32_t& fileTime)>;
    enum class FileKeeping { Keep, AskEachTime };
    void SetFileSource(const std::string& name, FileSource source, FileKeeping keeping = FileKeeping::Keep);

    // The queries received, raw (undecoded), oldest first.
    std::vector<std::string> Queries() const;

    // A reply body: head + zlib stream (stored blocks) of bytes.
    static std::string MakeAnswer(const std::string& bytes, int32_t fileTime);
    static std::string MakeHead(int32_t packed, uint32_t raw, int32_t fileTime);
    static std::string ZlibStored(const std::string& bytes);
    // %XX and '+' decoding of a query field.
    static std::string DecodeField(const std::string& field);

private:
    std::pair<int, std::string> Answer(const std::string& query);
    // A stored file against the caller's size and time: the file, or 0/0 when the caller's copy
    // has the same size and a time not older.
    static std::pair<int, std::string> AnswerStoredFile(const std::pair<std::string, int32_t>& file,
                                                        const std::string& localSize,
                                                        const std::string& localTime);
    std::pair<int, std::string> AnswerHisMin(const std::vector<std::string>& parts) const;

    mutable std::mutex m_lock;
    std::map<std::string, std::pair<std::string, int32_t>> m_files;
    std::map<std::pair<int, int>, std::string> m_history;
    std::map<std::pair<int, int>, std::pair<std::string, int32_t>> m_minuteFiles;  // (stock field, date)
    std::map<std::pair<std::string, std::string>, std::pair<int, std::string>> m_raw;
    std::vector<std::string> m_queries;
    bool m_synthetic = false;
    std::function<std::string(int, int)> m_historySource;
    struct MadeFiles {
        FileSource source;
        FileKeeping keeping = FileKeeping::Keep;
        std::vector<std::string> made;
    };
    std::map<std::string, MadeFiles> m_fileSources;
};

}  // namespace quotesim
