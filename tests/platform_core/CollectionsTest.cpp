/*
 * Checks the MFC-style containers: arrays that grow and check their bounds, linked lists walked by
 * POSITION, and hash maps, along with their string and typed-pointer variants. Walks over lists
 * and maps share one pattern: fetch a start position, let each GetNext-style call return an entry
 * and advance the position, and stop when it becomes null. Because the position has moved on by
 * then, the entry just returned may be removed during the walk. Several tests pass a container, or
 * one of its own elements, back into itself, where the old content has to be read before it
 * changes.
 */
#include "platform/core/Collections.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Narrows each element to int, so the arrays compared this way must hold values that fit.
template <class A>
std::vector<int> Items(const A& a) {
    std::vector<int> v;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) v.push_back(static_cast<int>(a[i]));
    return v;
}

// GetNext returns the current value and moves pos on, to null after the last node. An empty list
// has a null head position, so the loop body never runs.
template <class L>
std::vector<int> ListItems(const L& list) {
    std::vector<int> v;
    for (POSITION pos = list.GetHeadPosition(); pos;) v.push_back(list.GetNext(pos));
    return v;
}

struct Record {
    int id = 0;
    double price = 0;
};

}  // namespace

// ---- CArray ----

TEST(CArray, SetSizeZeroFillsAndKeepsContent) {
    CArray<Record, Record&> records;
    // The 10 is the growth step, as in MFC, and does not count towards the size.
    records.SetSize(3, 10);
    EXPECT_EQ(records.GetSize(), 3);
    EXPECT_EQ(records.GetUpperBound(), 2);
    EXPECT_EQ(records[2].id, 0);
    EXPECT_EQ(records[2].price, 0.0);
    records[1].id = 7;
    records.SetSize(5);
    EXPECT_EQ(records[1].id, 7);
    records.SetSize(1);
    EXPECT_EQ(records.GetCount(), 1);
    records.SetSize(0);
    EXPECT_TRUE(records.IsEmpty());
    // Shrinking to zero also gives up the storage, so GetData has to be null and not merely point
    // at an empty block.
    EXPECT_EQ(records.GetData(), nullptr);
}

TEST(CArray, InsertAtAndRemoveAt) {
    CDWordArray a;
    for (DWORD v : {1u, 2u, 3u}) a.Add(v);
    a.InsertAt(1, 9, 2);
    EXPECT_EQ(Items(a), (std::vector<int>{1, 9, 9, 2, 3}));
    // The array has five elements, so inserting at 7 fills 5 and 6 with zeros and raises the size
    // to 8.
    a.InsertAt(7, 5);  // past the end: the gap is zero-filled
    EXPECT_EQ(Items(a), (std::vector<int>{1, 9, 9, 2, 3, 0, 0, 5}));
    a.RemoveAt(1, 2);
    EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 3, 0, 0, 5}));
    a.RemoveAt(5);
    EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 3, 0, 0}));

    CDWordArray b;
    b.Add(8);
    b.Add(9);
    a.InsertAt(1, &b);
    EXPECT_EQ(Items(a), (std::vector<int>{1, 8, 9, 2, 3, 0, 0}));
    a.InsertAt(0, &a);  // inserting an array into itself copies its old content
    EXPECT_EQ(a.GetSize(), 14);
    // Append returns the index of the first added element, not the new size. b's two values land
    // at 14 and 15.
    EXPECT_EQ(a.Append(b), 14);
    EXPECT_EQ(a[15], 9u);

    // Inserting an element of the array into the array itself.
    CDWordArray c;
    c.Add(4);
    // c[0] may refer to storage that the insertion shifts or reallocates, so its value has to be
    // taken before anything moves.
    c.InsertAt(0, c[0], 3);
    EXPECT_EQ(Items(c), (std::vector<int>{4, 4, 4, 4}));
}

TEST(CArray, OutOfRangeThrowsInsteadOfCorrupting) {
    CByteArray a;
    a.SetSize(2);
    EXPECT_THROW(a.GetAt(2), std::out_of_range);
    EXPECT_THROW(a[-1], std::out_of_range);
    // Index 1 is valid, but two elements from there reach past the size of 2, so the whole range
    // is refused.
    EXPECT_THROW(a.RemoveAt(1, 2), std::out_of_range);
    EXPECT_THROW(a.SetAt(5, 1), std::out_of_range);
    // Grows the array from 2 to 5. The zeros at 0 and 1 also show that the refused calls above
    // changed nothing.
    a.SetAtGrow(4, 0x7F);
    EXPECT_EQ(Items(a), (std::vector<int>{0, 0, 0, 0, 0x7F}));
}

