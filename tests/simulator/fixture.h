// What every host test includes.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "support/address.h"
#include "tests/simulator/firmware.h"
#include "tests/simulator/samples.h"

using namespace std::string_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Gives a test a firmware, and fails the test if the loader breaks one of its rules.
class simulated : public testing::Test {
 protected:
  // A fresh firmware for the next row of a table of cases.
  void restart() {
    TearDown();
    std::destroy_at(&firmware);
    std::construct_at(&firmware);
  }

  void TearDown() override { EXPECT_THAT(firmware.breaches, IsEmpty()); }

  simulated_firmware firmware;
};

// The console's text for these levelled messages, given without their line feeds.
inline std::string logged(const lines& messages) {
  std::string text;
  for (const std::string& message : messages) text += "EFI stub: " + message + "\n";
  return text;
}
