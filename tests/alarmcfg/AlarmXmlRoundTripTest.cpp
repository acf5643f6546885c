// The alarm store reads back what it wrote: generated records with every kind of text (valid
// UTF-8, GBK bytes, cut characters, "&", "<", quotes), Telv flags 0, 1, 2 and others and
// numbers across their ranges are saved, loaded, saved and loaded; each save writes the same
// file as the first, so every record read back is the one written.
#include "alarmcfg/AlarmXmlInOut.h"
#include "tests/support/RecordGenerator.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using testsupport::RecordGenerator;

template <std::size_t N>
void Fill(RecordGenerator& g, char (&field)[N])
{
    const std::string text = g.Text(N - 1);
    std::memcpy(field, text.data(), text.size());
}

tagAlarmParam MakeChannel(RecordGenerator& g)
{
    tagAlarmParam c;
    c.id = g.AnyInt();
    Fill(g, c.devid);
    c.chlindex = g.AnyInt();
    c.chlid = g.AnyInt();
    Fill(g, c.devname);
    Fill(g, c.chlname);
    c.devtype = g.AnyInt();
    c.alarmtype = std::uint32_t(g.AnyInt());
    c.valid = std::uint32_t(g.AnyInt());
    static constexpr BYTE kFlags[] = {0, 1, 2, 0xC2, 0xF4, '"', '&', '<'};
    for (int i = 0; i < 25; ++i)
        c.telvalarm[i] = kFlags[g.Between(0, 7)];
    return c;
}

AlarmTask MakeTask(RecordGenerator& g, int id)
{
    AlarmTask t;
    t.id = id;
    t.SetName(g.Name(31));
    t.change = g.AnyInt();
    t.used = g.AnyInt();
    t.show = g.AnyInt();
    t.start = g.Between(INT64_MIN / 2, INT64_MAX / 2);  // only the low 32 bits are kept
    t.end = g.AnyInt();
    for (int n = int(g.Between(0, 3)); n > 0; --n)
        t.channels.push_back(MakeChannel(g));
    return t;
}

AlarmGlobal MakeGlobal(RecordGenerator& g)
{
    AlarmGlobal r;
    r.alarmtype = g.Chance(25) ? ALARM_GLOBAL_TV_RECORD : std::int32_t(g.Between(1, 7));
    r.nswitch = g.AnyInt();
    r.sound.flags = g.AnyInt();
    r.sound.modeOrSeconds = g.AnyInt();
    Fill(g, r.sound.szParam10);
    r.video.flags = g.AnyInt();
    r.video.modeOrSeconds = g.AnyInt();
    r.video.nparam10 = g.AnyInt();
    r.assistant.flags = g.AnyInt();
    r.assistant.modeOrSeconds = g.AnyInt();
    r.assistant.nparam10 = g.AnyInt();
    r.nparam1 = g.AnyInt();
    r.nparam2 = g.AnyInt();
    Fill(g, r.szParam2);
    for (int n = int(g.Between(0, 2)); n > 0; --n) {
        AlarmGlobalTv tv;
        tv.devid = g.AnyInt();
        tv.chlindex = g.AnyInt();
        tv.wndnum = g.AnyInt();
        r.tvs.push_back(tv);
    }
    return r;
}

AlarmRelate MakeRule(RecordGenerator& g)
{
    AlarmRelate r;
    r.id = g.AnyInt();
    Fill(g, r.devid);
    r.chlindex = g.AnyInt();
    r.chlid = g.AnyInt();
    Fill(g, r.devname);
    Fill(g, r.chlname);
    r.devtype = g.AnyInt();
    r.alarmtype = g.AnyInt();
    r.nparam2 = g.AnyInt();
    for (int n = int(g.Between(0, 2)); n > 0; --n) {
        AlarmRelateChannel c;
        c.id = g.AnyInt();
        Fill(g, c.devid);
        c.chlindex = g.AnyInt();
        c.chlid = g.AnyInt();
        Fill(g, c.devname);
        Fill(g, c.chlname);
        Fill(g, c.depname);
        Fill(g, c.point);
        c.devtype = g.AnyInt();
        c.nparam2 = g.AnyInt();
        r.cameras.push_back(c);
    }
    for (int n = int(g.Between(0, 2)); n > 0; --n)
        r.cds.push_back(g.AnyInt());
    for (int n = int(g.Between(0, 1)); n > 0; --n) {
        AlarmRelateTts t;
        Fill(g, t.ip);
        t.port = g.AnyInt();
        t.language = g.AnyInt();
        r.tts.push_back(t);
    }
    for (int n = int(g.Between(0, 1)); n > 0; --n) {
        AlarmRelateSend s;
        Fill(g, s.ip);
        s.port = g.AnyInt();
        Fill(g, s.telephone);
        r.sends.push_back(s);
    }
    for (int n = int(g.Between(0, 2)); n > 0; --n)
        r.tvs.push_back({g.AnyInt(), g.AnyInt(), 0});
    return r;
}

TEST(AlarmXmlRoundTrip, GeneratedStoresReadBackAsWritten)
{
    testsupport::TempProgramDir dir;
    const QByteArray path = dir.file(QStringLiteral("u-s.orvaalarm")).toUtf8();
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        RecordGenerator g(seed);
        AlarmTaskMap tasks;
        for (int n = int(g.Between(0, 3)); n > 0; --n) {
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

        CAlarmXmlInOut written;
        written.SetExportData(tasks, plans, globals, rules);
        ASSERT_EQ(written.SaveAlarmXmlFile(path.constData()), 0);
        const QByteArray first = dir.readFile(QStringLiteral("u-s.orvaalarm"));
        for (int round = 1; round <= 2; ++round) {
            CAlarmXmlInOut store;
            ASSERT_EQ(store.LoadAlarmXmlFile(path.constData()), 0) << "seed " << seed << ": " << store.GetErrorText();
            AlarmTaskMap t;
            AlarmPlanMap p;
            AlarmGlobalVector gl;
            AlarmRelateVector r;
            store.GetImportData(t, p, gl, r);
            ASSERT_EQ(t.size(), tasks.size()) << "seed " << seed;
            ASSERT_EQ(r.size(), rules.size()) << "seed " << seed;
            ASSERT_EQ(store.SaveAlarmXmlFile(path.constData()), 0);
            ASSERT_EQ(dir.readFile(QStringLiteral("u-s.orvaalarm")), first) << "seed " << seed << " round " << round;
        }
    }
}

}  // namespace
