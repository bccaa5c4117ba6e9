#pragma once
// CObject and run-time class information: the MFC root class, the CRuntimeClass records
// that DECLARE_DYNAMIC/IMPLEMENT_DYNAMIC and friends create, dynamic creation by class
// name, and the ASSERT/VERIFY family.
//
// A CRuntimeClass record is constant-initialised, so RUNTIME_CLASS() and IsKindOf work
// during static initialisation; lookup by name (FromName) sees every class whose
// IMPLEMENT_ macro has run its registration, i.e. after static initialisation.

#include "platform/core/WinDef.h"

#include <cassert>

class CObject;
class CArchive;
class CDumpContext;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                   // 0xFFFF: not serialisable
    CObject* (*m_pfnCreateObject)();  // null: no dynamic creation
    CRuntimeClass* m_pBaseClass;      // null for CObject
    CRuntimeClass* m_pNextClass;      // registry link, owned by the registry

    // A new object of this class, or null when the class has no dynamic creation.
    CObject* CreateObject() const;
    // Whether this class is pBaseClass or derives from it.
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // The registered class of that exact name, or null.
    static CRuntimeClass* FromName(LPCSTR lpszClassName);
    static CObject* CreateObject(LPCSTR lpszClassName);
};

class CObject {
public:
    static CRuntimeClass classCObject;

    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;

    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    BOOL IsSerializable() const;

    // Persistence and diagnostics hooks; the base versions do nothing.
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const {}
    virtual void Dump(CDumpContext& dc) const;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

namespace platform {
// Adds a class to the by-name registry (run by the IMPLEMENT_ macros).
struct RuntimeClassRegistrar {
    explicit RuntimeClassRegistrar(CRuntimeClass* pClass);
};
}  // namespace platform

// pObject when it is of class pClass (or derived), else null.
CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)         \
public:                                     \
    static CRuntimeClass class##class_name; \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define MK_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew) \
    CRuntimeClass class_name::class##class_name = {                             \
        #class_name, static_cast<int>(sizeof(class_name)), (wSchema),           \
        (pfnNew),    RUNTIME_CLASS(base_class_name),       nullptr};            \
    static const ::platform::RuntimeClassRegistrar mk_registrar_##class_name(   \
        &class_name::class##class_name);                                        \
    CRuntimeClass* class_name::GetRuntimeClass() const {                        \
        return RUNTIME_CLASS(class_name);                                       \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    MK_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name) \
    CObject* class_name::CreateObject() {                \
        return new class_name;                           \
    }                                                    \
    MK_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema) \
    CObject* class_name::CreateObject() {                      \
        return new class_name;                                 \
    }                                                          \
    MK_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, (wSchema), class_name::CreateObject)

#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))
#define DYNAMIC_DOWNCAST(class_name, object) \
    (static_cast<class_name*>(AfxDynamicDownCast(RUNTIME_CLASS(class_name), (object))))

// Checks that vanish from release builds, as in MFC; VERIFY still evaluates its expression.
#ifndef ASSERT
#ifdef NDEBUG
#define ASSERT(f) ((void)0)
#else
#define ASSERT(f) assert(f)
#endif
#endif
#ifndef VERIFY
#ifdef NDEBUG
#define VERIFY(f) ((void)(f))
#else
#define VERIFY(f) assert(f)
#endif
#endif
#ifndef ASSERT_VALID
#ifdef NDEBUG
#define ASSERT_VALID(pOb) ((void)0)
#else
#define ASSERT_VALID(pOb) (assert((pOb) != nullptr), (pOb)->AssertValid())
#endif
#endif
#ifndef ASSERT_KINDOF
#define ASSERT_KINDOF(class_name, object) ASSERT((object)->IsKindOf(RUNTIME_CLASS(class_name)))
#endif
