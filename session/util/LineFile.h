// An output file written a whole line at a time, each line handed to the
// system at once (the trace and the recorded input are read while the game
// runs). A write the device refuses, a full disk say, is remembered with its
// reason: the file is cut back to its last whole line and nothing more is
// written, so a reader never meets half a line and the program can say the
// work was not done.
#pragma once

#include <sys/types.h>

#include <string>

namespace session {

class LineFile {
public:
    LineFile() = default;
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    // Opens (truncates) the file. False, with the reason in error(), when it cannot.
    bool open(const std::string& path);
    bool isOpen() const { return fd_ >= 0; }
    // `line` ends with its newline.
    void write(const std::string& line);
    bool failed() const { return !error_.empty(); }
    // The system's reason ("No space left on device"), empty while all is well.
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    off_t wholeLines_ = 0;  // bytes of the lines written whole
    std::string error_;
};

}  // namespace session
