#pragma once
// The client as the log tests need it: a program directory with the language files (English),
// an application object with its local database, and the context logged in to the simulated
// demo platform, so the organisation store holds the demo organisation.

#include "core/OrvaZevirEvaradaApp.h"
#include "platform/db/DbRecords.h"
#include "tests/support/InteractionScript.h"
#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

class COrganizationStore;

class LogFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    COrganizationStore& Store();
    // Every stored record, oldest first (reconnecting when the flush closed the database).
    std::vector<LogRecord> StoredRecords();
    // A log text as the logic module's callback hands it over.
    static void Queue(const QByteArray& text);
    // One record stored through the log store, as the formatter stores it.
    static void StoreRecord(const char* time, const char* operation, int category, int subType, const char* event = "");
    // Flushes tick by tick until the queue is empty, however slowly the database writes.
    static void FlushWithinBudget(CLogDlg* dlg);

    testsupport::TempProgramDir m_dir;
    testsupport::ScopedInteractionScript m_script;
    COrvaZevirEvaradaApp m_app;
};

// The text of a fixed field.
QString FieldOf(const char* field, std::size_t width);
#define LOG_FIELD(record, name) FieldOf((record).name, sizeof (record).name)
