#pragma once

#include <cstdint>

#include <sys/types.h>

// A child of the test process that calls itself "Brannock.exe", as the game does: one that
// keeps running, or one that ends at once and stays unreaped (a zombie) until the object goes.
class GameNamedChild {
public:
    enum class Fate { Runs, EndsUnreaped };

    // Returns once the child runs under the game's name, or has ended.
    explicit GameNamedChild(Fate fate);
    ~GameNamedChild();
    GameNamedChild(const GameNamedChild&) = delete;
    GameNamedChild& operator=(const GameNamedChild&) = delete;

    // False when the child could not be started or did not settle in time.
    bool ready() const { return settled; }
    std::uint32_t processId() const { return static_cast<std::uint32_t>(id); }

private:
    bool hasSettled(Fate fate) const;

    pid_t id = -1;
    bool settled = false;
};
