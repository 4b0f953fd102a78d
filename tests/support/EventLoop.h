#pragma once

#include <functional>

// Runs the main thread's event loop until done() answers true or timeoutMs
// has passed; answers done(). The time-out only bounds a failing test: tests
// never wait on it to succeed.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 10000);

// Runs the event loop until every event posted so far has been handled.
void processPostedEvents();
