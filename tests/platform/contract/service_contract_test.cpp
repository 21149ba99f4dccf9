// What every services implementation must do, on a service of the suite's own.
#include "core/text.h"
#include "platform/contract/test_machine.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace sentrel::contract {
namespace {

class ServiceContract : public testing::Test {
 protected:
  std::unique_ptr<TestMachine> machine_ = MakeTestMachine();
  Services& services_ = machine_->GetPlatform().GetServices();

  // Looks up a service in the Enumerate list by key name without regard to case. It gives nullopt
  // when enumeration fails or the name is not listed, and otherwise returns a copy of the matching
  // entry.
  std::optional<ServiceStatusEntry> Listed(const std::string& keyName) {
    auto list = services_.Enumerate();
    if (!list) return std::nullopt;
    auto found = std::find_if(list->begin(), list->end(), [&keyName](const ServiceStatusEntry& entry) {
      return EqualsNoCase(entry.keyName, keyName);
    });
    if (found == list->end()) return std::nullopt;
    return *found;
  }
};

TEST_F(ServiceContract, InstalledServiceIsListedWithItsConfiguration) {
  // With default options the service is installed stopped, with a Manual start type, and runs when
  // started.
  auto made = machine_->InstallTestService({});
  ASSERT_TRUE(made);

  auto listed = Listed(made->keyName);
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->displayName, made->displayName);
  EXPECT_EQ(listed->state, ServiceState::Stopped);

  ServiceConfigQuery query = services_.QueryConfig(made->keyName);
  ASSERT_TRUE(query.config);
  EXPECT_EQ(query.config->binaryPath, made->binaryPath);
  EXPECT_EQ(query.config->displayName, made->displayName);
  EXPECT_EQ(query.config->serviceType, 0x10u) << "a program of its own";
  // Manual is the start type TestServiceOptions uses by default.
  EXPECT_EQ(query.config->startType, ServiceStartType::Manual);
  EXPECT_EQ(services_.QueryState(made->keyName), ServiceState::Stopped);
  // The display name must lead back to the same key name.
  EXPECT_EQ(services_.KeyNameFromDisplayName(made->displayName), made->keyName);
}

TEST_F(ServiceContract, ServiceThatIsNotThereIsNeitherReadNorControlled) {
  const std::string absent = "SentrelContractNoSuchService";
  ServiceConfigQuery query = services_.QueryConfig(absent);
  EXPECT_FALSE(query.config);
  // The failure is reported as CannotOpen: the service could not be opened at all, as opposed to
  // some later step failing.
  EXPECT_EQ(query.error, ServiceConfigError::CannotOpen);
  EXPECT_EQ(services_.QueryState(absent), std::nullopt);
  EXPECT_FALSE(services_.Start(absent));
  EXPECT_FALSE(services_.Stop(absent));
  EXPECT_FALSE(services_.SetStartType(absent, ServiceStartType::Manual));
  EXPECT_EQ(services_.KeyNameFromDisplayName("Sentrel Contract No Such Service"), std::nullopt);
}

TEST_F(ServiceContract, StartAndStopWaitUntilTheServiceGetsThere) {
  auto made = machine_->InstallTestService({});
  ASSERT_TRUE(made);

  // Start returns only once the service has reached Running, so the state can be read at once
  // without polling.
  ASSERT_TRUE(services_.Start(made->keyName));
  EXPECT_EQ(services_.QueryState(made->keyName), ServiceState::Running);
  auto listed = Listed(made->keyName);
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->state, ServiceState::Running);
  // A second Start of a running service reports false.
  EXPECT_FALSE(services_.Start(made->keyName)) << "a running service is not started again";

  EXPECT_TRUE(services_.Stop(made->keyName));
  EXPECT_EQ(services_.QueryState(made->keyName), ServiceState::Stopped);
  // The manager refuses to stop a stopped service but reports it stopped, which is what was asked for.
  EXPECT_TRUE(services_.Stop(made->keyName));
  EXPECT_EQ(services_.QueryState(made->keyName), ServiceState::Stopped);
}

TEST_F(ServiceContract, StartTypeChangesAndADisabledServiceDoesNotStart) {
  auto made = machine_->InstallTestService({});
  ASSERT_TRUE(made);
  // The loop ends on Manual so that the Start after it is allowed. SCOPED_TRACE prints the start
  // type's number with any failure inside the loop.
  for (ServiceStartType type : {ServiceStartType::Automatic, ServiceStartType::Disabled, ServiceStartType::Manual}) {
    SCOPED_TRACE(static_cast<int>(type));
    ASSERT_TRUE(services_.SetStartType(made->keyName, type));
    ServiceConfigQuery query = services_.QueryConfig(made->keyName);
    ASSERT_TRUE(query.config);
    EXPECT_EQ(query.config->startType, type);
    EXPECT_EQ(query.config->binaryPath, made->binaryPath) << "nothing else changes";
    if (type == ServiceStartType::Disabled) {
      // A disabled service refuses to start and stays Stopped.
      EXPECT_FALSE(services_.Start(made->keyName));
      EXPECT_EQ(services_.QueryState(made->keyName), ServiceState::Stopped);
    }
  }
  EXPECT_TRUE(services_.Start(made->keyName));
  EXPECT_TRUE(services_.Stop(made->keyName));
}

TEST_F(ServiceContract, ServiceThatNeverGetsToRunIsGivenUpOn) {
  TestServiceOptions options;
  // With neverStarts the service keeps reporting "start pending" with a check point that never
  // moves.
  options.neverStarts = true;
  auto made = machine_->InstallTestService(options);
  ASSERT_TRUE(made);

  const auto began = std::chrono::steady_clock::now();
  // Start must give up and report false within 20 seconds rather than wait for ever. The service
  // is left StartPending, and the machine stops and deletes it when destroyed.
  EXPECT_FALSE(services_.Start(made->keyName));
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20));
  EXPECT_EQ(services_.QueryState(made->keyName), ServiceState::StartPending);
}

}  // namespace
}  // namespace sentrel::contract
