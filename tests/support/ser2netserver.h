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
    TempDir Dir;
    ChildProcess Server;
    int Master = -1;
    int Slave = -1;
    int TcpPort = 0;
    std::string Address;  // "rfc2217://127.0.0.1:<port>"

    ~Ser2NetServer()
    {
        Server.Kill();
        if (Master >= 0) ::close(Master);
        if (Slave >= 0) ::close(Slave);
    }
    static bool Installed() { return !FindProgram("ser2net").empty(); }
    // Starts the server; on failure `error` says why (with the server's log).
    bool Start(std::string& error)
    {
        char name[128] = {};
        Master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (Master < 0 || ::grantpt(Master) != 0 || ::unlockpt(Master) != 0 ||
            ::ptsname_r(Master, name, sizeof name) != 0 || (Slave = ::open(name, O_RDWR | O_NOCTTY)) < 0) {
            error = "no pseudo-terminals";
            return false;
        }
        ::fcntl(Master, F_SETFL, ::fcntl(Master, F_GETFL) | O_NONBLOCK);
        TcpPort = FreeTcpPort();
        const std::string config = Dir.File("ser2net.yaml");
        std::ofstream(config) << "%YAML 1.1\n---\n"
                              << "connection: &remote\n"
                              << "    accepter: telnet(rfc2217),tcp,127.0.0.1," << TcpPort << "\n"
                              << "    enable: on\n"
                              << "    connector: serialdev," << name << ",9600n81,local\n";
        if (!Server.Start({FindProgram("ser2net"), "-n", "-d", "-c", config, "-P", Dir.File("ser2net.pid")},
                          Dir.File("ser2net.log")) ||
            !Server.AwaitListening(TcpPort)) {
            error = "ser2net did not start: " + ReadBytes(Dir.File("ser2net.log"));
            return false;
        }
        Address = "rfc2217://127.0.0.1:" + std::to_string(TcpPort);
        return true;
    }
};

} // namespace zorvek::testkit
