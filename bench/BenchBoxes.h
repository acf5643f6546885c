#pragma once
// For the benchmarks that make windows of the program: a message box nobody answers would hold
// the run forever, so while a ClosedBoxes lives every box is closed at once (the answer a
// closing gives) and listed on stderr when it goes.

#include "platform/win/Interaction.h"

#include <cstdio>
#include <memory>

namespace bench {

class ClosedBoxes {
public:
    ClosedBoxes()
    {
        auto script = std::make_unique<CInteractionScript>();
        m_script = script.get();
        m_previous = SetInteraction(std::move(script));
    }
    ~ClosedBoxes()
    {
        for (const CInteractionScript::Record& r : m_script->Shown())
            std::fprintf(stderr, "closed a box nobody answered: %s \"%s\"\n", r.className.toUtf8().constData(),
                         r.text.toUtf8().constData());
        SetInteraction(std::move(m_previous));
    }
    ClosedBoxes(const ClosedBoxes&) = delete;
    ClosedBoxes& operator=(const ClosedBoxes&) = delete;

private:
    CInteractionScript* m_script = nullptr;
    std::unique_ptr<IInteractionService> m_previous;
};

}  // namespace bench
