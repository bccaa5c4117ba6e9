#pragma once
// The pop-up messages' announcement database on the data server:
//   GetFileByPath "data/pop/<agent>_<edition>.db" (any agent and edition number)
//       a recordstore file under the installation's announcement key ("[notices]
//       AnnouncementKey" of the shipped config_keys.ini) with the table tab_pubinfo (pub_id,
//       pub_title, pub_author, pub_date "YYYY-MM-DD hh:mm:ss", pub_time "hhmm", pub_text), GBK
//       texts: three announcements dated one, four and forty days before the moment the file is
//       made. Made when first asked for.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace quotesim {

class DataServer;

struct PopAnnouncement {
    int id = 0;
    std::string title;  // GBK
    std::string author;
    std::string date;  // "YYYY-MM-DD hh:mm:ss"
    std::string time;  // "hhmm"
    std::string text;
};

// The announcements dated from `now`, the highest id first.
std::vector<PopAnnouncement> PopAnnouncements(time_t now);
// The database of those announcements under `key`; false when it cannot be made.
bool BuildPopAnnouncementDb(const std::vector<PopAnnouncement>& rows, const std::string& key,
                            std::string& bytes);
// Serves the database: dated from `now` (0: the time of the first request), under `key` (empty:
// the shipped setting; nothing is served without one).
void InstallPopAnnouncements(DataServer& data, time_t now = 0, std::string key = "");

}  // namespace quotesim
