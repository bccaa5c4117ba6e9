#include "tools/quotesim/DataServer.h"

#include "tools/quotesim/HttpServer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace quotesim {

namespace {

void PutLe32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

int32_t FirstField(const char* record) {
    int32_t v;
    std::memcpy(&v, record, 4);
    return v;
}

// The date yyyymmdd a record stands for.
long long RecordDate(int kind, const char* record) {
    if (kind == DataServer::kMin5) return 20000000LL + static_cast<uint32_t>(FirstField(record)) / 10000;
    return static_cast<uint32_t>(FirstField(record));
}

// Day records for the weekdays of [from, to], prices from the date (deterministic).
std::string SyntheticDays(int stockField, int from, int to) {
    std::string out;
    std::tm day{};
    day.tm_year = from / 10000 - 1900;
    day.tm_mon = from / 100 % 100 - 1;
    day.tm_mday = from % 100;
    day.tm_hour = 12;
    for (int guard = 0; guard < 20000; ++guard) {
        std::time_t t = timegm(&day);
        std::tm d{};
        gmtime_r(&t, &d);
        const int date = (d.tm_year + 1900) * 10000 + (d.tm_mon + 1) * 100 + d.tm_mday;
        if (date > to) break;
        if (d.tm_wday != 0 && d.tm_wday != 6) {
            char rec[40] = {};
            float base = 10.0f + static_cast<float>((date + stockField) % 997) / 100.0f;
            float values[7] = {base, base + 0.5f, base - 0.5f, base + 0.1f, 1.0e6f, 1.0e4f, base};
            std::memcpy(rec, &date, 4);
            std::memcpy(rec + 4, values, sizeof(values));
            out.append(rec, sizeof(rec));
        }
        day = d;
        day.tm_mday += 1;
    }
    return out;
}

}  // namespace

void DataServer::Install(HttpServer& server) {
    server.Route(kPath, [this](const HttpRequestInfo& request) {
        auto [status, body] = Answer(request.query);
        return HttpReply{status, std::move(body)};
    });
}

void DataServer::SetFileSource(const std::string& name, FileSource source, FileKeeping keeping) {
    std::lock_guard<std::mutex> guard(m_lock);
    MadeFiles& entry = m_fileSources[name];
    for (const std::string& path : entry.made) m_files.erase(path);
    entry.made.clear();
    entry.source = std::move(source);
    entry.keeping = keeping;
}

void DataServer::SetFile(const std::string& serverPath, std::string bytes, int32_t fileTime) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_files[serverPath] = {std::move(bytes), fileTime};
}

void DataServer::SetHistory(int kind, int stockField, std::string records) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_history[{kind, stockField}] = std::move(records);
}

void DataServer::SetRawAnswer(const std::string& request, const std::string& key, std::string body,
                              int status) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_raw[{request, key}] = {status, std::move(body)};
}

std::vector<std::string> DataServer::Queries() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_queries;
}

std::string DataServer::MakeHead(int32_t packed, uint32_t raw, int32_t fileTime) {
    std::string out;
    PutLe32(out, static_cast<uint32_t>(packed));
    PutLe32(out, raw);
    PutLe32(out, static_cast<uint32_t>(fileTime));
    return out;
}

std::string DataServer::ZlibStored(const std::string& bytes) {
    std::string out("\x78\x01", 2);
    size_t pos = 0;
    do {
        const size_t n = std::min<size_t>(65535, bytes.size() - pos);
        const bool last = pos + n == bytes.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(n & 0xFF);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(~n & 0xFF);
        out += static_cast<char>((~n >> 8) & 0xFF);
        out.append(bytes, pos, n);
        pos += n;
    } while (pos < bytes.size());
    uint32_t a = 1, b = 0;
    for (unsigned char c : bytes) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    const uint32_t adler = (b << 16) | a;
    for (int i = 3; i >= 0; --i) out += static_cast<char>((adler >> (8 * i)) & 0xFF);
    return out;
}

std::string DataServer::MakeAnswer(const std::string& bytes, int32_t fileTime) {
    const std::string packed = ZlibStored(bytes);
    return MakeHead(static_cast<int32_t>(packed.size()), static_cast<uint32_t>(bytes.size()), fileTime) +
           packed;
}

std::string DataServer::DecodeField(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '+') {
            out += ' ';
        } else if (field[i] == '%' && i + 2 < field.size()) {
            out += static_cast<char>(std::strtol(field.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::pair<int, std::string> DataServer::Answer(const std::string& query) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_queries.push_back(query);
    const std::vector<std::string> parts = Split(query, '&');
    const std::string& name = parts[0];
    const std::string key = parts.size() > 1 ? DecodeField(parts[1]) : std::string();
    if (auto raw = m_raw.find({name, key}); raw != m_raw.end()) return raw->second;

    if (name == "GetFileByPath") {
        if (parts.size() < 6) return {400, ""};
        auto file = m_files.find(key);
        if (file == m_files.end()) {
            for (auto& [name, source] : m_fileSources) {
                std::pair<std::string, int32_t> made;
                if (!source.source(key, made.first, made.second)) continue;
                if (source.keeping == FileKeeping::AskEachTime)
                    return AnswerStoredFile(made, parts[2], parts[3]);
                file = m_files.emplace(key, std::move(made)).first;
                source.made.push_back(key);
                break;
            }
        }
        if (file == m_files.end()) return {404, ""};
        return AnswerStoredFile(file->second, parts[2], parts[3]);
    }
    if (name == "GetHisMinByDate") return AnswerHisMin(parts);
    int kind = 0;
    if (name == "GetHisDayByDate") kind = kDay;
    if (name == "GetHisDayextByDate") kind = kDayExt;
    if (name == "GetHis5MinByDate") kind = kMin5;
    if (kind == 0 || parts.size() < 5) return {404, ""};
    const int stock = std::atoi(key.c_str());
    const long long from = std::atoll(parts[2].c_str());
    const long long to = std::atoll(parts[3].c_str());
    const size_t size = kind == kDayExt ? 260 : 40;
    std::string stored;
    if (auto h = m_history.find({kind, stock}); h != m_history.end()) {
        stored = h->second;
    } else {
        if (m_historySource) stored = m_historySource(kind, stock);
        if (stored.empty() && m_synthetic && kind == kDay)
            stored = SyntheticDays(stock, static_cast<int>(from), static_cast<int>(to));
    }
    std::string picked;
    for (size_t pos = 0; pos + size <= stored.size(); pos += size) {
        const long long date = RecordDate(kind, stored.data() + pos);
        if (date >= from && date <= to) picked.append(stored, pos, size);
    }
    if (picked.empty()) return {200, MakeHead(0, 0, 0)};
    return {200, MakeAnswer(picked, static_cast<int32_t>(std::time(nullptr)))};
}

}  // namespace quotesim
