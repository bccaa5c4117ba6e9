/*
 * Implements the MFC container interface as templates, plus typed wrappers that cast the elements
 * of the pointer containers. CArray checks element access in Check; CList links new nodes in
 * InsertNode and removes single ones in Unlink; CMap looks entries up with Find and adds them with
 * Insert. Failed checks end in ThrowCollectionIndex. A POSITION is the bare address of a node or
 * entry, so it must be used only with the container that gave it, and while that element exists.
 * Nothing here locks, so threads that share a container must take turns.
 */
#pragma once
// The MFC collection classes: CArray, CList and CMap with their typed variants.
//
// CArray keeps its elements in a std::vector (contiguous, GetData() usable as a C array).
// CList is a doubly linked list of nodes; a POSITION is a node, and stays valid until that
// node itself is removed, whatever happens to the others. CMap is a chained hash table;
// GetNextAssoc visits every entry once, and removing the entry just visited is safe
// because the position has already moved on. A map grows its table as it fills, so the
// visiting order is unspecified (as it was, in practice, for code written against MFC).
//
// An index out of range throws std::out_of_range where MFC threw an invalid-argument
// exception, rather than touching memory outside the array.

#include "platform/core/CString.h"
#include "platform/core/Object.h"
#include "platform/core/WinDef.h"

#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// An opaque iteration handle of CList and CMap; null means "no more".
struct MkPositionTag;
using POSITION = MkPositionTag*;
// Differs from null, and the methods here test for null only, so it must not be passed to them as
// a position.
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<intptr_t>(-1)))

namespace platform {
// Being noreturn, it lets guards such as Check and NodeOrThrow go straight on to the valid case.
[[noreturn]] void ThrowCollectionIndex();
}  // namespace platform

