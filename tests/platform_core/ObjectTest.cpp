/*
 * Checks the run-time class information that the CObject macros build: the base-class chain,
 * object size, type tests, checked casts, and creation by class or by name. The test classes use
 * three macro levels, dynamic, dyncreate and serial, so the tests can compare what a class gains
 * with its level. CCircleTestObj hangs directly under CObject, off the CShape chain, and serves as
 * the type that must not match.
 */
#include "platform/core/Object.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class CShape : public CObject {
    DECLARE_DYNAMIC(CShape)
public:
    int m_nSides = 0;
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CSquare : public CShape {
    DECLARE_DYNCREATE(CSquare)
public:
    // The base class starts at 0 sides, so a 4 read back later proves that CreateObject ran this
    // constructor.
    CSquare() { m_nSides = 4; }
};
IMPLEMENT_DYNCREATE(CSquare, CShape)

class CStoredSquare : public CSquare {
    DECLARE_SERIAL(CStoredSquare)
};
IMPLEMENT_SERIAL(CStoredSquare, CSquare, 1)

class CCircleTestObj : public CObject {
    DECLARE_DYNCREATE(CCircleTestObj)
};
IMPLEMENT_DYNCREATE(CCircleTestObj, CObject)

}  // namespace

TEST(CObject, RuntimeClassChain) {
    const CRuntimeClass* square = RUNTIME_CLASS(CSquare);
    EXPECT_STREQ(square->m_lpszClassName, "CSquare");
    EXPECT_EQ(square->m_nObjectSize, static_cast<int>(sizeof(CSquare)));
    EXPECT_EQ(square->m_pBaseClass, RUNTIME_CLASS(CShape));
    EXPECT_EQ(RUNTIME_CLASS(CShape)->m_pBaseClass, RUNTIME_CLASS(CObject));
    EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);
    EXPECT_TRUE(square->IsDerivedFrom(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(RUNTIME_CLASS(CShape)->IsDerivedFrom(square));
    // A null argument gives false, although the chain itself ends in a null base pointer.
    EXPECT_FALSE(square->IsDerivedFrom(nullptr));
}

TEST(CObject, IsKindOfAndDowncasts) {
    CStoredSquare stored;
    CObject* obj = &stored;
    EXPECT_EQ(obj->GetRuntimeClass(), RUNTIME_CLASS(CStoredSquare));
    EXPECT_TRUE(obj->IsKindOf(RUNTIME_CLASS(CSquare)));
    EXPECT_TRUE(obj->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(obj->IsKindOf(RUNTIME_CLASS(CCircleTestObj)));
    // The serial macros make this true; CShape below has only the dynamic ones and gives false.
    EXPECT_TRUE(obj->IsSerializable());

    CShape plain;
    EXPECT_FALSE(plain.IsSerializable());
    EXPECT_EQ(DYNAMIC_DOWNCAST(CShape, obj), &stored);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CCircleTestObj, obj), nullptr);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CShape, static_cast<CObject*>(nullptr)), nullptr);
    EXPECT_EQ(STATIC_DOWNCAST(CSquare, obj)->m_nSides, 4);
}

TEST(CObject, CreationByClassAndByName) {
    std::unique_ptr<CObject> made(RUNTIME_CLASS(CSquare)->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CSquare)));
    EXPECT_EQ(static_cast<CSquare*>(made.get())->m_nSides, 4);

    // Classes without dynamic creation give null.
    EXPECT_EQ(RUNTIME_CLASS(CShape)->CreateObject(), nullptr);

    EXPECT_EQ(CRuntimeClass::FromName("CStoredSquare"), RUNTIME_CLASS(CStoredSquare));
    EXPECT_EQ(CRuntimeClass::FromName("CObject"), RUNTIME_CLASS(CObject));
    EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
    std::unique_ptr<CObject> byName(CRuntimeClass::CreateObject("CCircleTestObj"));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->GetRuntimeClass(), RUNTIME_CLASS(CCircleTestObj));
}

TEST(CObject, VerifyEvaluatesItsExpression) {
    int calls = 0;
    // The increment sits inside the macro: calls must end at exactly 1, so VERIFY may neither drop
    // the expression nor evaluate it twice.
    VERIFY(++calls == 1);
    CSquare square;
    ASSERT_VALID(&square);
    ASSERT_KINDOF(CShape, &square);
    EXPECT_EQ(calls, 1);
}
