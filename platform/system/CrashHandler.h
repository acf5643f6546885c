#pragma once
// The crash handler: on a fatal signal a backtrace (never a memory image, which would hold the
// passwords) goes to "<program>.dmp" in the program directory with mode 0600, and a marker file
// is left so that the next start can tell the operator; a signal handler cannot show a box.

#include <QString>

// Installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT. `directory` empty: the
// program directory; `baseName` empty: the program's name. The paths are fixed here, so the
// handler itself only uses async-signal-safe calls.
void InstallCrashHandler(const QString& directory = QString(), const QString& baseName = QString());

// Gives the calling thread an alternate signal stack of its own, so that a stack overflow on
// it still reaches the handler (the stack of InstallCrashHandler serves only the thread that
// installed it). A thread that has one keeps it; the stack is freed when the thread ends.
// Every thread the client starts calls this first.
void InstallThreadCrashStack();

// The files the handler writes.
QString CrashDumpPath(const QString& directory = QString(), const QString& baseName = QString());
QString CrashMarkerPath(const QString& directory = QString(), const QString& baseName = QString());

// True when the last run ended in a crash; the marker is removed, so it is told once.
bool TakeLastRunCrashed(const QString& directory = QString(), const QString& baseName = QString());