// ======================================================================== CArray

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    // Gives -1 for an empty array, so a loop up to and including it runs zero times.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }

    // New elements are value-initialised (zero for plain types). nGrowBy is the growth step
    // hint of MFC; the vector's own growth is used.
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1) {
        if (nGrowBy > 0) m_nGrowBy = nGrowBy;
        // A negative size empties the array instead of throwing. Shrinking destroys the elements
        // at the end, but objects that pointer elements refer to are not deleted.
        m_data.resize(nNewSize > 0 ? static_cast<size_t>(nNewSize) : 0);
    }
    // This may move the elements, so pointers from GetData() must be fetched again afterwards.
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { m_data.clear(); }

    const TYPE& GetAt(INT_PTR i) const { return m_data[Check(i)]; }
    // The reference is good only until the array next changes size, since growth can move the
    // elements.
    TYPE& GetAt(INT_PTR i) { return m_data[Check(i)]; }
    void SetAt(INT_PTR i, ARG_TYPE newElement) { m_data[Check(i)] = newElement; }
    TYPE& ElementAt(INT_PTR i) { return m_data[Check(i)]; }
    const TYPE& ElementAt(INT_PTR i) const { return m_data[Check(i)]; }
    const TYPE& operator[](INT_PTR i) const { return GetAt(i); }
    TYPE& operator[](INT_PTR i) { return GetAt(i); }

    // Null for an empty array even when capacity is still held, so callers can test the pointer.
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

    // Sets element i, growing the array (with value-initialised elements) to reach it.
    void SetAtGrow(INT_PTR i, ARG_TYPE newElement) {
        if (i < 0) platform::ThrowCollectionIndex();
        if (static_cast<size_t>(i) >= m_data.size()) {
            TYPE copy = newElement;  // newElement may refer into the array
            // With 2 elements and i = 5 the size becomes 6: elements 2 to 4 are value-initialised
            // and element 5 takes the copy.
            m_data.resize(static_cast<size_t>(i) + 1);
            m_data[static_cast<size_t>(i)] = std::move(copy);
            return;
        }
        m_data[static_cast<size_t>(i)] = newElement;
    }
    INT_PTR Add(ARG_TYPE newElement) {
        // push_back accepts a reference into its own vector, so no copy is needed first, unlike in
        // SetAtGrow.
        m_data.push_back(newElement);
        return GetSize() - 1;
    }
    // Returns the index of the first appended element.
    INT_PTR Append(const CArray& src) {
        const INT_PTR old = GetSize();
        // vector::insert must not be given iterators into the same vector, so appending to itself
        // goes element by element. The count n is fixed before the loop, which would otherwise
        // chase its own additions: 1, 2 becomes 1, 2, 1, 2.
        if (&src == this) {
            m_data.reserve(m_data.size() * 2);
            for (size_t k = 0, n = m_data.size(); k < n; ++k) m_data.push_back(m_data[k]);
        } else {
            m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
        }
        return old;
    }
    void Copy(const CArray& src) {
        if (&src != this) m_data = src.m_data;
    }

    // Inserts nCount copies at nIndex; an index past the end first grows the array to it.
    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1) {
        if (nIndex < 0 || nCount <= 0) {
            // Inserting zero copies does nothing, while a negative index or count throws.
            if (nIndex < 0 || nCount < 0) platform::ThrowCollectionIndex();
            return;
        }
        TYPE copy = newElement;  // newElement may refer into the array
        // With 2 elements and nIndex 4 the array first grows to 4, then the copies follow from
        // index 4. The resize comes before begin() is taken because it may move the elements.
        if (static_cast<size_t>(nIndex) >= m_data.size()) m_data.resize(static_cast<size_t>(nIndex));
        m_data.insert(m_data.begin() + nIndex, static_cast<size_t>(nCount), copy);
    }
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray) {
        if (!pNewArray || nStartIndex < 0) platform::ThrowCollectionIndex();
        // An empty source returns before the growth step, so an index past the end does not
        // lengthen the array in that case.
        if (pNewArray->m_data.empty()) return;
        const std::vector<TYPE> items = pNewArray->m_data;  // the source may be this array
        if (static_cast<size_t>(nStartIndex) > m_data.size()) m_data.resize(static_cast<size_t>(nStartIndex));
        m_data.insert(m_data.begin() + nStartIndex, items.begin(), items.end());
    }
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1) {
        // The whole range is checked before anything is erased. With 5 elements, (3, 2) passes
        // because 3 + 2 = 5, and (4, 2) throws. A count of 0 is accepted even at the end.
        if (nIndex < 0 || nCount < 0 || nIndex + nCount > GetSize()) platform::ThrowCollectionIndex();
        m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
    }

    // Range-for over the elements.
    TYPE* begin() { return m_data.data(); }
    // begin() and end() are plain pointers, so the array must not change size inside a range-for
    // over it.
    TYPE* end() { return m_data.data() + m_data.size(); }
    const TYPE* begin() const { return m_data.data(); }
    const TYPE* end() const { return m_data.data() + m_data.size(); }

private:
    // Hands back the index as size_t for direct use as a subscript; an index equal to the size is
    // already out of range.
    size_t Check(INT_PTR i) const {
        if (i < 0 || static_cast<size_t>(i) >= m_data.size()) platform::ThrowCollectionIndex();
        return static_cast<size_t>(i);
    }

    std::vector<TYPE> m_data;
    INT_PTR m_nGrowBy = 0;
};

// The pointer arrays do not own what they point to: removing an element or destroying the array
// frees only the pointers.
class CPtrArray : public CArray<void*, void*> {};
class CObArray : public CArray<CObject*, CObject*> {};
class CByteArray : public CArray<BYTE, BYTE> {};
class CWordArray : public CArray<WORD, WORD> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CStringArray : public CArray<CString, const CString&> {};

// Typed view of a CPtrArray or CObArray.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
public:
    // The typed methods hide the base ones and are not virtual, so calls through a BASE_CLASS
    // reference use the untyped versions. Members not redeclared here, such as GetData(), still
    // give the base element type.
    TYPE GetAt(INT_PTR i) const { return static_cast<TYPE>(BASE_CLASS::GetAt(i)); }
    // Views the stored pointer in place as TYPE, so assigning through the result changes the
    // array. No address adjustment takes place, unlike the static_cast in GetAt, so in a CObArray
    // the CObject part must lie at the start of the pointed-to class.
    TYPE& ElementAt(INT_PTR i) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(i)); }
    void SetAt(INT_PTR i, TYPE ptr) { BASE_CLASS::SetAt(i, ptr); }
    void SetAtGrow(INT_PTR i, TYPE ptr) { BASE_CLASS::SetAtGrow(i, ptr); }
    INT_PTR Add(TYPE ptr) { return BASE_CLASS::Add(ptr); }
    void InsertAt(INT_PTR i, TYPE ptr, INT_PTR nCount = 1) { BASE_CLASS::InsertAt(i, ptr, nCount); }
    TYPE operator[](INT_PTR i) const { return GetAt(i); }
    // Chosen for non-const arrays, which is what makes a[i] = p store into the array.
    TYPE& operator[](INT_PTR i) { return ElementAt(i); }
};

