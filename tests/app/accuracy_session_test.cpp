// The accuracy session: its intents announce the new values, and a replot
// holds a running playback and lets it go on at its speed.

#include "accuracy_session.h"
#include "program_fixture.h"

#include <cstdio>

namespace {

class AccuracySessionTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start();
    }

    // A playback long enough to be still running when looked at.
    void StartLongPlayback()
    {
        std::string text;
        char line[128];
        for (int i = 0; i < 20000; ++i) {
            std::snprintf(line, sizeof line, "$GPGGA,%06d.00,6000.%05d,N,03000.00000,E,1,08,0.9,100.0,M,14.0,M,,\r\n",
                          i % 240000, i % 100000);
            text += line;
        }
        WriteFile("long.nme", std::vector<uint8_t>(text.begin(), text.end()));
        Rec().SetFileName("long.nme");
    }
};

TEST_F(AccuracySessionTest, IntentsAnnounceTheNewValues)
{
    AccuracySession &session = Session();
    std::vector<ReferencePoint> references;
    std::vector<ViewSettings> settings;
    int cleared = 0;
    QObject::connect(&session, &AccuracySession::ReferenceChanged, [&](ReferencePoint p) { references.push_back(p); });
    QObject::connect(&session, &AccuracySession::SettingsChanged, [&](ViewSettings s) { settings.push_back(s); });
    QObject::connect(&session, &AccuracySession::HistoryCleared, [&] { ++cleared; });

    const ReferencePoint point{0.9734, 0.6551, -12.5};
    session.SetReference(point);
    ASSERT_EQ(references.size(), 1u);
    EXPECT_EQ(references[0].latitude, point.latitude);
    EXPECT_EQ(references[0].longitude, point.longitude);
    EXPECT_EQ(references[0].height, point.height);

    struct SettingCase {
        const char *name;
        void (AccuracySession::*set)(int32_t);
        int32_t ViewSettings::*field;
    };
    const SettingCase cases[] = {
        {"points", &AccuracySession::SetMaxPoints, &ViewSettings::maxPoints},
        {"radius", &AccuracySession::SetRadiusStep, &ViewSettings::rUpDown},
        {"height scale", &AccuracySession::SetHeightScaleStep, &ViewSettings::maxAltUpDown},
    };
    for (const SettingCase &c : cases) {
        settings.clear();
        (session.*c.set)(7);
        ASSERT_EQ(settings.size(), 1u) << c.name;
        EXPECT_EQ(settings[0].*c.field, 7) << c.name;
        EXPECT_EQ(session.Settings().*c.field, 7) << c.name;
    }
    session.SetPercentilesAboutReference(true);
    EXPECT_TRUE(settings.back().percentilesAboutReference);

    // The history takes the number of points at its next clearing.
    session.ClearHistory();
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(session.History().Capacity(), 7);
}

// Playing or fast playing, the replot holds the playback and lets it go on
// at the same speed; one held by the user stays held; nothing to replot
// leaves the playback alone.
TEST_F(AccuracySessionTest, ReplotHoldsPlaybackAndResumesItsSpeed)
{
    AccuracySession &session = Session();
    session.SetMaxPoints(100);
    session.ClearHistory();
    StartLongPlayback();
    struct ReplotCase {
        const char *name;
        void (Recorder::*start)();
        RecorderMode after;
    };
    const ReplotCase cases[] = {
        {"play", &Recorder::Play, RecorderMode::Play},
        {"fast play", &Recorder::FastPlay, RecorderMode::FastPlay},
        {"held by the user", &Recorder::Pause, RecorderMode::Pause},
    };
    for (const ReplotCase &c : cases) {
        (Rec().*c.start)();
        ASSERT_TRUE(session.RequestReplot()) << c.name;
        EXPECT_TRUE(session.Replotting()) << c.name;
        EXPECT_EQ(Rec().Mode(), RecorderMode::Pause) << c.name;
        session.FinishReplot();
        EXPECT_FALSE(session.Replotting()) << c.name;
        EXPECT_EQ(Rec().Mode(), c.after) << c.name;
    }

    Rec().Play();
    session.SetMaxPoints(0);
    session.ClearHistory();
    EXPECT_FALSE(session.RequestReplot());
    EXPECT_EQ(Rec().Mode(), RecorderMode::Play);
    Rec().Stop();
    EXPECT_TRUE(WaitForStop());
}

} // namespace
