// What the platform contract suite needs from a machine under test. It is made twice:
// over the simulated machine (natively) and over the real Win32 platform (under Wine).
#pragma once

#include "platform/platform.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sentrel::contract {

struct TestServiceOptions {
  ServiceStartType startType = ServiceStartType::Manual;
  // The service reports "start pending" for ever and never gets to run.
  bool neverStarts = false;
};

struct TestService {
  std::string keyName;
  std::string displayName;
  std::string binaryPath;  // as registered with the service manager
};

class TestMachine {
 public:
  virtual ~TestMachine() = default;
  virtual Platform& GetPlatform() = 0;
  // An empty folder of its own for the test, as a Windows path without a trailing
  // backslash; removed with everything in it when the machine is destroyed.
  virtual std::string ScratchFolder() = 0;
  // A registry key path under HKEY_CURRENT_USER that the test may fill; the key is
  // deleted with everything below it when the machine is destroyed.
  virtual std::string ScratchKey() = 0;
  // Whether this machine is the real Windows implementation (some facts, such as
  // where the system keeps its folders, can only be compared loosely).
  virtual bool IsReal() const = 0;
  // Whether the real implementation runs under Wine, which lacks a few things Windows has.
  virtual bool IsWine() const = 0;

  // The suite's helper program: run without arguments it waits until it is ended; with
  // "--touch PATH" it writes an empty file at PATH and ends. Its version resource holds
  // the strings of fixture_version.h.
  virtual std::string HelperProgram() = 0;
  // Copies the helper program to folder\name (the folder must exist) and starts it;
  // nothing when it cannot. Processes still running are ended with the machine.
  virtual std::optional<uint32_t> StartTestProcess(const std::string& folder, const std::string& name) = 0;
  // Whether a process started by StartTestProcess has ended, waiting up to the timeout.
  virtual bool WaitForProcessEnd(uint32_t id, std::chrono::milliseconds timeout) = 0;
  // Installs a stopped service of the suite's own under a name no other run uses; it is
  // stopped and deleted when the machine is destroyed.
  virtual std::optional<TestService> InstallTestService(const TestServiceOptions& options) = 0;
  // Writes a shell link at linkPath whose target is the file at target.
  virtual bool MakeShortcut(const std::string& linkPath, const std::string& target) = 0;
  // Makes a junction at linkPath (in an existing folder) that leads to the existing folder target;
  // false when this machine cannot. A link left behind is removed with the machine, as a link.
  virtual bool MakeFolderLink(const std::string& linkPath, const std::string& target) = 0;
  // What the shell was asked to do, whether it could or not: every
  // "open|target|parameters", then every "properties|path". Only the simulated machine
  // keeps a record.
  virtual std::optional<std::vector<std::string>> ShellRequests() = 0;
  // Sends this process a Ctrl+C as a person at its console would press it; false when
  // there is no console to send it through.
  virtual bool PressCtrlC() = 0;

  // The HTTP address of a document of the machine's own server; an address whose name
  // was never served fails. ServeDocument serves the body under the name; announced is
  // the length the server announces (the body's by default; a longer one makes the body
  // end early, a shorter one sends bytes beyond it).
  virtual std::string DocumentUrl(const std::string& name) = 0;
  virtual void ServeDocument(const std::string& name, const std::string& body,
                             std::optional<uint64_t> announced = std::nullopt) = 0;
};

// Made by machine_sim.cpp or machine_win32.cpp, whichever is linked.
std::unique_ptr<TestMachine> MakeTestMachine();

}  // namespace sentrel::contract