TEST(CArray, StringAndPointerArrays) {
    CStringArray names;
    names.Add("上证指数");
    names.Add(CString("深证成指"));
    names.SetAtGrow(3, "创业板");
    EXPECT_EQ(names.GetSize(), 4);
    EXPECT_TRUE(names[2].IsEmpty());
    EXPECT_EQ(names[3], "创业板");
    CStringArray copy;
    // The copy must own its elements, because the source is emptied before the copy is read.
    copy.Copy(names);
    names.RemoveAll();
    EXPECT_EQ(copy.GetSize(), 4);
    EXPECT_EQ(copy[0], "上证指数");

    int x = 1, y = 2;
    CTypedPtrArray<CPtrArray, int*> ptrs;
    ptrs.Add(&x);
    ptrs.Add(&y);
    EXPECT_EQ(*ptrs[1], 2);
    int total = 0;
    for (void* p : static_cast<CPtrArray&>(ptrs)) total += *static_cast<int*>(p);
    EXPECT_EQ(total, 3);
}

// ---- CList ----

TEST(CList, PositionsSurviveRemovalOfOtherNodes) {
    CList<int, int> list;
    const POSITION p1 = list.AddTail(1);
    const POSITION p2 = list.AddTail(2);
    const POSITION p3 = list.AddTail(3);
    list.AddHead(0);
    // The list is 0, 1, 2, 3 here. Removing 1 and then the head leaves 2 and 3, and p2 and p3 must
    // still refer to them; p1 may no longer be used.
    list.RemoveAt(p1);
    list.RemoveHead();
    EXPECT_EQ(list.GetAt(p2), 2);
    EXPECT_EQ(list.GetAt(p3), 3);
    list.InsertBefore(p3, 25);
    list.InsertAfter(p3, 4);
    EXPECT_EQ(ListItems(list), (std::vector<int>{2, 25, 3, 4}));

    // The usual removal while walking: remember the position, step, then remove.
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const POSITION current = pos;
        // GetNext has already moved pos to the following node, so removing current does not pull
        // the node out from under the walk. 25 and 3 go.
        if (list.GetNext(pos) % 2 == 1) list.RemoveAt(current);
    }
    EXPECT_EQ(ListItems(list), (std::vector<int>{2, 4}));
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(CList, EndsAndSearches) {
    CList<int, int> list;
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_THROW(list.GetHead(), std::out_of_range);
    list.InsertBefore(nullptr, 2);  // null: at the head
    list.InsertAfter(nullptr, 3);   // null: at the tail
    list.AddHead(1);
    list.AddTail(2);
    EXPECT_EQ(ListItems(list), (std::vector<int>{1, 2, 3, 2}));
    EXPECT_EQ(list.GetHead(), 1);
    EXPECT_EQ(list.GetTail(), 2);

    const POSITION first2 = list.Find(2);
    // The search begins after the given position, so it skips first2 and finds the second 2 at
    // index 3.
    EXPECT_EQ(list.Find(2, first2), list.FindIndex(3));
    EXPECT_EQ(list.Find(9), nullptr);
    EXPECT_EQ(list.FindIndex(4), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);

    POSITION back = list.GetTailPosition();
    std::vector<int> reversed;
    while (back) reversed.push_back(list.GetPrev(back));
    EXPECT_EQ(reversed, (std::vector<int>{2, 3, 2, 1}));

    list.SetAt(first2, 20);
    EXPECT_EQ(list.RemoveTail(), 2);
    EXPECT_EQ(list.RemoveHead(), 1);
    EXPECT_EQ(ListItems(list), (std::vector<int>{20, 3}));
    // Only the nodes present at the start are copied. Walking on into the newly added ones would
    // never end.
    list.AddTail(&list);
    EXPECT_EQ(ListItems(list), (std::vector<int>{20, 3, 20, 3}));
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetTailPosition(), nullptr);
}

TEST(CList, StringAndTypedLists) {
    CStringList names;
    names.AddTail("乗|");
    names.AddTail("股票");
    EXPECT_NE(names.Find("股票"), nullptr);
    // Find compares whole strings, so the first character of "股票" alone is not a match.
    EXPECT_EQ(names.Find("股"), nullptr);

    Record a{1, 1.5}, b{2, 2.5};
    CTypedPtrList<CPtrList, Record*> records;
    records.AddTail(&a);
    records.AddHead(&b);
    POSITION pos = records.GetHeadPosition();
    EXPECT_EQ(records.GetNext(pos)->id, 2);
    EXPECT_EQ(records.GetNext(pos)->id, 1);
    EXPECT_EQ(pos, nullptr);
    // The list holds pointers only: removal hands back the address, and the record itself stays
    // with the test.
    EXPECT_EQ(records.RemoveTail(), &a);
}

// ---- CMap ----

