#pragma once
// ServerNode: one quote server of a server list, and LessNode, the order in which speed-test
// results rank servers (the speed-test dialog and the fastest-server searches sort by it).

#include "platform/core/WinDef.h"

struct ServerNode {
    char szName[32];  // shown in the server lists; zero-terminated
    char szIp[16];    // dotted IPv4 address; zero-terminated
    unsigned short nPort;
    int nDelay;   // echo round trip in milliseconds; -1 unreachable; 0 before a test
    float fLoad;  // load in percent; 100 unusable; 0 before a test
    int nReserved;
    int nSvrNo;  // the server's test parameter from the server list
};

// Non-zero when a ranks before b. An unusable entry (delay -1 or load 100) never ranks before
// another and every usable entry ranks before an unusable one; otherwise the smaller integer
// part of (load + 9 x delay) / 10 ranks first. Meant for stable sorts.
int LessNode(ServerNode& a, ServerNode& b);
