// The data server's minute files: GetHisMinByDate answers the stored minute file of a stock and
// trading date, compared with the caller's copy as GetFileByPath compares a stored file.
#include "tools/quotesim/DataServer.h"

#include <cstdlib>

namespace quotesim {

void DataServer::SetMinuteFile(int stockField, int date, std::string bytes, int32_t fileTime) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_minuteFiles[{stockField, date}] = {std::move(bytes), fileTime};
}

std::pair<int, std::string> DataServer::AnswerStoredFile(const std::pair<std::string, int32_t>& file,
                                                         const std::string& localSize,
                                                         const std::string& localTime) {
    const long long size = std::atoll(localSize.c_str());
    const long long time = std::atoll(localTime.c_str());
    if (size == static_cast<long long>(file.first.size()) && time >= file.second)
        return {200, MakeHead(0, 0, 0)};
    return {200, MakeAnswer(file.first, file.second)};
}

// Called with the lock held.
std::pair<int, std::string> DataServer::AnswerHisMin(const std::vector<std::string>& parts) const {
    if (parts.size() < 6) return {400, ""};
    const int stock = std::atoi(parts[1].c_str());
    const int date = std::atoi(parts[2].c_str());
    const auto file = m_minuteFiles.find({stock, date});
    if (file == m_minuteFiles.end()) return {404, ""};
    return AnswerStoredFile(file->second, parts[3], parts[4]);
}

}  // namespace quotesim
