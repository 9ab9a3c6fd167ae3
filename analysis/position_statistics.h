#pragma once
// Running mean position and rms figures in metres of the solutions that the
// statistics window accepts.

struct PositionFigures {
    int count = 0;
    int heightCount = 0;      // of them, those with a height, which meanHeight and rmsH cover (both 0 while none)
    double meanLatitude = 0;  // radians
    double meanLongitude = 0; // radians, -pi to pi
    double meanHeight = 0;    // metres
    double rms2D = 0;         // metres, horizontal scatter about the mean
    double rmsH = 0;          // metres, height scatter about the mean
    double rmsV = 0;          // metres per second, rms of the horizontal speed
};

class PositionStatistics {
public:
    void Reset();
    // Takes one solution: latitude and longitude in radians, height in metres
    // and horizontal speed in metres per second. A height that is no number
    // (NoHeight) leaves the height figures as they are.
    PositionFigures Add(double latitude, double longitude, double height, double speed);
    int Count() const { return count_; }

private:
    int count_ = 0;
    int heightCount_ = 0;
    double meanLatitude_ = 0;
    double meanLongitude_ = 0;
    double meanHeight_ = 0;
    double northVariance_ = 0;
    double eastVariance_ = 0;
    double heightVariance_ = 0;
    double speedSquareMean_ = 0;
};
