// The scripted prompter as tests use it: every problem (a question nobody scripted an
// answer for, an answer the box does not offer) fails the test where it happens, and
// answers left unused when the test ends fail it too.
#pragma once

#include "core/scripted_prompter.h"

#include <gtest/gtest.h>

namespace sentrel {

class StrictPrompter : public ScriptedPrompter {
 public:
  StrictPrompter() {
    onProblem = [](const std::string& problem) { ADD_FAILURE() << problem; };
  }
  ~StrictPrompter() override { EXPECT_EQ(UnusedAnswers(), 0u) << "scripted answers nobody asked for"; }
};

}  // namespace sentrel
