#pragma once

#include "cli/cli_command.h"

namespace vesk::cli {

// vesk-cli service install|start|stop|status|uninstall (the Windows build only)
int RunServiceCommand(CliContext& context);

}  // namespace vesk::cli
