#pragma once
// Paints a group of windows as frames, at most one per FrameMs, however
// fast their contents change (fast play, a receiver at 100 Hz): painting
// them takes longer than decoding what changes them. A change inside a
// frame's time is held and shown when the time has passed, by a timer if
// nothing else asks for it first.

#include "tool_form.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <vector>

class FramePacer : public QObject {
    Q_OBJECT
public:
    static constexpr int FrameMs = 20;

    explicit FramePacer(QObject *parent = nullptr);

    void SetForms(std::vector<ToolForm *> forms) { forms_ = std::move(forms); }
    // The forms' contents changed: painted now if a frame is due, else held.
    void Changed();
    // Shows a held frame now.
    void ShowNow();

private:
    std::vector<ToolForm *> forms_;
    QElapsedTimer clock_;
    QTimer heldFrame_;
};
