#pragma once
// The favourites and industry marks of the stock table, set again whenever base data arrive.
//
// Industries: the industry index group ("Talmere指数\Talmere行业指数.blk" of the group folder)
// lists the industry index stocks; each group of the class "行业" whose name equals such an
// index's name gives that index's id to every member stock as its industry index. Block files
// are read through the group library's bounded reader: whole ids only, ids the stock table does
// not know are skipped, and a missing or short file changes nothing.

#include "platform/core/CString.h"

namespace mktdesk {

// Marks the favourites (reading them again) and the user marks, then the industries.
void MarkFavouritesAndIndustries();
// The industry step alone, over the group folder `groupFolder` (ending in a backslash).
void MarkIndustries(const CString& groupFolder);

}  // namespace mktdesk
