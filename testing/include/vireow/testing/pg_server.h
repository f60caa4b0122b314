/*
 * Sets up the server in its constructor: it makes the folder, picks a port, writes the password
 * file, then runs initdb and pg_ctl start, and ok() reports whether both succeeded. Every command
 * goes through run(), which appends its output to commands.log in the folder and, under root,
 * prefixes the setpriv switch to the unprivileged user. connection() gives a keyword string for a
 * client, and the destructor stops the server before deleting the folder.
 */
#pragma once
// A throwaway PostgreSQL server for the tests: a cluster in a temporary folder, run as an
// unprivileged user (nobody, when the tests run as root), on a free port of 127.0.0.1, with a
// password for its one user. Stopped and removed at the end.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace vireow::test_support {

class ThrowawayServer {
public:
    static constexpr const char* kPassword = "bench-secret-4711";

    ThrowawayServer()
    {
        char pattern[] = "/tmp/vireow-pg-XXXXXX";
        // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable array rather
        // than a literal.
        dir_ = ::mkdtemp(pattern);
        port_ = freePort();
        // Written before the chown below, so the unprivileged user owns it too and initdb can read
        // it through --pwfile.
        std::ofstream(dir_ / "pw") << kPassword << '\n';
        if (::geteuid() == 0) {
            asUser_ = "setpriv --reuid=nobody --regid=nogroup --clear-groups -- ";
            // Runs as root on purpose: the later commands run as nobody and must own the folder.
            run("chown -R nobody:nogroup '" + dir_.string() + "'", false);
        }
        // initdb runs first and start() only if it succeeded; scram-sha-256 makes every connection
        // need the password.
        ok_ = run(bin("initdb") + " -D '" + (dir_ / "data").string() + "' -U vireow --auth=scram-sha-256 --pwfile='" +
                  (dir_ / "pw").string() + "' -E UTF8 --no-locale") &&
              start();
    }
    ~ThrowawayServer()
    {
        stop();
        std::filesystem::remove_all(dir_);
    }

    bool ok() const { return ok_; }
    // Without the password: it comes from the settings.
    std::string connection() const
    {
        return "host=127.0.0.1 port=" + std::to_string(port_) + " dbname=postgres user=vireow";
    }

    bool start()
    {
        // -w waits up to 30 seconds (-t 30) until the server accepts connections, and -k puts its
        // Unix socket in the temporary folder.
        return run(bin("pg_ctl") + " -D '" + (dir_ / "data").string() + "' -l '" + (dir_ / "log").string() +
                   "' -w -t 30 -o \"-p " + std::to_string(port_) + " -k '" + dir_.string() +
                   "' -c listen_addresses=127.0.0.1\" start");
    }
    // Fast mode ends open client sessions instead of waiting for them.
    bool stop() { return run(bin("pg_ctl") + " -D '" + (dir_ / "data").string() + "' -w -m fast stop"); }

private:
    static std::string bin(const char* name)
    {
        // Tries the versioned install folders newest first, then falls back to the bare name found
        // on PATH.
        for (const char* v : {"17", "16", "15", "14", "13"}) {
            const std::string path = std::string("/usr/lib/postgresql/") + v + "/bin/" + name;
            if (std::filesystem::exists(path)) return path;
        }
        return name;
    }
    static int freePort()
    {
        // Binding to port 0 lets the kernel pick an unused port, which getsockname reads back
        // before the socket is closed.
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
        ::close(s);
        return ntohs(a.sin_port);
    }
    bool run(const std::string& command, bool asUser = true) const
    {
        const std::string line =
            (asUser ? asUser_ : std::string()) + command + " >>'" + (dir_ / "commands.log").string() + "' 2>&1";
        return std::system(line.c_str()) == 0;
    }

    std::filesystem::path dir_;
    int port_ = 0;
    std::string asUser_;
    bool ok_ = false;
};

}  // namespace vireow::test_support
