#pragma once
// The about window: the program's picture; a click closes it.

#include "tool_form.h"
#include "toolkit_font.h"

class TAboutForm : public ToolForm {
    Q_OBJECT
public:
    TAboutForm();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
