#pragma once
// The splash library: one frameless window showing the "LoginWait" background with a step
// text and a progress bar drawn from the three progress bitmaps. Every call is harmless when
// no splash is shown. The bitmaps are handed in; the library reads no file.

#include <QImage>
#include <QString>

class CBitmap;

using SplashMessageCallback = int (*)(int message, int value, void* user);

// The background; 0 when it was taken, -1 for an empty image. x and y place the window (0, 0:
// centred on the primary screen).
int SetSplashLogBmp(const QImage& background, int x, int y);
int SetSplashLogBmp(const CBitmap* background, int x, int y);
// The bar's left cap, middle (stretched) and right cap; null images draw a plain bar.
void SetSplashProgressBmp(const QImage& left, const QImage& middle, const QImage& right);
// Shows the window once a background was set; 0 when shown.
int ShowSplash();
void SetSplashText(const QString& text);
// 0..100; values outside are clamped.
void SetSplashProgress(int percent);
void CloseSplash();
void RegisterMessageCallback(SplashMessageCallback callback, void* user);

// For checks and screenshots: whether the window is up, and what it shows now.
bool IsSplashShown();
QImage RenderSplash();
QString SplashText();
int SplashProgress();
