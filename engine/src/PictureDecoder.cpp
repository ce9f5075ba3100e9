// The decode-ahead queue (see PictureDecoder.h). One worker, started with
// the first job it may take; the queue's lock is never held while decoding.
#include "PictureDecoder.h"

#include <algorithm>
#include <limits>
#include <system_error>

#include "engine/Log.h"
#include "engine/OffThreadDecoder.h"
#include "engine/Platform.h"

namespace engine {

namespace {
// Whether what an off-thread decoder says of a picture's pixels can be so:
// bands in order, apart, inside the picture, and none when it is opaque.
// Anything else is looked at here.
bool plausible(const PixelTraits& t, const Image& image) {
    if (t.opaque && !t.opaqueRows.empty()) return false;
    int next = 0;
    for (const RowBand& band : t.opaqueRows) {
        if (band.first < next || band.count < PixelTraits::kMinOpaqueBand || band.count > image.height - band.first)
            return false;
        next = band.first + band.count + 1;  // a row short of full alpha lies between two bands
    }
    return true;
}
}  // namespace

// Turns queued picture files into pixels and hands them back in queue order. A job is decoded by
// the worker, by an installed off-thread decoder, or by the thread that claims or collects it; its
// state says who may touch it, and is changed only under mutex_. Jobs the worker may take have
// offThread set, while those of the off-thread decoder are Away until their results are polled.
// Whatever goes wrong on the way off the thread puts the job back to Queued for the calling
// thread. The worker also frees pixels when it has nothing to decode.
DecodedPicture decodePicture(ImageLoader& loader, const std::string& path, const std::string& fullPath) {
    DecodedPicture out;
    out.path = path;
    out.fullPath = fullPath;
    out.image = std::make_shared<Image>();
    std::string error;
    // A decode that reports success but yields no pixels counts as failed. On failure the image is
    // emptied but the pointer stays valid.
    out.ok = loader.decode(fullPath, PixelFormat::Argb8888, *out.image, error) && !out.image->empty();
    if (out.ok) out.traits = examinePixels(*out.image);
    else *out.image = Image();
    return out;
}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so the worker can't miss it between testing its condition and
        // falling asleep. The join happens outside the lock, which the worker needs in order to
        // finish.
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void PictureDecoder::enqueue(const std::string& path, const std::string& fullPath, ImageLoader* loader,
                             bool offThread, std::uint64_t epoch) {
    auto job = std::make_shared<Job>();
    job->picture.path = path;
    job->picture.fullPath = fullPath;
    job->picture.epoch = epoch;
    job->loader = loader;
    std::lock_guard lock(mutex_);
    if (offThread && offThreadDecoder_) {
        // Refused: the calling thread decodes it, as any job not let off the thread.
        job->id = nextId_++;
        if (sendsLeft_ > 0) {
            --sendsLeft_;
            if (offThreadDecoder_->start(job->id, fullPath)) job->state = Job::State::Away;
        } else {
            job->state = Job::State::Unsent;
        }
        jobs_.push_back(std::move(job));
        return;
    }
    // Where no thread can be made, the calling thread decodes it, as any job not let off the thread.
    job->offThread = offThread && startWorkerLocked();
    jobs_.push_back(std::move(job));
    if (offThread) wake_.notify_one();
}

// Jobs that have been claimed or taken out no longer count.
bool PictureDecoder::has(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return std::any_of(jobs_.begin(), jobs_.end(), [&](const auto& j) { return j->picture.path == path; });
}

// Writes only the outcome: the game thread may be reading the job's path under the lock meanwhile.
void PictureDecoder::runJob(Job& job) {
    // Runs without the lock: the job is either marked Decoding or already out of the queue, so no
    // other thread starts it too.
    DecodedPicture done = decodePicture(*job.loader, job.picture.path, job.picture.fullPath);
    job.picture.image = std::move(done.image);
    job.picture.traits = done.traits;
    job.picture.ok = done.ok;
}

void PictureDecoder::setOffThreadDecoder(OffThreadDecoder* decoder) {
    std::lock_guard lock(mutex_);
    for (auto& job : jobs_) {
        if (job->state == Job::State::Away || job->state == Job::State::Unsent) job->state = Job::State::Queued;
    }
    offThreadDecoder_ = decoder;
    sendsLeft_ = kSendsPerFrame;
}

void PictureDecoder::sendUnsentLocked() {
    sendsLeft_ = kSendsPerFrame;
    if (!offThreadDecoder_) return;
    for (auto& job : jobs_) {
        if (sendsLeft_ == 0) return;
        if (job->state != Job::State::Unsent) continue;
        --sendsLeft_;
        // Refused: the calling thread decodes it, as any job not let off the thread.
        job->state = offThreadDecoder_->start(job->id, job->picture.fullPath) ? Job::State::Away : Job::State::Queued;
    }
}

void PictureDecoder::collectAwayLocked(const Job* until, std::size_t maxResults) {
    if (!offThreadDecoder_) return;
    std::size_t collected = 0;
    while (collected < maxResults) {
        const std::optional<std::uint64_t> id = offThreadDecoder_->finished();
        if (!id) return;
        auto it = std::find_if(jobs_.begin(), jobs_.end(),
                               [&](const auto& j) { return j->state == Job::State::Away && j->id == *id; });
        std::string error;
        std::optional<PixelTraits> traits;
        if (it == jobs_.end()) {  // claimed or cancelled meanwhile
            offThreadDecoder_->take(nullptr, traits, error);
            continue;
        }
        ++collected;
        Job& job = **it;
        auto image = std::make_shared<Image>();
        bool ok = offThreadDecoder_->take(image.get(), traits, error);
        if (ok && (image->empty() || image->format != PixelFormat::Argb8888 ||
                   image->rgba.size() != static_cast<std::size_t>(image->width) * image->height * 4)) {
            ok = false;
            error = "its pixels came back malformed";
        }
        if (ok) {
            if (traits && plausible(*traits, *image)) {
                traits->colour = image->pixel(0, 0);
                job.picture.traits = std::move(*traits);
            } else {
                job.picture.traits = examinePixels(*image);
            }
            job.picture.image = std::move(image);
            job.picture.ok = true;
            job.state = Job::State::Done;
        } else {
            if (!error.empty())
                log("PictureDecoder: \"%s\" was not decoded off the game thread (%s); it is decoded on the game thread",
                job.picture.path.c_str(), error.c_str());
            job.state = Job::State::Queued;
        }
        if (&job == until) return;
    }
}

std::optional<DecodedPicture> PictureDecoder::claim(const std::string& path) {
    std::unique_lock lock(mutex_);
    auto it = std::find_if(jobs_.begin(), jobs_.end(), [&](const auto& j) { return j->picture.path == path; });
    if (it == jobs_.end()) return std::nullopt;
    std::shared_ptr<Job> job = *it;
    // Its result may be back already; if not, nobody waits for it (it is dropped when it comes).
    if (job->state == Job::State::Away) collectAwayLocked(job.get(), std::numeric_limits<std::size_t>::max());
    jobs_.erase(it);
    if (job->state == Job::State::Queued || job->state == Job::State::Away || job->state == Job::State::Unsent) {
        lock.unlock();
        runJob(*job);
        job->picture.decodedWhenClaimed = true;
        return std::move(job->picture);
    }
    finished_.wait(lock, [&] { return job->state == Job::State::Done; });
    return std::move(job->picture);
}

std::vector<DecodedPicture> PictureDecoder::takeFinished(int maxCount, std::size_t maxBytes) {
    std::vector<DecodedPicture> taken;
    std::size_t bytes = 0;
    std::unique_lock lock(mutex_);
    sendUnsentLocked();  // once a frame
    collectAwayLocked(nullptr, static_cast<std::size_t>(std::max(maxCount, 0)));
    while (!jobs_.empty() && static_cast<int>(taken.size()) < maxCount && (taken.empty() || bytes < maxBytes)) {
        std::shared_ptr<Job> job = jobs_.front();
        if (job->state == Job::State::Decoding || job->state == Job::State::Away || job->state == Job::State::Unsent)
            break;
        if (job->state == Job::State::Queued) {
            if (job->offThread) break;  // the worker will come to it
            // Without a worker every decode-ahead lands on the game thread: one a frame keeps frames on time.
            if ((noWorker_ || offThreadDecoder_) && !taken.empty()) break;
            jobs_.pop_front();
            lock.unlock();
            runJob(*job);
            lock.lock();
        } else {
            jobs_.pop_front();
        }
        bytes += job->picture.image ? job->picture.image->rgba.size() : 0;
        taken.push_back(std::move(job->picture));
    }
    return taken;
}

void PictureDecoder::cancel(const ImageLoader* loader) {
    std::unique_lock lock(mutex_);
    auto matches = [&](const std::shared_ptr<Job>& j) { return !loader || j->loader == loader; };
    // The lock is held from the end of this wait through the erase, so the worker can't start
    // another matching job in between.
    finished_.wait(lock, [&] {
        return std::none_of(jobs_.begin(), jobs_.end(),
                            [&](const auto& j) { return matches(j) && j->state == Job::State::Decoding; });
    });
    // Away jobs go too, without waiting; their results are dropped when they arrive.
    jobs_.erase(std::remove_if(jobs_.begin(), jobs_.end(), matches), jobs_.end());
}

void PictureDecoder::waitForFront() {
    std::unique_lock lock(mutex_);
    // The off-thread decoder answers only between frames: a front job it
    // has not finished yet is left to the calling thread.
    if (!jobs_.empty() && jobs_.front()->state == Job::State::Unsent) jobs_.front()->state = Job::State::Queued;
    if (!jobs_.empty() && jobs_.front()->state == Job::State::Away) {
        collectAwayLocked(jobs_.front().get(), std::numeric_limits<std::size_t>::max());
        if (jobs_.front()->state == Job::State::Away) jobs_.front()->state = Job::State::Queued;
    }
    finished_.wait(lock, [&] {
        if (jobs_.empty()) return true;
        const Job& front = *jobs_.front();
        return front.state == Job::State::Done || (front.state == Job::State::Queued && !front.offThread);
    });
}

void PictureDecoder::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    // Counts pixels waiting to be freed as well as jobs. Jobs that are Away or left to the calling
    // thread don't count: the worker would never finish them.
    finished_.wait(lock, [&] {
        return disposals_.empty() && !disposing_ && std::none_of(jobs_.begin(), jobs_.end(), [](const auto& j) {
            return j->state == Job::State::Decoding || (j->offThread && j->state == Job::State::Queued);
        });
    });
}

