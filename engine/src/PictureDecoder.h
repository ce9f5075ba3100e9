// The texture cache's decode-ahead queue: picture files decoded into pixels
// on a worker thread (or, when asked, on the calling thread), handed back in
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

struct DecodedPicture {
    std::string path;      // as the game names it
    std::string fullPath;  // the file
    std::shared_ptr<Image> image;
    PixelTraits traits;
    bool ok = false;
    std::uint64_t epoch = 0;  // the cache's epoch when it was asked for
};

// Decodes a file into the renderer's upload format and examines its pixels.
DecodedPicture decodePicture(ImageLoader& loader, const std::string& path, const std::string& fullPath);

class PictureDecoder {
public:
    PictureDecoder() = default;
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Queues a file; `offThread` lets the worker take it.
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

private:
    struct Job {
        DecodedPicture picture;
        ImageLoader* loader = nullptr;
        bool offThread = false;
        enum class State { Queued, Decoding, Done } state = State::Queued;
    };
    // False when no thread can be made (a browser page without threads, a
    // process at its limit): the jobs then stay on the calling thread.
    bool startWorkerLocked();
    void workerLoop();
    static void runJob(Job& job);

    mutable std::mutex mutex_;
    std::condition_variable wake_;      // the worker: a job or the end
    std::condition_variable finished_;  // waiters: a job is done
    std::deque<std::shared_ptr<Job>> jobs_;
    std::thread worker_;
    bool stopping_ = false;
    bool noWorker_ = false;
};

}  // namespace engine
