#pragma once
// The statistics of a block from its members' quote values, shared by every view that ranks
// blocks (the hot-sector report, the block monitor, the block rotation): one GROUPSTAT row per
// block of every group class.
//
// A row's rises are fractions (0.0123 for 1.23 %) of the members' last price (field 2) over
// their previous close (field 0). The weighted rise weights each member's rise by its total
// shares (field 90) over the shares of every member; the leading stock is the member with the
// highest rise above zero (none when no member rose). Members without a previous close or a
// price count in the shares but not in the rises.

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/WinDef.h"

#include <cstdint>
#include <vector>

class CStock;

struct GROUPSTAT {
    char szClass[64];
    char szName[64];
    float fAvgRise;
    float fWeightedRise;
    float fVolume;
    float fAmount;
    float fMarketRatio;
    float fTurnover;
    float fPE;
    int32_t nLeaderID;
    char szLeaderName[32];
    int16_t nUpCount;
    int16_t nStockCount;
};

namespace blocksets {

// Where the rows find their blocks; the default reads the terminal's groups (CGroup).
class GroupStatSource {
public:
    virtual ~GroupStatSource() = default;
    virtual void Classes(CStringArray& out);
    virtual void Groups(const CString& className, CStringArray& out);
    // The members' CStock pointers (an entry may be null).
    virtual void Members(const CString& className, const CString& groupName, CPtrArray& out);
};

// The amount (field 6) of the Shanghai composite plus that of the Shenzhen component index.
float MarketAmount();
// One row per block of every class (the hidden class included), in walk order.
void BuildGroupStats(GroupStatSource& source, float marketAmount, std::vector<GROUPSTAT>& out);
// The row of one block from its members.
GROUPSTAT GroupStatRow(const CString& className, const CString& groupName, const CPtrArray& members,
                       float marketAmount);

}  // namespace blocksets