// ======================================================================== CList

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
    struct CNode {
        // InsertNode initialises the node by position, so these three members must keep their
        // order.
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    // The block size is accepted and ignored; each node is allocated separately.
    explicit CList(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
    // Frees the nodes only; objects that pointer elements refer to remain the caller's to delete.
    ~CList() override { RemoveAll(); }
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    TYPE& GetHead() { return NodeOrThrow(m_pHead)->data; }
    const TYPE& GetHead() const { return NodeOrThrow(m_pHead)->data; }
    TYPE& GetTail() { return NodeOrThrow(m_pTail)->data; }
    const TYPE& GetTail() const { return NodeOrThrow(m_pTail)->data; }

    TYPE RemoveHead() {
        CNode* node = NodeOrThrow(m_pHead);
        // The value is moved out first because Unlink deletes the node. An empty list has already
        // thrown by then.
        TYPE value = std::move(node->data);
        Unlink(node);
        return value;
    }
    TYPE RemoveTail() {
        CNode* node = NodeOrThrow(m_pTail);
        TYPE value = std::move(node->data);
        Unlink(node);
        return value;
    }

    // A null prev tells InsertNode that the new node becomes the head; AddTail passes a null next
    // in the same way.
    POSITION AddHead(ARG_TYPE newElement) { return InsertNode(nullptr, m_pHead, newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertNode(m_pTail, nullptr, newElement); }
    void AddHead(const CList* pNewList) {
        if (!pNewList) return;
        // Walk backwards so the order is kept; a list added to itself copies its old content.
        const INT_PTR n = pNewList->m_nCount;
        CNode* node = pNewList->m_pTail;
        // Adding 3, 4 to the head of 1, 2 puts in 4, then 3, giving 3, 4, 1, 2. When a list is
        // added to itself, the old head's pPrev soon leads to the new nodes, so the count n ends
        // the walk.
        for (INT_PTR k = 0; k < n && node; ++k, node = node->pPrev) AddHead(node->data);
    }
    void AddTail(const CList* pNewList) {
        if (!pNewList) return;
        // Taken before the loop because AddTail raises m_nCount when the list is added to itself;
        // the walk would then never reach an end.
        const INT_PTR n = pNewList->m_nCount;
        CNode* node = pNewList->m_pHead;
        for (INT_PTR k = 0; k < n && node; ++k, node = node->pNext) AddTail(node->data);
    }
    void RemoveAll() {
        for (CNode* node = m_pHead; node;) {
            // The link must be read before the node is deleted.
            CNode* next = node->pNext;
            delete node;
            node = next;
        }
        m_pHead = m_pTail = nullptr;
        m_nCount = 0;
    }

    POSITION GetHeadPosition() const { return ToPos(m_pHead); }
    POSITION GetTailPosition() const { return ToPos(m_pTail); }
    // Returns the element at rPosition and moves rPosition to the next (null after the tail).
    TYPE& GetNext(POSITION& rPosition) {
        CNode* node = NodeOrThrow(FromPos(rPosition));
        // The position moves on before the element is handed out, so a caller that kept the old
        // position may remove that element and continue.
        rPosition = ToPos(node->pNext);
        return node->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const {
        CNode* node = NodeOrThrow(FromPos(rPosition));
        rPosition = ToPos(node->pNext);
        return node->data;
    }
    // The mirror of GetNext: rPosition becomes null after the head has been returned.
    TYPE& GetPrev(POSITION& rPosition) {
        CNode* node = NodeOrThrow(FromPos(rPosition));
        rPosition = ToPos(node->pPrev);
        return node->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const {
        CNode* node = NodeOrThrow(FromPos(rPosition));
        rPosition = ToPos(node->pPrev);
        return node->data;
    }
    TYPE& GetAt(POSITION position) { return NodeOrThrow(FromPos(position))->data; }
    const TYPE& GetAt(POSITION position) const { return NodeOrThrow(FromPos(position))->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { NodeOrThrow(FromPos(pos))->data = newElement; }
    // The position is dead after this call, so step to the neighbour first when removing during a
    // walk.
    void RemoveAt(POSITION position) { Unlink(NodeOrThrow(FromPos(position))); }

    // A null position inserts at the head (InsertBefore) or the tail (InsertAfter).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
        CNode* at = FromPos(position);
        if (!at) return AddHead(newElement);
        // When at is the head its pPrev is null, and InsertNode then makes the new node the head.
        return InsertNode(at->pPrev, at, newElement);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
        CNode* at = FromPos(position);
        if (!at) return AddTail(newElement);
        return InsertNode(at, at->pNext, newElement);
    }

    // First element equal to searchValue after startAfter (from the head when null).
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
        // The search begins behind startAfter, so passing the last match finds the next one and
        // repeated calls visit each match once.
        CNode* node = startAfter ? FromPos(startAfter)->pNext : m_pHead;
        for (; node; node = node->pNext)
            if (node->data == searchValue) return ToPos(node);
        return nullptr;
    }
    // Position of the zero-based nIndex-th element, null when out of range.
    POSITION FindIndex(INT_PTR nIndex) const {
        // The check also guarantees that the walk below, which takes nIndex steps from the head,
        // cannot run off the end.
        if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
        CNode* node = m_pHead;
        while (nIndex-- > 0) node = node->pNext;
        return ToPos(node);
    }

private:
    static POSITION ToPos(CNode* node) { return reinterpret_cast<POSITION>(node); }
    static CNode* FromPos(POSITION pos) { return reinterpret_cast<CNode*>(pos); }
    static CNode* NodeOrThrow(CNode* node) {
        if (!node) platform::ThrowCollectionIndex();
        return node;
    }
    // prev and next must be neighbours, or null at an end of the list. Each assignment below picks
    // either the neighbour's link or the list's own end pointer; with both null the node becomes
    // head and tail at once. The node is built before any link changes, so a copy that throws
    // leaves the list as it was.
    POSITION InsertNode(CNode* prev, CNode* next, ARG_TYPE value) {
        CNode* node = new CNode{next, prev, value};
        (prev ? prev->pNext : m_pHead) = node;
        (next ? next->pPrev : m_pTail) = node;
        ++m_nCount;
        return ToPos(node);
    }
    // Both sides are relinked before the delete because they read the node's links. Removing the
    // only node sets m_pHead and m_pTail to null.
    void Unlink(CNode* node) {
        (node->pPrev ? node->pPrev->pNext : m_pHead) = node->pNext;
        (node->pNext ? node->pNext->pPrev : m_pTail) = node->pPrev;
        delete node;
        --m_nCount;
    }

    // Both end pointers are null exactly when m_nCount is 0.
    CNode* m_pHead = nullptr;
    CNode* m_pTail = nullptr;
    INT_PTR m_nCount = 0;
};

class CPtrList : public CList<void*, void*> {
public:
    using CList::CList;
};
class CObList : public CList<CObject*, CObject*> {
public:
    using CList::CList;
};
class CStringList : public CList<CString, const CString&> {
public:
    using CList::CList;
};

// Typed view of a CPtrList or CObList.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
public:
    using BASE_CLASS::BASE_CLASS;
    // The forms that return a reference view the list's own slot as TYPE, so the caller can assign
    // through them; the const forms convert a copy of the pointer. As in CTypedPtrArray, the
    // reference forms make no address adjustment.
    TYPE& GetHead() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetHead()); }
    TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
    TYPE& GetTail() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetTail()); }
    TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
    TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
    TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
    // Declaring this name hides the base overload that adds a whole list; that one must be called
    // with the base class named.
    POSITION AddHead(TYPE p) { return BASE_CLASS::AddHead(p); }
    POSITION AddTail(TYPE p) { return BASE_CLASS::AddTail(p); }
    TYPE& GetNext(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetNext(rPosition)); }
    TYPE GetNext(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetNext(rPosition)); }
    TYPE& GetPrev(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetPrev(rPosition)); }
    TYPE GetPrev(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(rPosition)); }
    TYPE& GetAt(POSITION position) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetAt(position)); }
    TYPE GetAt(POSITION position) const { return static_cast<TYPE>(BASE_CLASS::GetAt(position)); }
    void SetAt(POSITION pos, TYPE p) { BASE_CLASS::SetAt(pos, p); }
    POSITION InsertBefore(POSITION pos, TYPE p) { return BASE_CLASS::InsertBefore(pos, p); }
    POSITION InsertAfter(POSITION pos, TYPE p) { return BASE_CLASS::InsertAfter(pos, p); }
};

