// Runs a piece of a test without root's right to ignore file permissions, so that a permission failure
// can be tested where the tests run as root.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace testsupport {

// Runs work in a child process: as user nobody when the tests run as root, as the same user otherwise.
// Returns what work returned, or a text saying that the step failed (it threw or crashed); nullopt when
// the rights could not be given up. work runs without the test framework: it reports through its
// result, not through assertions.
std::optional<std::string> RunUnprivileged(const std::function<std::string()>& work);

} // namespace testsupport
