#pragma once

// SIGTERM and SIGINT end the application like its Quit command: the event loop returns and the
// application's own end follows, so that what it started (the demo cluster, commands, log
// streams) is stopped too. Call once, after the application object exists.
void quitOnTerminationSignals();
