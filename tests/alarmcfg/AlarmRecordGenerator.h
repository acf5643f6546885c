/*
 * Builds a random alarm store and checks that its XML form is stable. One generator is passed by
 * reference through each builder, so the order of the draws decides which field gets which value.
 * MakeStore gathers the records in local containers and hands them over in one call;
 * PrintAlarmStore turns a store into text, and ReadsBackAsPrinted parses that text into a second
 * store and prints it again. The comparison is on text, so the records need no equality operator.
 */
#pragma once
// Alarm records made by a RecordGenerator, every field set, for the store's round trips.

#include "alarmcfg/AlarmXmlInOut.h"
#include "model/XmlWriter.h"
#include "tests/support/RecordGenerator.h"

#include <tinyxml.h>

#include <cstring>
#include <string>

namespace alarmtest {

// N comes from the array itself, and N - 1 leaves the last byte for the terminator: a 32-byte
// field asks for 31. The copy writes no NUL, so the field must be zeroed beforehand; filling it
// twice could leave the tail of a longer first text.
template <std::size_t N>
void FillText(testsupport::RecordGenerator& g, char (&field)[N])
{
    const std::string text = g.Text(N - 1);
    std::memcpy(field, text.data(), text.size());
}

inline tagAlarmParam MakeChannel(testsupport::RecordGenerator& g)
{
    tagAlarmParam c;
    c.id = g.AnyInt();
    FillText(g, c.devid);
    c.chlindex = g.AnyInt();
    c.chlid = g.AnyInt();
    FillText(g, c.devname);
    FillText(g, c.chlname);
    c.devtype = g.AnyInt();
    c.alarmtype = std::uint32_t(g.AnyInt());
    c.valid = std::uint32_t(g.AnyInt());
    // Awkward bytes for a text format: a zero that may fall in the middle, markup characters, and
    // two UTF-8 lead bytes with no continuation byte in the table to follow them.
    static constexpr BYTE kFlags[] = {0, 1, 2, 0xC2, 0xF4, '"', '&', '<'};
    for (int i = 0; i < 25; ++i)
        c.telvalarm[i] = kFlags[g.Between(0, 7)];
    return c;
}

// The id is a parameter because MakeStore also uses it as the map key, and the two must agree.
inline AlarmTask MakeTask(testsupport::RecordGenerator& g, int id)
{
    AlarmTask t;
    t.id = id;
    // SetName keeps 31 letters, so a longer name would be cut before the first print.
    t.SetName(g.Name(31));
    t.change = g.AnyInt();
    t.used = g.AnyInt();
    t.show = g.AnyInt();
    // The halved ends lie exactly INT64_MAX apart, so their difference still fits in 64 bits.
    t.start = g.Between(INT64_MIN / 2, INT64_MAX / 2);  // only the low 32 bits are kept
    t.end = g.AnyInt();
    // The count is drawn once, in the loop's start, and then counted down; drawing it in the
    // condition would use up a value on each pass.
    for (int n = int(g.Between(0, 3)); n > 0; --n)
        t.channels.push_back(MakeChannel(g));
    return t;
}

inline AlarmGlobal MakeGlobal(testsupport::RecordGenerator& g)
{
    AlarmGlobal r;
    // The TV record type gets its own draw beside the plain range 1 to 7. The record's other
    // number fields take whatever AnyInt gives.
    r.alarmtype = g.Chance(25) ? ALARM_GLOBAL_TV_RECORD : std::int32_t(g.Between(1, 7));
    r.nswitch = g.AnyInt();
    r.sound.flags = g.AnyInt();
    r.sound.modeOrSeconds = g.AnyInt();
    FillText(g, r.sound.szParam10);
    r.video.flags = g.AnyInt();
    r.video.modeOrSeconds = g.AnyInt();
    r.video.nparam10 = g.AnyInt();
    r.assistant.flags = g.AnyInt();
    r.assistant.modeOrSeconds = g.AnyInt();
    r.assistant.nparam10 = g.AnyInt();
    r.nparam1 = g.AnyInt();
    r.nparam2 = g.AnyInt();
    FillText(g, r.szParam2);
    // Rows are added whatever alarmtype came out, so a record of type 1 to 7 can carry them too.
    for (int n = int(g.Between(0, 2)); n > 0; --n) {
        AlarmGlobalTv tv;
        tv.devid = g.AnyInt();
        tv.chlindex = g.AnyInt();
        tv.wndnum = g.AnyInt();
        r.tvs.push_back(tv);
    }
    return r;
}

inline AlarmRelate MakeRule(testsupport::RecordGenerator& g)
{
    AlarmRelate r;
    r.id = g.AnyInt();
    FillText(g, r.devid);
    r.chlindex = g.AnyInt();
    r.chlid = g.AnyInt();
    FillText(g, r.devname);
    FillText(g, r.chlname);
    r.devtype = g.AnyInt();
    r.alarmtype = g.AnyInt();
    r.nparam2 = g.AnyInt();
    for (int n = int(g.Between(0, 2)); n > 0; --n) {
        AlarmRelateChannel c;
        c.id = g.AnyInt();
        FillText(g, c.devid);
        c.chlindex = g.AnyInt();
        c.chlid = g.AnyInt();
        FillText(g, c.devname);
        FillText(g, c.chlname);
        FillText(g, c.depname);
        FillText(g, c.point);
        c.devtype = g.AnyInt();
        c.nparam2 = g.AnyInt();
        r.cameras.push_back(c);
    }
    for (int n = int(g.Between(0, 2)); n > 0; --n)
        r.cds.push_back(g.AnyInt());
    for (int n = int(g.Between(0, 1)); n > 0; --n) {
        AlarmRelateTts t;
        FillText(g, t.ip);
        t.port = g.AnyInt();
        t.language = g.AnyInt();
        r.tts.push_back(t);
    }
    for (int n = int(g.Between(0, 1)); n > 0; --n) {
        AlarmRelateSend s;
        FillText(g, s.ip);
        s.port = g.AnyInt();
        FillText(g, s.telephone);
        r.sends.push_back(s);
    }
    for (int n = int(g.Between(0, 2)); n > 0; --n)
        r.tvs.push_back({g.AnyInt(), g.AnyInt(), 0});
    return r;
}

// A whole store: tasks, plans, global records and rules.
inline void MakeStore(testsupport::RecordGenerator& g, CAlarmXmlInOut& store)
{
    AlarmTaskMap tasks;
    for (int n = int(g.Between(0, 3)); n > 0; --n) {
        // Drawn once for both key and record. A repeated id replaces the earlier task, so the map
        // may end up smaller than the count drawn.
        const int id = g.AnyInt();
        tasks[id] = MakeTask(g, id);
    }
    AlarmPlanMap plans;
    for (int n = int(g.Between(0, 2)); n > 0; --n) {
        AlarmPlan p;
        p.id = g.AnyInt();
        p.SetName(g.Name(31));
        p.used = g.AnyInt();
        p.change = g.AnyInt();
        for (int r = int(g.Between(0, 2)); r > 0; --r)
            p.rows.push_back(MakeTask(g, g.AnyInt()));
        plans[p.id] = p;
    }
    AlarmGlobalVector globals;
    for (int n = int(g.Between(0, 3)); n > 0; --n)
        globals.push_back(MakeGlobal(g));
    AlarmRelateVector rules;
    for (int n = int(g.Between(0, 3)); n > 0; --n)
        rules.push_back(MakeRule(g));

    store.SetExportData(tasks, plans, globals, rules);
}

// The store printed as its file holds it.
inline std::string PrintAlarmStore(const CAlarmXmlInOut& store)
{
    // The document has to live until the printing is done; the returned string owns its text.
    TiXmlDocument document;
    store.BuildAlarmXml(document);
    return XmlWriter::PrintToString(&document);
}

// Whether a printed store reads back whole and prints the same text again.
inline bool ReadsBackAsPrinted(const std::string& text)
{
    TiXmlDocument document;
    // The order matters: the text must be parsed into the document before its root is looked up,
    // and the && stops at the first step that fails.
    CAlarmXmlInOut read;
    return ParseAlarmXmlText(document, QByteArray::fromStdString(text))
        && read.ParseAlarmXml(document.FirstChildElement("Alarm")) == 0 && PrintAlarmStore(read) == text;
}

}  // namespace alarmtest
