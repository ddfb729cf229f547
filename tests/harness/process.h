// Files and child processes for tests. Every failure, and every time limit that runs out, throws.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/bytes.h"

using path = std::filesystem::path;
using command = std::vector<std::string>;

// Splits at white space, and knows no quotes.
command words_of(const std::string& line);

bytes read_whole_file(const path& file);
void write_whole_file(const path& file, const bytes& content);

// Under build/, and removed with everything in it.
struct scratch_folder {
  scratch_folder();
  scratch_folder(const scratch_folder&) = delete;
  ~scratch_folder();

  path operator/(const path& name) const { return location / name; }

  path location;
};

// Reads from a file descriptor that it does not own.
struct output_reader {
  // Reads until `text` appears behind what earlier waits have found.
  void await(const std::string& text);
  void await_end();

  int descriptor = -1;
  std::chrono::seconds limit{120};  // For one wait.
  std::string text_so_far = {};
  size_t found_up_to = 0;
};

// A child whose standard output and error are read together. It does not outlive this record.
struct child_process {
  child_process(const command& words, const path& folder);
  child_process(const child_process&) = delete;
  ~child_process();

  void send(const std::string& text) const;
  // The exit code, or 128 and the number of the signal.
  int await_exit();

  pid_t id = 0;
  int input = -1;
  output_reader output;
};

struct command_result {
  int exit_code;
  std::string output;
};

command_result try_to_run(const command& words, const path& folder = ".");
// Returns the output of a command that must succeed.
std::string run(const command& words, const path& folder = ".");
