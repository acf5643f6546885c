#pragma once
// The login record sent once per login, for the main tool bar.

class CBottomToolDlg;

// Makes sure the log folder exists, sends the login record and starts the task or plan the
// user runs after login. Until the tool bar is built it does nothing.
void WriteLoginLog(CBottomToolDlg* bar);