TEST(CMap, GetNextAssocVisitsEveryEntryOnce) {
    CMap<LONG, LONG, Record, Record&> map;
    map.InitHashTable(1001);
    // operator[] creates a missing entry, which is what fills the map here.
    for (LONG id = 0; id < 5000; ++id) map[id * 7].id = static_cast<int>(id);  // grows well past the table
    EXPECT_EQ(map.GetCount(), 5000);

    std::set<LONG> seen;
    POSITION pos = map.GetStartPosition();
    while (pos) {
        LONG key;
        Record value;
        map.GetNextAssoc(pos, key, value);
        EXPECT_EQ(value.id * 7, key);
        // insert reports false for a key already in the set, so an entry visited twice fails here.
        EXPECT_TRUE(seen.insert(key).second);
    }
    EXPECT_EQ(seen.size(), 5000u);

    // Removing the entry just visited leaves the walk intact.
    size_t visited = 0;
    for (pos = map.GetStartPosition(); pos;) {
        LONG key;
        Record value;
        map.GetNextAssoc(pos, key, value);
        ++visited;
        // 7 is odd, so id * 7 is even exactly when id is even. That removes 2500 of the 5000
        // entries.
        if (key % 2 == 0) map.RemoveKey(key);
    }
    EXPECT_EQ(visited, 5000u);
    EXPECT_EQ(map.GetCount(), 2500);
}

TEST(CMap, LookupSetAtAndRemove) {
    CMap<void*, void*, UINT, UINT> types;
    int a = 0, b = 0;
    EXPECT_EQ(types.GetStartPosition(), nullptr);
    UINT v = 99;
    EXPECT_FALSE(types.Lookup(&a, v));
    // A failed lookup leaves the output variable untouched.
    EXPECT_EQ(v, 99u);
    types.SetAt(&a, 1);
    types[&b] = 2;
    types.SetAt(&a, 3);  // replaces
    EXPECT_EQ(types.GetCount(), 2);
    EXPECT_TRUE(types.Lookup(&a, v));
    EXPECT_EQ(v, 3u);
    EXPECT_EQ(types[&b], 2u);
    EXPECT_TRUE(types.RemoveKey(&a));
    EXPECT_FALSE(types.RemoveKey(&a));
    EXPECT_FALSE(types.Lookup(&a, v));
    EXPECT_EQ(types.PLookup(&b)->value, 2u);
    // Absence is tested with PLookup because operator[] would create the entry, as types[&b] = 2
    // does above.
    EXPECT_EQ(types.PLookup(&a), nullptr);
    types.RemoveAll();
    EXPECT_TRUE(types.IsEmpty());
    EXPECT_EQ(types.PGetFirstAssoc(), nullptr);
}

TEST(CMap, StringKeyMaps) {
    CMapStringToString names;
    names.SetAt("SH600000", "浦发银行");
    names["SZ000001"] = "平安银行";
    names.SetAt("乗", "trail 5C");
    CString value;
    EXPECT_TRUE(names.Lookup("SH600000", value));
    EXPECT_EQ(value, "浦发银行");
    EXPECT_FALSE(names.Lookup("sh600000", value)) << "keys are case-sensitive";
    EXPECT_TRUE(names.Lookup(CString("乗"), value));
    EXPECT_EQ(value, "trail 5C");

    std::map<std::string, std::string> all;
    // The walk has no promised order, so the entries are gathered in a std::map and checked by
    // key.
    for (POSITION pos = names.GetStartPosition(); pos;) {
        CString k, v;
        names.GetNextAssoc(pos, k, v);
        all[k.ToStdString()] = v.ToStdString();
    }
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(all["SZ000001"], std::string("平安银行"));

    // InitHashTable on a filled map keeps the entries.
    names.InitHashTable(97);
    EXPECT_EQ(names.GetHashTableSize(), 97u);
    EXPECT_TRUE(names.Lookup("SZ000001", value));

    CMapStringToPtr ptrs;
    int x = 5;
    ptrs.SetAt("x", &x);
    void* p = nullptr;
    EXPECT_TRUE(ptrs.Lookup("x", p));
    EXPECT_EQ(p, &x);
    EXPECT_TRUE(ptrs.RemoveKey("x"));
    EXPECT_TRUE(ptrs.IsEmpty());
}

TEST(CMap, TypedPointerMap) {
    Record r{42, 0};
    CTypedPtrMap<CMapPtrToPtr, HWND, Record*> byWindow;
    // The number serves only as a key; nothing is read through the handle here.
    HWND h = reinterpret_cast<HWND>(static_cast<intptr_t>(0x1234));
    byWindow.SetAt(h, &r);
    Record* found = nullptr;
    EXPECT_TRUE(byWindow.Lookup(h, found));
    EXPECT_EQ(found->id, 42);
    POSITION pos = byWindow.GetStartPosition();
    // Starts as null so that the comparison with h proves GetNextAssoc wrote the key.
    HWND key = nullptr;
    byWindow.GetNextAssoc(pos, key, found);
    EXPECT_EQ(key, h);
    EXPECT_EQ(pos, nullptr);
}
