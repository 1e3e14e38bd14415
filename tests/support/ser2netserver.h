#pragma once
// ser2net serving one pseudo-terminal over RFC 2217 on a free local TCP port: a terminal
// unit on another machine, as far as the program can tell. The test holds the far end of
// the pseudo-terminal (master) and can stop the server to drop the connection.

#include <fcntl.h>
#include <stdlib.h>  // posix_openpt: <pty.h> would bring <termios.h> and its ECHO macro
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/childprocess.h"
#include "support/tempdir.h"

namespace zorvek::testkit {

struct Ser2NetServer {
    TempDir dir;
    ChildProcess server;
    int master = -1;
    int slave = -1;
    int tcpPort = 0;
    std::string address;  // "rfc2217://127.0.0.1:<port>"

    ~Ser2NetServer()
    {
        server.Kill();
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
    }
    static bool Installed() { return !FindProgram("ser2net").empty(); }
    // Starts the server; on failure `error` says why (with the server's log).
    bool Start(std::string& error)
    {
        char name[128] = {};
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
            ::ptsname_r(master, name, sizeof name) != 0 || (slave = ::open(name, O_RDWR | O_NOCTTY)) < 0) {
            error = "no pseudo-terminals";
            return false;
        }
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        tcpPort = FreeTcpPort();
        const std::string config = dir.File("ser2net.yaml");
        std::ofstream(config) << "%YAML 1.1\n---\n"
                              << "connection: &remote\n"
                              << "    accepter: telnet(rfc2217),tcp,127.0.0.1," << tcpPort << "\n"
                              << "    enable: on\n"
                              << "    connector: serialdev," << name << ",9600n81,local\n";
        if (!server.Start({FindProgram("ser2net"), "-n", "-d", "-c", config, "-P", dir.File("ser2net.pid")},
                          dir.File("ser2net.log")) ||
            !server.AwaitListening(tcpPort)) {
            error = "ser2net did not start: " + ReadBytes(dir.File("ser2net.log"));
            return false;
        }
        address = "rfc2217://127.0.0.1:" + std::to_string(tcpPort);
        return true;
    }
};

} // namespace zorvek::testkit
