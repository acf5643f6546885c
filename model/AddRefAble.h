#pragma once
// Reference-counted base of the organisation nodes, the Tunnel messages and the XML list items.

#include <mutex>

class YV_IAddRefAble {
public:
    YV_IAddRefAble();
    virtual ~YV_IAddRefAble();
    YV_IAddRefAble(const YV_IAddRefAble&) = delete;
    YV_IAddRefAble& operator=(const YV_IAddRefAble&) = delete;

    // Returns the new count.
    virtual int AddRef();
    // Returns the new count while it is positive; otherwise deletes the object and returns 0.
    // A new object starts at 0, so an object never given an AddRef dies on its first Release.
    virtual int Release();

    int RefCount() const;

private:
    int m_nRef;
    mutable std::mutex m_lock;
};
