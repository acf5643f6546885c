#pragma once
// One set-up of the client for tests of windows and routes. Each part is an option; they are
// built in the order of ClientOptions and torn down in reverse, so a part may use the ones
// above it (the context finds the program folder, the clock and the logic module).

#include "platform/db/DbRecords.h"
#include "platform/db/OrvaSQLite.h"
#include "tests/support/FakeClock.h"
#include "tests/support/InteractionScript.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CAppContext;
class CSimLogicMdl;
class ILogicMdl;

namespace testsupport {

struct ClientOptions {
    // A fresh program folder (TempProgramDir) comes first, always.
    bool clock = false;   // a FakeClock at its default start, before anything reads the time
    bool script = true;   // a ScopedInteractionScript: no real modal box, unscripted ones recorded
    // The build's language files copied and the one of that name ("English", "Chinese")
    // selected; empty: the language table is left as it is.
    QString language {};
    bool skin = false;    // the default skin's layout files copied, its bitmaps in the store
    // The simulated platform serving a copy of the shipped description (platform/platform.xml
    // in the program folder), which `description` may edit first; no frame thread unless asked.
    bool simulated = false;
    bool simulatedFrames = false;
    std::function<void(QByteArray&)> description {};
    // A test double handed out as the logic module instead (owned by the test).
    ILogicMdl* logic = nullptr;
    bool database = false;  // "OrvaSoft_Sqlite.db" in the program folder, connected, with tables
    bool context = false;   // the application context (session flags cleared around it)
    bool notificationWindow = true;  // with the context: its hidden notification window
};

class ClientFixture {
public:
    explicit ClientFixture(const ClientOptions& options = {});
    ~ClientFixture();
    ClientFixture(const ClientFixture&) = delete;
    ClientFixture& operator=(const ClientFixture&) = delete;

    TempProgramDir& dir() { return m_dir; }
    FakeClock& clock() { return *m_clock; }                 // with `clock`
    CInteractionScript& script() { return **m_script; }     // with `script`
    ScopedInteractionScript& scopedScript() { return *m_script; }
    CAppContext* context() const;                           // with `context`: the current one
    CSimLogicMdl* sim() const;                              // with `simulated` and `context`
    ORVA_SQLITE_HANDLE database() const { return m_database; }  // with `database`
    QString descriptionPath() const;                        // with `simulated`

private:
    void SetUpLanguage(const QString& name);
    void SetUpSkin();
    void SetUpSimulated(const ClientOptions& options);
    void SetUpLogicDouble(ILogicMdl* logic);
    void SetUpDatabase();
    void SetUpContext(bool notificationWindow);

    ClientOptions m_options;
    TempProgramDir m_dir;
    std::optional<FakeClock> m_clock;
    std::optional<ScopedInteractionScript> m_script;
    bool m_provider = false;
    ORVA_SQLITE_HANDLE m_database = nullptr;
};

// Every log record the database holds, in the order it gives them (an empty query).
std::vector<LogRecord> ReadAllLogRecords(ORVA_SQLITE_HANDLE db);

// The fixture as a gtest fixture: the client is set up in SetUp and torn down in TearDown.
// A derived fixture passes its options to the constructor and calls these if it overrides them.
class ClientTest : public ::testing::Test {
protected:
    explicit ClientTest(ClientOptions options = {}) : m_options(std::move(options)) {}
    void SetUp() override { m_client.emplace(m_options); }
    void TearDown() override { m_client.reset(); }

    ClientFixture& client() { return *m_client; }

private:
    ClientOptions m_options;
    std::optional<ClientFixture> m_client;
};

}  // namespace testsupport
