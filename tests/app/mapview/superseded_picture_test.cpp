#include "pipeline/data_map_keys.h"
#include "map_fixtures.h"
#include "map_picture_probe.h"
#include "mapview/picture_queue.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace quarro {

namespace {

// A whole network in view with a picture on every signal: the view fills up, and most pictures
// go to the last candidate with a leader line running far down.
const QSizeF supersededItemSize{800, 500};
// Enough for what the first few thousand record to be drawn aside while the rest are placed.
constexpr int columns = 100;
constexpr int rows = 50;
constexpr int trainCount = 600;

// Signal i shows picturePaths[i % picturePaths.size()].
MapPictureRequest wholeNetwork(const QStringList& picturePaths, double centerX) {
    std::vector<SdkTrackNode> nodes;
    QVariantList signalList;
    QVariantList trains;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const auto track = static_cast<std::uint64_t>(nodes.size() + 1);
            nodes.push_back(
                nodeAt(track, {6.5 + column * 7.9, 5.5 + row * 9.8}, supersededItemSize));
            signalList.append(QVariantMap{
                {quarro::key::Track, idText(track)},
                {quarro::key::StateAvailable, true},
                {quarro::key::TexturePath, picturePaths[signalList.size() % picturePaths.size()]}});
            if (trains.size() < trainCount)
                trains.append(trainEntry(idText(0x1000 + track), QStringLiteral("T"), track, 0.5));
        }
    }
    QVariantMap data = liveData(nodes);
    data[quarro::key::MapSignals] = signalList;
    data[quarro::key::Trains] = trains;
    MapPictureRequest request;
    request.network = decodeNetwork(encodeNodes(nodes));
    request.data = data;
    request.dataSerial = 1;
    request.view = {centerX, 0, 1, supersededItemSize};
    return request;
}

struct Report {
    int picture;
    PictureStep step;
    std::size_t done;
    std::thread::id thread;
};

// A queue whose pictures tell the test where they have got. Once held, the next picture holds
// every thread that reports the chosen step, until the test lets them go.
class SupersededPicture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        picturePath = folder.filePath(QStringLiteral("state.png"));
        QImage state(48, 48, QImage::Format_ARGB32);
        state.fill(palette::picture);
        ASSERT_TRUE(state.save(picturePath, "PNG"));
        MapPictureProbe(queue.drawer()).onProgress([this](PictureStep step, std::size_t done) {
            std::unique_lock hold(lock);
            if (step == PictureStep::start) ++pictures;
            reports.push_back({pictures, step, done, std::this_thread::get_id()});
            if (pictures != heldPicture || step != heldStep || released) return;
            ++held;
            changed.notify_all();
            changed.wait(hold, [this] { return released; });
        });
        QObject::connect(&queue, &PictureQueue::pictureFinished,
                         [this] { finished.push_back(queue.latest().view); });
    }

    void holdNextPicture(PictureStep step) {
        const std::lock_guard hold(lock);
        heldPicture = pictures + 1;
        heldStep = step;
    }

    // Not a time limit on the picture: a guard against waiting for ever should it never
    // reach the step.
    bool waitUntilHeld() {
        std::unique_lock hold(lock);
        return changed.wait_for(hold, std::chrono::minutes(2), [this] { return held > 0; });
    }

    // Marks the moment in the reports, so that what came after it can be told apart.
    void release() {
        const std::lock_guard hold(lock);
        released = true;
        releasedAt = reports.size();
        changed.notify_all();
    }

    // What the picture reported after the release, by thread and step.
    std::map<std::thread::id, std::map<PictureStep, int>> reportsAfterRelease(int picture) {
        const std::lock_guard hold(lock);
        std::map<std::thread::id, std::map<PictureStep, int>> after;
        for (std::size_t i = releasedAt; i < reports.size(); ++i) {
            if (reports[i].picture == picture) ++after[reports[i].thread][reports[i].step];
        }
        return after;
    }

    std::size_t largestDone(int picture, PictureStep step) {
        const std::lock_guard hold(lock);
        std::size_t largest = 0;
        for (const Report& report : reports) {
            if (report.picture == picture && report.step == step)
                largest = std::max(largest, report.done);
        }
        return largest;
    }

    QTemporaryDir folder;
    QString picturePath;
    QThreadPool pool;
    PictureQueue queue{pool};
    std::vector<MapView> finished;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Report> reports;
    int pictures = 0;
    int heldPicture = 0;
    PictureStep heldStep = PictureStep::start;
    int held = 0;
    bool released = false;
    std::size_t releasedAt = 0;
};

