/*
 * Starts the game binary with the given arguments, waits for it to end and hands back what it
 * printed and how it ended. The child's output goes to two files in the run folder rather than
 * through pipes, so it can print any amount without blocking while the parent waits.
 */
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

// One run of the real executable as a child process: its exit code, standard output a line at
// a time, and standard error. The files go into `dir`, which must exist.
struct MetrodriveRun {
    int exitCode = -1;
    std::vector<std::string> lines;
    std::string errors;

    static MetrodriveRun Of(std::vector<std::string> args, const std::string& dir) {
        const std::string out = dir + "/stdout.txt";
        const std::string err = dir + "/stderr.txt";
        args.insert(args.begin(), METRODRIVE_BINARY);
        // The pointers lead into the strings of args, so args must not grow or change from here
        // until the spawn.
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        MetrodriveRun run;
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        if (spawned != 0) {
            // posix_spawn reports failure by its result; exitCode then keeps its -1, which no
            // finished run can give.
            run.errors = "cannot start " + std::string(argv[0]);
            return run;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // A child killed by a signal counts as 128 plus the signal number, as in a shell: signal
        // 11 gives 139.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::ifstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            run.lines.push_back(line);
        }
        std::ostringstream text;
        text << std::ifstream(err).rdbuf();
        run.errors = text.str();
        return run;
    }
};

}  // namespace testing_support
