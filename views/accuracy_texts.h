#pragma once
// The accuracy figures as the statistics window and the report write them.

#include "accuracy_tracker.h"

#include <QString>

#include <cstdio>

// "%.3lf" up to 999.99, else (also for a value that is no number) "******".
inline QString RmsText(double metres)
{
    if (!(metres <= 999.99))
        return QStringLiteral("******");
    char text[64];
    std::snprintf(text, sizeof text, "%.3lf", metres);
    return QString::fromLatin1(text);
}

// An rms figure of the tracker: its start text until a solution is accepted.
inline QString RmsFigureText(const AccuracyTracker &tracker, double PositionFigures::*figure)
{
    return tracker.Accepted() == 0 ? QStringLiteral("0.000") : RmsText(tracker.Figures().*figure);
}
