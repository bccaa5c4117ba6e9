#pragma once
// The web service's change-password page and the request it sends. The page (the 修改密码
// pop-up of the login dialogs, page kind 7, and of the 帮助 menu, at the address the login gives)
// asks for the old password, the new one and the new one again; it checks that the two new ones
// agree and have 6 to 16 characters before it asks the service, and shows the service's answer
// (also as its title). The service keeps the passwords of its web accounts (the demonstration
// account "demo" starts with "demo123") and changes one only for its right old password and a new
// printable one of 6 to 16 characters that differs from it:
//   POST /zhongduan/index.php/index/api/resetpwd   user=..&old=..&new=..  (form-encoded)
//   -> {"ok":1}  or  {"ok":0,"why":"user"|"old"|"length"|"same"}
// Opened from a login dialog, a changed password is filled into the dialog's account fields
// (page request 1129); 关闭 closes the pop-up (1126).

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace quotesim {

class HttpServer;
struct HttpReply;

constexpr const char* kChangePasswordPath = "/zhongduan/index.php/index/api/resetpwd";

class WebAccounts {
public:
    enum class Refusal { None, UnknownUser, WrongPassword, Length, Same };
    WebAccounts();
    Refusal Change(const std::string& user, const std::string& oldPassword, const std::string& newPassword);
    bool Matches(const std::string& user, const std::string& password) const;

private:
    mutable std::mutex m_lock;
    std::map<std::string, std::string> m_passwords;
};

// The page for `user` (letters, digits and "_.-" are kept, anything else dropped); with
// `fillInLogin` a changed password is also handed to the login dialog that opened it.
HttpReply ChangePasswordPage(const std::string& user, bool fillInLogin);
// The user of a change-password address's "s" parameter ("/index/api/index/id/<user>/rnd/...").
std::string ChangePasswordUser(const std::string& s);
void InstallPasswordChange(HttpServer& server, std::shared_ptr<WebAccounts> accounts);

}  // namespace quotesim
