// The texture cache's decode-ahead queue: picture files decoded into pixels
// on a worker thread, by an off-thread decoder the platform installed (see
// OffThreadDecoder.h), or, when asked, on the calling thread, handed back in
// the order they were asked for. Only decoding happens off the game thread;
// textures are made by the cache, on the game thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Texture.h"

namespace engine {

class ImageLoader;
class OffThreadDecoder;

struct DecodedPicture {
    std::string path;      // as the game names it
    std::string fullPath;  // the file
    std::shared_ptr<Image> image;
    PixelTraits traits;
    bool ok = false;
    std::uint64_t epoch = 0;  // the cache's epoch when it was asked for
    bool decodedWhenClaimed = false;  // still queued when asked for: decoded then, on the asking thread
};

// Decodes a file into the renderer's upload format and examines its pixels.
DecodedPicture decodePicture(ImageLoader& loader, const std::string& path, const std::string& fullPath);

class PictureDecoder {
public:
    PictureDecoder() = default;
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // From now on, jobs let off the thread go to `decoder` (not owned; null:
    // the worker thread again) instead of the worker thread. Jobs it still
    // has are decoded on the calling thread when it is taken away.
    void setOffThreadDecoder(OffThreadDecoder* decoder);
    // Queues a file; `offThread` lets the worker (or the off-thread decoder) take it.
    void enqueue(const std::string& path, const std::string& fullPath, ImageLoader* loader, bool offThread,
                 std::uint64_t epoch);
    bool has(const std::string& path) const;
    // The picture for `path`, decoded here if nobody has started it, waited
    // for if the worker is at it; nothing when it was never queued.
    std::optional<DecodedPicture> claim(const std::string& path);
    // Finished pictures from the front of the queue, at most `maxCount` and
    // (past the first) `maxBytes` of pixels. Pictures the worker may not
    // take are decoded here. Stops at the first one still being decoded.
    std::vector<DecodedPicture> takeFinished(int maxCount, std::size_t maxBytes);
    // Drops every queued job of `loader` (every job when null) and waits
    // for the one being decoded.
    void cancel(const ImageLoader* loader);
    // Returns once the job at the front of the queue is not being decoded.
    void waitForFront();
    // Returns once no job is left for the worker.
    void waitUntilIdle();
    std::size_t pending() const;
    // Lets pixels go on the worker, if there is one: freeing a full-screen
    // picture costs the game thread half a millisecond (its memory goes back
    // to the system and every thread's view of it is flushed).
    void dispose(std::shared_ptr<const Image> pixels);

private:
    struct Job {
        DecodedPicture picture;
        ImageLoader* loader = nullptr;
        bool offThread = false;
        std::uint64_t id = 0;  // the off-thread decoder's job number
        // Away: with the off-thread decoder, which is polled, never waited for.
        // Unsent: for the off-thread decoder, handed over in a later frame.
        enum class State { Queued, Decoding, Away, Done, Unsent } state = State::Queued;
    };
    // Handing a job to the off-thread decoder reads its whole file in the
    // frame (a browser's file system copies it out of the program's memory):
    // a minigame's folder asked for at once is handed over a few a frame.
    static constexpr int kSendsPerFrame = 3;
    // Hands the off-thread decoder a frame's worth of the jobs waiting for it.
    void sendUnsentLocked();
    // Takes in, in order, up to `maxResults` of the off-thread decoder's
    // finished jobs (results of jobs no longer queued cost nothing); stops
    // after `until`'s. A failed job falls back to the calling thread.
    void collectAwayLocked(const Job* until, std::size_t maxResults);
    // False when no thread can be made (a browser page without threads, a
    // process at its limit): the jobs then stay on the calling thread.
    bool startWorkerLocked();
    void workerLoop();
    static void runJob(Job& job);

    mutable std::mutex mutex_;
    std::condition_variable wake_;      // the worker: a job, pixels to let go, or the end
    std::condition_variable finished_;  // waiters: a job is done
    std::deque<std::shared_ptr<Job>> jobs_;
    std::vector<std::shared_ptr<const Image>> disposals_;
    bool disposing_ = false;  // the worker is letting some go
    std::thread worker_;
    bool stopping_ = false;
    bool noWorker_ = false;
    OffThreadDecoder* offThreadDecoder_ = nullptr;
    std::uint64_t nextId_ = 1;
    int sendsLeft_ = kSendsPerFrame;  // jobs this frame may still hand over
};

}  // namespace engine
