#pragma once
// The installation's keys as the terminal ships them (resources/config_keys.ini of the source
// tree): the data server encrypts its databases under the same keys the terminal reads.

#include <string>

namespace quotesim {

// The value of `entry` in `section` of the shipped key settings; empty when it is not there.
std::string InstallationKey(const char* section, const char* entry);

}  // namespace quotesim
