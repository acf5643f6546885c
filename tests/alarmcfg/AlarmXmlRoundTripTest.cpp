// The alarm store reads back what it wrote: generated records with every kind of text (valid
// UTF-8, GBK bytes, cut characters, "&", "<", quotes), Telv flags 0, 1, 2 and others and
// numbers across their ranges are saved, loaded, saved and loaded; each save writes the same
// file as the first, so every record read back is the one written.
#include "AlarmRecordGenerator.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace alarmtest;
using testsupport::RecordGenerator;

TEST(AlarmXmlRoundTrip, GeneratedStoresReadBackAsWritten)
{
    testsupport::TempProgramDir dir;
    const QByteArray path = dir.file(QStringLiteral("u-s.orvaalarm")).toUtf8();
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        RecordGenerator g(seed);
        CAlarmXmlInOut written;
        MakeStore(g, written);
        ASSERT_EQ(written.SaveAlarmXmlFile(path.constData()), 0);
        const QByteArray first = dir.readFile(QStringLiteral("u-s.orvaalarm"));
        for (int round = 1; round <= 2; ++round) {
            CAlarmXmlInOut store;
            ASSERT_EQ(store.LoadAlarmXmlFile(path.constData()), 0) << "seed " << seed << ": " << store.GetErrorText();
            ASSERT_EQ(store.SaveAlarmXmlFile(path.constData()), 0);
            ASSERT_EQ(dir.readFile(QStringLiteral("u-s.orvaalarm")), first) << "seed " << seed << " round " << round;
        }
    }
}

}  // namespace