// ======================================================================== CMap

// The hash of a map key. Integers, enums and pointers hash by value; CString and character
// pointers by their text. Other key types specialise this template, as with MFC.
template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key) {
    using K = std::remove_cv_t<std::remove_reference_t<ARG_KEY>>;
    // K has no reference or const, so CString and const CString& take the same branch.
    if constexpr (std::is_same_v<K, CString>) {
        return static_cast<UINT>(std::hash<std::string_view>{}(key.View()));
    } else if constexpr (std::is_same_v<K, const char*> || std::is_same_v<K, char*>) {
        // A null pointer hashes like empty text, since a string_view must not be built from null.
        return static_cast<UINT>(
            std::hash<std::string_view>{}(key ? std::string_view(key) : std::string_view()));
    } else if constexpr (std::is_pointer_v<K>) {
        // The low four bits go first because alignment often leaves them equal: 0x1000 and 0x1010
        // become 0x100 and 0x101. Pointers that differ only in those bits share a hash, which
        // costs time but not correctness, as Find also compares the keys.
        const uint64_t v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)) >> 4;
        return static_cast<UINT>((v * 0x9E3779B97F4A7C15ull) >> 32);
    } else {
        static_assert(std::is_integral_v<K> || std::is_enum_v<K>, "specialise HashKey for this key type");
        const uint64_t v = static_cast<uint64_t>(key);
        // Multiplying and keeping the upper half spreads neighbouring values: key 1 gives
        // 0x9E3779B9 and key 2 gives 0x3C6EF372. Key 0 gives 0.
        return static_cast<UINT>((v * 0x9E3779B97F4A7C15ull) >> 32);
    }
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
public:
    // The entry as PLookup and PGetFirstAssoc give it.
    class CPair {
    public:
        // Constant because the entry's bucket depends on the key; a changed key could no longer be
        // found.
        const KEY key;
        VALUE value;

    protected:
        explicit CPair(ARG_KEY keyval) : key(keyval), value() {}
    };

