#pragma once
// The height difference from the reference point, scrolling across a chart
// from right to left by one pixel per solution.

#include "offscreen_bitmap.h"
#include "tool_form.h"
#include "up_down_control.h"
#include "accuracy_session.h"

#include <QImage>
#include <QLabel>

class TProfileForm : public ToolForm {
    Q_OBJECT
public:
    static constexpr int ScaleStepCount = 36;
    // Metres from the centre line to the chart's edge, by up-down position.
    static constexpr float ScaleSteps[ScaleStepCount] = {
        1,   2,   3,   4,   5,   6,   7,   8,    9,    10,   20,   30,   40,   50,   60,   70,   80,   90,
        100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000};

    explicit TProfileForm(AccuracySession &session);

    void FormShow();
    void maxAltUpDownClick(QObject *sender, UpDownButton button);
    // Empties the chart and writes the limits of the scale.
    void DrawGrid();
    // Scrolls the chart one pixel left and plots d, the reference height
    // minus the current height, in metres.
    void AddPoint(double d);

    float Scale() const { return scale_; }

    QLabel *AltImage;
    QLabel *PlusLabel, *MinusLabel;
    UpDownControl *maxAltUpDown;

protected:
    void showEvent(QShowEvent *event) override;
    void Compose() override;

private:
    // The chart goes to AltImage at the next repaint: points arrive faster
    // than a screen shows them.
    void ShowPicture();
    void TakeScale();

    AccuracySession &session_;
    // The chart is drawn on a picture twice as wide as AltImage, whose
    // columns from left_ on are shown: a new point moves the shown part one
    // column to the right, and only when it reaches the picture's end is it
    // copied back to the start. Pen positions are the picture's.
    OffscreenBitmap picture_;
    int left_ = 0;
    bool shownChanged_ = false;
    float scale_ = ScaleSteps[0];
};
