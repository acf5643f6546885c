/*
 * Fills a scheme document with generated tasks, projects, send entries and configs through the
 * document's own Add methods. FillScheme draws the counts and values, FillWindows fills the window
 * slots that tasks and configs have in common, and FillText writes the fixed-size text fields of
 * the channels. One generator is passed through by reference, so a draw added in the middle
 * changes what the same seed gives from there on.
 */
#pragma once
// Monitor-scheme documents made by a RecordGenerator, every field set, for their round trips.

#include "model/MonitorScheme.h"
#include "tests/support/RecordGenerator.h"

#include <cstring>

namespace modeltest {

// Draws at most N - 1 bytes, so the zeroing leaves a terminator behind the text: a 32-byte field
// takes up to 31 bytes.
template <std::size_t N>
void FillText(testsupport::RecordGenerator& g, char (&field)[N])
{
    const std::string text = g.Text(N - 1);
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size());
}

inline void FillWindows(testsupport::RecordGenerator& g, XMLWindowSlots& task, bool titles)
{
    if (g.Chance(10)) {
        task.SetWindowCount(70);  // refused: the count is kept with no windows
        task.windows = 70;
        // Must return before the loop below, which would otherwise go through 70 windows that were
        // not created.
        return;
    }
    task.SetWindowCount(int(g.Between(0, 5)));
    for (int i = 0; i < task.windows; ++i) {
        for (int n = int(g.Between(0, 2)); n > 0; --n) {
            XMLChannel* c = task.window[i]->AddChannel(std::uint32_t(g.Unsigned()), g.AnyInt(),
                                                        std::uint32_t(g.Unsigned()), std::uint32_t(g.Unsigned()),
                                                        g.AnyInt());
            FillText(g, c->deviceId);
            // -1 stands for a channel without a number, so that case is mixed in with ordinary
            // values.
            c->no = g.Chance(30) ? -1 : g.AnyInt();
            if (titles)
                FillText(g, c->chlTitle);
        }
    }
}

// A plan, VMS or monitor-state document.
inline void FillScheme(testsupport::RecordGenerator& g, XMLMonitorScheme& doc)
{
    doc.m_nTaskIdCreator = g.Unsigned();
    doc.m_nProjectIdCreator = g.Unsigned();
    doc.m_nSendIdCreator = g.Unsigned();
    doc.m_nConfigIdCreator = g.Unsigned();
    for (int n = int(g.Between(0, 3)); n > 0; --n)
        FillWindows(g, *doc.AddTask(g.Text(63).c_str(), 0), true);
    for (int n = int(g.Between(0, 2)); n > 0; --n) {
        XMLProject* p = doc.AddProject(g.Text(63).c_str());
        for (int r = int(g.Between(0, 3)); r > 0; --r)
            p->AddITask(g.Unsigned(), std::uint32_t(g.Unsigned()), std::uint32_t(g.Unsigned()));
    }
    for (int n = int(g.Between(0, 2)); n > 0; --n) {
        XMLSend* s = doc.AddSend(g.Text(63).c_str(), g.AnyInt(), g.AnyInt(), g.AnyInt(), g.AnyInt());
        for (int r = int(g.Between(0, 2)); r > 0; --r)
            s->AddServer(g.Text(31).c_str(), g.Unsigned(), g.AnyInt());
    }
    for (int n = int(g.Between(0, 2)); n > 0; --n) {
        XMLConfig* c = doc.AddConfig(g.Text(63).c_str(), 0, 0, g.AnyInt(), g.AnyInt(), g.AnyInt());
        FillWindows(g, *c, false);
    }
}

}  // namespace modeltest