private:
    // Entries are created only as CAssoc and shown to callers as CPair, and PGetNextAssoc relies
    // on this when it casts back. Its argument must therefore be a pair the map handed out, not a
    // copy.
    class CAssoc : public CPair {
    public:
        CAssoc(ARG_KEY keyval, UINT hash) : CPair(keyval), nHashValue(hash) {}
        CAssoc* pNext = nullptr;
        // The full hash is kept so that Rehash need not hash keys again and Find can pass over
        // most unequal entries without comparing keys.
        UINT nHashValue;
    };

public:
    explicit CMap(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
    ~CMap() override { RemoveAll(); }
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }
    UINT GetHashTableSize() const { return static_cast<UINT>(m_table.size()); }

    // Sets the number of buckets (existing entries are redistributed).
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) {
        (void)bAllocNow;
        // A size of 0 becomes 17, since the bucket index is a remainder by this number. The table
        // is allocated at once whatever bAllocNow says.
        Rehash(hashSize ? hashSize : 17);
    }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
        const CAssoc* a = Find(key, HashKey<ARG_KEY>(key));
        // When the key is missing, rValue keeps the value it had.
        if (!a) return FALSE;
        rValue = a->value;
        return TRUE;
    }
    // Finds the stored key equal to key.
    BOOL LookupKey(ARG_KEY key, KEY& rKey) const {
        const CAssoc* a = Find(key, HashKey<ARG_KEY>(key));
        if (!a) return FALSE;
        rKey = a->key;
        return TRUE;
    }
    // The pointer stays good until that entry is removed, even if the table grows, because Rehash
    // relinks entries without moving them.
    const CPair* PLookup(ARG_KEY key) const { return Find(key, HashKey<ARG_KEY>(key)); }
    CPair* PLookup(ARG_KEY key) { return Find(key, HashKey<ARG_KEY>(key)); }

    // The value stored under key, added (value-initialised) when missing.
    VALUE& operator[](ARG_KEY key) {
        const UINT hash = HashKey<ARG_KEY>(key);
        if (CAssoc* a = Find(key, hash)) return a->value;
        // Even a plain read through operator[] adds a missing key; use Lookup or PLookup to test
        // for one. The hash already computed is passed on to avoid hashing twice.
        return Insert(key, hash)->value;
    }
    // An existing entry keeps its stored key and only its value is replaced.
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }

    BOOL RemoveKey(ARG_KEY key) {
        // Without buckets the remainder below would divide by zero.
        if (m_table.empty()) return FALSE;
        const UINT hash = HashKey<ARG_KEY>(key);
        // link is the address of the pointer that leads to the current entry, either the bucket
        // head or the previous entry's pNext, so removing the first entry needs no special case.
        CAssoc** link = &m_table[hash % m_table.size()];
        for (CAssoc* a = *link; a; link = &a->pNext, a = a->pNext) {
            if (a->nHashValue == hash && a->key == key) {
                *link = a->pNext;
                delete a;
                --m_nCount;
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll() {
        // The bucket is taken by reference so that it can be set to null below. The table keeps
        // its size for later use, and objects that pointer values refer to are not deleted.
        for (CAssoc*& head : m_table) {
            for (CAssoc* a = head; a;) {
                CAssoc* next = a->pNext;
                delete a;
                a = next;
            }
            head = nullptr;
        }
        m_nCount = 0;
    }

    // Iteration: null when the map is empty.
    POSITION GetStartPosition() const { return reinterpret_cast<POSITION>(First()); }
    // Returns the entry at rNextPosition and moves rNextPosition to the next one (null at the end).
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
        const CAssoc* a = reinterpret_cast<const CAssoc*>(rNextPosition);
        if (!a) platform::ThrowCollectionIndex();
        rKey = a->key;
        rValue = a->value;
        // Keys must not be added between calls: an insertion can rehash the table, and the walk
        // might then skip entries or meet them twice.
        rNextPosition = reinterpret_cast<POSITION>(Next(a));
    }
    const CPair* PGetFirstAssoc() const { return First(); }
    CPair* PGetFirstAssoc() { return First(); }
    // Works from the pair itself, which must be non-null and still in the map. Fetch the next pair
    // before removing the current one, unlike with GetNextAssoc.
    const CPair* PGetNextAssoc(const CPair* pAssoc) const { return Next(static_cast<const CAssoc*>(pAssoc)); }
    CPair* PGetNextAssoc(const CPair* pAssoc) { return Next(static_cast<const CAssoc*>(pAssoc)); }

private:
    CAssoc* Find(ARG_KEY key, UINT hash) const {
        // The table stays empty until the first insertion or InitHashTable.
        if (m_table.empty()) return nullptr;
        for (CAssoc* a = m_table[hash % m_table.size()]; a; a = a->pNext)
            if (a->nHashValue == hash && a->key == key) return a;
        return nullptr;
    }
    // Does not look for an equal key, so the caller must have done so; operator[] calls Find
    // first.
    CAssoc* Insert(ARG_KEY key, UINT hash) {
        // The table grows once it holds two entries per bucket on average: with 17 buckets, the
        // 35th entry makes it 17 * 4 + 1 = 69. This happens before the bucket is chosen, since
        // both the table and the remainder change.
        if (m_table.empty())
            Rehash(17);
        else if (static_cast<size_t>(m_nCount) >= m_table.size() * 2)
            Rehash(static_cast<UINT>(m_table.size() * 4 + 1));
        CAssoc* a = new CAssoc(key, hash);
        CAssoc*& head = m_table[hash % m_table.size()];
        a->pNext = head;
        head = a;
        ++m_nCount;
        return a;
    }
    // buckets must not be 0. The new table is the only allocation and comes first, so if it throws
    // the map is unchanged. Entries are relinked by their stored hash.
    void Rehash(UINT buckets) {
        std::vector<CAssoc*> table(buckets, nullptr);
        for (CAssoc* head : m_table) {
            for (CAssoc* a = head; a;) {
                // Saved before pNext is redirected into the new chain, which would lose the rest
                // of the old one.
                CAssoc* next = a->pNext;
                CAssoc*& slot = table[a->nHashValue % buckets];
                a->pNext = slot;
                slot = a;
                a = next;
            }
        }
        // The old bucket array now belongs to the local variable and is freed on return.
        m_table.swap(table);
    }
    CAssoc* First() const {
        for (CAssoc* head : m_table)
            if (head) return head;
        return nullptr;
    }
    CAssoc* Next(const CAssoc* a) const {
        if (a->pNext) return a->pNext;
        // At the end of a chain, the entry's bucket is worked out again from its hash and the scan
        // starts behind it: with 17 buckets, hash 20 lies in bucket 3, so the scan starts at 4.
        for (size_t b = a->nHashValue % m_table.size() + 1; b < m_table.size(); ++b)
            if (m_table[b]) return m_table[b];
        return nullptr;
    }

    // Each slot heads a chain of entries owned by the map, and new entries go to the front.
    std::vector<CAssoc*> m_table;
    INT_PTR m_nCount = 0;
};

// Keys are stored as CString but passed as LPCTSTR, and hashes are computed from the passed type
// both when adding and when looking up, so the two agree.
class CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*> {
public:
    using CMap::CMap;
};
class CMapStringToOb : public CMap<CString, LPCTSTR, CObject*, CObject*> {
public:
    using CMap::CMap;
};
class CMapStringToString : public CMap<CString, LPCTSTR, CString, LPCTSTR> {
public:
    using CMap::CMap;
};
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
public:
    using CMap::CMap;
};
class CMapWordToOb : public CMap<WORD, WORD, CObject*, CObject*> {
public:
    using CMap::CMap;
};
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
public:
    using CMap::CMap;
};
class CMapPtrToWord : public CMap<void*, void*, WORD, WORD> {
public:
    using CMap::CMap;
};

