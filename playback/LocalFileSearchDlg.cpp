#include "playback/LocalFileSearchDlg.h"

void CLocalFileSearchDlg::RefreshDeviceTree()
{
}
