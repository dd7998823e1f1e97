#pragma once
// Runs the current test in a network namespace of its own (unshare, util-linux): port
// 80 and the search port may be bound there, nothing leaves it, and parallel test runs
// cannot hear each other.

#include <QString>

namespace tvtest {

// In the parent: re-executes this binary for just the current test in a fresh
// namespace, records its outcome and returns false (skipReason set when no namespace
// could be made). In the child: brings up the namespace's loopback and returns true:
// run the test's body.
bool RunInOwnNetworkNamespace(QString& skipReason);

}  // namespace tvtest
