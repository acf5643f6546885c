#pragma once
// The demo dialog: an owner-drawn button, a list, a tree, a combo box, a label driven by a timer
// and a worker thread that posts its progress to the dialog.

#include "platform/win/Button.h"
#include "platform/win/Dialog.h"
#include "platform/win/ImageList.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

constexpr UINT WM_DEMO_PROGRESS = WM_APP + 1;

class CDemoButton : public CButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
};

class CDemoDlg : public CDialog {
public:
    explicit CDemoDlg(CWnd* pParent = nullptr);
    ~CDemoDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Starts the worker: it posts WM_DEMO_PROGRESS with steps 1..steps, waiting pauseMs between.
    void StartWorker(int steps, int pauseMs);
    void StopWorker();
    int WorkerStep() const { return m_step; }
    void AddRow();

    CDemoButton m_drawn;
    // Steps the worker runs once the dialog is up (0: none).
    int m_workerSteps = 0;

private:
    void FillControls();

    CImageList m_images;
    std::thread m_worker;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    int m_step = 0;
    int m_clicks = 0;
};
