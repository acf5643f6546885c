/*
 * Builds the whole dialog in its constructor: a table with one row per user, then the folder text
 * when there is one, then a Close button. The rows are copied into table cells, so the caller's
 * vector need not outlive the call.
 */
#include "platform/admin/AdminConfigDlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

CAdminConfigDlg::CAdminConfigDlg(const std::vector<AdminUserRow>& users, const QString& folder, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("AdminConfig"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Users"), this));
    // The dialog is the parent, so Qt deletes the table with it; the same holds for the labels and
    // the button box.
    auto* table = new QTableWidget(int(users.size()), 3, this);
    table->setHorizontalHeaderLabels({QStringLiteral("UserName"), QStringLiteral("Level"), QStringLiteral("State")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < int(users.size()); ++row) {
        const AdminUserRow& u = users[size_t(row)];
        table->setItem(row, 0, new QTableWidgetItem(u.name));
        // Level 0 is shown as a word, other levels as their number: level 2 reads "2".
        table->setItem(row, 1, new QTableWidgetItem(u.level == 0 ? QStringLiteral("Administrator")
                                                                 : QString::number(u.level)));
        table->setItem(row, 2, new QTableWidgetItem(u.enabled ? QStringLiteral("Enable") : QStringLiteral("Disable")));
    }
    layout->addWidget(table);
    if (!folder.isEmpty())
        layout->addWidget(new QLabel(folder, this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so the box emits rejected; without this connection the button
    // would not close the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
