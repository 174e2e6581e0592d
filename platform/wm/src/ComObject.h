// Reference counting and interface lookup for the runtime's objects.
#pragma once

#include "win/WmTypes.h"

#include <atomic>
#include <tuple>

namespace win::wm {

// An object that implements Interfaces...; it frees itself when the last reference is released. Objects are
// made with new and handed out as interface pointers: the reference count, not a C++ owner, ends them.
template <class... Interfaces> class ComObject : public Interfaces... {
public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = FindInterface(iid);
        if (*object == nullptr) {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++References; }
    ULONG Release() override {
        const ULONG left = --References;
        if (left == 0) {
            delete this; // the count owns the object (see above)
        }
        return left;
    }

protected:
    virtual ~ComObject() = default;

    // The interface pointer for iid, or null. Objects whose interfaces derive from others add those.
    virtual void* FindInterface(REFIID iid) {
        void* found = nullptr;
        ((found == nullptr&& iid == Interfaces::Iid ? found = static_cast<Interfaces*>(this) : found), ...);
        if (found == nullptr && iid == IUnknown::Iid) {
            found = static_cast<std::tuple_element_t<0, std::tuple<Interfaces...>>*>(this);
        }
        return found;
    }

private:
    std::atomic<ULONG> References{1};
};

// Hands a new object's first reference to an out pointer.
template <class Interface, class Object> HRESULT HandOut(Object* object, Interface** out) {
    if (out == nullptr) {
        object->Release();
        return E_POINTER;
    }
    *out = object;
    return S_OK;
}

} // namespace win::wm