// A new view while the picture of the whole network is placing or drawing its signals: the
// obsolete picture stops at its next look, within a few hundred signals or drawings on every
// thread, draws no train, and only the new view's picture is finished.
TEST_F(SupersededPicture, StopsAtItsNextLookOnEveryThread) {
    // The whole picture first, which goes through every step.
    queue.request(wholeNetwork({picturePath}, 0), 1, {});
    queue.wait();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_GT(largestDone(1, PictureStep::drawingTrains), 0u);
    const std::size_t placedInWhole = largestDone(1, PictureStep::placingSignals);
    EXPECT_GE(placedInWhole, static_cast<std::size_t>(rows * columns) - 256);

    for (const PictureStep step : {PictureStep::placingSignals, PictureStep::drawingSignals}) {
        SCOPED_TRACE(step == PictureStep::placingSignals ? "placing" : "drawing");
        {
            const std::lock_guard hold(lock);
            held = 0;
            released = false;
        }
        holdNextPicture(step);
        const int obsolete = pictures + 1;
        queue.request(wholeNetwork({picturePath}, 10), 1, {});
        ASSERT_TRUE(waitUntilHeld());
        const MapView newView = wholeNetwork({picturePath}, 20).view;
        queue.request(wholeNetwork({picturePath}, 20), 1, {});
        release();
        queue.wait();

        ASSERT_FALSE(finished.empty());
        EXPECT_EQ(finished.back(), newView);
        EXPECT_EQ(std::ranges::count(finished, 10.0, &MapView::centerX), 0)
            << "the obsolete picture is never finished";
        const auto after = reportsAfterRelease(obsolete);
        for (const auto& [thread, steps] : after) {
            // On each thread one more look at most, which found the picture obsolete, and no
            // train drawn.
            for (const auto& [reported, looks] : steps) EXPECT_EQ(looks, 1);
            EXPECT_EQ(steps.count(PictureStep::drawingTrains), 0u);
        }
        if (step == PictureStep::placingSignals) {
            EXPECT_LT(largestDone(obsolete, step), placedInWhole);
        }
    }
}

// Nothing but the queue's own answers: a picture that a new view supersedes while it places its
// signals places a few hundred more at most, each with a picture of its own, and is never
// finished. The first signal's picture is a pipe, which holds the picture there until the test,
// once the new view is asked for, writes the picture into it.
TEST_F(SupersededPicture, PlacesAFewHundredSignalsMoreAtMost) {
    const QString gate = folder.filePath(QStringLiteral("gate.png"));
    ASSERT_EQ(mkfifo(QFile::encodeName(gate).constData(), 0600), 0);
    QStringList paths{gate};
    for (int signal = 1; signal < rows * columns; ++signal) {
        paths.append(folder.filePath(QStringLiteral("state%1.png").arg(signal)));
        ASSERT_TRUE(QFile::link(picturePath, paths.back()));
    }
    QFile picture(picturePath);
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    const QByteArray pictureBytes = picture.readAll();

    queue.request(wholeNetwork(paths, 0), 1, {});
    // Opened once the picture opens it to read: the picture is placing its first signal.
    QFile writer(gate);
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
    // A view far from every signal, whose picture places none.
    const MapView newView = wholeNetwork(paths, 1e6).view;
    queue.request(wholeNetwork(paths, 1e6), 1, {});
    writer.write(pictureBytes);
    writer.close();
    queue.wait();

    ASSERT_FALSE(finished.empty());
    EXPECT_EQ(finished.back(), newView);
    EXPECT_EQ(std::ranges::count(finished, 0.0, &MapView::centerX), 0)
        << "the obsolete picture is never finished";
    // The next look comes within 256 signals.
    EXPECT_LE(queue.drawer().textures().size(), 256)
        << "of " << rows * columns << " signals, each with a picture of its own";
}

}  // namespace

}  // namespace quarro
