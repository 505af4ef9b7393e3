#include "mapview/picture_job.h"

#include <utility>

namespace quarro {

void PictureJob::run(const std::function<FinishedPicture()>& draw,
                     const std::function<void()>& notify) {
    {
        const std::lock_guard lock(mutex);
        if (stage != Stage::queued) return;
        stage = Stage::drawing;
    }
    FinishedPicture picture;
    std::exception_ptr thrown;
    try {
        picture = draw();
    } catch (...) {
        // Nothing may leave a thread of the pool: it would end the program.
        thrown = std::current_exception();
    }
    const std::lock_guard lock(mutex);
    made = std::move(picture);
    failure = std::move(thrown);
    stage = Stage::finished;
    notify();
    settled.notify_all();
}

void PictureJob::abandon() {
    std::unique_lock lock(mutex);
    if (stage == Stage::queued) {
        stage = Stage::dropped;
        return;
    }
    stop();
    settled.wait(lock, [this] { return stage != Stage::drawing; });
}

void PictureJob::waitUntilFinished() {
    std::unique_lock lock(mutex);
    settled.wait(lock, [this] { return stage == Stage::finished; });
}

bool PictureJob::isFinished() const {
    const std::lock_guard lock(mutex);
    return stage == Stage::finished;
}

FinishedPicture PictureJob::take() {
    const std::lock_guard lock(mutex);
    if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
    return std::move(made);
}

}  // namespace quarro
