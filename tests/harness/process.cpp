/*
 * Runs commands as child processes with a pipe in each direction, and collects their output under
 * time limits. child_process forks and joins the pipes to the child, output_reader gathers what
 * arrives in text_so_far, and await_exit reads to the end before it collects the exit status.
 * try_to_run and run wrap one such child from start to finish. Helpers for whole files and a
 * self-removing folder stand beside them.
 */
#include "tests/harness/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace {

using std::chrono::steady_clock;

void require(bool condition, const std::string& problem) {
  if (!condition) throw std::runtime_error(problem);
}

enum class read_result : uint8_t { more, end, late };

read_result read_more(output_reader& reader, steady_clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
  pollfd waiting = {.fd = reader.descriptor, .events = POLLIN, .revents = 0};
  // poll returns for a closed pipe as well as for data, so the read below does not block. A poll
  // that fails counts as late.
  if (left.count() <= 0 || poll(&waiting, 1, static_cast<int>(left.count())) <= 0) {
    return read_result::late;
  }
  char block[0x10000];
  const ssize_t count = read(reader.descriptor, block, sizeof block);
  if (count <= 0) return read_result::end;
  reader.text_so_far.append(block, count);
  return read_result::more;
}

// Without the escape character, so that a firmware's console cannot clear the reader's screen.
std::string shown(std::string text) {
  std::erase(text, '\033');
  return " The output so far:\n" + text;
}

[[noreturn]] void become(const command& words, const path& folder, int input, int output) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // dup2 makes copies without O_CLOEXEC: these three stay open across exec, while the pipes' own
  // ends close.
  dup2(input, STDIN_FILENO);
  dup2(output, STDOUT_FILENO);
  dup2(output, STDERR_FILENO);
  std::vector<char*> arguments;
  for (const std::string& word : words) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  if (chdir(folder.c_str()) == 0) execvp(arguments[0], arguments.data());
  // Reached only if chdir or execvp failed. The message goes into the pipe, and _exit leaves the
  // buffers copied from the parent unflushed.
  std::perror(arguments[0]);
  _exit(127);
}

}  // namespace

command words_of(const std::string& line) {
  std::istringstream stream(line);
  return {std::istream_iterator<std::string>(stream), {}};
}

bytes read_whole_file(const path& file) {
  const std::ifstream stream(file, std::ios::binary);
  require(stream.good(), "cannot read " + file.string());
  std::ostringstream content;
  content << stream.rdbuf();
  return content.str();
}

void write_whole_file(const path& file, const bytes& content) {
  std::ofstream stream(file, std::ios::binary);
  require((stream << content << std::flush).good(), "cannot write " + file.string());
}

scratch_folder::scratch_folder() {
  std::string name = BUILD_FOLDER "/scratch-XXXXXX";
  require(mkdtemp(name.data()) != nullptr, "cannot make " + name);
  location = name;
}

scratch_folder::~scratch_folder() {
  std::error_code ignored;
  std::filesystem::remove_all(location, ignored);
}

void output_reader::await(const std::string& text) {
  const auto deadline = steady_clock::now() + limit;
  // The search starts behind the last match: with "=> ok => " read, a first wait for "=> " leaves
  // found_up_to at 3 and a second at 9.
  while (text_so_far.find(text, found_up_to) == std::string::npos) {
    if (read_more(*this, deadline) != read_result::more) {
      throw std::runtime_error("'" + text + "' did not appear." + shown(text_so_far));
    }
  }
  found_up_to = text_so_far.find(text, found_up_to) + text.size();
}

void output_reader::await_end() {
  const auto deadline = steady_clock::now() + limit;
  read_result result = read_result::more;
  while (result == read_result::more) result = read_more(*this, deadline);
  if (result == read_result::late) {
    throw std::runtime_error("The output did not end." + shown(text_so_far));
  }
}

child_process::child_process(const command& words, const path& folder) {
  int to_child[2];
  int from_child[2];
  require(pipe2(to_child, O_CLOEXEC) == 0 && pipe2(from_child, O_CLOEXEC) == 0,
          "cannot make pipes");
  id = fork();
  require(id >= 0, "cannot start " + words[0]);
  if (id == 0) become(words, folder, to_child[0], from_child[1]);
  close(to_child[0]);
  // While the parent held its copy of the child's output end, reading would never reach the end.
  close(from_child[1]);
  input = to_child[1];
  output.descriptor = from_child[0];
}

child_process::~child_process() {
  // await_exit sets id to 0 when it collects the child, so a number that may belong to another
  // process by now is not signalled.
  if (id > 0) {
    kill(id, SIGKILL);
    waitpid(id, nullptr, 0);
  }
  close(input);
  close(output.descriptor);
}

void child_process::send(const std::string& text) const {
  require(write(input, text.data(), text.size()) == std::ssize(text), "cannot send '" + text + "'");
}

int child_process::await_exit() {
  // Waiting for the exit first could hang, since a child blocks once its output fills the pipe.
  output.await_end();
  int status = 0;
  waitpid(std::exchange(id, 0), &status, 0);
  // A child killed by SIGKILL, number 9, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

command_result try_to_run(const command& words, const path& folder) {
  // The child's input stays open until this record goes, so a command that reads to the end of its
  // input runs into the limit.
  child_process child(words, folder);
  child.output.limit = std::chrono::minutes(10);
  const int exit_code = child.await_exit();
  return {exit_code, child.output.text_so_far};
}

std::string run(const command& words, const path& folder) {
  command_result result = try_to_run(words, folder);
  if (result.exit_code != 0) throw std::runtime_error(words[0] + " failed." + shown(result.output));
  return std::move(result.output);
}
