#include "model/AddRefAble.h"

// The count starts at 0: the first owner takes its reference with AddRef.
YV_IAddRefAble::YV_IAddRefAble()
    : m_nRef(0)
{
}

YV_IAddRefAble::~YV_IAddRefAble() = default;

int YV_IAddRefAble::AddRef()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return ++m_nRef;
}

int YV_IAddRefAble::Release()
{
    int count;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        count = --m_nRef;
    }
    if (count > 0)
        return count;
    delete this;
    return 0;
}

int YV_IAddRefAble::RefCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_nRef;
}
