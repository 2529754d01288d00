#pragma once
// The controllers run every frame or physics step; a missing scene reference would otherwise
// write the same error line fifty times a second. Each distinct line is written once.

#include <set>
#include <string>

#include "engine/log/log.h"

class ErrorOnce {
 public:
  void operator()(const std::string& line) {
    if (said_.insert(line).second) cw::Log::Error(line);
  }

 private:
  std::set<std::string> said_;
};
