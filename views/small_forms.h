#pragma once
// Windows whose contents come later: receiver control, recording timer,
// options, and the about window.

#include "tool_form.h"
#include "toolkit_font.h"
#include "windows.h"

class TControlForm : public ToolForm {
    Q_OBJECT
public:
    explicit TControlForm(Windows &windows);

private:
    Windows &windows_;
};

class TTimerForm : public ToolForm {
    Q_OBJECT
public:
    explicit TTimerForm(Windows &windows);

    // A start or stop time is set and waits for its minute.
    bool Armed = false;

private:
    Windows &windows_;
};

class TOptionsForm : public ToolForm {
    Q_OBJECT
public:
    explicit TOptionsForm(Windows &windows);

private:
    Windows &windows_;
};

class TAboutForm : public ToolForm {
    Q_OBJECT
public:
    TAboutForm();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
