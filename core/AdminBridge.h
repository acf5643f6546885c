#pragma once
// The administration library's device-details request and its answer.

class CManageDlg;

// Answer of request 420 for the pending record of `key`. Until the administration bridge is
// built it does nothing.
void OnRemoteInfoReply(CManageDlg* workspace, int key, int result, int valueA, int valueB);
