// zipquarry-server: the game's online service (docs/server.md).
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <cstdio>
#include <thread>

#include "Config.h"
#include "Crypto.h"
#include "Database.h"
#include "Migrations.h"
#include "Service.h"
#include "engine/Log.h"

namespace {

// Debian's cpp-httplib is built with a listen backlog of 5: a burst of new
// connections (a proxy opening its pool, players coming back after an outage)
// overflows it and each dropped connection attempt waits a second to retry.
// Listening again on the same socket widens the queue.
void widenListenBacklog(int port) {
    for (int fd = 3; fd < 1024; ++fd) {
        int listening = 0;
        socklen_t len = sizeof listening;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0 || !listening) continue;
        sockaddr_storage addr{};
        socklen_t alen = sizeof addr;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &alen) != 0) continue;
        int p = addr.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port)
                                            : ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
        if (p == port) listen(fd, SOMAXCONN);
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace server;
    Config config;
    std::string error;
    bool help = false;
    if (!parseConfig(argc, argv, config, &error, &help)) {
        std::fprintf(help ? stdout : stderr, "%s%s", help ? "" : "zipquarry-server: ", error.c_str());
        if (!help && error.back() != '\n') std::fputc('\n', stderr);
        return help ? 0 : 2;
    }
    if (!cryptoInit()) {
        std::fprintf(stderr, "zipquarry-server: libsodium failed to start\n");
        return 1;
    }
    // The game's save-string merge says every field it reads; the service
    // merges on every cloud-save write and keeps quiet about it.
    engine::Log::setEchoToStderr(false);

    // The schema first: an instance waits here while another migrates. The
    // database may still be starting (a service manager started both).
    for (int attempt = 0;; ++attempt) {
        try {
            Connection c(config.databaseUrl);
            int applied = applyMigrations(c, builtInMigrations());
            if (applied) std::fprintf(stderr, "zipquarry-server: applied %d database migration(s)\n", applied);
            break;
        } catch (const DbError& e) {
            if (e.unavailable && attempt < config.dbWaitSeconds) {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                continue;
            }
            std::fprintf(stderr, "zipquarry-server: %s\n", e.what());
            return 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "zipquarry-server: refusing to start: %s\n", e.what());
            return 1;
        }
    }
    if (config.migrateOnly) return 0;

    Pool pool(config.databaseUrl, config.dbConnections);
    std::unique_ptr<Pool> readPool;
    if (!config.readDatabaseUrl.empty()) readPool = std::make_unique<Pool>(config.readDatabaseUrl, config.dbConnections);
    pool.warm(config.dbConnections);
    if (readPool) readPool->warm(config.dbConnections);
    Service service(config, pool, readPool.get());
    httplib::Server http;
    int threads = config.threads;
    http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    http.set_payload_max_length(config.maxBody);
    http.set_keep_alive_max_count(10000);
    http.set_tcp_nodelay(true);  // an answer goes out at once, not after a delayed ACK
    // SO_REUSEADDR alone (cpp-httplib's default is SO_REUSEPORT): a restart binds
    // at once past the old connections' TIME_WAIT, but a second service started
    // on a port already served fails instead of quietly sharing its traffic.
    http.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Each open connection holds a request thread (cpp-httplib): idle ones let go soon.
    http.set_keep_alive_timeout(5);
    http.set_read_timeout(10);
    http.set_write_timeout(10);
    if (config.accessLog) {
        http.set_logger([](const httplib::Request& req, const httplib::Response& res) {
            // The path only: no header (tokens), no body (passwords).
            std::fprintf(stderr, "%s %s %d\n", req.method.c_str(), req.path.c_str(), res.status);
        });
    }
    service.install(http);

    int port = config.port;
    if (port == 0) {
        port = http.bind_to_any_port(config.bind);
        if (port < 0) port = 0;
    } else if (!http.bind_to_port(config.bind, port)) {
        port = 0;
    }
    if (port == 0) {
        std::fprintf(stderr, "zipquarry-server: cannot listen on %s:%d\n", config.bind.c_str(), config.port);
        return 1;
    }
    widenListenBacklog(port);
    std::printf("zipquarry-server: listening on http://%s:%d\n", config.bind.c_str(), port);
    std::fflush(stdout);

    // SIGINT and SIGTERM stop the server from a thread of its own (blocked in
    // every other thread, which inherit this mask).
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::thread stopper([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        http.stop();
    });
    stopper.detach();

    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::thread upkeep([&] {
        std::unique_lock<std::mutex> lock(m);
        while (!cv.wait_for(lock, std::chrono::seconds(config.upkeepSeconds), [&] { return done; })) {
            lock.unlock();
            service.maintain();
            lock.lock();
        }
    });
    http.listen_after_bind();
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_all();
    upkeep.join();
    std::fprintf(stderr, "zipquarry-server: stopped\n");
    return 0;
}