namespace platform::detail {
// Declared only to let decltype name the key and value types of the CMap that BASE_CLASS derives
// from, which deduction finds through the base pointer; they are never called.
template <class K, class AK, class V, class AV>
K MapKeyOf(const CMap<K, AK, V, AV>*);
template <class K, class AK, class V, class AV>
V MapValueOf(const CMap<K, AK, V, AV>*);
}  // namespace platform::detail

// Typed view of one of the pointer maps.
template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
    using BaseKey = decltype(platform::detail::MapKeyOf(static_cast<const BASE_CLASS*>(nullptr)));
    using BaseValue = decltype(platform::detail::MapValueOf(static_cast<const BASE_CLASS*>(nullptr)));

public:
    using BASE_CLASS::BASE_CLASS;
    BOOL Lookup(KEY key, VALUE& rValue) const {
        // The base lookup needs a variable of its own value type, as a VALUE cannot bind to that
        // reference. The cast follows only on success, so rValue is untouched when the key is
        // missing.
        BaseValue raw{};
        if (!BASE_CLASS::Lookup(key, raw)) return FALSE;
        rValue = static_cast<VALUE>(raw);
        return TRUE;
    }
    // Views the stored value in place as VALUE, so the two types must have the same size and
    // representation. As in the base map, a missing key is added.
    VALUE& operator[](KEY key) { return reinterpret_cast<VALUE&>(BASE_CLASS::operator[](key)); }
    void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
    BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
    void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const {
        BaseKey k{};
        BaseValue v{};
        // Moves rPosition on and throws if it is null, in which case rKey and rValue are left
        // unchanged.
        BASE_CLASS::GetNextAssoc(rPosition, k, v);
        rKey = static_cast<KEY>(k);
        rValue = static_cast<VALUE>(v);
    }
};
