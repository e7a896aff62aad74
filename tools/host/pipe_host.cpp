// A host application for the game's pipe host (host.kind=pipe): listens on a Unix socket,
// answers the game as the phone's host application would, and prints every line the game
// sends.
//   pipe_host --socket /tmp/game.sock [--script replies.jsonl] [--interactive]
// Script lines (JSON Lines, '#' comments):
//   {"info": {"mServertype":"public_server","mChannel":2,"mCompany":"","mQQ":""}}
//   {"reply": 5, "codes": [0, 1]}      successive answers to event 5 (the last repeats)
//   {"reply": 7, "codes": [null]}      never answer event 7
//   {"delay": 0.5}                     seconds before each answer
// Interactive commands (stdin): "deliver <iMsgId> <code>", "info <json>", "raw <line>",
// "close" (drop the game's connection), "quit".
#include "PipePeer.h"

#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
    std::string socketPath, script;
    bool interactive = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--socket" && i + 1 < argc)
            socketPath = argv[++i];
        else if (a == "--script" && i + 1 < argc)
            script = argv[++i];
        else if (a == "--interactive")
            interactive = true;
        else {
            std::cerr << "usage: pipe_host --socket PATH [--script FILE] [--interactive]\n";
            return 2;
        }
    }
    if (socketPath.empty()) {
        std::cerr << "pipe_host: --socket is required\n";
        return 2;
    }
    hosttool::PipePeer peer(socketPath);
    if (!peer.Listening()) {
        std::cerr << "pipe_host: cannot listen on " << socketPath << "\n";
        return 2;
    }
    if (!script.empty())
        if (std::string err = peer.LoadScript(script); !err.empty()) {
            std::cerr << "pipe_host: " << err << "\n";
            return 2;
        }
    peer.OnLine([](const std::string& line) { std::cout << "game> " << line << std::endl; });
    std::cout << "pipe_host: listening on " << socketPath << std::endl;
    if (!interactive) {
        peer.WaitForConnection(3600);
        peer.WaitForClose(24 * 3600);
        std::cout << "pipe_host: the game closed the connection" << std::endl;
        return 0;
    }
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream in(line);
        std::string cmd;
        in >> cmd;
        if (cmd == "deliver") {
            int id = 0, code = 0;
            if (in >> id >> code)
                peer.Deliver(id, code);
            else
                std::cout << "deliver <iMsgId> <code>" << std::endl;
        } else if (cmd == "info") {
            std::string rest;
            std::getline(in, rest);
            peer.SetInfo(rest);
        } else if (cmd == "raw") {
            std::string rest;
            std::getline(in, rest);
            peer.Send(rest.empty() ? rest : rest.substr(1));
        } else if (cmd == "close") {
            peer.CloseConnection();
        } else if (cmd == "quit") {
            break;
        } else if (!cmd.empty()) {
            std::cout << "commands: deliver <iMsgId> <code> | info <json> | raw <line> | close | quit" << std::endl;
        }
    }
    return 0;
}