std::size_t PictureDecoder::pending() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

// The caller holds mutex_; a new worker blocks on it until the caller lets go.
bool PictureDecoder::startWorkerLocked() {
    if (worker_.joinable()) return true;
    if (noWorker_) return false;
    try {
        worker_ = std::thread([this] { workerLoop(); });
    } catch (const std::system_error& e) {
        // Remembered, so later jobs don't try again, and takeFinished knows to hold back to one
        // decode a call.
        noWorker_ = true;
        log("PictureDecoder: no worker thread (%s); pictures are decoded on the game thread", e.what());
        return false;
    }
    return true;
}

void PictureDecoder::dispose(std::shared_ptr<const Image> pixels) {
    if (!pixels) return;
    {
        std::lock_guard lock(mutex_);
        // Pixels are handed over only to a worker that is there to free them; this never starts
        // one.
        if (worker_.joinable() && !stopping_) {
            disposals_.push_back(std::move(pixels));
            wake_.notify_one();
            return;
        }
    }
    pixels.reset();  // no worker: here, outside the lock
}

// Holds the lock except while decoding or freeing.
void PictureDecoder::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        std::shared_ptr<Job> job;
        wake_.wait(lock, [&] {
            // Takes the oldest waiting job. The search runs again at each wake-up, so a job
            // claimed meanwhile is not seen.
            auto it = std::find_if(jobs_.begin(), jobs_.end(),
                                   [](const auto& j) { return j->offThread && j->state == Job::State::Queued; });
            if (it != jobs_.end()) job = *it;
            return stopping_ || job != nullptr || !disposals_.empty();
        });
        if (stopping_) return;  // pixels still to let go go with the decoder
        if (job) {
            // Marked before unlocking, so a claim waits for this decode instead of starting its
            // own.
            job->state = Job::State::Decoding;
            lock.unlock();
            runJob(*job);
            lock.lock();
            job->state = Job::State::Done;
            // Threads may be waiting for different jobs or for idleness, so all are woken to test
            // their own condition.
            finished_.notify_all();
            continue;
        }
        // Nothing to decode: a decode is awaited by a coming frame, a free by nobody.
        std::vector<std::shared_ptr<const Image>> going;
        going.swap(disposals_);
        // disposals_ is already empty while the pixels are still being freed; this flag keeps
        // waitUntilIdle from returning too early.
        disposing_ = true;
        lock.unlock();
        going.clear();
        lock.lock();
        disposing_ = false;
        finished_.notify_all();
    }
}

}  // namespace engine
