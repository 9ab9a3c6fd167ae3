#pragma once
// The accuracy figures as the statistics window and the report write them.

#include "accuracy_tracker.h"

#include <QFontMetrics>
#include <QString>

#include <cmath>
#include <cstdint>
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

// What a height figure shows when the solutions it would cover gave no
// height (RMC alone).
inline const QString NoHeightText = QStringLiteral("-");

inline QString RmsHeightText(const AccuracyTracker &tracker)
{
    if (tracker.Accepted() != 0 && tracker.Figures().heightCount == 0)
        return NoHeightText;
    return RmsFigureText(tracker, &PositionFigures::rmsH);
}

inline QString Vertical95Text(const PercentileFigures &figures)
{
    return figures.count != 0 && figures.heightCount == 0 ? NoHeightText : RmsText(figures.vertical95);
}

// Which solutions the percentile figures cover: "" before any is accepted,
// "all" while every accepted one is kept, "last 10000" once the kept
// positions have wrapped, "none kept" when no position could be kept.
inline QString PercentileCoverText(const AccuracyTracker &tracker, const PercentileFigures &figures)
{
    if (tracker.Accepted() == 0)
        return {};
    if (figures.count == 0)
        return QStringLiteral("none kept");
    return figures.wrapped ? QStringLiteral("last ") + QString::number(figures.count) : QStringLiteral("all");
}

// A counter in `room` pixels: the whole number while it fits, else whole
// thousands ("1250k") or millions ("2147M"), rounded down.
inline QString CountText(int32_t count, const QFontMetrics &metrics, int room)
{
    QString text = QString::number(count);
    for (const auto &[unit, suffix] : {std::pair{1000, 'k'}, std::pair{1000000, 'M'}}) {
        if (metrics.horizontalAdvance(text) <= room)
            break;
        text = QString::number(count / unit) + QLatin1Char(suffix);
    }
    return text;
}

// An offset from the reference point: metres with two decimals up to 100 km,
// beyond that whole kilometres with a blank between thousands ("5 712 km"),
// so that the text stays short beside its caption; "******" for what is
// no distance on the earth.
inline QString OffsetText(double metres)
{
    char text[64];
    if (!(std::abs(metres) < 100000)) {
        if (!(std::abs(metres) < 1e12))
            return QStringLiteral("****** km");
        std::snprintf(text, sizeof text, "%.0f", metres / 1000);
        QString km = QString::fromLatin1(text);
        const int digits0 = km.startsWith(QLatin1Char('-')) ? 1 : 0;
        for (int at = int(km.size()) - 3; at > digits0; at -= 3)
            km.insert(at, QLatin1Char(' '));
        return km + QStringLiteral(" km");
    }
    std::snprintf(text, sizeof text, "%0.2lf m", metres);
    return QString::fromLatin1(text);
}
