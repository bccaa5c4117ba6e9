#pragma once
// The shareholder databases of the data server: per share the float-holder ratios
// ("\data\perd\tenstockholderzpb\<stem>.db") and the ten largest holders
// ("\data\perd\tenstockholder\<stem>.db"), and one file of the holders' investments
// ("\data\perd\peholdingstocks.db"), with the stem "B" + code for Shanghai, "A" + code for
// Shenzhen. Each is a small database written with recordstore under the key the terminal opens
// it with; the contents follow from the codes alone, so every run serves the same rows. Two of a
// share's ten holders are private funds, and the investments file lists under each fund the
// shares whose holders name it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quotesim {

class DataServer;
class Market;
struct SimStock;

// The files for the first `shares` shares of the market (every share for 0), by server path.
std::map<std::string, std::string> BuildHolderFiles(const Market& market, const std::string& key, int shares);
// Serves them from the data server, each made when it is first asked for.
void InstallHolderFiles(DataServer& data, const Market& market, const std::string& key, int shares = 0);
// The holder ids of the private funds among a share's ten largest holders.
std::vector<int32_t> PrivateFundsOf(const SimStock& share);
// The database key, "[holderstats] ShareholderDbKey" of the installation's config_keys.ini;
// empty when there is none (no files are served then).
std::string HolderDbKey();

}  // namespace quotesim
