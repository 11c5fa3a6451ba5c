#pragma once
// The window's seam for whole-process benchmarks: no dialog waits for an
// answer, and every message the window would show is counted and printed,
// so a run that failed is never reported as a time.
#include "platform/ui_seam.h"

#include <QString>

#include <cstdio>

namespace bench {

struct QuietSeam : platform::UiSeam {
    int failures = 0;
    void messageBox(const QString& text) override { report(text); }
    void screenCentredBox(const QString& text) override { report(text); }
    bool questionBox(const QString&) override { return true; }
    void errorBox(const QString& text) override { report(text); }
    bool execute(platform::FileDialog&) override { return false; }
    void report(const QString& text)
    {
        ++failures;
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    }
};

} // namespace bench
