// --online-account FILE (see AccountFile.h).
#include "host/online/AccountFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace host::online {

// Reads a sign-in name and password from a small text file and refuses files that others could
// read. The file is opened first and then judged through its descriptor, read up to a size limit,
// and parsed line by line; a failure fills the error text and returns nullopt. The buffers that
// held the text are overwritten on the way out, and this destructor does the same for the parsed
// password.
Credentials::~Credentials() { std::fill(password.begin(), password.end(), '\0'); }

namespace {

constexpr std::size_t kMaxBytes = 4096;

}  // namespace

std::optional<Credentials> readAccountFile(const std::string& path, std::string& error) {
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; the regular-file test
    // below then turns it away.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = "cannot read the account file " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // fstat on the open descriptor checks the very file that is read, even if the path is pointed
    // elsewhere meanwhile.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "the account file " + path + " is not a regular file";
        return std::nullopt;
    }
    // Tests the group and other bits: 0640 leaves 040 and is refused, 0600 leaves 0 and passes.
    if ((info.st_mode & 077) != 0) {
        ::close(fd);
        error = "the account file " + path +
                " holds a password but others may read it; make it yours alone (chmod 600 " + path + ")";
        return std::nullopt;
    }
    std::string text;
    char buf[1024];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        // The text may overshoot the limit by up to one buffer; exceeding it at all is what marks
        // the file as too big.
        if (text.size() > kMaxBytes) break;
    }
    std::fill(std::begin(buf), std::end(buf), '\0');
    ::close(fd);
    // The declared destructor suppresses the implicit move, so the return below copies c into the
    // optional and this one is wiped as it goes out of scope.
    Credentials c;
    bool tooBig = text.size() > kMaxBytes;
    std::size_t at = 0;
    int lineNo = 0;
    while (!tooBig && at < text.size()) {
        std::size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // A last line without a newline still counts: at jumps to the end of the text and the loop
        // stops.
        at = end == std::string::npos ? text.size() : end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // If a key is repeated, the later line wins. "name Ann Lee" gives "Ann Lee", since the
        // text after the first five characters is taken whole.
        if (line.rfind("name ", 0) == 0) c.name = line.substr(5);
        else if (line.rfind("password ", 0) == 0) c.password = line.substr(9);
        else {
            error = path + ":" + std::to_string(lineNo) + ": expected \"name NAME\" or \"password PASS\"";
            std::fill(line.begin(), line.end(), '\0');
            std::fill(text.begin(), text.end(), '\0');
            return std::nullopt;
        }
        std::fill(line.begin(), line.end(), '\0');
    }
    std::fill(text.begin(), text.end(), '\0');
    if (tooBig) {
        error = "the account file " + path + " is larger than an account file can be";
        return std::nullopt;
    }
    if (c.name.empty() || c.password.empty()) {
        error = "the account file " + path + " needs a line \"name NAME\" and a line \"password PASS\"";
        return std::nullopt;
    }
    return c;
}

}  // namespace host::online
