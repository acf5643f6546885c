#include "users/SoftUpdataDlg.h"

void CSoftUpdataDlg::OnUpdateResult(const LogicNotify* /*pNotify*/)
{
}

void CSoftUpdataDlg::OnFileDownloaded(const LogicNotify* /*pNotify*/)
{
}
