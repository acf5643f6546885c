#include "users/PasswordDlg.h"

void CPasswordDlg::OnModifyPasswordResult(int /*nResult*/)
{
}
