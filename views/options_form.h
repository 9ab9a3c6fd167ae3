#pragma once
// Options window: the capacity of the point history, which takes effect at
// the history's next reset (play, record or clear).

#include "flat_speed_button.h"
#include "masked_edit.h"
#include "tool_form.h"
#include "accuracy_session.h"

#include <QLabel>

class TOptionsForm : public ToolForm {
    Q_OBJECT
public:
    explicit TOptionsForm(AccuracySession &session);

    void FormShow();
    // Takes the typed capacity into the history's capacity setting and closes.
    void onButtonClick(QObject *sender);
    // Closes without change.
    void offButtonClick(QObject *sender);

    QLabel *StaticText1, *Label1;
    MaskedEdit *PointsEdit;
    FlatSpeedButton *onButton, *offButton;

protected:
    void showEvent(QShowEvent *event) override;

private:
    AccuracySession &session_;
};
