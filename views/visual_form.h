#pragma once
// The plot of accepted solutions around the reference point, with the sky
// view of the satellites in view.

#include "accuracy_session.h"
#include "fitted_label.h"
#include "flat_speed_button.h"
#include "local_offset.h"
#include "masked_edit.h"
#include "offscreen_bitmap.h"
#include "receiver_state.h"
#include "tool_form.h"
#include "toolkit_font.h"
#include "up_down_control.h"

class Recorder;

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPoint>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class TPointCycle;
class ReferenceTrackLoader;

// Where a position lies from the reference point: metres north and east,
// and the pixel of the plot.
struct PlotPosition {
    double north = 0;
    double east = 0;
    int x = 0;
    int y = 0;
};

class TVisualForm : public ToolForm {
    Q_OBJECT
public:
    static constexpr int RadiusCount = 63;
    // Ring spacing in metres by RUpDown position: 0.01, 0.02 ... 90000.
    static float RadiusTable(int index);
    // A ring label: " 1m ", " 0.1m ", " 20000m ".
    static QString RingLabel(double metres);
    static constexpr int GridSize = 300;
    static constexpr uint8_t GridStart = 127;
    // The clipboard report's size.
    static constexpr int ReportWidth = 409;
    static constexpr int ReportHeight = 295;

    TVisualForm(AccuracySession &session, const Recorder &recorder, const ReceiverState &state);
    ~TVisualForm() override;

    void FormShow();
    // The click handler of the view and system check boxes: the image is
    // composed again at once.
    void SatCheckBoxClick(QObject *sender);
    // The image is composed from the plot or the sky view and the needles at
    // the next repaint, once however many solutions came in between.
    void RequestImage();
    // Clears the plot to the background with rings, axes and labels.
    void ResetPlot();
    // Draws the sky snapshot over the plot, on the sky picture.
    void DrawSky();

    // An accepted solution becomes the session's current point, joins its
    // history and is plotted.
    void Plot(const Solution &solution);
    // The current point in red, the previous one grey, the offset labels.
    void PlotCurrentPoint();
    // One stored point as a grey mark.
    void PlotHistoryPoint(double latitude, double longitude);
    // Writes the session's reference point into the three edits.
    void ShowReference();
    // The reference height as the edit shows it, and whole beyond its range.
    QString ReferenceHeightText() const;
    PlotPosition PositionToPixel(double latitude, double longitude) const;

    // Handlers, with the names of the window design.
    void RUpDownClick(QObject *sender, UpDownButton button);
    void LatEditChange(QObject *sender);
    void LonEditChange(QObject *sender);
    void AltEditChange(QObject *sender);
    void ClearButtonClick(QObject *sender);
    void CopyButtonClick(QObject *sender);
    void SaveReportItemClick(QObject *sender);
    void ExportTrackItemClick(QObject *sender);
    void ReferenceTrackItemClick(QObject *sender);
    void ClearTrackItemClick(QObject *sender);
    void SetCurrentButtonClick(QObject *sender);
    void SetStatisticButtonClick(QObject *sender);
    void OptionsItemClick(QObject *sender);
    void ImageMouseDown(QPoint at);
    void ImageDblClick(QObject *sender);

    // The accuracy report: the plot inverted, with the text column.
    QImage ReportPicture();
    // The report as a PNG file; false when it cannot be written.
    bool SaveReport(const QString &path);
    // The point history, oldest first, as a GPX track; says on the status
    // line how many points went where, or why none did. False on failure.
    bool ExportTrack(const QString &path);
    // Loads a recording of any protocol (by its extension) or a CSV track
    // as the reference track, a piece per turn of the event loop; the status
    // line says what came of it.
    void LoadReferenceTrack(const QString &path);

    // Replot of the point history after a change of scale or reference;
    // the session holds playback while the history is drawn.
    void StartReplot();
    // The end of a replot: current point, image, playback.
    void FinishReplot();
    // Ends a replot under way and drops the history's buffer: at exit.
    void ReleaseHistory();


    const OffscreenBitmap &PlotPicture() const { return plotPicture_; }
    uint8_t Density(int x, int y) const { return densityGrid_[size_t(x) * GridSize + size_t(y)]; }
    float Radius() const { return radius_; }
    float Scale() const { return scale_; }
    float Course() const { return course_; }
    float Speed() const { return speed_; }

    QLabel *Image;
    MaskedEdit *LatEdit, *LonEdit, *AltEdit;
    UpDownControl *RUpDown;
    FlatSpeedButton *ClearButton, *CopyButton, *SetCurrentButton, *SetStatisticButton;
    FittedLabel *dBLabel, *dLLabel, *dHLabel, *dXLabel;
    FittedLabel *dMbLabel, *dMlLabel, *dMhLabel, *dMxLabel;
    QCheckBox *COGCheckBox, *SOGCheckBox;
    QLabel *SatCaption;
    QCheckBox *SatCheckBox;
    QWidget *SatSystemPanel;
    QCheckBox *GPSCheckBox, *GLNCheckBox, *SBASCheckBox, *GLLCheckBox;
    QCheckBox *BDSCheckBox, *QZSSCheckBox, *NavICCheckBox;
    QMenu *ImagePopupMenu;
    QAction *ClearTrackItem;

signals:
    // A solution was plotted, this far below the reference point (metres).
    void PointPlotted(double belowReference);
    // The plot was cleared: the height profile starts afresh too.
    void PlotCleared();
    // "Options..." was chosen: the options window goes there (screen pixels).
    void OptionsRequested(QPoint centre);
    // A text for the status line: what an export or a save came to.
    void StatusSaid(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Brings the offset labels, the ring labels and the image up to date.
    void Compose() override;

private:
    void BuildPlotControls();
    void TakeRadius();
    void DrawRingLabels();
    // The 12 pixels of a round dot, red or the grey of its density cell.
    void DrawMark(int x, int y, bool red);
    void DrawNeedle(int r1, int r2, double theta, double width, const QColor &outline, const QColor &fill);
    // ResetPlot and replot, after a change of scale or reference.
    void Redraw();
    void ComposeImage();
    void DrawSatellite(const SatelliteEntry &satellite);
    void ColourSystemBoxes(bool bright);
    void ShowPicture(const OffscreenBitmap &picture);
    // A typed reference: the edits keep the text as typed.
    void TypeReference(const ReferencePoint &point, bool redraw);
    LocalOffset MeanOffsets(bool &noHeight) const;
    // The plot after a reference track came into use or went.
    void TrackChanged();
    void TakeReferenceTrack(const QString &name, std::unique_ptr<ReferenceTrack> track, const QString &message);

    AccuracySession &session_;
    const Recorder &recorder_; // the recording's name and the device, for the report and the track
    const ReceiverState &state_;
    OffscreenBitmap plotPicture_;
    OffscreenBitmap skyPicture_;
    OffscreenBitmap overlayPicture_;
    int boxesBright_ = -1; // the colouring the system boxes have, -1 none yet
    float radius_ = 0;
    float scale_ = 0;
    float course_ = 0;
    float speed_ = 0;
    std::array<uint8_t, GridSize * GridSize> densityGrid_{};
    std::optional<QPoint> previousMark_;
    QPoint clickPoint_;
    // Offsets of the current point, metres; those of the statistics mean
    // are worked out when the labels are written.
    LocalOffset offsets_;
    bool labelsStale_ = false;
    bool imageRequested_ = false;
    TPointCycle *pointCycle_ = nullptr;
    ReferenceTrackLoader *trackLoader_ = nullptr;
    bool typing_ = false;
};
