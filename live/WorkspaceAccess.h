#pragma once
// What the workspace's feature files reach through the global context: the context itself, its
// organisation store and logic module (each null while missing) and sending a request.

#include "core/AppContext.h"

namespace workspace_access {

inline CAppContext* Context() { return PeekAppContext(); }

inline COrganizationStore* Store()
{
    CAppContext* context = Context();
    return context ? context->OrganizationStore() : nullptr;
}

inline ILogicMdl* Logic()
{
    CAppContext* context = Context();
    return context ? context->LogicMdl() : nullptr;
}

inline void Send(const LogicCommand& cmd)
{
    if (CAppContext* context = Context())
        context->SendLogicCommand(&cmd);
}

}  // namespace workspace_access
