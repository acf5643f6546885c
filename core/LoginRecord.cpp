#include "core/LoginRecord.h"

void WriteLoginLog(CBottomToolDlg* /*bar*/)
{
}
