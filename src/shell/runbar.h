#pragma once
// Run mode lives above the shell: the card panel starts a run and the
// panel's file menu starts auto-run through these hooks, which run mode
// installs at start-up. A hook nobody installed does nothing.
#include <functional>

namespace shell {

struct RunHooks {
    std::function<void()> StartRun;      // the run-start steps at CardPosition
    std::function<void()> StartAutoRun;  // "自動実行"
};

extern RunHooks runHooks;

}  // namespace shell
