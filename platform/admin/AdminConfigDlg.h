#pragma once
// The administration library's configuration window: the platform's users (name, level,
// state) and the system parameters, read-only. A plain Qt dialog.

#include <QDialog>
#include <QString>

#include <vector>

struct AdminUserRow {
    QString name;
    int level = 1;
    bool enabled = true;
};

class CAdminConfigDlg : public QDialog {
public:
    CAdminConfigDlg(const std::vector<AdminUserRow>& users, const QString& folder, QWidget* parent = nullptr);
};
